// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "pictures/picture_fit.h"
#include "pictures/picture_slots.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace pw;

// This lets PictureFit be a column of the data tables below.
Q_DECLARE_METATYPE(PictureFit)

namespace {

// A picture of the given size, white, with a black disc of diameter `diameter` at its centre.
QImage disc(QSize size, int diameter, QImage::Format format = QImage::Format_RGB888) {
    // The disc is drawn in RGB32 and converted afterwards, so setPixel never meets an indexed or
    // 1-bit format.
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    // The centre sits between pixels on even sizes, which keeps the disc symmetric on both sides.
    const double cx = (size.width() - 1) / 2.0;
    const double cy = (size.height() - 1) / 2.0;
    const double r = diameter / 2.0;
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) {
                img.setPixel(x, y, qRgb(0, 0, 0));
            }
        }
    }
    return img.convertToFormat(format);
}

// The width and height of the dark pixels' bounding box.
QSize darkExtent(const QImage& img) {
    int left = img.width(), right = -1, top = img.height(), bottom = -1;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            if (qGray(img.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // No dark pixel leaves right at -1, so the result is an empty QSize.
    return right < 0 ? QSize() : QSize(right - left + 1, bottom - top + 1);
}

} // namespace

class TestPictureFit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void boxesHaveTheSheetsProportions() {
        // Front is square, the back card is 567:446, and the inlay is 1:2.
        QCOMPARE(pictureBoxSize(Side::Front), QSize(454, 454));
        QCOMPARE(pictureBoxSize(Side::Back), QSize(567, 446));
        QCOMPARE(pictureBoxSize(Side::Inlay), QSize(454, 908));
    }

    // The result has the box's proportions and holds the picture's centre, unscaled.
    void cropsOrPadsToTheBox_data() {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<PictureFit>("fit");
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("result");
        QTest::addColumn<QPoint>("pictureAt"); // where the picture's (0, 0) lands; negative: cropped

        // Fill crops 300 × 200 to 200 × 200. The centre is kept, so (300 − 200) / 2 = 50 columns
        // are cut from the left.
        QTest::newRow("3:2 filled into a square") << QSize(300, 200) << PictureFit::Fill << QSize(454, 454)
                                                  << QSize(200, 200) << QPoint(-50, 0);
        // Fit pads 300 × 200 to 300 × 300, with 50 rows of background above the picture.
        QTest::newRow("3:2 fitted into a square") << QSize(300, 200) << PictureFit::Fit << QSize(454, 454)
                                                  << QSize(300, 300) << QPoint(0, 50);
        // Fill keeps the width of 200; 200 × 446 / 567 ≈ 157 rows stay, cut (400 − 157) / 2 ≈ 121
        // from the top.
        QTest::newRow("portrait filled into the back card")
            << QSize(200, 400) << PictureFit::Fill << QSize(567, 446) << QSize(200, 157) << QPoint(0, -121);
        // Fit keeps the height of 400; the width becomes 400 × 567 / 446 ≈ 509, and the picture
        // starts (509 − 200) / 2 ≈ 154 in.
        QTest::newRow("portrait fitted into the back card")
            << QSize(200, 400) << PictureFit::Fit << QSize(567, 446) << QSize(509, 400) << QPoint(154, 0);
        QTest::newRow("square filled into the inlay")
            << QSize(100, 100) << PictureFit::Fill << QSize(454, 908) << QSize(50, 100) << QPoint(-25, 0);
        QTest::newRow("square fitted into the inlay")
            << QSize(100, 100) << PictureFit::Fit << QSize(454, 908) << QSize(100, 200) << QPoint(0, 50);
        QTest::newRow("stretch leaves it") << QSize(300, 200) << PictureFit::Stretch << QSize(454, 454)
                                           << QSize(300, 200) << QPoint(0, 0);
        // 908:454 already matches 454:227, so Fill changes nothing, even though the sizes differ.
        QTest::newRow("same proportions") << QSize(908, 454) << PictureFit::Fill << QSize(454, 227)
                                          << QSize(908, 454) << QPoint(0, 0);
    }
    void cropsOrPadsToTheBox() {
        QFETCH(QSize, picture);
        QFETCH(PictureFit, fit);
        QFETCH(QSize, box);
        QFETCH(QSize, result);
        QFETCH(QPoint, pictureAt);
        // Each pixel tells its own place.
        QImage src(picture, QImage::Format_RGB32);
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                // Each pixel's red and green are its x and y modulo 256, with a fixed blue unlike
                // the background's. The three sampled points can then tell a picture pixel from
                // padding.
                src.setPixel(x, y, qRgb(x % 256, y % 256, 7));
            }
        }
        const QColor background(0x12, 0x34, 0x56);
        const QImage out = fitPicture(src, fit, box, background);
        QCOMPARE(out.size(), result);
        // This samples the two opposite corners and the centre of the result.
        for (const QPoint p : {QPoint(0, 0), QPoint(result.width() - 1, result.height() - 1),
                               QPoint(result.width() / 2, result.height() / 2)}) {
            // This maps a result point back into the source. Points outside the source must be
            // background.
            const QPoint s = p - pictureAt;
            const QRgb expected = QRect(QPoint(0, 0), picture).contains(s) ? qRgb(s.x() % 256, s.y() % 256, 7)
                                                                           : background.rgb();
            QCOMPARE(out.pixel(p), expected);
        }
    }

    // What the cover shows: the result stretched over the box. A centred circle stays a circle with
    // Fill and Fit and becomes an ellipse when stretched.
    void aCircleStaysRoundOnTheFront_data() {
        QTest::addColumn<PictureFit>("fit");
        QTest::addColumn<bool>("round");
        QTest::newRow("stretch") << PictureFit::Stretch << false;
        QTest::newRow("fill") << PictureFit::Fill << true;
        QTest::newRow("fit") << PictureFit::Fit << true;
    }
    void aCircleStaysRoundOnTheFront() {
        QFETCH(PictureFit, fit);
        QFETCH(bool, round);
        const QSize box = pictureBoxSize(Side::Front);
        // The fitted result is scaled back to the box, as the cover shows it.
        const QImage shown = fitPicture(disc({600, 400}, 300), fit, box, Qt::white)
                                 .scaled(box, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QSize e = darkExtent(shown);
        QVERIFY(!e.isEmpty());
        if (round) {
            // Smooth scaling may blur the edge, so width and height may differ by 2 pixels.
            QVERIFY2(qAbs(e.width() - e.height()) <= 2, qPrintable(QStringLiteral("%1 x %2").arg(e.width()).arg(e.height())));
        } else {
            // Stretch squeezes 600 × 400 into 454 × 454. The 300-pixel disc becomes about 227 wide
            // and 340 tall, a ratio of 1.5.
            QVERIFY(e.height() > e.width() * 1.3);
        }
    }

    void padsPicturesOfAnyFormat_data() {
        QTest::addColumn<int>("format");
        QTest::newRow("8-bit indexed") << int(QImage::Format_Indexed8);
        QTest::newRow("1-bit") << int(QImage::Format_Mono);
        QTest::newRow("24-bit") << int(QImage::Format_RGB888);
        QTest::newRow("grey") << int(QImage::Format_Grayscale8);
    }
    void padsPicturesOfAnyFormat() {
        QFETCH(int, format);
        // The disc is converted to each format before fitting, so the padding must work for
        // indexed and 1-bit pictures too.
        const QImage src = disc({40, 20}, 10, QImage::Format(format));
        const QImage out = fitPicture(src, PictureFit::Fit, {454, 454}, Qt::red);
        // 40 × 20 fitted into a square gets 10 background rows above and below.
        QCOMPARE(out.size(), QSize(40, 40));
        QCOMPARE(out.pixel(0, 0), qRgb(255, 0, 0));
        // (20, 20) lies at the disc's centre after the 10-row shift.
        QCOMPARE(out.pixel(20, 20), qRgb(0, 0, 0));
        // Row 15 of the result is row 5 of the picture, which is white and outside the disc.
        QCOMPARE(out.pixel(0, 15), qRgb(255, 255, 255));
    }

    // The slot keeps the picture as read, so the fit can be changed again and back to Stretch.
    void changingTheFitStartsFromThePictureAsRead() {
        CoverDocument doc;
        const QImage read = disc({300, 200}, 100);
        doc.picture(Side::Front).image = read;
        doc.picture(Side::Front).pictureSource = QStringLiteral("/pictures/a.jpg");

        QVERIFY(setPictureFit(doc, Side::Front, PictureFit::Fill));
        QCOMPARE(doc.picture(Side::Front).image.size(), QSize(200, 200));
        QCOMPARE(doc.picture(Side::Front).currentFit(), PictureFit::Fill);
        QVERIFY(setPictureFit(doc, Side::Front, PictureFit::Fit));
        QCOMPARE(doc.picture(Side::Front).image.size(), QSize(300, 300));
        QVERIFY(!setPictureFit(doc, Side::Front, PictureFit::Fit));
        QVERIFY(setPictureFit(doc, Side::Front, PictureFit::Stretch));
        // Going back to Stretch brings back the very image as read, not a copy of equal pixels, so
        // the cache key matches.
        QCOMPARE(doc.picture(Side::Front).image.cacheKey(), read.cacheKey());
        QCOMPARE(doc.picture(Side::Front).currentFit(), PictureFit::Stretch);
        // The other sides are not touched.
        QVERIFY(doc.picture(Side::Back).image.isNull());
        QVERIFY(doc.picture(Side::Inlay).original.isNull());
    }

    // A picture put in by a path that knows nothing of fits (a cover file, a scan) is taken as it is:
    // the original of the picture before it is not used again.
    void aReplacedPictureIsTakenAsItIs() {
        CoverDocument doc;
        PictureSlot& slot = doc.picture(Side::Back);
        slot.image = disc({300, 200}, 100);
        slot.pictureSource = QStringLiteral("a.bmp");
        setPictureFit(doc, Side::Back, PictureFit::Fit);
        const QImage fromFile = disc({567, 446}, 50);
        // The image is replaced directly, bypassing setPictureFit. The slot must then report
        // Stretch and treat the new image as the one read.
        slot.image = fromFile;
        slot.pictureSource = QStringLiteral("x");
        QCOMPARE(slot.currentFit(), PictureFit::Stretch);
        QCOMPARE(slot.asRead().cacheKey(), fromFile.cacheKey());
        setPictureFit(doc, Side::Back, PictureFit::Fill);
        QCOMPARE(slot.original.cacheKey(), fromFile.cacheKey());
        // 567 × 446 already has the back card's proportions, so Fill keeps the size.
        QCOMPARE(slot.image.size(), QSize(567, 446));
    }

    void fitMarginsFollowTheSidesColour() {
        CoverDocument doc;
        // The value is read with red in its low byte, as the expected pixel shows.
        doc.inlayColor = 0x0000FF; // red
        PictureSlot& slot = doc.picture(Side::Inlay);
        slot.image = disc({100, 100}, 10);
        slot.pictureSource = QStringLiteral("a.bmp");
        setPictureFit(doc, Side::Inlay, PictureFit::Fit);
        // The margin above the picture takes the side's colour.
        QCOMPARE(slot.image.pixel(0, 0), qRgb(255, 0, 0));
        doc.inlayColor = 0xFF0000; // blue
        // This returns true because the Fit margins were repainted in the new colour. The bottom
        // margin of the 100 × 200 result changes too.
        QVERIFY(refitAfterColorChange(doc, Side::Inlay));
        QCOMPARE(slot.image.pixel(0, 0), qRgb(0, 0, 255));
        QCOMPARE(slot.image.pixel(0, 199), qRgb(0, 0, 255));
        setPictureFit(doc, Side::Inlay, PictureFit::Fill);
        // Fill leaves no margin, so a colour change has nothing to refit.
        QVERIFY(!refitAfterColorChange(doc, Side::Inlay));
    }

    // A side that fits its picture fits the next one read into it the same way; Clear forgets the fit.
    void aNewPictureKeepsTheSidesFit() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("wide.png"));
        QVERIFY(disc({300, 100}, 50).save(path));
        CoverDocument doc;
        // A fit can be chosen before any picture is there. It is kept for the next picture.
        QVERIFY(setPictureFit(doc, Side::Front, PictureFit::Fill)); // chosen on the empty side
        loadPictureFile(doc, Side::Front, path);
        // 300 × 100 filled into the square front becomes 100 × 100, while original keeps the
        // file's size.
        QCOMPARE(doc.picture(Side::Front).image.size(), QSize(100, 100));
        QCOMPARE(doc.picture(Side::Front).original.size(), QSize(300, 100));
        setPictureFit(doc, Side::Front, PictureFit::Fit);
        setScannedPicture(doc, Side::Front, disc({100, 50}, 20));
        // A 100 × 50 scan fitted into the square is padded to 100 × 100.
        QCOMPARE(doc.picture(Side::Front).image.size(), QSize(100, 100));
        QCOMPARE(doc.picture(Side::Front).currentFit(), PictureFit::Fit);
        clearPicture(doc, Side::Front);
        loadPictureFile(doc, Side::Front, path);
        // After Clear, the same file loads at its own size with no fit.
        QCOMPARE(doc.picture(Side::Front).image.size(), QSize(300, 100));
    }

    void namesOfTheFits_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("known");
        QTest::newRow("stretch") << "stretch" << true;
        QTest::newRow("fill") << "fill" << true;
        QTest::newRow("fit") << "fit" << true;
        // Names are matched case-sensitively.
        QTest::newRow("upper case") << "FILL" << false;
        QTest::newRow("empty") << "" << false;
    }
    void namesOfTheFits() {
        QFETCH(QString, name);
        QFETCH(bool, known);
        const std::optional<PictureFit> f = pictureFitFromName(name);
        QCOMPARE(f.has_value(), known);
        if (f) {
            // Each known name must round-trip through pictureFitName unchanged.
            QCOMPARE(pictureFitName(*f), name);
        }
    }
};

QTEST_MAIN(TestPictureFit)
#include "test_picture_fit.moc"
