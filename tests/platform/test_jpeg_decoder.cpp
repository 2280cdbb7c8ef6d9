// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "jpeg_fixture.h"
#include "base/picture_limit.h"
#include "platform/jpeg_decoder.h"

#include <QtTest>

using namespace pw;

namespace {

int colourDistance(QColor a, QColor b) {
    return std::max(
        {std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

// A table-only stream: start marker, one quantisation table, end marker.
QByteArray tablesOnly() {
    QByteArray b("\xFF\xD8\xFF\xDB\x00\x43\x00", 7);
    b += QByteArray(64, '\x01');
    return b + QByteArray("\xFF\xD9", 2);
}

} // namespace

class TestJpegDecoder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); } // never the user's own settings

    void failuresCarryTheLibraryCode_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("code");
        QTest::newRow("empty") << QByteArray() << 53;
        QTest::newRow("a bitmap") << QByteArray("BM\x3e\0\0\0", 6) << 53;
        QTest::newRow("start marker byte swapped") << QByteArray("\xD8\xFF\xFF\xD9", 4) << 53;
        QTest::newRow("start and end, nothing between") << QByteArray("\xFF\xD8\xFF\xD9", 4) << 51;
        QTest::newRow("start marker only") << QByteArray("\xFF\xD8", 2) << 51;
        QTest::newRow("tables, no image") << tablesOnly() << 51;
        QByteArray badFrame = jpeg_fixture::encode(jpeg_fixture::quarters(16, 16));
        const qsizetype sof = badFrame.indexOf(QByteArray("\xFF\xC0", 2));
        badFrame[sof + 9] = 7; // seven components in a baseline frame
        QTest::newRow("frame with 7 components") << badFrame << -1;
    }
    void failuresCarryTheLibraryCode() {
        QFETCH(QByteArray, data);
        QFETCH(int, code);
        try {
            decodeJpeg(data);
            QFAIL("no error");
        } catch (const JpegError& e) {
            if (code >= 0) {
                QCOMPARE(e.code(), code);
            } else {
                QVERIFY(e.code() != 51 && e.code() != 53);
            }
            QCOMPARE(e.message(), QStringLiteral("JPEG error #%1").arg(e.code()));
            QCOMPARE(e.typeName(), "EJPEG");
        }
    }

    void decodesAtFullSizeIn24Bits_data() {
        QTest::addColumn<bool>("grey");
        QTest::addColumn<bool>("cmyk");
        QTest::newRow("colour") << false << false;
        QTest::newRow("grey") << true << false;
        QTest::newRow("CMYK") << false << true;
    }
    void decodesAtFullSizeIn24Bits() {
        QFETCH(bool, grey);
        QFETCH(bool, cmyk);
        const QImage src = jpeg_fixture::quarters(48, 32);
        jpeg_fixture::Options o;
        o.grey = grey;
        QImage input = src;
        if (cmyk) {
            // Inverted CMYK as the encoder's Adobe marker announces it: C, M, Y hold R, G, B and K full.
            o.cmyk = true;
            input = src.convertToFormat(QImage::Format_RGBA8888);
            input.fill(Qt::transparent);
            for (int y = 0; y < src.height(); ++y) {
                for (int x = 0; x < src.width(); ++x) {
                    const QColor c = src.pixelColor(x, y);
                    input.setPixelColor(x, y, QColor(c.red(), c.green(), c.blue(), 255));
                }
            }
        }
        const QImage img = decodeJpeg(jpeg_fixture::encode(input, o));
        QCOMPARE(img.size(), src.size());
        QCOMPARE(img.format(), QImage::Format_RGB888);
        // Sample away from the quarter edges, where the lossy coding blurs.
        for (const QPoint p : {QPoint(4, 4), QPoint(40, 4), QPoint(4, 28), QPoint(40, 28)}) {
            QColor expected = src.pixelColor(p);
            if (grey) {
                expected = QColor(expected.green(), expected.green(), expected.green());
            }
            QVERIFY2(colourDistance(img.pixelColor(p), expected) <= 4,
                     qPrintable(QStringLiteral("at %1,%2: %3 for %4")
                                    .arg(p.x())
                                    .arg(p.y())
                                    .arg(img.pixelColor(p).name(), expected.name())));
        }
    }

    // Where the top-left quarter (red) of the stored picture ends up once turned upright.
    void turnsAsTheExifOrientationSays_data() {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<bool>("honour");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QPoint>("red");
        QTest::newRow("1 as stored") << 1 << true << QSize(48, 32) << QPoint(2, 2);
        QTest::newRow("2 mirrored") << 2 << true << QSize(48, 32) << QPoint(45, 2);
        QTest::newRow("3 upside down") << 3 << true << QSize(48, 32) << QPoint(45, 29);
        QTest::newRow("4 flipped") << 4 << true << QSize(48, 32) << QPoint(2, 29);
        QTest::newRow("5 transposed") << 5 << true << QSize(32, 48) << QPoint(2, 2);
        QTest::newRow("6 turned right") << 6 << true << QSize(32, 48) << QPoint(29, 2);
        QTest::newRow("7 transversed") << 7 << true << QSize(32, 48) << QPoint(29, 45);
        QTest::newRow("8 turned left") << 8 << true << QSize(32, 48) << QPoint(2, 45);
        QTest::newRow("6, not honoured") << 6 << false << QSize(48, 32) << QPoint(2, 2);
        QTest::newRow("9 is no orientation") << 9 << true << QSize(48, 32) << QPoint(2, 2);
    }
    void turnsAsTheExifOrientationSays() {
        QFETCH(int, orientation);
        QFETCH(bool, honour);
        jpeg_fixture::Options o;
        o.app1 = jpeg_fixture::exifOrientation(orientation);
        const QImage img = decodeJpeg(jpeg_fixture::encode(jpeg_fixture::quarters(48, 32), o), honour);
        QTEST(img.size(), "size");
        QFETCH(QPoint, red);
        QVERIFY(colourDistance(img.pixelColor(red), Qt::red) <= 4);
    }

    // A stream cut before its last row of blocks is refused and never read past its end; cut in its
    // pixel data it says so, instead of filling the rest of the picture with grey.
    void cutStreamsAreRefused() {
        const QByteArray full = jpeg_fixture::encode(jpeg_fixture::quarters(64, 64));
        const qsizetype scan = full.indexOf(QByteArray("\xFF\xDA", 2));
        QVERIFY(scan > 0);
        for (qsizetype n = 0; n < full.size() - 2; n += 7) {
            const QByteArray cut = full.left(n); // a copy of exactly n bytes, so ASan sees any overread
            // The decoder reads a little ahead: a cut in the last row of blocks is taken as the end.
            const bool lastRow = n > full.size() - (full.size() - scan) / 4;
            try {
                QCOMPARE(decodeJpeg(cut).size(), QSize(64, 64));
                QVERIFY2(lastRow, qPrintable(QStringLiteral("a stream cut at %1 of %2 bytes decoded").arg(n).arg(full.size())));
            } catch (const JpegTruncated&) {
                QVERIFY(n > scan);
            } catch (const JpegError&) {
                QVERIFY2(n < scan + 20, qPrintable(QString::number(n)));
            }
        }
        QCOMPARE(decodeJpeg(full.left(full.size() - 2)).size(), QSize(64, 64));
    }

    // A few hundred bytes declaring a huge picture are refused from the header, before the library
    // allocates anything: baseline or progressive, whole or cut short.
    void declaredSizeBeyondTheLimitIsRefused_data() {
        QTest::addColumn<bool>("progressive");
        QTest::addColumn<int>("side");
        QTest::newRow("baseline 16384²") << false << 16384;
        QTest::newRow("progressive 65000²") << true << 65000;
    }
    void declaredSizeBeyondTheLimitIsRefused() {
        QFETCH(bool, progressive);
        QFETCH(int, side);
        jpeg_fixture::Options o;
        o.progressive = progressive;
        const QByteArray small = jpeg_fixture::encode(jpeg_fixture::quarters(16, 16), o);
        const QByteArray huge = jpeg_fixture::withDeclaredSize(small, side, side);
        QVERIFY(huge.size() < 1000);
        for (const QByteArray& data : {huge, huge.left(huge.size() - 10)}) {
            try {
                decodeJpeg(data);
                QFAIL("decoded");
            } catch (const PictureOverLimit& e) {
                QVERIFY2(e.message().contains(QStringLiteral("%1 × %1 pixels").arg(side)), qPrintable(e.message()));
            }
        }
    }

    // A file too small to hold the blocks its header declares is refused from the header, before
    // anything is allocated for its pixels; an end marker met while blocks are still to come is a
    // damaged file, not a picture filled with grey.
    void dataShortOfItsPixelsIsRefused_data() {
        QTest::addColumn<QByteArray>("data");
        jpeg_fixture::Options progressive;
        progressive.progressive = true;
        const QByteArray tinyProgressive = jpeg_fixture::withDeclaredSize(
            jpeg_fixture::encode(jpeg_fixture::quarters(16, 16), progressive), 15800, 15800);
        const QByteArray tinyBaseline = jpeg_fixture::withDeclaredSize(
            jpeg_fixture::encode(jpeg_fixture::quarters(40, 20)), 15800, 15800);
        QByteArray endMarkerEarly = jpeg_fixture::encode(jpeg_fixture::quarters(256, 256));
        const qsizetype scan = endMarkerEarly.indexOf(QByteArray("\xFF\xDA", 2));
        endMarkerEarly =
            endMarkerEarly.left(scan + (endMarkerEarly.size() - scan) / 2) + QByteArray("\xFF\xD9", 2);
        QTest::newRow("progressive 4:4:4 of 15800² in a few hundred bytes") << tinyProgressive;
        QTest::newRow("baseline of 15800², end marker after 40 × 20") << tinyBaseline;
        QTest::newRow("end marker halfway through the scan") << endMarkerEarly;
    }
    void dataShortOfItsPixelsIsRefused() {
        QFETCH(QByteArray, data);
        QVERIFY_THROWS_EXCEPTION(JpegTruncated, decodeJpeg(data));
    }

    // Every buffer of a decoding counts against the budget: a progressive picture needs the library's
    // coefficients of the whole picture on top of its pixels, and is refused before they are
    // allocated where a baseline one of the same size still fits.
    void decodingStaysWithinTheMemoryBudget_data() {
        QTest::addColumn<bool>("progressive");
        QTest::addColumn<int>("side");
        QTest::addColumn<bool>("fits");
        QTest::newRow("baseline 3000²") << false << 3000 << true;
        QTest::newRow("progressive 3000²") << true << 3000 << false;
        QTest::newRow("progressive 1500²") << true << 1500 << true;
    }
    void decodingStaysWithinTheMemoryBudget() {
        QFETCH(bool, progressive);
        QFETCH(int, side);
        QFETCH(bool, fits);
        jpeg_fixture::Options o;
        o.progressive = progressive;
        o.quality = 75;
        const QByteArray jpeg = jpeg_fixture::encode(jpeg_fixture::quarters(side, side), o);
        setMaxPicturePixels(10'000'000);
        const auto restore = qScopeGuard([] { setMaxPicturePixels(0); });
        QCOMPARE(pictureMemoryBudget(), qint64(40'000'000) + (16 << 20));
        if (fits) {
            QCOMPARE(decodeJpeg(jpeg).size(), QSize(side, side));
        } else {
            try {
                decodeJpeg(jpeg);
                QFAIL("decoded");
            } catch (const PictureOverBudget& e) {
                QVERIFY2(e.message().contains(QStringLiteral("%1 × %1 pixels needs more memory").arg(side)),
                         qPrintable(e.message()));
            }
        }
    }

    void theLimitIsASetting() {
        const QByteArray jpeg = jpeg_fixture::encode(jpeg_fixture::quarters(64, 64));
        setMaxPicturePixels(64 * 64 - 1);
        QVERIFY_THROWS_EXCEPTION(PictureOverLimit, decodeJpeg(jpeg));
        setMaxPicturePixels(64 * 64);
        QCOMPARE(decodeJpeg(jpeg).size(), QSize(64, 64));
        setMaxPicturePixels(0);
        QCOMPARE(maxPicturePixels(), qint64(250'000'000));
    }
};

QTEST_GUILESS_MAIN(TestJpegDecoder)
#include "test_jpeg_decoder.moc"
