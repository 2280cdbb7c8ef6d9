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

// A photo-like picture: smooth gradients, broad rings and a fine grain, detail as a photograph has it at
// the scale of the 8 × 8 blocks.
QImage photoLike(int w, int h) {
    QImage img(w, h, QImage::Format_RGB888);
    std::uint32_t seed = 12345;
    for (int y = 0; y < h; ++y) {
        uchar* line = img.scanLine(y);
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = int(seed >> 29) - 4;
            const double r = std::hypot(x - w * 0.4, y - h * 0.6);
            line[3 * x] = uchar(std::clamp(int(255.0 * x / w) + noise, 0, 255));
            line[3 * x + 1] = uchar(std::clamp(int(128 + 100 * std::sin(r / 30.0)) + noise, 0, 255));
            line[3 * x + 2] = uchar(std::clamp(int(255.0 * y / h) - noise, 0, 255));
        }
    }
    return img;
}

// The exact area average of a 24-bit picture over `size`: each output pixel the mean of the source
// area it covers, partly covered pixels weighted by the part covered, in double precision.
std::vector<double> exactAverage(const QImage& img, QSize size) {
    const QImage src = img.convertToFormat(QImage::Format_RGB888);
    const double sx = double(src.width()) / size.width();
    const double sy = double(src.height()) / size.height();
    std::vector<double> out(size_t(size.width()) * size.height() * 3, 0.0);
    for (int oy = 0; oy < size.height(); ++oy) {
        const double y0 = oy * sy, y1 = (oy + 1) * sy;
        for (int ox = 0; ox < size.width(); ++ox) {
            const double x0 = ox * sx, x1 = (ox + 1) * sx;
            double sum[3] = {0, 0, 0};
            for (int y = int(y0); y < std::min(int(std::ceil(y1)), src.height()); ++y) {
                const double wy = std::min(y1, y + 1.0) - std::max(y0, double(y));
                const uchar* line = src.constScanLine(y);
                for (int x = int(x0); x < std::min(int(std::ceil(x1)), src.width()); ++x) {
                    const double w = wy * (std::min(x1, x + 1.0) - std::max(x0, double(x)));
                    for (int c = 0; c < 3; ++c) {
                        sum[c] += w * line[3 * x + c];
                    }
                }
            }
            for (int c = 0; c < 3; ++c) {
                out[(size_t(oy) * size.width() + ox) * 3 + c] = sum[c] / (sx * sy);
            }
        }
    }
    return out;
}

struct Difference {
    double psnr = 0;
    double mean = 0;
    double largest = 0;
};

Difference compare(const std::vector<double>& a, const std::vector<double>& b) {
    double squares = 0, sum = 0, largest = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const double d = std::abs(a[i] - b[i]);
        squares += d * d;
        sum += d;
        largest = std::max(largest, d);
    }
    const double mse = squares / double(a.size());
    return {mse > 0 ? 10 * std::log10(255.0 * 255.0 / mse) : 99.0, sum / double(a.size()), largest};
}

} // namespace

class TestJpegDecoder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); } // never the user's own settings

    // A box decoded at the least DCT scale that covers it, then averaged to the box, against the full
    // decode averaged to the box, both exactly: within 1/255 on average, PSNR and largest difference
    // bounded, for the kinds of JPEG cameras and scanners write and each scale the boxes use.
    void scaledDecodeMatchesTheFullDecodeAveraged_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("eighths");
        for (const char* kind : {"4:4:4", "4:2:0", "progressive 4:2:0", "grey"}) {
            for (const int n : {1, 2, 3, 4, 5, 7}) {
                QTest::newRow(qPrintable(QStringLiteral("%1, %2/8").arg(QLatin1String(kind)).arg(n)))
                    << QString::fromLatin1(kind) << n;
            }
        }
    }
    void scaledDecodeMatchesTheFullDecodeAveraged() {
        QFETCH(QString, kind);
        QFETCH(int, eighths);
        constexpr int W = 960, H = 720;
        jpeg_fixture::Options o;
        o.quality = 90;
        o.grey = kind == QLatin1String("grey");
        o.subsampled = kind.contains(QLatin1String("4:2:0"));
        o.progressive = kind.startsWith(QLatin1String("progressive"));
        const QByteArray jpeg = jpeg_fixture::encode(photoLike(W, H), o);
        // A box between the picture at (n - 1)/8 and at n/8, so that n/8 is the least scale that covers it.
        const double part = (eighths == 1 ? 0.75 : eighths - 0.3) / 8;
        const QSize box(int(W * part), int(H * part));
        const QImage scaled = decodeJpegScaled(jpeg, box);
        // Beyond 4/8 the picture is decoded whole.
        const int used = eighths <= 4 ? eighths : 8;
        QCOMPARE(scaled.size(), QSize(W * used / 8, H * used / 8));
        QCOMPARE(scaled.format(), QImage::Format_RGB888);
        const Difference d = compare(exactAverage(scaled, box), exactAverage(decodeJpeg(jpeg), box));
        const QString figures =
            QStringLiteral("PSNR %1 dB, mean %2, largest %3").arg(d.psnr).arg(d.mean).arg(d.largest);
        QVERIFY2(d.mean <= 1.0, qPrintable(figures));
        QVERIFY2(d.psnr >= 40.0, qPrintable(figures));
        QVERIFY2(d.largest <= 16.0, qPrintable(figures));
    }

    void scaleIsChosenForTheTurnedPicture_data() {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("decoded");
        QTest::newRow("upright, 1/8") << 1 << QSize(20, 10) << QSize(20, 10);
        QTest::newRow("upright, 2/8 for one pixel more") << 1 << QSize(21, 10) << QSize(40, 20);
        QTest::newRow("upright, larger than the picture") << 1 << QSize(200, 10) << QSize(160, 80);
        QTest::newRow("a quarter turn, 1/8") << 6 << QSize(10, 20) << QSize(10, 20);
        QTest::newRow("a quarter turn, 4/8") << 6 << QSize(40, 60) << QSize(40, 80);
        QTest::newRow("a quarter turn, whole beyond 4/8") << 6 << QSize(41, 60) << QSize(80, 160);
    }
    void scaleIsChosenForTheTurnedPicture() {
        QFETCH(int, orientation);
        QFETCH(QSize, box);
        QFETCH(QSize, decoded);
        jpeg_fixture::Options o;
        o.app1 = jpeg_fixture::exifOrientation(orientation);
        const QByteArray jpeg = jpeg_fixture::encode(jpeg_fixture::quarters(160, 80), o);
        QCOMPARE(jpegSize(jpeg), orientation >= 5 ? QSize(80, 160) : QSize(160, 80));
        const QImage img = decodeJpegScaled(jpeg, box);
        QCOMPARE(img.size(), decoded);
        // Turned as the full decode is: the red quarter's corner lands in the same place.
        const QImage full = decodeJpeg(jpeg);
        const QPoint corner(full.width() / 8, full.height() / 8);
        QVERIFY(colourDistance(img.pixelColor(corner.x() * img.width() / full.width(),
                                              corner.y() * img.height() / full.height()),
                               full.pixelColor(corner)) < 24);
    }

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
