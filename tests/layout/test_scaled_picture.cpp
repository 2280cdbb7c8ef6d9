// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "document/bmp_codec.h"
#include "document/bmp_reader.h"
#include "layout/picture_resampler.h"
#include "layout/scaled_picture_cache.h"

#include <cmath>
#include <QBuffer>
#include <QRandomGenerator>
#include <QtTest>

using namespace pw;

namespace {

QImage noise(int w, int h, quint32 seed) {
    QImage img(w, h, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < h; ++y) {
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            line[x] = random.generate() | 0xFF000000u;
        }
    }
    return img;
}

// The plain area average: each output pixel is the mean of the picture area it covers, every picture
// pixel weighted by the part of it that lies inside, computed in doubles from pixel().
QImage referenceAreaAverage(const QImage& src, QSize size) {
    QImage out(size, QImage::Format_RGB32);
    const double fx = double(src.width()) / size.width();
    const double fy = double(src.height()) / size.height();
    for (int oy = 0; oy < size.height(); ++oy) {
        const double y0 = oy * fy, y1 = (oy + 1) * fy;
        for (int ox = 0; ox < size.width(); ++ox) {
            const double x0 = ox * fx, x1 = (ox + 1) * fx;
            double r = 0, g = 0, b = 0;
            for (int y = int(std::floor(y0)); y < std::min(src.height(), int(std::ceil(y1))); ++y) {
                const double wy = std::min(y1, y + 1.0) - std::max(y0, double(y));
                for (int x = int(std::floor(x0)); x < std::min(src.width(), int(std::ceil(x1))); ++x) {
                    const double w = wy * (std::min(x1, x + 1.0) - std::max(x0, double(x)));
                    const QRgb c = src.pixel(x, y);
                    r += w * qRed(c);
                    g += w * qGreen(c);
                    b += w * qBlue(c);
                }
            }
            const double area = (x1 - x0) * (y1 - y0);
            out.setPixel(ox, oy, qRgb(int(std::lround(r / area)), int(std::lround(g / area)),
                                      int(std::lround(b / area))));
        }
    }
    return out;
}

// The largest difference of one channel between two pictures of the same size.
int largestDifference(const QImage& a, const QImage& b) {
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    }
    return worst;
}

// A 24-bit bitmap file stores its rows bottom-up; the reader gives them back as a picture.
QImage throughBottomUpBitmap(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writeBmp(picture.convertToFormat(QImage::Format_RGB888), buffer);
    return readBmp(bytes.constData(), bytes.size());
}

} // namespace

class TestScaledPicture : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every kind of picture, reduced to sizes that cut picture pixels at every edge, to its own size and
    // to sizes near its own (where rounding shows most): the area average within 1 per channel.
    void areaAverageOfEveryKind_data() {
        QTest::addColumn<QImage>("picture");
        QTest::addColumn<QSize>("size");
        const QImage base = noise(37, 23, 7);
        struct Kind {
            const char* name;
            QImage picture;
        };
        const Kind kinds[] = {
            {"24-bit RGB", base.convertToFormat(QImage::Format_RGB888)},
            {"24-bit BGR", base.convertToFormat(QImage::Format_BGR888)},
            {"32-bit", base},
            {"32-bit with alpha", base.convertToFormat(QImage::Format_ARGB32)},
            {"grey", base.convertToFormat(QImage::Format_Grayscale8)},
            {"8-bit indexed", base.convertToFormat(QImage::Format_Indexed8)},
            {"24-bit bottom-up bitmap", throughBottomUpBitmap(base)},
        };
        for (const Kind& k : kinds) {
            for (const QSize size : {QSize(10, 7), QSize(37, 23), QSize(36, 22), QSize(29, 1), QSize(1, 23),
                                     QSize(1, 1), QSize(5, 20)}) {
                QTest::addRow("%s to %dx%d", k.name, size.width(), size.height()) << k.picture << size;
            }
        }
        QTest::newRow("1x1 to 1x1") << noise(1, 1, 3) << QSize(1, 1);
        QTest::newRow("wide picture, odd width") << noise(1001, 3, 5).convertToFormat(QImage::Format_RGB888)
                                                 << QSize(333, 2);
        QTest::newRow("tall picture") << noise(3, 1201, 6).convertToFormat(QImage::Format_BGR888) << QSize(2, 17);
        // An output row of more than 257 picture rows, whose column sums take 32 bits.
        QTest::newRow("very tall picture") << noise(5, 2600, 8).convertToFormat(QImage::Format_RGB888)
                                           << QSize(3, 5);
        // White pictures: the largest column sums, where an overflow would show; 257 whole rows to an
        // output row is the most that 16 bits hold.
        QImage white(37, 2570, QImage::Format_RGB888);
        white.fill(Qt::white);
        QTest::newRow("white, 257 rows an output row") << white << QSize(10, 10);
        QTest::newRow("white, edges cut") << white.copy(0, 0, 37, 23) << QSize(10, 7);
        QTest::newRow("white, edges cut, 32-bit") << white.copy(0, 0, 37, 23).convertToFormat(QImage::Format_RGB32)
                                                  << QSize(3, 2);
    }
    // Both paths: with AVX2 where the processor has it, and without.
    void areaAverageOfEveryKind() {
        QFETCH(QImage, picture);
        QFETCH(QSize, size);
        QVERIFY(!picture.isNull());
        for (const bool wide : {true, false}) {
            PictureResampler::setWideVectors(wide);
            const QImage result = resamplePicture(picture, size);
            PictureResampler::setWideVectors(true);
            QCOMPARE(result.size(), size);
            QCOMPARE(result.format(), QImage::Format_RGB32);
            const int difference = largestDifference(result, referenceAreaAverage(picture, size));
            QVERIFY2(difference <= 1, qPrintable(QStringLiteral("%1 (wide vectors %2)").arg(difference).arg(wide)));
        }
    }

    // Pictures of a few megapixels are averaged in bands on several threads, whose working memory is
    // kept from one picture to the next: a picture after a wider one and after a narrower one still
    // comes out as the plain average.
    void bandsKeepNothingFromTheLastPicture() {
        for (const QSize picture : {QSize(2100, 1000), QSize(700, 3000), QSize(2400, 900)}) {
            const QImage source =
                noise(picture.width(), picture.height(), quint32(picture.width())).convertToFormat(QImage::Format_BGR888);
            const QSize size(picture.width() / 9, picture.height() / 7);
            QVERIFY(largestDifference(resamplePicture(source, size), referenceAreaAverage(source, size)) <= 1);
        }
    }

    // A picture smaller than its box along an axis is averaged to its own size there and enlarged
    // smoothly, as the smooth scaler does it.
    void smallerThanItsBoxIsEnlargedSmoothly_data() {
        QTest::addColumn<QImage>("picture");
        QTest::addColumn<QSize>("size");
        QTest::newRow("1x1") << noise(1, 1, 11).convertToFormat(QImage::Format_RGB888) << QSize(5, 3);
        QTest::newRow("both axes") << noise(21, 13, 12).convertToFormat(QImage::Format_BGR888) << QSize(60, 31);
        QTest::newRow("wider, less tall") << noise(40, 10, 13) << QSize(13, 25);
    }
    void smallerThanItsBoxIsEnlargedSmoothly() {
        QFETCH(QImage, picture);
        QFETCH(QSize, size);
        const QSize reduced = size.boundedTo(picture.size());
        const QImage expected =
            referenceAreaAverage(picture, reduced).scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QImage result = resamplePicture(picture, size);
        QCOMPARE(result.size(), size);
        QCOMPARE(result.format(), QImage::Format_RGB32);
        QVERIFY(largestDifference(result, expected) <= 1);
    }

    // Output handed over band by band, the next band made on other threads, gives the same pixels as
    // the whole result, with every row once and in order.
    void bandsGiveTheWholeResult() {
        const QImage picture = noise(1500, 1400, 21).convertToFormat(QImage::Format_BGR888);
        const QSize size(611, 977);
        const QImage whole = resamplePicture(picture, size);
        QImage joined(size, QImage::Format_RGB32);
        joined.fill(Qt::black);
        int nextTop = 0;
        int bands = 0;
        resampleInBands(
            picture, size,
            [&](const QImage& band, int top) {
                QCOMPARE(top, nextTop);
                QCOMPARE(band.width(), size.width());
                for (int y = 0; y < band.height(); ++y) {
                    std::memcpy(joined.scanLine(top + y), band.constScanLine(y), std::size_t(size.width()) * 4);
                }
                nextTop += band.height();
                ++bands;
            },
            qint64(size.width()) * 4 * 96);
        QCOMPARE(nextTop, size.height());
        QCOMPARE(bands, 11);
        QCOMPARE(joined, whole);
    }

    // A large picture smaller than its box along an axis, as a portrait inlay takes a landscape photo:
    // the bands carry it enlarged smoothly to the whole size, close to the smooth scaler's enlargement.
    // Rows are mixed four pixels at a time: an odd width has pixels left over.
    void bandsEnlargeSmoothly_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("width a multiple of four") << QSize(400, 700);
        QTest::newRow("odd width") << QSize(403, 699);
    }
    void bandsEnlargeSmoothly() {
        QFETCH(QSize, size);
        QImage picture(900, 300, QImage::Format_RGB888);
        for (int y = 0; y < picture.height(); ++y) {
            uchar* line = picture.scanLine(y);
            for (int x = 0; x < picture.width(); ++x) {
                line[3 * x] = uchar(x * 255 / 899);
                line[3 * x + 1] = uchar(y * 255 / 299);
                line[3 * x + 2] = uchar((x + 3 * y) % 256 < 128 ? (x + 3 * y) % 128 * 2 : 255 - (x + 3 * y) % 128 * 2);
            }
        }
        QImage joined(size, QImage::Format_RGB32);
        int rows = 0;
        resampleInBands(
            picture, size,
            [&](const QImage& band, int top) {
                for (int y = 0; y < band.height(); ++y) {
                    std::memcpy(joined.scanLine(top + y), band.constScanLine(y), std::size_t(size.width()) * 4);
                }
                rows += band.height();
            },
            qint64(size.width()) * 4 * 64);
        QCOMPARE(rows, size.height());
        QVERIFY(largestDifference(joined, resamplePicture(picture, size)) <= 3);
    }

    // Pictures of formats without red, green and blue bytes are converted a strip of rows at a time;
    // the result is the one a whole 32-bit copy gives. The picture is wide enough for its strips to be
    // a few rows each, so blocks of averaged rows cross strip ends.
    void stripsGiveWhatAWholeCopyGives_data() {
        QTest::addColumn<int>("format");
        QTest::newRow("1-bit") << int(QImage::Format_Mono);
        QTest::newRow("1-bit, LSB first") << int(QImage::Format_MonoLSB);
        QTest::newRow("8-bit indexed") << int(QImage::Format_Indexed8);
        QTest::newRow("grey") << int(QImage::Format_Grayscale8);
        QTest::newRow("16-bit") << int(QImage::Format_RGB16);
        QTest::newRow("32-bit, read directly") << int(QImage::Format_RGB32);
    }
    void stripsGiveWhatAWholeCopyGives() {
        QFETCH(int, format);
        const QImage picture = noise(70000, 45, 1).convertToFormat(QImage::Format(format));
        for (const QSize size : {QSize(100, 5), QSize(7, 2), QSize(40000, 44)}) {
            const QImage strips = resamplePicture(picture, size);
            QCOMPARE(strips.size(), size);
            QCOMPARE(strips.format(), QImage::Format_RGB32);
            QCOMPARE(strips, resamplePicture(picture.convertToFormat(QImage::Format_RGB32), size));
        }
    }
};

QTEST_GUILESS_MAIN(TestScaledPicture)
#include "test_scaled_picture.moc"
