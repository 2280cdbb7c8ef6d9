// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "layout_test_util.h"

#include "layout/font_mapping.h"
#include "layout/scaled_picture_cache.h"
#include "layout/spine_text.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace pw;
using namespace pw::test;

namespace {

// Exact colours compared against rendered pixels; silver is what the front picture's frame shows.
const QRgb WhitePx = qRgb(255, 255, 255);
const QRgb BlackPx = qRgb(0, 0, 0);
const QRgb RedPx = qRgb(255, 0, 0);
const QRgb SilverPx = qRgb(192, 192, 192);

// Sheet positions: the layout area starts at (37, 37).
constexpr int FrontX = 37, FrontY = 57;
// The front's top and the back's top lie 20 and 532 pixels below the layout origin at 37.
constexpr int BackX = 37, BackY = 569;

// With front data, back data and the track list off and the back still printed, the sheet shows
// only outlines and marks.
CoverDocument plainDocument() {
    CoverDocument doc;
    doc.frontData = false;
    doc.backData = false;
    doc.backTrackList = false;
    doc.backPrint = true;
    return doc;
}

void setPicture(CoverDocument& doc, Side side, const QImage& img) {
    // A non-empty source together with the decoded image gives the side a picture.
    doc.picture(side).pictureSource = QStringLiteral("x");
    doc.picture(side).image = img;
}

// The bounding box of pixels matching pred.
template <typename Pred> QRect inkBox(const QImage& img, Pred pred) {
    // A default QRect is null and uniting with a null rect gives the other one, so the box grows
    // from the first match and stays empty when nothing matches.
    QRect box;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            if (pred(img.pixel(x, y))) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

bool reddish(QRgb c) {
    // A loose threshold, so the antialiased edges of red text count as well as solid red.
    return qRed(c) > 150 && qGreen(c) < 120;
}

} // namespace

class TestPageRender : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void plainPageHasOutlinedSquaresAndStrips() {
        ComposedPages layout = designedPages();
        ScaledPictureCache cache;
        const QImage s = composeAndRender(layout, plainDocument());
        // Front 454 × 454 at (37, 57): black outermost pixels, white inside and outside.
        for (const QPoint p :
             {QPoint(FrontX, FrontY), QPoint(FrontX + 453, FrontY), QPoint(FrontX, FrontY + 453),
              QPoint(FrontX + 453, FrontY + 453), QPoint(FrontX + 200, FrontY)}) {
            // Corners at offset 453 show that the 454-pixel outline lies on the square's outermost
            // pixels, not outside them.
            QCOMPARE(s.pixel(p), BlackPx);
        }
        QCOMPARE(s.pixel(FrontX + 1, FrontY + 1), WhitePx);
        QCOMPARE(s.pixel(FrontX - 1, FrontY + 200), WhitePx);
        QCOMPARE(s.pixel(FrontX + 454, FrontY + 200), WhitePx);
        QCOMPARE(s.pixel(FrontX + 200, FrontY + 454), WhitePx);
        // The interior of 452 × 452 is the square less its one-pixel outline on each side.
        QCOMPARE(inkIn(s, QRect(FrontX + 1, FrontY + 1, 452, 452)), 0);
        // Back card 567 × 446 with the strips' inner edges at x 21 and 545.
        QCOMPARE(s.pixel(BackX, BackY), BlackPx);
        QCOMPARE(s.pixel(BackX + 566, BackY + 445), BlackPx);
        QCOMPARE(s.pixel(BackX + 567, BackY + 200), WhitePx);
        // Column 21 is the left strip's inner outline and column 22 the first blank one; 545 and
        // 544 mirror this on the right.
        QCOMPARE(s.pixel(BackX + 21, BackY + 200), BlackPx);
        QCOMPARE(s.pixel(BackX + 22, BackY + 200), WhitePx);
        QCOMPARE(s.pixel(BackX + 544, BackY + 200), WhitePx);
        QCOMPARE(s.pixel(BackX + 545, BackY + 200), BlackPx);
        // 523 columns from 22 to 544 and 444 rows inside the back's outline carry no ink.
        QCOMPARE(inkIn(s, QRect(BackX + 22, BackY + 1, 523, 444)), 0);
        QCOMPARE(inkIn(s, QRect(BackX + 1, BackY + 1, 20, 444)), 0);
    }

    void cropMarks_data() {
        QTest::addColumn<bool>("backPrint");
        QTest::newRow("back printed") << true;
        QTest::newRow("back not printed") << false;
    }
    void cropMarks() {
        QFETCH(bool, backPrint);
        ComposedPages layout = designedPages();
        ScaledPictureCache cache;
        CoverDocument doc = plainDocument();
        doc.backPrint = backPrint;
        const QImage s = composeAndRender(layout, doc);
        const QStringList front{QStringLiteral("LRItem5"), QStringLiteral("LRItem6"),
                                QStringLiteral("LRItem7"), QStringLiteral("LRItem8")};
        // The marks are the twelve boxes LRItem1 to LRItem12; LRItem5 to LRItem8 belong to the
        // front and are drawn whatever backPrint says.
        for (int n = 1; n <= 12; ++n) {
            const QString name = QStringLiteral("LRItem%1").arg(n);
            // The box is found by adding to LRItem1, which relies on consecutive values; the name
            // check below catches a mismatch.
            const LayoutBox& b = layout.LightRep1.box(FrontBackBox(int(FrontBackBox::LRItem1) + n - 1));
            QCOMPARE(b.name, name);
            // Box coordinates are relative to the layout origin, so 37 is added to reach sheet
            // pixels.
            const QRect r(37 + b.left, 37 + b.top, b.width - 1, b.height - 1);
            const bool expected = front.contains(name) || backPrint;
            QVERIFY2((inkIn(s, r) > 0) == expected, qPrintable(name));
        }
        // The mark is a vertical tick on the edge it marks.
        const QRect tick = inkBox(s.copy(QRect(33, 41, 20, 16)), isDark).translated(33, 41);
        // The tick's centre must lie within 3 pixels of the front's left edge at x 37, and the
        // tick must be at least 8 pixels tall.
        QVERIFY2(qAbs(tick.center().x() - FrontX) <= 3, qPrintable(QString::number(tick.center().x())));
        QVERIFY(tick.height() >= 8);
        if (!backPrint) {
            // With the back not printed, neither the back outline nor the strip edge appears.
            QCOMPARE(s.pixel(BackX, BackY), WhitePx);
            QCOMPARE(s.pixel(BackX + 21, BackY + 200), WhitePx);
        }
    }

    // Step 11 and 12: the strips over a back picture, by backData and backPrint.
    void backCases_data() {
        QTest::addColumn<bool>("picture");
        QTest::addColumn<bool>("backData");
        QTest::addColumn<bool>("backPrint");
        QTest::addColumn<QRgb>("underStrip"); // a pixel inside the left strip
        QTest::addColumn<QRgb>("stripEdge");  // the strip's inner outline column
        QTest::addColumn<QRgb>("middle");
        // With backData off the red picture covers the strips and their outline too.
        QTest::newRow("picture, data off") << true << false << true << RedPx << RedPx << RedPx;
        // With backData on, the strips keep the green back colour and their black outline, and the
        // picture shows only between them.
        QTest::newRow("picture, data on") << true << true << true << qRgb(0, 255, 0) << BlackPx << RedPx;
        // Without a picture the green back colour fills the strips and the middle alike.
        QTest::newRow("no picture, data off")
            << false << false << true << qRgb(0, 255, 0) << BlackPx << qRgb(0, 255, 0);
        // Not printing the back leaves it white whatever else is set.
        QTest::newRow("picture, not printed") << true << true << false << WhitePx << WhitePx << WhitePx;
    }
    void backCases() {
        QFETCH(bool, picture);
        QFETCH(bool, backData);
        QFETCH(bool, backPrint);
        QFETCH(QRgb, underStrip);
        QFETCH(QRgb, stripEdge);
        QFETCH(QRgb, middle);
        ComposedPages layout = designedPages();
        ScaledPictureCache cache;
        CoverDocument doc = plainDocument();
        // Green reads the same whichever end of the value holds red.
        doc.backColor = 0x00FF00; // green
        doc.backData = backData;
        doc.backPrint = backPrint;
        // Empty title and subtitle keep spine text off the sampled strip pixel.
        doc.titleText.clear();
        doc.subtitleText.clear();
        if (picture) {
            // Red differs from the green back colour at every sampled spot.
            setPicture(doc, Side::Back, solidImage(120, 90, Qt::red));
        }
        const QImage s = composeAndRender(layout, doc);
        QCOMPARE(s.pixel(BackX + 10, BackY + 200), underStrip);
        QCOMPARE(s.pixel(BackX + 21, BackY + 200), stripEdge);
        QCOMPARE(s.pixel(BackX + 300, BackY + 200), middle);
    }

    void pictureBorderAndLastColumn_data() {
        QTest::addColumn<bool>("border");
        QTest::newRow("border") << true;
        QTest::newRow("no border") << false;
    }
    void pictureBorderAndLastColumn() {
        QFETCH(bool, border);
        ComposedPages layout = designedPages();
        ScaledPictureCache cache;
        CoverDocument doc = plainDocument();
        doc.frontBorder = border;
        // A picture much larger than the 454-pixel front, scaled down to fill it.
        setPicture(doc, Side::Front, solidImage(3000, 2000, Qt::red));
        const QImage s = composeAndRender(layout, doc);
        QCOMPARE(s.pixel(FrontX + 100, FrontY + 100), RedPx);
        // Column 452 is the last one the picture covers.
        QCOMPARE(s.pixel(FrontX + 452, FrontY + 100), RedPx);
        // The picture leaves the last column and row white; the frame runs on the outermost pixels.
        const QRgb lastRow = s.pixel(FrontX + 200, FrontY + 453);
        // The last row carries no picture: it is white, or silver where the frame passes.
        QVERIFY(lastRow == WhitePx || (border && lastRow == SilverPx));
        // The frame takes the outermost pixel; without a frame the picture reaches the corner.
        QCOMPARE(s.pixel(FrontX, FrontY), border ? SilverPx : RedPx);
        int silver = 0;
        for (int x = 0; x < 454; ++x) {
            silver += s.pixel(FrontX + x, FrontY) == SilverPx;
        }
        // Counts silver pixels along the top row: with a frame between 201 and 253 of the 454,
        // without one none.
        QVERIFY(border ? (silver > 200 && silver < 254) : silver == 0);
    }

    // A picture held as its JPEG (as the command line reads it) is drawn from a decode at the least DCT
    // scale that gives the box's pixels: the page matches the one drawn from the whole picture, and the
    // document's picture stays undecoded.
    void pictureHeldAsJpegDrawsAsTheWholePicture_data() {
        QTest::addColumn<bool>("withCache");
        QTest::newRow("export") << false;
        QTest::newRow("preview") << true;
    }
    void pictureHeldAsJpegDrawsAsTheWholePicture() {
        QFETCH(bool, withCache);
        // A colour gradient with bands of two blue levels, so the two pages differ visibly if the
        // picture is placed or scaled differently.
        QImage picture(1600, 1600, QImage::Format_RGB888);
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                picture.setPixelColor(x, y,
                                      QColor(x * 255 / 1600, y * 255 / 1600, (x + y) % 256 < 128 ? 40 : 200));
            }
        }
        QByteArray jpeg;
        {
            // The buffer writes straight into jpeg and goes out of scope before jpeg is read.
            QBuffer buffer(&jpeg);
            buffer.open(QIODevice::WriteOnly);
            QVERIFY(picture.save(&buffer, "JPEG", 95));
        }
        // The held document keeps only the encoded bytes and their full size; deferred() confirms
        // nothing is decoded yet.
        auto encoded = std::make_shared<EncodedPicture>();
        encoded->bytes = jpeg;
        encoded->size = picture.size();
        CoverDocument held = plainDocument();
        held.picture(Side::Front).pictureSource = QStringLiteral("front.jpg");
        held.picture(Side::Front).encoded = encoded;
        QVERIFY(held.picture(Side::Front).deferred());
        CoverDocument whole = plainDocument();
        // The reference document gets the full decode of the same bytes, so both pages start from
        // the same JPEG data.
        setPicture(whole, Side::Front, decodePicture(*encoded));

        ComposedPages layout;
        ScaledPictureCache cacheA, cacheB;
        // The preview row gives each render its own cache, so neither reuses the other's resampled
        // picture; the export row passes none.
        const QImage a = composeAndRender(layout, held, false, withCache ? &cacheA : nullptr);
        const QImage b = composeAndRender(layout, whole, false, withCache ? &cacheB : nullptr);
        QCOMPARE(a.size(), b.size());
        double sum = 0;
        int largest = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                for (const int d : {qRed(p) - qRed(q), qGreen(p) - qGreen(q), qBlue(p) - qBlue(q)}) {
                    sum += std::abs(d);
                    largest = std::max(largest, std::abs(d));
                }
            }
        }
        // Mean absolute difference per colour channel over every pixel, bounded at 1.0, with no
        // channel of any pixel off by more than 48.
        const double mean = sum / (3.0 * a.width() * a.height());
        QVERIFY2(mean <= 1.0 && largest <= 48,
                 qPrintable(QStringLiteral("mean %1, largest %2").arg(mean).arg(largest)));
        // Drawing must not leave a decode stored in the document.
        QVERIFY(held.picture(Side::Front).deferred());
    }

    void borderIgnoredWithoutPicture() {
        ComposedPages layout = designedPages();
        ScaledPictureCache cache;
        CoverDocument doc = plainDocument();
        doc.frontBorder = true;
        doc.frontColor = 0x0000FF; // red
        const QImage s = composeAndRender(layout, doc);
        // Without a picture the border is not drawn: the outline stays black and the front colour
        // fills inside it.
        QCOMPARE(s.pixel(FrontX, FrontY), BlackPx);
        QCOMPARE(s.pixel(FrontX + 1, FrontY + 1), RedPx);
    }

    void titleBoxesFollowTheSizes() {
        ComposedPages layout = designedPages();
        ScaledPictureCache cache;
        CoverDocument doc = plainDocument();
        doc.frontData = true;
        // Title size 100 gives a 145-pixel title box; the subtitle box starts right under it at 72
        // + 145 = 217 and is 55 high for size 10.
        doc.titleSize = 100;
        doc.subtitleSize = 10;
        doc.titleColor = 0x0000FF;
        layout = Composition::compose(doc);
        const LayoutBox& t = layout.LightRep1.box(FrontBackBox::LRItem13);
        const LayoutBox& st = layout.LightRep1.box(FrontBackBox::LRItem14);
        QCOMPARE(t.height, 145);
        QCOMPARE(st.top, 217);
        QCOMPARE(st.height, 55);
        QCOMPARE(QRect(t.left, t.top, t.width, t.height), QRect(8, 72, 437, 145));
        // The red title is drawn inside its box and cut to it.
        const QImage s = renderSheet(layout);
        const QRect ink = inkBox(s, reddish);
        QVERIFY(!ink.isEmpty());
        // The ink must fall inside the title box moved to sheet coordinates, one pixel narrower
        // and shorter.
        QVERIFY(QRect(37 + 8, 37 + 72, 436, 144).contains(ink));
        // Off again: both boxes empty, no text.
        doc.frontData = false;
        // composeAndRender composes the document again, so turning frontData off empties both
        // boxes.
        const QImage s2 = composeAndRender(layout, doc);
        QVERIFY(inkBox(s2, reddish).isEmpty());
        QCOMPARE(inkIn(s2, QRect(FrontX + 1, FrontY + 1, 452, 452)), 0);
    }

    void spineText_data() {
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("leftAngle");
        QTest::addColumn<int>("rightAngle");
        // Each direction sets the angle of the left and of the right strip.
        QTest::newRow("1") << 1 << 90 << 90;
        QTest::newRow("2") << 2 << 90 << 270;
        QTest::newRow("3") << 3 << 270 << 90;
        QTest::newRow("4") << 4 << 270 << 270;
    }
    void spineText() {
        QFETCH(int, direction);
        QFETCH(int, leftAngle);
        QFETCH(int, rightAngle);
        ComposedPages layout = designedPages();
        ScaledPictureCache cache;
        CoverDocument doc = plainDocument();
        doc.backData = true;
        doc.spineDirection = direction;
        doc.titleText = QStringLiteral("MMMM");
        doc.subtitleText = QStringLiteral("....");
        doc.subtitleColor = 0x0000FF; // red text
        layout = Composition::compose(doc);
        const QFont font = layoutFont(doc.backFont, 16);
        const QFontMetrics m(font);
        // The spine line is measured in the back font at size 16 to predict the ink: its width
        // becomes the length along the strip.
        const int w = m.horizontalAdvance(Composition::spineText(doc));
        const int h = m.height();
        const std::pair<FrontBackBox, int> strips[2] = {{FrontBackBox::LRImage3, leftAngle},
                                                        {FrontBackBox::LRImage4, rightAngle}};
        for (const auto& [name, angle] : strips) {
            const QImage strip = layout.LightRep1.box(name).picture.bitmap();
            // Each strip is 22 pixels wide and as tall as the back.
            QCOMPARE(strip.size(), QSize(22, 446));
            const QRect ink = inkBox(strip, reddish);
            // Rotated text fills a box h wide and w tall from (1, 6), with one pixel of slack each
            // way.
            QVERIFY2(QRect(1, 6, h, w).adjusted(-1, -1, 1, 1).contains(ink),
                     qPrintable(layout.LightRep1.box(name).name));
            // Nearly the whole measured width must show, so the text is not cut short.
            QVERIFY(ink.height() > w - 10);
            // "MMMM" comes first: at the bottom when reading upwards, at the top when reading down.
            const QRect capitals = inkBox(strip.copy(0, ink.top(), 22, w / 4), reddish);
            const QRect points = inkBox(strip.copy(0, ink.bottom() - w / 4, 22, w / 4), reddish);
            const bool mAtTop = capitals.width() > points.width();
            // At 270 degrees the title ends up at the top, at 90 at the bottom.
            QCOMPARE(mAtTop, angle == 270);
        }
    }

    void spineTextNeedsBackDataAndPrint() {
        ComposedPages layout = designedPages();
        ScaledPictureCache cache;
        CoverDocument doc = plainDocument();
        doc.subtitleColor = 0x0000FF;
        layout = Composition::compose(doc);
        // plainDocument has backData off, so even with a red subtitle the left strip holds no red.
        QVERIFY(inkBox(layout.LightRep1.box(FrontBackBox::LRImage3).picture.bitmap(), reddish).isEmpty());
    }

    void spineTextFormat() {
        CoverDocument doc;
        doc.titleText.clear();
        doc.subtitleText = QStringLiteral("Sub");
        // With no title the subtitle still keeps its separator.
        QCOMPARE(Composition::spineText(doc), QStringLiteral(" - Sub"));
        doc.subtitleText.clear();
        doc.titleText = QStringLiteral("Title");
        // With no subtitle the title stands alone, with no separator.
        QCOMPARE(Composition::spineText(doc), QStringLiteral("Title"));
    }

    void listingIsDrawnInItsColumns_data() {
        QTest::addColumn<int>("flagged");
        QTest::addColumn<bool>("backPrint");
        QTest::addColumn<bool>("first");
        QTest::addColumn<bool>("second");
        // Of 45 tracks, 40 flagged fill both columns, 5 stay in the first and none leave both
        // empty; the listing is drawn even when the back is not printed.
        QTest::newRow("two columns") << 40 << true << true << true;
        QTest::newRow("one column") << 5 << true << true << false;
        QTest::newRow("no back card") << 40 << false << true << true;
        QTest::newRow("nothing flagged") << 0 << true << false << false;
    }
    void listingIsDrawnInItsColumns() {
        QFETCH(int, flagged);
        QFETCH(bool, backPrint);
        QFETCH(bool, first);
        QFETCH(bool, second);
        ComposedPages layout = designedPages();
        ScaledPictureCache cache;
        CoverDocument doc = plainDocument();
        doc.backFont = QStringLiteral("MS Sans Serif");
        doc.backTrackList = true;
        doc.backPrint = backPrint;
        for (int i = 0; i < 45; ++i) {
            // Each track is a title, a time and a flag; with nothing flagged no column shows ink.
            doc.tracks.append({QStringLiteral("Song"), QStringLiteral("03:00"), i < flagged});
        }
        const QImage s = composeAndRender(layout, doc);
        // Column 1 left of x 288, column 2 right of it, both inside the strips.
        QCOMPARE(inkIn(s, QRect(37 + 28, 37 + 544, 250, 424)) > 0, first);
        QCOMPARE(inkIn(s, QRect(37 + 290, 37 + 544, 250, 424)) > 0, second);
        // Nothing spills below the columns.
        QCOMPARE(inkIn(s, QRect(37 + 28, 37 + 969, 500, 8)), 0);
    }

    void inlayPage() {
        ComposedPages layout = designedPages();
        ScaledPictureCache cache;
        CoverDocument doc = plainDocument();
        // The true argument renders the inlay page, whose single outline runs 454 × 908 from (76,
        // 40) in layout coordinates.
        const QImage s = composeAndRender(layout, doc, true);
        QCOMPARE(s.pixel(37 + 76, 37 + 40), BlackPx);
        QCOMPARE(s.pixel(37 + 76 + 453, 37 + 40 + 907), BlackPx);
        QCOMPARE(s.pixel(37 + 76 + 454, 37 + 40 + 907), WhitePx);
        // The interior less the one-pixel outline carries no ink.
        QCOMPARE(inkIn(s, QRect(37 + 77, 37 + 41, 452, 906)), 0);
    }

    // A printer at 600 dpi: page pixel v lands on trunc(v × 6.25), less the printable area's offset in
    // dots, so the sheet sees the same edges whatever the offset.
    void printerScale_data() {
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("top");
        // Without an offset: left 37 × 6.25 = 231.25 → 231, right (37 + 454) × 6.25 = 3068.75 →
        // 3068, top 57 × 6.25 = 356.25 → 356; each offset row subtracts its dots from all three.
        QTest::newRow("no offset") << QPoint() << 231 << 3068 << 356;
        QTest::newRow("offset 30") << QPoint(30, 30) << 201 << 3038 << 326;
        QTest::newRow("offset 5 mm") << QPoint(118, 118) << 113 << 2950 << 238;
    }
    void printerScale() {
        QFETCH(QPoint, offset);
        QFETCH(int, left);
        QFETCH(int, right);
        QFETCH(int, top);
        ComposedPages layout = designedPages();
        ScaledPictureCache cache;
        layout = Composition::compose(plainDocument());
        // Renders a 200-dot run of one row into a small image, shifted so image column 100 is dot
        // fromX + 100.
        auto strip = [&](int fromX, int y) {
            QImage img(200, 1, QImage::Format_RGB32);
            img.fill(Qt::white);
            QPainter p(&img);
            p.translate(-fromX, -y);
            PageRenderer::render(p, layout.LightRep1, 6.25, offset, &cache);
            return img;
        };
        // A row 1000 dots down, well inside the front.
        const int mid = top + 1000;
        const QImage l = strip(left - 100, mid);
        QCOMPARE(l.pixel(99, 0), WhitePx);
        // Starting the run 100 dots before the expected edge puts the edge dot at column 100.
        QCOMPARE(l.pixel(100, 0), BlackPx);
        QCOMPARE(l.pixel(105, 0), BlackPx); // one page pixel is six or seven dots
        QCOMPARE(l.pixel(107, 0), WhitePx);
        const QImage r = strip(right - 100, mid);
        // Dot right − 1 is the last black one and dot right is white.
        QCOMPARE(r.pixel(99, 0), BlackPx);
        QCOMPARE(r.pixel(100, 0), WhitePx);
        QImage col(1, 200, QImage::Format_RGB32);
        col.fill(Qt::white);
        {
            QPainter p(&col);
            // One column 1000 dots right of the left edge, its run starting 100 dots above the
            // expected top.
            p.translate(-(left + 1000), -(top - 100));
            PageRenderer::render(p, layout.LightRep1, 6.25, offset, &cache);
        }
        QCOMPARE(col.pixel(0, 99), WhitePx);
        QCOMPARE(col.pixel(0, 100), BlackPx);
    }

    // A PDF at 600 dpi, read back by an independent rasteriser, has the front where the sheet has it.
    void pdfAtTrueSize() {
        // The check depends on an external rasteriser and is skipped without it.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()) {
            QSKIP("pdftoppm is not installed");
        }
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
        ComposedPages layout = designedPages();
        ScaledPictureCache cache;
        CoverDocument doc = plainDocument();
        doc.backData = true;
        layout = Composition::compose(doc);
        {
            QPdfWriter writer(pdf);
            // At 600 dpi, with the page scaled by 600 / 96 and no margins, page pixels map to
            // their true size on A4.
            writer.setResolution(600);
            writer.setPageSize(QPageSize(QPageSize::A4));
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            QPainter p(&writer);
            PageRenderer::render(p, layout.LightRep1, 600.0 / 96.0, QPoint(), &cache);
        }
        QProcess tool;
        // Rasterising at 96 dpi turns the PDF back into page pixels, so the sheet's coordinates
        // apply.
        tool.start(QStringLiteral("pdftoppm"),
                   {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
                    QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("out"))});
        QVERIFY(tool.waitForFinished(30000));
        QCOMPARE(tool.exitCode(), 0);
        const QImage s(dir.filePath(QStringLiteral("out.png")));
        // A4 at 96 dpi is 794 × 1123 pixels.
        QCOMPARE(s.size(), QSize(794, 1123));
        QVERIFY(isDark(s.pixel(FrontX + 200, FrontY)));
        QVERIFY(isDark(s.pixel(FrontX, FrontY + 200)));
        // Three pixels off the edge on either side there is no ink, so the outline sits where the
        // sheet has it.
        QVERIFY(!isDark(s.pixel(FrontX + 200, FrontY - 3)));
        QVERIFY(!isDark(s.pixel(FrontX + 200, FrontY + 3)));
        QVERIFY(isDark(s.pixel(BackX + 545, BackY + 200)));
        // backData is on, so the left strip must carry text.
        QVERIFY(!inkBox(s.copy(BackX + 1, BackY + 1, 20, 444), isDark).isEmpty()); // the spine text
    }

    // On paper a picture keeps detail finer than a page pixel.
    void printKeepsPictureDetail() {
        QImage checker(1800, 1800, QImage::Format_RGB32);
        for (int y = 0; y < checker.height(); ++y) {
            auto* line = reinterpret_cast<QRgb*>(checker.scanLine(y));
            for (int x = 0; x < checker.width(); ++x) {
                // 2 × 2 black and white squares, far finer than the scale from 1800 source pixels
                // down to the 454-pixel front.
                line[x] = ((x / 2 + y / 2) % 2) ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
            }
        }
        ComposedPages layout = designedPages();
        ScaledPictureCache cache;
        CoverDocument doc = plainDocument();
        setPicture(doc, Side::Front, checker);
        layout = Composition::compose(doc);
        auto contrast = [](const QImage& img) {
            int lo = 255, hi = 0;
            for (int y = 0; y < img.height(); ++y) {
                for (int x = 0; x < img.width(); ++x) {
                    lo = std::min(lo, qGray(img.pixel(x, y)));
                    hi = std::max(hi, qGray(img.pixel(x, y)));
                }
            }
            return hi - lo;
        };
        // At page resolution the 2-pixel squares average out to grey.
        const QImage page = layout.LightRep1.box(FrontBackBox::LRImage1).picture.bitmap();
        // Less than 60 grey levels between darkest and lightest in a 40 × 40 patch.
        QVERIFY(contrast(page.copy(100, 100, 40, 40)) < 60);
        QImage dots(64, 64, QImage::Format_RGB32);
        dots.fill(Qt::white);
        {
            QPainter p(&dots);
            p.translate(-2000, -2000);
            // At 400 dpi dot 2000 is page pixel 480, inside the front, where at about 4.2 dots per
            // page pixel the squares must show near black and white.
            PageRenderer::render(p, layout.LightRep1, 400.0 / 96.0, QPoint(), &cache);
        }
        QVERIFY(contrast(dots) > 200);
    }

    void composingTwiceReusesTheResampledPicture() {
        ComposedPages layout = designedPages();
        ScaledPictureCache cache;
        CoverDocument doc = plainDocument();
        setPicture(doc, Side::Front, solidImage(2000, 2000, Qt::blue));
        layout = Composition::compose(doc);
        QCOMPARE(cache.size(), 0); // composing alone resamples nothing
        composeAndRender(layout, doc, false, &cache);
        const int entries = cache.size();
        QVERIFY(entries > 0); // the resampled picture was stored
        composeAndRender(layout, doc, false, &cache);
        // A second render finds its entry and adds none.
        QCOMPARE(cache.size(), entries);
        // A changed picture is resampled again and shows at once.
        doc.picture(Side::Front).image = solidImage(2000, 2000, Qt::red);
        const QImage s = composeAndRender(layout, doc, false, &cache);
        QCOMPARE(s.pixel(FrontX + 100, FrontY + 100), RedPx);
    }

    // A large picture is reduced in bands on several threads: every band lands on its own rows.
    void largePictureKeepsItsRowsWhenReduced() {
        QImage src(1600, 2400, QImage::Format_BGR888);
        for (int y = 0; y < src.height(); ++y) {
            // Each source row is one grey level rising from 0 at the top to 255 at the bottom, so
            // a band placed on the wrong rows breaks the order.
            std::memset(src.scanLine(y), y * 255 / (src.height() - 1), size_t(src.bytesPerLine()));
        }
        const QImage out = resamplePicture(src, QSize(100, 150));
        QCOMPARE(out.size(), QSize(100, 150));
        int previous = -1;
        for (int y = 0; y < out.height(); ++y) {
            const int v = qRed(out.pixel(0, y));
            // Output row y should hold about y × 1.7, where adding 75 rounds the division by 150:
            // row 0 → 0, row 149 → 253, within 2, and never below the row above.
            QVERIFY2(v >= previous && std::abs(v - (y * 255 + 75) / 150) <= 2,
                     qPrintable(QString::number(y)));
            for (int x = 1; x < out.width(); ++x) {
                // Every column of a row must match, since each source row is a single value.
                QCOMPARE(out.pixel(x, y), out.pixel(0, y));
            }
            previous = v;
        }
    }
};

QTEST_MAIN(TestPageRender)
#include "test_page_render.moc"
