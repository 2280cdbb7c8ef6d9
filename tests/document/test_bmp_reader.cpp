// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// Bitmap files of every kind the reader takes, generated here with the pixels they must show, and read
// as well by an independent decoder (ImageMagick) for comparison.
#include "base/error.h"
#include "cover_fixture.h"
#include "document/bmp_reader.h"

#include <array>
#include <bit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace pw;
using namespace fixture;

namespace {

// An odd width, so rows of every depth need padding to a 4-byte multiple: 7 pixels at 24 bits are
// 21 bytes, padded to 24.
constexpr int W = 7;
constexpr int H = 5;

// The compression field's values as the header stores them.
enum Coding { Rgb = 0, Rle8 = 1, Rle4 = 2, Fields = 3, AlphaFields = 6 };

// One file to generate. The defaults make a 40-byte header, 24 bits per pixel, no compression and
// rows bottom-up.
struct Kind {
    int infoSize = 40;
    int bpp = 24;
    int coding = Rgb;
    int colors = 0; // colour table entries (indexed kinds)
    // Red, green, blue and alpha masks. A zero alpha mask means the pixels must read as opaque.
    std::array<std::uint32_t, 4> masks{0, 0, 0, 0};
    bool topDown = false;
    bool earlyEnd = false; // run-length: the last row stops after two pixels with the end of the bitmap
};

struct Generated {
    QByteArray file;
    QList<QRgb> pixels; // what each pixel must show, row by row from the top
};

// Colour i of a generated table. It serves both to write the table and as the colour that index i
// must show.
QRgb paletteColour(int i) {
    return qRgb((i * 37 + 11) % 256, (255 - i * 11) % 256, (i * 73 + 5) % 256);
}

// The largest value a mask's channel can hold: 0x07E0 has five zero bits below it, so 0x07E0 >> 5
// = 63.
std::uint32_t maxOf(std::uint32_t mask) {
    return mask ? mask >> std::countr_zero(mask) : 0;
}

// Widens v to 0..255 with rounding: v 31 of max 63 gives (7905 + 31) / 63 = 125. The 64-bit
// product keeps 32-bit channels from overflowing.
int scaled(std::uint32_t v, std::uint32_t max) {
    return max ? int((std::uint64_t(v) * 255 + max / 2) / max) : 0;
}

// The low n bytes of v, least significant first, as the file stores numbers.
QByteArray putBytes(std::uint32_t v, int n) {
    QByteArray b;
    for (int i = 0; i < n; ++i) {
        b += char((v >> (8 * i)) & 0xFF);
    }
    return b;
}

// The run-length stream of an RLE8 or RLE4 picture, with the index each pixel ends up with: encoded and
// absolute runs (with their padding), a delta, ends of line, the end of the bitmap, early if asked.
QByteArray runLength(bool four, int colors, bool earlyEnd, std::array<std::array<int, W>, H>& index) {
    // Pixels that a delta skips or an early end leaves out keep index 0, and the reader must show
    // that index for them.
    for (auto& row : index) {
        row.fill(0);
    }
    QByteArray s;
    // The index of pixel x in file row r, reduced into the colour table.
    auto value = [&](int x, int r) { return (x + 2 * r) % colors; };
    for (int r = 0; r < H; ++r) { // r counts file rows from the bottom
        const int y = H - 1 - r;
        int x = 0;
        // File row 1 begins with a delta, so its first two pixels stay at index 0.
        if (r == 1) {
            s += QByteArray("\0\x02\x02\0", 4); // delta: two pixels right
            x = 2;
        }
        // With earlyEnd the last row in the file, the picture's top row, stops at x 2.
        const int end = (earlyEnd && r == H - 1) ? 2 : W;
        while (x < end) {
            // Absolute runs need at least 3 pixels. Five in RLE4 pack into 3 bytes and three in
            // RLE8 take 3 bytes; both counts are odd, so both runs get a padding byte.
            const int absolute = four ? 5 : 3;
            // Even file rows use absolute runs while enough pixels remain. For W 7 in RLE8 that
            // gives runs at x 0 and 3, then a one-pixel encoded run at 6.
            if (r % 2 == 0 && end - x >= absolute) {
                QByteArray run;
                for (int i = 0; i < absolute; ++i) {
                    const int v = value(x + i, r);
                    index[y][x + i] = v;
                    if (!four) {
                        run += char(v);
                    } else if (i % 2 == 0) {
                        // The first pixel of each pair goes in the high nibble; the second is ORed
                        // into the low nibble of the same byte.
                        run += char(v << 4);
                    } else {
                        run[run.size() - 1] = char(run.back() | v);
                    }
                }
                // Absolute mode: a zero byte, the pixel count, then the pixels.
                s += char(0) + QByteArray(1, char(absolute)) + run;
                // Absolute runs must end on a 16-bit boundary, so an odd byte count gets a zero
                // byte.
                if (run.size() % 2) {
                    s += char(0);
                }
                x += absolute;
            } else if (four && end - x >= 3) {
                // An encoded RLE4 run alternates its two indexes.
                const int a = value(x, r), b = value(x + 1, r);
                index[y][x] = a;
                index[y][x + 1] = b;
                index[y][x + 2] = a;
                // A count of 3 and a byte holding a then b: the reader must paint a, b, a.
                s += char(3) + QByteArray(1, char((a << 4) | b));
                x += 3;
            } else {
                const int v = value(x, r);
                // All other runs repeat one index for at most 2 pixels. In RLE4 that index fills
                // both nibbles, so the alternation gives the same value twice.
                const int n = std::min(2, end - x);
                for (int i = 0; i < n; ++i) {
                    index[y][x + i] = v;
                }
                s += char(n) + QByteArray(1, char(four ? (v << 4) | v : v));
                x += n;
            }
        }
        // Each file row ends with an end of line, except the last, which ends with the end of the
        // bitmap.
        s += r == H - 1 ? QByteArray("\0\x01", 2) : QByteArray("\0\0", 2);
    }
    return s;
}

QByteArray infoHeader(const Kind& k, int pixelBytes) {
    // The 12-byte core header has 16-bit width and height and nothing after the bits per pixel.
    if (k.infoSize == 12) {
        return i32(12) + u16(W) + u16(H) + u16(1) + u16(k.bpp);
    }
    QByteArray h = i32(k.infoSize) + i32(W) + i32(k.topDown ? -H : H) + u16(1) + u16(k.bpp);
    // The 16-byte short header also stops after the bits per pixel.
    if (k.infoSize == 16) {
        return h;
    }
    // Compression, image size, two resolutions, colours used and colours important follow.
    h += i32(k.coding) + i32(pixelBytes) + i32(2835) + i32(2835) + i32(k.colors) + i32(0);
    // Headers of 52 bytes and more carry the masks themselves: three below 56 bytes and four from
    // 56 on. The 64-byte header gets none.
    if (k.infoSize >= 52 && k.infoSize != 64) {
        for (int i = 0; i < (k.infoSize >= 56 ? 4 : 3); ++i) {
            h += putBytes(k.masks[size_t(i)], 4);
        }
    }
    if (k.infoSize >= 108) {
        h += QByteArray("BGRs", 4); // sRGB
    }
    // The rest of the header, up to infoSize, is zeros.
    return h + QByteArray(k.infoSize - h.size(), '\0');
}

Generated generate(const Kind& k) {
    Generated g;
    QByteArray palette;
    QList<QRgb> colours;
    for (int i = 0; i < k.colors; ++i) {
        colours << paletteColour(i);
        const QRgb c = colours.back();
        palette += char(qBlue(c)) + QByteArray(1, char(qGreen(c))) + char(qRed(c));
        // Tables after the 12-byte header use 3 bytes per colour; all others use 4.
        if (k.infoSize != 12) {
            palette += char(0);
        }
    }
    QByteArray pixels;
    std::array<std::array<int, W>, H> index{};
    std::array<std::array<QRgb, W>, H> shown{};
    if (k.coding == Rle8 || k.coding == Rle4) {
        // The expected colours follow the indexes that runLength records.
        pixels = runLength(k.coding == Rle4, k.colors, k.earlyEnd, index);
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                shown[y][x] = colours[index[y][x]];
            }
        }
    } else {
        std::array<std::uint32_t, 4> masks = k.masks;
        // Without fields the reader must assume 5-5-5 for 16 bits, and 8 bits per channel for 24
        // and 32.
        if (k.coding == Rgb && k.bpp == 16) {
            masks = {0x7C00, 0x03E0, 0x001F, 0};
        } else if (k.coding == Rgb && k.bpp >= 24) {
            masks = {0xFF0000, 0xFF00, 0xFF, 0};
        }
        // Rows pad to 4-byte multiples: W 7 at 4 bits is 28 bits, and (28 + 31) / 32 = 1, so 4
        // bytes.
        const int stride = ((W * k.bpp + 31) / 32) * 4;
        for (int r = 0; r < H; ++r) {
            // r counts rows in file order; a bottom-up file stores the picture's last row first.
            const int y = k.topDown ? r : H - 1 - r;
            QByteArray row(stride, '\0');
            for (int x = 0; x < W; ++x) {
                if (k.bpp <= 8) {
                    // Indexes pack from the high bits: at 4 bits, pixel 1 starts at bit 4 and
                    // shifts by 8 - 4 - 4 = 0 into the low nibble.
                    const int v = (x + 2 * y) % k.colors;
                    const int bit = x * k.bpp;
                    row[bit / 8] = char(uchar(row[bit / 8]) | (v << (8 - k.bpp - bit % 8)));
                    shown[y][x] = colours[v];
                    continue;
                }
                // Plain 32-bit pixels get a nonzero top byte, which the reader must ignore.
                std::uint32_t word = k.coding == Rgb && k.bpp == 32 ? 0x5A000000 : 0; // unused byte
                int ch[4];
                for (int c = 0; c < 4; ++c) {
                    const std::uint32_t max = maxOf(masks[size_t(c)]);
                    // Channels wider than 24 bits take values near their top, where × 255 overflows 32 bits.
                    const std::uint32_t step = std::uint32_t(x * 13 + y * 7 + c * 5);
                    // Narrower channels wrap step into 0..max. For example, a 6-bit channel 1 at x
                    // 5, y 1 has step 65 + 7 + 5 = 77, and 77 % 64 = 13.
                    const std::uint32_t v = !max ? 0 : max > 0xFFFFFF ? max - step : step % (max + 1);
                    word |= max ? v << std::countr_zero(masks[size_t(c)]) : 0;
                    ch[c] = scaled(v, max);
                }
                // The expected colour: channels scaled as the reader must scale them, opaque
                // without an alpha mask.
                shown[y][x] = qRgba(ch[0], ch[1], ch[2], masks[3] ? ch[3] : 255);
                // Only the pixel's bpp / 8 bytes are written at its byte position; the padding
                // stays zero.
                row.replace(x * k.bpp / 8, k.bpp / 8, putBytes(word, k.bpp / 8));
            }
            pixels += row;
        }
    }
    QByteArray masksAfter;
    // With the 40-byte header the field masks follow it: three, or four for coding 6.
    if (k.infoSize == 40 && (k.coding == Fields || k.coding == AlphaFields)) {
        for (int i = 0; i < (k.coding == AlphaFields ? 4 : 3); ++i) {
            masksAfter += putBytes(k.masks[size_t(i)], 4);
        }
    }
    const QByteArray info = infoHeader(k, int(pixels.size()));
    // Pixels start after the 14-byte file header and everything placed behind it.
    const int offset = 14 + int(info.size() + masksAfter.size() + palette.size());
    g.file =
        "BM" + i32(offset + int(pixels.size())) + i32(0) + i32(offset) + info + masksAfter + palette + pixels;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            g.pixels << shown[y][x];
        }
    }
    return g;
}

// ImageMagick's reading of the file as 8-bit RGBA, or an empty array when it refuses it.
QByteArray magickPixels(const QByteArray& file) {
    // An empty path, when convert is not on the search path, makes the function return an empty
    // array.
    const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("in.bmp"));
    QFile f(path);
    if (convert.isEmpty() || !f.open(QIODevice::WriteOnly) || f.write(file) != file.size()) {
        return {};
    }
    f.close();
    QProcess p;
    // The BMP: prefix makes ImageMagick read the file as a bitmap whatever its name; RGBA:- writes
    // 8-bit channels, 4 bytes per pixel, to standard output.
    p.start(convert, {QStringLiteral("BMP:") + path, QStringLiteral("-depth"), QStringLiteral("8"),
                      QStringLiteral("RGBA:-")});
    // A conversion is waited on for at most 30 seconds.
    p.waitForFinished(30000);
    if (p.exitCode() != 0) {
        qWarning("ImageMagick: %s", p.readAllStandardError().constData());
        return {};
    }
    return p.readAllStandardOutput();
}

// A palette kind: header size, bits per pixel, colour count, coding and row order.
Kind indexed(int infoSize, int bpp, int colors, int coding = Rgb, bool topDown = false) {
    Kind k;
    k.infoSize = infoSize;
    k.bpp = bpp;
    k.colors = colors;
    k.coding = coding;
    k.topDown = topDown;
    return k;
}

Kind trueColour(int infoSize, int bpp, int coding, std::array<std::uint32_t, 4> masks = {0, 0, 0, 0},
                bool topDown = false) {
    Kind k;
    k.infoSize = infoSize;
    k.bpp = bpp;
    k.coding = coding;
    k.masks = masks;
    k.topDown = topDown;
    return k;
}

} // namespace

// Lets Kind be a column type in the data tables.
Q_DECLARE_METATYPE(Kind)

class TestBmpReader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // How ImageMagick's reading compares: the same pixels, within one (it widens 5- and 6-bit channels by
    // repeating their top bits rather than by × 255 / max), or not at all where it reads the file
    // otherwise: channels of other widths it only shifts, an early end of a run-length bitmap and the
    // OS/2 2.x headers it does not take as written (3-byte colours after the 64-byte header, the short
    // header), 16-bit alpha fields it does not know.
    void readsEveryKind_data() {
        QTest::addColumn<Kind>("kind");
        QTest::addColumn<int>("magick"); // 0 not compared, 1 exact, 2 within one
        // The early-end kinds are not compared with ImageMagick, which reads them differently.
        Kind early = indexed(40, 8, 12, Rle8);
        early.earlyEnd = true;
        Kind early4 = indexed(40, 4, 11, Rle4);
        early4.earlyEnd = true;
        QTest::newRow("1-bit, 2 colours") << indexed(40, 1, 2) << 1;
        QTest::newRow("4-bit, 5 colours") << indexed(40, 4, 5) << 1;
        QTest::newRow("4-bit, 16 colours") << indexed(40, 4, 16) << 1;
        QTest::newRow("8-bit, 3 colours") << indexed(40, 8, 3) << 1;
        QTest::newRow("8-bit, 256 colours") << indexed(40, 8, 256) << 1;
        QTest::newRow("8-bit, top-down") << indexed(40, 8, 9, Rgb, true) << 1;
        QTest::newRow("RLE8") << indexed(40, 8, 12, Rle8) << 1;
        QTest::newRow("RLE8, early end") << early << 0;
        QTest::newRow("RLE4") << indexed(40, 4, 11, Rle4) << 1;
        QTest::newRow("RLE4, early end") << early4 << 0;
        QTest::newRow("OS/2 1.x, 8-bit") << indexed(12, 8, 256) << 1;
        QTest::newRow("OS/2 1.x, 1-bit") << indexed(12, 1, 2) << 1;
        QTest::newRow("OS/2 1.x, 24-bit") << trueColour(12, 24, Rgb) << 1;
        QTest::newRow("OS/2 2.x short header, 4-bit") << indexed(16, 4, 16) << 0;
        QTest::newRow("OS/2 2.x, 8-bit") << indexed(64, 8, 7) << 0;
        QTest::newRow("OS/2 2.x, RLE8") << indexed(64, 8, 7, Rle8) << 0;
        QTest::newRow("V4, 4-bit") << indexed(108, 4, 6) << 1;
        QTest::newRow("V5, RLE4") << indexed(124, 4, 9, Rle4) << 1;
        // Compared within one, since ImageMagick widens 5- and 6-bit channels differently.
        QTest::newRow("16-bit 555") << trueColour(40, 16, Rgb) << 2;
        QTest::newRow("16-bit 565 fields") << trueColour(40, 16, Fields, {0xF800, 0x07E0, 0x001F, 0}) << 2;
        QTest::newRow("16-bit 3-6-7 fields, top-down")
            << trueColour(40, 16, Fields, {0xE000, 0x1F80, 0x007F, 0}, true) << 0;
        QTest::newRow("16-bit 4444 in a V5 header")
            << trueColour(124, 16, Fields, {0x0F00, 0x00F0, 0x000F, 0xF000}) << 0;
        QTest::newRow("16-bit 1555 alpha fields")
            << trueColour(40, 16, AlphaFields, {0x7C00, 0x03E0, 0x001F, 0x8000}) << 0;
        QTest::newRow("24-bit") << trueColour(40, 24, Rgb) << 1;
        QTest::newRow("24-bit, top-down") << trueColour(40, 24, Rgb, {0, 0, 0, 0}, true) << 1;
        QTest::newRow("24-bit, V5") << trueColour(124, 24, Rgb) << 1;
        QTest::newRow("32-bit, unused byte") << trueColour(40, 32, Rgb) << 1;
        QTest::newRow("32-bit 10-10-10 fields, 52-byte header")
            << trueColour(52, 32, Fields, {0x3FF00000, 0x000FFC00, 0x000003FF, 0}) << 2;
        QTest::newRow("32-bit BGRA, V4")
            << trueColour(108, 32, Fields, {0xFF0000, 0xFF00, 0xFF, 0xFF000000}) << 1;
        QTest::newRow("32-bit 11-11-10 fields, 56-byte header")
            << trueColour(56, 32, Fields, {0xFFE00000, 0x001FFC00, 0x000003FF, 0}) << 2;
        // Red takes 25 bits, more than 24, so its values come from near the top of its range.
        QTest::newRow("32-bit 25-4-3 fields")
            << trueColour(40, 32, Fields, {0xFFFFFF80, 0x00000078, 0x00000007, 0}) << 0;
        // A 32-bit red mask: maxOf gives 0xFFFFFFFF, and scaled needs its 64-bit product.
        QTest::newRow("32-bit red field of 32 bits") << trueColour(40, 32, Fields, {0xFFFFFFFF, 0, 0, 0}) << 0;
    }
    void readsEveryKind() {
        QFETCH(Kind, kind);
        const Generated g = generate(kind);
        const QImage img = readBmp(g.file.constData(), g.file.size());
        QCOMPARE(img.size(), QSize(W, H));
        QFETCH(int, magick);
        // ImageMagick runs only for compared rows; an empty reading then fails the size check
        // below.
        const QByteArray theirPixels = magick ? magickPixels(g.file) : QByteArray();
        if (magick) {
            QCOMPARE(theirPixels.size(), qsizetype(W * H * 4));
        }
        // Without an alpha mask the fourth byte is not alpha (ImageMagick takes it as such).
        const int channels = kind.masks[3] ? 4 : 3;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                const QRgb ours = img.pixel(x, y);
                const QRgb expected = g.pixels[y * W + x];
                QVERIFY2(ours == expected, qPrintable(QStringLiteral("at %1,%2: %3, expected %4")
                                                          .arg(x)
                                                          .arg(y)
                                                          .arg(ours, 8, 16)
                                                          .arg(expected, 8, 16)));
                if (magick) {
                    // ImageMagick's pixels are 4 bytes each, in row order from the top.
                    const auto* m = reinterpret_cast<const uchar*>(theirPixels.constData()) + 4 * (y * W + x);
                    const int theirs[4] = {m[0], m[1], m[2], m[3]};
                    const int mine[4] = {qRed(ours), qGreen(ours), qBlue(ours), qAlpha(ours)};
                    for (int c = 0; c < channels; ++c) {
                        // Rows marked 1 must match exactly; rows marked 2 may differ by one per
                        // channel.
                        QVERIFY2(std::abs(theirs[c] - mine[c]) <= (magick == 1 ? 0 : 1),
                                 qPrintable(QStringLiteral("at %1,%2 channel %3: ours %4, ImageMagick %5")
                                                .arg(x)
                                                .arg(y)
                                                .arg(c)
                                                .arg(mine[c])
                                                .arg(theirs[c])));
                    }
                }
            }
        }
    }

    // Every cut of every kind is refused or read; nothing reads past the cut (ASan watches) or hangs.
    void cutFilesAreRefusedNeverOverread() {
        // Two run-length kinds, a core header with 3-byte colours and two 16-bit field kinds with
        // alpha.
        const Kind kinds[] = {indexed(40, 8, 12, Rle8), indexed(40, 4, 11, Rle4), indexed(12, 8, 256),
                              trueColour(124, 16, Fields, {0x0F00, 0x00F0, 0x000F, 0xF000}),
                              trueColour(40, 16, AlphaFields, {0x7C00, 0x03E0, 0x001F, 0x8000})};
        for (const Kind& k : kinds) {
            const QByteArray full = generate(k).file;
            // Every prefix from 0 bytes up to one short of the whole. A read that succeeds passes;
            // any Error must carry the reader's own text.
            for (qsizetype n = 0; n < full.size(); ++n) {
                const QByteArray cut = full.left(n);
                try {
                    readBmp(cut.constData(), cut.size());
                } catch (const Error& e) {
                    QCOMPARE(e.message(), QStringLiteral("Bitmap image is not valid"));
                }
            }
        }
    }

    void refusesWhatItCannotReadExactly_data() {
        QTest::addColumn<QByteArray>("file");
        const QByteArray rle8 = generate(indexed(40, 8, 12, Rle8)).file;
        const int rleAt = 14 + 40 + 12 * 4; // the stream follows the header and the 12 colours
        // Keeps the header and colours of the RLE8 file, puts a hand-made stream after them, and
        // sets the bits per pixel and the coding at bytes 28 and 30. The sizes in the headers stay
        // as they were.
        auto withStream = [&](const QByteArray& stream, int bpp = 8, int coding = Rle8) {
            const QByteArray head = rle8.left(rleAt);
            QByteArray f = head + stream;
            f.replace(28, 2, u16(bpp));
            f.replace(30, 4, i32(coding));
            return f;
        };
        // A run of 8 in a row 7 wide, then the end of the bitmap.
        QTest::newRow("RLE8 run past its row") << withStream(QByteArray("\x08\x01\0\x01", 4));
        QTest::newRow("RLE8 absolute run past its row")
            << withStream(QByteArray("\0\x08", 2) + QByteArray(8, 1));
        // A delta of 0 right and 6 up, past the 5 rows.
        QTest::newRow("RLE8 delta past the picture") << withStream(QByteArray("\0\x02\x00\x06", 4));
        // A delta of 8 right in a row of 7, then the end of the bitmap.
        QTest::newRow("RLE8 delta past the row") << withStream(QByteArray("\0\x02\x08\x00\0\x01", 6));
        // A run of two and an end of line; the stream then stops with no end of bitmap.
        QTest::newRow("RLE8 stream ends early") << withStream(QByteArray("\x02\x01\0\0", 4));
        // An absolute run of 5 pixels with only 2 of its bytes present.
        QTest::newRow("RLE8 absolute run cut") << withStream(QByteArray("\0\x05\x01\x01", 4));
        // An RLE4 run of 9 in a 7-pixel row.
        QTest::newRow("RLE4 run past its row") << withStream(QByteArray("\x09\x11\0\x01", 4), 4, Rle4);
        // Run-length coding with a negative height.
        QTest::newRow("RLE8 top-down") << withStream(QByteArray("\0\x01", 2)).replace(22, 4, i32(-H));
        QTest::newRow("RLE8 with 4 bits per pixel") << withStream(QByteArray("\0\x01", 2), 4, Rle8);
        // 65536 × 65536 pixels behind a 2-byte stream.
        QTest::newRow("RLE asks for 64k × 64k")
            << withStream(QByteArray("\0\x01", 2)).replace(18, 4, i32(65536)).replace(22, 4, i32(65536));
        const QByteArray f16 = generate(trueColour(40, 16, Fields, {0xF800, 0x07E0, 0x001F, 0})).file;
        auto masks = [&](std::uint32_t r, std::uint32_t g, std::uint32_t b) {
            // Replaces the three masks that follow the 40-byte header, at byte 54.
            return QByteArray(f16).replace(54, 12, putBytes(r, 4) + putBytes(g, 4) + putBytes(b, 4));
        };
        // 0x0FE0 shares bit 0x0800 with red's mask.
        QTest::newRow("masks overlap") << masks(0xF800, 0x0FE0, 0x001F);
        // 0xF400 has a zero bit between its ones.
        QTest::newRow("mask with a gap") << masks(0xF400, 0x03E0, 0x001F);
        // 0x1F0000 lies above the 16 bits a pixel holds.
        QTest::newRow("mask past 16 bits") << masks(0x1F0000, 0x07E0, 0x001F);
        QTest::newRow("no colour masks") << masks(0, 0, 0);
        const QByteArray os2 = generate(indexed(64, 8, 7)).file;
        // With the 64-byte header, coding 3 at 1 bit per pixel and coding 4 at 24 bits must both
        // be refused.
        QTest::newRow("OS/2 Huffman coding") << QByteArray(os2).replace(28, 2, u16(1)).replace(30, 4, i32(3));
        QTest::newRow("OS/2 24-bit run length")
            << QByteArray(os2).replace(28, 2, u16(24)).replace(30, 4, i32(4));
        const QByteArray f24 = generate(trueColour(40, 24, Rgb)).file;
        // Codings 4 and 5 behind the 40-byte header.
        QTest::newRow("JPEG inside") << QByteArray(f24).replace(30, 4, i32(4));
        QTest::newRow("PNG inside") << QByteArray(f24).replace(30, 4, i32(5));
        QTest::newRow("64 bits per pixel") << QByteArray(f24).replace(28, 2, u16(64));
        QTest::newRow("header of 20 bytes") << QByteArray(f24).replace(14, 4, i32(20));
        QTest::newRow("bitmap array") << QByteArray(f24).replace(0, 2, "BA");
        QTest::newRow("negative width") << QByteArray(f24).replace(18, 4, i32(-W));
        // 32768 × 16384 is 2^29 pixels.
        QTest::newRow("width × height past the cap")
            << QByteArray(f24).replace(18, 4, i32(1 << 15)).replace(22, 4, i32(1 << 14));
    }
    void refusesWhatItCannotReadExactly() {
        QFETCH(QByteArray, file);
        try {
            const QImage img = readBmp(file.constData(), file.size());
            QFAIL(qPrintable(QStringLiteral("read as %1×%2").arg(img.width()).arg(img.height())));
        } catch (const Error& e) {
            QCOMPARE(e.message(), QStringLiteral("Bitmap image is not valid"));
        }
    }

    // Indexes past the colours the header names show black, as they always did.
    void indexPastTheColourTableShowsBlack() {
        QByteArray f = generate(indexed(40, 8, 3)).file;
        // The colours-used field at byte 46 drops to 2, while the table and the pixels keep 3
        // colours, so index 2 then lies past the table.
        f.replace(46, 4, i32(2));
        const QImage img = readBmp(f.constData(), f.size());
        QCOMPARE(img.pixel(0, 0), paletteColour(0));
        QCOMPARE(img.pixel(0, H - 1), qRgb(0, 0, 0)); // index (0 + 2 × 4) % 3 = 2
    }
};

QTEST_GUILESS_MAIN(TestBmpReader)
#include "test_bmp_reader.moc"
