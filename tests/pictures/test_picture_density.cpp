// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// The resolution a picture file names: files written by Qt's own writers, and JPEG EXIF and TIFF
// headers built here byte by byte from their formats.
#include "pictures/picture_density.h"

#include <QBuffer>
#include <QImage>
#include <QtTest>

using namespace pw;

namespace {

QByteArray written(const char* format, double dpi) {
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::white);
    // Dots per inch become dots per metre by dividing by 0.0254 metres an inch, so 300 dpi is
    // stored as 11811, and 150 as 5906. This rounding is why the test allows a difference of 0.01.
    const int dpm = int(std::lround(dpi / 0.0254));
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return buffer.data();
}

QByteArray be16(int v) {
    QByteArray b;
    b.append(char((v >> 8) & 0xFF));
    b.append(char(v & 0xFF));
    return b;
}
QByteArray be32(quint32 v) {
    return be16(int(v >> 16)) + be16(int(v & 0xFFFF));
}

// A big-endian TIFF structure with XResolution num/den and, when unit > 0, ResolutionUnit.
QByteArray tiff(quint32 num, quint32 den, int unit) {
    const int entries = unit > 0 ? 2 : 1;
    // Offset of the rational value: 8 header bytes, 2 for the entry count, 12 for each entry and 4
    // for the next-directory offset. That gives 38 with a unit entry and 26 without.
    const quint32 rational = 8 + 2 + 12 * entries + 4;
    // "MM" marks big-endian byte order, and 42 follows it. The first directory starts at offset 8,
    // straight after this header.
    QByteArray t = QByteArray("MM\0*", 4) + be32(8) + be16(entries);
    // Tag 0x011A is XResolution, of type 5 (rational), one value, held at the offset computed
    // above.
    t += be16(0x011A) + be16(5) + be32(1) + be32(rational);
    if (unit > 0) {
        // Tag 0x0128 is ResolutionUnit, of type 3 (short). A short value is padded to four bytes
        // inside the entry.
        t += be16(0x0128) + be16(3) + be32(1) + be16(unit) + be16(0);
    }
    // A zero next-directory offset ends the chain. The rational follows as numerator then
    // denominator.
    t += be32(0) + be32(num) + be32(den);
    return t;
}

// A JPEG's start with an optional JFIF block (unit, density) and an optional EXIF block.
QByteArray jpegHead(int jfifUnit, int jfifDensity, const QByteArray& exifTiff) {
    QByteArray j("\xFF\xD8", 2);
    if (jfifUnit >= 0) {
        // JFIF body: identifier, two version bytes, unit, X and Y density, and a zero-sized
        // thumbnail.
        QByteArray body = QByteArray("JFIF\0\x01\x01", 7) + char(jfifUnit) + be16(jfifDensity) +
                          be16(jfifDensity) + QByteArray(2, '\0');
        // A segment's length counts its own two length bytes, hence the + 2.
        j += QByteArray("\xFF\xE0", 2) + be16(int(body.size()) + 2) + body;
    }
    if (!exifTiff.isEmpty()) {
        const QByteArray body = QByteArray("Exif\0\0", 6) + exifTiff;
        j += QByteArray("\xFF\xE1", 2) + be16(int(body.size()) + 2) + body;
    }
    // A start-of-scan marker with an empty length ends the header, so a reader never looks for
    // pixels.
    return j + QByteArray("\xFF\xDA\x00\x02", 4);
}

} // namespace

class TestPictureDensity : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void density_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<double>("dpi"); // 0: none
        QTest::newRow("PNG pHYs") << written("PNG", 300) << 300.0;
        QTest::newRow("JPEG JFIF") << written("JPEG", 150) << 150.0;
        QTest::newRow("bitmap") << written("BMP", 600) << 600.0;
        // Unit 2 is dots per centimetre: 118 × 2.54 = 299.72.
        QTest::newRow("JFIF in dots per cm") << jpegHead(2, 118, {}) << 299.72;
        // Unit 0 gives only an aspect ratio, so the EXIF value of 600/1 per inch must win.
        QTest::newRow("JFIF aspect only, EXIF in inches") << jpegHead(0, 1, tiff(600, 1, 2)) << 600.0;
        // With no ResolutionUnit entry, the value is taken as inches: 1200 / 4 = 300.
        QTest::newRow("EXIF without a unit (inches)") << jpegHead(-1, 0, tiff(1200, 4, 0)) << 300.0;
        QTest::newRow("JFIF aspect only, no EXIF") << jpegHead(0, 1, {}) << 0.0;
        // 11811 / 100 = 118.11 per centimetre, times 2.54 = 300 dpi.
        QTest::newRow("TIFF in centimetres") << tiff(11811, 100, 3) << 300.0;
        // Unit 1 gives no absolute unit, so no density is reported.
        QTest::newRow("TIFF without a resolution unit") << tiff(11811, 100, 1) << 0.0;
        QTest::newRow("TIFF with a zero denominator") << tiff(300, 0, 2) << 0.0;
        // 20 bytes end inside the first directory entry, long before the rational at offset 38.
        QTest::newRow("TIFF cut short") << tiff(300, 1, 2).left(20) << 0.0;
        QTest::newRow("not a picture") << QByteArray("hello") << 0.0;
        QTest::newRow("empty") << QByteArray() << 0.0;
    }
    void density() {
        QFETCH(QByteArray, file);
        QFETCH(double, dpi);
        const std::optional<double> got = pictureDensityDpi(file);
        // A zero in the table means the reader must find nothing at all.
        if (dpi == 0) {
            QVERIFY(!got);
        } else {
            QVERIFY(got);
            QVERIFY2(std::abs(*got - dpi) < 0.01, qPrintable(QString::number(*got)));
        }
    }
};

QTEST_MAIN(TestPictureDensity)
#include "test_picture_density.moc"
