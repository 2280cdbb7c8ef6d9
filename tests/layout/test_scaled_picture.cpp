#include "layout/scaled_picture_cache.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace pw;

class TestScaledPicture : public QObject {
    Q_OBJECT
private Q_SLOTS:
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
        QImage rgb(70000, 45, QImage::Format_RGB32);
        auto* random = QRandomGenerator::global();
        for (int y = 0; y < rgb.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(rgb.scanLine(y));
            for (int x = 0; x < rgb.width(); ++x) {
                line[x] = random->generate() | 0xFF000000u;
            }
        }
        const QImage picture = rgb.convertToFormat(QImage::Format(format));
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
