// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "base/byte_io.h"
#include "base/error.h"
#include "cover_fixture.h"
#include "document/bmp_codec.h"

#include <QBuffer>
#include <QtTest>

using namespace pw;
using namespace fixture;

namespace {

// A bitmap file with a 40-byte info header.
QByteArray bmp(int w, int h, int bpp, const QByteArray& palette, const QByteArray& pixels,
               int compression = 0, const QByteArray& masks = {}) {
    // The pixels start after the 14-byte file header, the 40-byte info header, the masks and the
    // palette. With two colours of 4 bytes and no masks that is 54 + 8 = 62.
    const int offset = 54 + int(masks.size() + palette.size());
    QByteArray f = "BM" + i32(offset + int(pixels.size())) + i32(0) + i32(offset);
    // The colours-used field is the palette's size over 4, since each entry from bgr0 is four
    // bytes. The image size field holds the pixel bytes as given, row padding included.
    f += i32(40) + i32(w) + i32(h) + u16(1) + u16(bpp) + i32(compression) + i32(int(pixels.size())) + i32(0) +
         i32(0) + i32(int(palette.size() / 4)) + i32(0);
    return f + masks + palette + pixels;
}

// One colour-table entry for a 40-byte header: blue, green, red and a zero byte, in the order the
// file keeps them.
QByteArray bgr0(QRgb c) {
    return QByteArray(1, char(qBlue(c))) + char(qGreen(c)) + char(qRed(c)) + char(0);
}

} // namespace

class TestBmpCodec : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives a whole file, the QImage format the reader must choose for it, and the
    // colours it must show at (0, 0) and (1, 1).
    void readsValidBitmaps_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("format");
        QTest::addColumn<QRgb>("topLeft");
        QTest::addColumn<QRgb>("bottomRight");
        const QRgb red = qRgb(255, 0, 0), blue = qRgb(0, 0, 255), white = qRgb(255, 255, 255);
        // Index 0 is red and index 1 blue. In the 1-bit rows each 4-byte row holds 0x40, so x 0
        // takes bit 7 (0, red) and x 1 takes bit 6 (1, blue). The first row in the file is the
        // bottom one, so (1, 1) reads blue.
        const QByteArray pal2 = bgr0(red) + bgr0(blue);
        // 2×2 everywhere; rows bottom-up unless the height is negative.
        QTest::newRow("1-bit") << bmp(2, 2, 1, pal2, QByteArray("\x40\0\0\0\x40\0\0\0", 8))
                               << int(QImage::Format_Mono) << red << blue;
        // A third colour, white, at index 2. The bottom row's byte 0x02 gives x 1 index 2, white;
        // the top row's 0x10 gives x 0 index 1, blue.
        QTest::newRow("4-bit") << bmp(2, 2, 4, pal2 + bgr0(white), QByteArray("\x02\0\0\0\x10\0\0\0", 8))
                               << int(QImage::Format_Indexed8) << blue << white;
        // Two 8-bit indexes are padded to a 4-byte row. The bottom row's second index, 9, lies
        // past the two colours the header counts.
        QTest::newRow("8-bit, index past the table is black")
            << bmp(2, 2, 8, pal2, QByteArray("\x00\x09\0\0\x01\x00\0\0", 8)) << int(QImage::Format_Indexed8)
            << blue << qRgb(0, 0, 0);
        // Little-endian 5-5-5 words: 0x001F at the bottom right is all blue, and 0x7C00 at the top
        // left all red.
        QTest::newRow("16-bit 555") << bmp(2, 2, 16, {}, QByteArray("\x00\x00\x1f\x00\x00\x7c\xff\x7f", 8))
                                    << int(QImage::Format_RGB32) << red << blue;
        // Coding 3 takes the three masks placed before the palette. 0xF800 is red's 5 bits and
        // 0x001F blue's, so the same corners show.
        QTest::newRow("16-bit 565 fields")
            << bmp(2, 2, 16, {}, QByteArray("\x00\x00\x1f\x00\x00\xf8\xff\xff", 8), 3,
                   i32(0xF800) + i32(0x07E0) + i32(0x001F))
            << int(QImage::Format_RGB32) << red << blue;
        // A negative height makes the rows top-down. The first 8-byte row (6 bytes of colour, 2 of
        // padding) is then the top one and starts with blue 0, green 0, red 255.
        QTest::newRow("24-bit top-down")
            << bmp(2, -2, 24, {}, QByteArray("\x00\x00\xff\xff\xff\xff\0\0\xff\xff\xff\xff\x00\x00\0\0", 16))
            << int(QImage::Format_BGR888) << red << blue;
        // Rows of 32-bit pixels need no padding: the bottom row is white, blue and the top row
        // red, white.
        QTest::newRow("32-bit") << bmp(2, 2, 32, {}, bgr0(white) + bgr0(blue) + bgr0(red) + bgr0(white))
                                << int(QImage::Format_RGB32) << red << blue;
        // A 12-byte core header keeps width and height as 16-bit values and its colours in 3 bytes
        // each, so the pixels start at 14 + 12 + 6 = 32.
        QByteArray core = "BM" + i32(14 + 12 + 6 + 8) + i32(0) + i32(14 + 12 + 6);
        core += i32(12) + u16(2) + u16(2) + u16(1) + u16(1) + QByteArray("\x00\x00\xff\xff\x00\x00", 6);
        // The same 1-bit pixels as above, behind a two-colour table of 3-byte entries.
        QTest::newRow("core header") << core + QByteArray("\x40\0\0\0\x40\0\0\0", 8)
                                     << int(QImage::Format_Mono) << red << blue;
    }
    void readsValidBitmaps() {
        QFETCH(QByteArray, file);
        const QImage img = readBmp(file.constData(), file.size());
        QCOMPARE(img.size(), QSize(2, 2));
        QTEST(int(img.format()), "format");
        QTEST(img.pixel(0, 0), "topLeft");
        QTEST(img.pixel(1, 1), "bottomRight");
    }

    void refusesInvalidBitmaps_data() {
        QTest::addColumn<QByteArray>("file");
        const QByteArray px(8, '\0');
        // A 2×2 24-bit file of 54 + 16 = 70 bytes that reads. Each row below breaks one thing in
        // it.
        const QByteArray good = bmp(2, 2, 24, {}, QByteArray(16, '\0'));
        // Overwrites a copy of the good file at a header offset: 10 is the pixel offset, 14 the
        // info header's size, 18 the width, 22 the height, 26 the planes, 28 the bits per pixel
        // and 46 the colours used.
        auto patched = [&](int at, const QByteArray& with) {
            return QByteArray(good).replace(at, with.size(), with);
        };
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not BM") << patched(0, "XX");
        QTest::newRow("header cut") << good.left(30);
        QTest::newRow("info size 20") << patched(14, i32(20));
        QTest::newRow("info size past the end") << patched(14, i32(4000));
        QTest::newRow("two planes") << patched(26, u16(2));
        QTest::newRow("2 bits per pixel") << patched(28, u16(2));
        // Coding 1 with a run of 3 pixels in a row 2 wide, then the end of the bitmap.
        QTest::newRow("run-length, a run past its row")
            << bmp(2, 2, 8, bgr0(0), QByteArray("\x03\0\0\1", 4), 1);
        QTest::newRow("fields for 24-bit")
            << bmp(2, 2, 24, {}, QByteArray(16, '\0'), 3, QByteArray(12, '\0'));
        // The 16-bit file built without masks has only 54 bytes, so the 12 mask bytes that coding
        // 3 needs are absent.
        QTest::newRow("fields cut off") << bmp(2, 2, 16, {}, {}, 3).left(58);
        QTest::newRow("width 0") << patched(18, i32(0));
        QTest::newRow("height 0") << patched(22, i32(0));
        QTest::newRow("pixels past the end") << good.left(good.size() - 1);
        // A width and a height of 0x7FFFFFF each ask for far more pixel bytes than the 70 that are
        // given.
        QTest::newRow("huge size, tiny data") << patched(18, i32(0x7FFFFFF)).replace(22, 4, i32(0x7FFFFFF));
        QTest::newRow("offset past the end") << patched(10, i32(0x7FFFFFF0));
        QTest::newRow("offset inside the header") << patched(10, i32(20));
        // Cut to its headers and 8 pixel bytes, the file then claims 200 colours, 800 bytes of
        // table that are not there.
        QTest::newRow("palette past the end") << bmp(2, 2, 8, {}, px).left(54 + 8).replace(46, 4, i32(200));
    }
    // Every refusal must raise the same Error, with the same text and the same type name.
    void refusesInvalidBitmaps() {
        QFETCH(QByteArray, file);
        try {
            readBmp(file.constData(), file.size());
            QFAIL("no error");
        } catch (const Error& e) {
            QCOMPARE(e.message(), QStringLiteral("Bitmap image is not valid"));
            QCOMPARE(e.typeName(), "EInvalidGraphic");
        }
    }

    // Qt's own bitmap reader, an independent one, sees the same picture in what we write.
    void writesFilesOtherReadersTake_data() {
        // Each row gives the QImage format to write, the bits per pixel the file must hold, and a
        // width. Widths 7 and 23 leave 24-bit rows of 21 and 69 bytes, which need padding to 24
        // and 72.
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("bitsPerPixel");
        QTest::addColumn<int>("width");
        QTest::newRow("decoded JPEG, 24-bit") << int(QImage::Format_RGB32) << 24 << 7;
        QTest::newRow("RGB888") << int(QImage::Format_RGB888) << 24 << 7;
        QTest::newRow("RGB888, rows of many pixels") << int(QImage::Format_RGB888) << 24 << 23;
        QTest::newRow("BGR888, as 24-bit files load") << int(QImage::Format_BGR888) << 24 << 7;
        // An Indexed8 picture that uses 16 colours must be written at 4 bits per pixel.
        QTest::newRow("indexed, 16 colours") << int(QImage::Format_Indexed8) << 4 << 7;
        QTest::newRow("mono") << int(QImage::Format_Mono) << 1 << 7;
        QTest::newRow("alpha") << int(QImage::Format_ARGB32) << 32 << 7;
    }
    void writesFilesOtherReadersTake() {
        QFETCH(int, format);
        QFETCH(int, width);
        QImage src(width, 5, QImage::Format(format));
        // Indexed pictures get 2 or 16 colours and the index (x + 2y) % n. All others get a
        // gradient whose alpha falls by 10 per column, which the ARGB32 row must keep.
        if (src.format() == QImage::Format_Indexed8 || src.format() == QImage::Format_Mono) {
            const int n = src.format() == QImage::Format_Mono ? 2 : 16;
            for (int i = 0; i < n; ++i) {
                src.setColor(i, qRgb(i * 15, 255 - i * 10, 7 * i));
            }
            for (int y = 0; y < 5; ++y) {
                for (int x = 0; x < width; ++x) {
                    src.setPixel(x, y, uint((x + 2 * y) % n));
                }
            }
        } else {
            for (int y = 0; y < 5; ++y) {
                for (int x = 0; x < width; ++x) {
                    src.setPixel(x, y, qRgba(x * 11, y * 50, 100 + x, 255 - x * 10));
                }
            }
        }
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        writeBmp(src, buf);
        const QByteArray file = buf.data();
        // The written size must equal what bmpFileSize predicts for the same picture.
        QCOMPARE(file.size(), bmpFileSize(src));
        QFETCH(int, bitsPerPixel);
        // Byte 28 is the info header's bits-per-pixel field.
        QCOMPARE(int(quint8(file[28])), bitsPerPixel);
        QImage other;
        QVERIFY(other.loadFromData(file, "BMP"));
        const QImage ours = readBmp(file.constData(), file.size());
        // Both Qt's reader and readBmp must return every source pixel unchanged.
        for (const QImage& img : {other, ours}) {
            QCOMPARE(img.size(), src.size());
            for (int y = 0; y < 5; ++y) {
                for (int x = 0; x < width; ++x) {
                    QCOMPARE(img.pixel(x, y), src.pixel(x, y));
                }
            }
        }
    }

    // The reader hands back every pixel row exactly once, in spans that move away from where it
    // started (the end of the file for bottom-up rows), so a caller can let go of what lies behind.
    void reportsTheRowsItHasRead_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("height");
        QTest::newRow("24-bit bottom-up") << int(QImage::Format_RGB888) << 1500;
        QTest::newRow("24-bit top-down") << int(QImage::Format_RGB888) << -1500;
        QTest::newRow("8-bit bottom-up") << int(QImage::Format_Indexed8) << 3000;
    }
    void reportsTheRowsItHasRead() {
        QFETCH(int, format);
        QFETCH(int, height);
        // Rows of 1500 pixels, 1500 or 3000 of them, make a file of several megabytes, so more
        // than one span is expected.
        QImage src(1500, std::abs(height), QImage::Format(format));
        if (src.format() == QImage::Format_Indexed8) {
            src.setColorTable(QList<QRgb>(256, qRgb(1, 2, 3)));
        }
        // Every pixel is 0, so flipping the height's sign below changes no pixel, only the order
        // in which the rows are read.
        src.fill(0);
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        writeBmp(src, buf);
        QByteArray file = buf.data();
        if (height < 0) {
            // The writer stores rows bottom-up; a negative height at byte 22 makes the same bytes
            // a top-down file.
            file.replace(22, 4, i32(height));
        }
        // Byte 10 holds the offset where the pixel rows start.
        const qint64 pixelOffset = qint64(quint32(getU32(file.constData() + 10)));
        const char* pixels = file.constData() + pixelOffset;
        std::vector<std::pair<const char*, const char*>> spans;
        readBmp(file.constData(), file.size(),
                [&spans](const char* begin, const char* end) { spans.emplace_back(begin, end); });
        QVERIFY(spans.size() > 1);
        // Top-down, the first span must begin at the pixels and each later one begin where the
        // last ended. Bottom-up, the first must end at the file's end and each later one end where
        // the last began.
        const char* reach = height < 0 ? pixels : file.constData() + file.size();
        for (const auto& [begin, end] : spans) {
            QVERIFY(begin < end);
            QVERIFY(height < 0 ? begin == reach : end == reach);
            reach = height < 0 ? end : begin;
        }
        // The spans then cover the pixel bytes exactly once, from one end to the other, with no
        // gap and no overlap.
        QCOMPARE(reach, height < 0 ? file.constData() + file.size() : pixels);
    }
};

QTEST_GUILESS_MAIN(TestBmpCodec)
#include "test_bmp_codec.moc"
