// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// The disc label read back from real PDF output with poppler: the ring's size and place on each sheet,
// what lies outside it and in its hole, and its texts.
#include "tests/layout/pdf_sheet.h"

#include "document/cover_document.h"
#include "layout/composition.h"
#include "layout/disc_label.h"
#include "layout/disc_sheet.h"
#include "layout/print_jobs.h"

#include <cmath>
#include <QTemporaryDir>
#include <QtTest>

using namespace pw;
using namespace pw::test;

namespace {

// Sheets are read back at 300 dpi, so one dot is 25.4/300 ≈ 0.085 mm and the 0.3 mm tolerance
// spans about 3.5 dots.
constexpr int Dpi = 300;
constexpr double DotMm = 25.4 / Dpi;

// Diameters and centres within this much of the design.
constexpr double ToleranceMm = 0.3;

// Works like PW_VERIFY_MM from pdf_sheet.h, but allows ToleranceMm (0.3 mm) where that macro
// allows 0.15 mm.
#define PW_VERIFY_NEAR(actual, expected)                                                                     \
    QVERIFY2(                                                                                                \
        std::abs((actual) - (expected)) <= ToleranceMm,                                                      \
        qPrintable(QStringLiteral("%1 is %2 mm, expected %3 mm").arg(#actual).arg(actual).arg(expected)))

// A black ring gives solid ink between its two circles, so its edges can be found along any line
// through the centre. With discData false, no text is drawn inside it.
CoverDocument blackLabel(int outer, int inner) {
    CoverDocument d;
    d.discOuter = outer;
    d.discInner = inner;
    d.discColor = Black;
    d.discData = false;
    d.discPrint = true;
    return d;
}

// The label sheet as the last page of the PDF, at 300 dpi.
QImage labelSheet(const QTemporaryDir& dir, const CoverDocument& doc, const SheetOptions& options,
                  int* pages = nullptr) {
    const QString pdf = dir.filePath(QStringLiteral("label.pdf"));
    ComposedPages composed = Composition::compose(doc);
    exportPdf(composed, pdf, false, 600, options);
    // The labels follow the covers, so the label sheet is the last page. If pdfinfo fails, count
    // is -1, and rasterisePage then gives a null image, which the callers check.
    const int count = pdfPageCount(pdf);
    if (pages) {
        *pages = count;
    }
    return rasterisePage(pdf, count, Dpi);
}

QSizeF pageSizeMm(const QImage& page) {
    // At 300 dpi an A4 page is 2480 dots wide, which is 209.97 mm, well within the tolerance of
    // 210.
    return QSizeF(page.width() * DotMm, page.height() * DotMm);
}

// The ring measured through its centre: its outer and inner edges along both axes.
struct RingMeasure {
    double outerX = 0, outerY = 0, innerX = 0, innerY = 0; // diameters
    QPointF centre;
};

// Searches four half-lines of 65 mm from the given centre. That is beyond any ring radius here (at
// most 59 mm), so each search starts on bare paper.
RingMeasure measureRing(const QImage& page, QPointF c) {
    const Sheet s(page, Dpi);
    const auto left = s.spanX(c.y(), c.x() - 65, c.x());
    const auto right = s.spanX(c.y(), c.x(), c.x() + 65);
    const auto top = s.spanY(c.x(), c.y() - 65, c.y());
    const auto bottom = s.spanY(c.x(), c.y(), c.y() + 65);
    RingMeasure m;
    // Along each half-line, the span's outer end is the ring's outer edge and its inner end the
    // hole's edge. For 117/41 centred at x = 105: left = (46.5, 84.5) and right = (125.5, 163.5),
    // so outerX = 117 and innerX = 41.
    m.outerX = right.second - left.first;
    m.innerX = right.first - left.second;
    m.outerY = bottom.second - top.first;
    m.innerY = bottom.first - top.second;
    // The centre comes from the outer edges alone. When nothing dark is found, the spans are -1
    // and every measure comes out wrong, so the test fails.
    m.centre = QPointF((right.second + left.first) / 2, (bottom.second + top.first) / 2);
    return m;
}

// Dark dots that lie outside the ring or in its hole, by more than the tolerance; and light dots well
// inside the ring.
QPair<int, int> strayAndMissing(const QImage& page, QPointF centreMm, double outer, double inner) {
    int stray = 0;
    int missing = 0;
    const double cx = centreMm.x() / DotMm;
    const double cy = centreMm.y() / DotMm;
    // The scan reaches 3 mm past the outer circle, so dark dots just outside the ring are counted
    // too.
    const double reach = (outer / 2 + 3) / DotMm;
    for (int y = std::max(0, int(cy - reach)); y < std::min(page.height(), int(cy + reach)); ++y) {
        const uchar* line = page.constScanLine(y);
        for (int x = std::max(0, int(cx - reach)); x < std::min(page.width(), int(cx + reach)); ++x) {
            // The distance is taken from each dot's middle (+0.5) and converted to mm.
            const double r = std::hypot(x + 0.5 - cx, y + 0.5 - cy) * DotMm;
            const bool dark = line[x] < 128;
            // A band of ±ToleranceMm about each circle counts neither way, which leaves room for
            // antialiased edges and dot rounding.
            if (dark && (r > outer / 2 + ToleranceMm || r < inner / 2 - ToleranceMm)) {
                ++stray;
            }
            if (!dark && r < outer / 2 - ToleranceMm && r > inner / 2 + ToleranceMm) {
                ++missing;
            }
        }
    }
    return {stray, missing};
}

QImage blackPicture(int w, int h) {
    QImage img(w, h, QImage::Format_RGB888);
    img.fill(Qt::black);
    return img;
}

} // namespace

class TestDiscLabel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true); // the remembered sheets go to a settings file of the tests
        if (!havePoppler()) {
            QSKIP("pdftoppm and pdfinfo (poppler-utils) are needed");
        }
    }

    // Two labels on the sheet's vertical middle line, at a quarter and three quarters of its height.
    void twoLabelsAtTheirPlaces_data() {
        QTest::addColumn<int>("paper");
        QTest::addColumn<int>("outer");
        QTest::addColumn<int>("inner");
        QTest::addColumn<QSizeF>("sheetMm");
        QTest::addColumn<QPointF>("first");
        QTest::addColumn<QPointF>("second");
        // Each label is centred on the vertical middle line, at a quarter and three quarters of
        // the height: 297/4 = 74.25 on A4 and 279.4/4 = 69.85 on Letter.
        const QSizeF a4(210, 297);
        const QSizeF letter(215.9, 279.4);
        QTest::newRow("A4, 117/41") << int(Paper::A4) << 117 << 41 << a4 << QPointF(105, 74.25)
                                    << QPointF(105, 222.75);
        QTest::newRow("A4, 118/22") << int(Paper::A4) << 118 << 22 << a4 << QPointF(105, 74.25)
                                    << QPointF(105, 222.75);
        QTest::newRow("Letter, 117/41")
            << int(Paper::Letter) << 117 << 41 << letter << QPointF(107.95, 69.85) << QPointF(107.95, 209.55);
        QTest::newRow("Letter, 118/22")
            << int(Paper::Letter) << 118 << 22 << letter << QPointF(107.95, 69.85) << QPointF(107.95, 209.55);
    }
    void twoLabelsAtTheirPlaces() {
        QFETCH(int, paper);
        QFETCH(int, outer);
        QFETCH(int, inner);
        QFETCH(QSizeF, sheetMm);
        QFETCH(QPointF, first);
        QFETCH(QPointF, second);
        QTemporaryDir dir;
        int pages = 0;
        const QImage page =
            labelSheet(dir, blackLabel(outer, inner), {Paper(paper), {}, twoLabelsSheet()}, &pages);
        QVERIFY(!page.isNull());
        // One page of covers, then one page of labels.
        QCOMPARE(pages, 2); // the covers, then the labels
        PW_VERIFY_NEAR(pageSizeMm(page).width(), sheetMm.width());
        PW_VERIFY_NEAR(pageSizeMm(page).height(), sheetMm.height());
        for (const QPointF& c : {first, second}) {
            const RingMeasure m = measureRing(page, c);
            PW_VERIFY_NEAR(m.outerX, double(outer));
            PW_VERIFY_NEAR(m.outerY, double(outer));
            PW_VERIFY_NEAR(m.innerX, double(inner));
            PW_VERIFY_NEAR(m.innerY, double(inner));
            PW_VERIFY_NEAR(m.centre.x(), c.x());
            PW_VERIFY_NEAR(m.centre.y(), c.y());
        }
    }

    // The tray page is 120 mm square, with the one ring at its centre.
    void trayPageIsOneCentredLabel() {
        QTemporaryDir dir;
        const QImage page = labelSheet(dir, blackLabel(118, 22), {Paper::Letter, {}, traySheet()});
        QVERIFY(!page.isNull());
        PW_VERIFY_NEAR(pageSizeMm(page).width(), 120.0);
        PW_VERIFY_NEAR(pageSizeMm(page).height(), 120.0);
        const RingMeasure m = measureRing(page, QPointF(60, 60));
        PW_VERIFY_NEAR(m.outerX, 118.0);
        PW_VERIFY_NEAR(m.innerY, 22.0);
        PW_VERIFY_NEAR(m.centre.x(), 60.0);
        PW_VERIFY_NEAR(m.centre.y(), 60.0);
        // The tray page is 120 mm square whatever paper is asked for.
        const DiscSheet tray = traySheet();
        QCOMPARE(tray.pageSize(Paper::A4).size(QPageSize::Millimeter), QSizeF(120, 120));
    }

    // The picture is cut to the ring: nothing of it outside the outer circle or in the hole, all of
    // the ring covered, whatever its proportions.
    void pictureIsCutToTheRing_data() {
        QTest::addColumn<QSize>("pictureSize");
        QTest::addColumn<int>("outer");
        QTest::addColumn<int>("inner");
        QTest::newRow("square") << QSize(400, 400) << 117 << 41;
        QTest::newRow("wide, 118/22") << QSize(900, 300) << 118 << 22;
        QTest::newRow("tall, 100/46") << QSize(200, 700) << 100 << 46;
    }
    void pictureIsCutToTheRing() {
        QFETCH(QSize, pictureSize);
        QFETCH(int, outer);
        QFETCH(int, inner);
        CoverDocument d = blackLabel(outer, inner);
        // The ring itself is white here, so any dark dot comes from the black picture. A light dot
        // inside the ring means the picture did not cover it.
        d.discColor = White;
        d.discPicture.image = blackPicture(pictureSize.width(), pictureSize.height());
        d.discPicture.pictureSource = QStringLiteral("/black.png");
        QTemporaryDir dir;
        const QImage page = labelSheet(dir, d, {Paper::A4, {}, twoLabelsSheet()});
        QVERIFY(!page.isNull());
        for (const QPointF& c : {QPointF(105, 74.25), QPointF(105, 222.75)}) {
            const auto [stray, missing] = strayAndMissing(page, c, outer, inner);
            QCOMPARE(stray, 0);
            QCOMPARE(missing, 0);
        }
    }

    // The title above the hole and the subtitle below it with discData, and neither without.
    void titlesOnTheLabelWithDiscData_data() {
        QTest::addColumn<bool>("discData");
        QTest::newRow("with discData") << true;
        QTest::newRow("without") << false;
    }
    void titlesOnTheLabelWithDiscData() {
        QFETCH(bool, discData);
        CoverDocument d;
        d.discPrint = true;
        d.discData = discData;
        d.titleText = QStringLiteral("TITLE");
        d.subtitleText = QStringLiteral("SUB");
        QTemporaryDir dir;
        const QImage page = labelSheet(dir, d, {Paper::A4, {}, traySheet()});
        QVERIFY(!page.isNull());
        const Sheet s(page, Dpi);
        // Half the document's own diameters. The tray page's single ring is centred at (60, 60)
        // mm.
        const double hole = d.discInner / 2.0;
        const double ring = d.discOuter / 2.0;
        // The rectangle above runs from the ring's top down to the hole's top; the one below runs
        // from the hole's bottom to the ring's bottom.
        const int above = s.darkIn(QRectF(60 - ring, 60 - ring, 2 * ring, ring - hole));
        const int below = s.darkIn(QRectF(60 - ring, 60 + hole, 2 * ring, ring - hole));
        QCOMPARE(above > 0, discData);
        QCOMPARE(below > 0, discData);
        // With discData or without, nothing is drawn in the hole.
        QCOMPARE(s.darkIn(QRectF(60 - hole, 60 - hole, 2 * hole, 2 * hole)), 0);
    }

    // A title too long for the ring is cut to it and flagged, as the front's is; one that fits is not.
    void textThatDoesNotFitIsFlagged() {
        CoverDocument d;
        d.discPrint = true;
        d.titleText = QStringLiteral("Short");
        // textFit.discTitle is set only when the disc title had to be cut.
        QVERIFY(!Composition::compose(d).textFit.discTitle);
        d.titleText = QStringLiteral("A title far too long for the ring of any disc label to hold");
        d.titleSize = 30;
        const TextFit fit = Composition::compose(d).textFit;
        QVERIFY(fit.discTitle);
        QVERIFY(fit.discTitleWarning().contains(QLatin1String("disc label")));
        // Without discData the title is not put on the label, so even this long title is not
        // flagged.
        d.discData = false;
        QVERIFY(!Composition::compose(d).textFit.discTitle);
        // The title's box lies inside the ring, clear of the hole.
        const DiscLabel label = DiscLabel::fromDocument(d);
        const QPointF c(500, 500);
        const DiscTextBoxes boxes = discTextBoxes(label, c);
        // The diameters 117 and 41 mm, halved and converted to 96-dpi pixels: about 221.1 px for
        // the ring and 77.5 px for the hole.
        const double ringPx = 117 / 2.0 * 96 / 25.4;
        const double holePx = 41 / 2.0 * 96 / 25.4;
        for (const QRect& r : {boxes.title, boxes.subtitle}) {
            QVERIFY(!r.isEmpty());
            // QRect's right() and bottom() are one less than the far edges, so +1 gives the box's
            // true outer corners.
            for (const QPointF& corner :
                 {QPointF(r.left(), r.top()), QPointF(r.right() + 1, r.top()),
                  QPointF(r.left(), r.bottom() + 1), QPointF(r.right() + 1, r.bottom() + 1)}) {
                const double dist = std::hypot(corner.x() - c.x(), corner.y() - c.y());
                QVERIFY(dist <= ringPx && dist >= holePx);
            }
        }
        // The title lies wholly above the hole and the subtitle wholly below it.
        QVERIFY(boxes.title.bottom() < c.y() - holePx && boxes.subtitle.top() > c.y() + holePx);
    }

    // Without discPrint nothing follows the cover sheets.
    void noLabelSheetWithoutDiscPrint() {
        CoverDocument d = blackLabel(117, 41);
        d.discPrint = false;
        QTemporaryDir dir;
        int pages = 0;
        labelSheet(dir, d, {}, &pages);
        // A single page: the covers, with no label sheet.
        QCOMPARE(pages, 1);
    }

    // A sheet the user defines: its own paper, the labels where it says.
    void userSheetPlacesItsLabels() {
        const DiscSheet sheet = DiscSheet::parse(QStringLiteral("maker 2-up"),
                                                 QStringLiteral("paper=200x280;centres=100,70;100,205.5"));
        // A user sheet's centres do not depend on the paper asked for.
        QCOMPARE(sheet.centres(Paper::A4), (QList<QPointF>{QPointF(100, 70), QPointF(100, 205.5)}));
        QCOMPARE(DiscSheet::parse(sheet.name, sheet.toString()), sheet);
        QTemporaryDir dir;
        // Letter is asked for, but the page comes out at the user sheet's own 200 × 280 mm.
        const QImage page = labelSheet(dir, blackLabel(117, 41), {Paper::Letter, {}, sheet});
        PW_VERIFY_NEAR(pageSizeMm(page).width(), 200.0);
        PW_VERIFY_NEAR(pageSizeMm(page).height(), 280.0);
        const RingMeasure m = measureRing(page, QPointF(100, 205.5));
        PW_VERIFY_NEAR(m.centre.x(), 100.0);
        PW_VERIFY_NEAR(m.centre.y(), 205.5);
        PW_VERIFY_NEAR(m.outerX, 117.0);
    }

    void badUserSheetsAreRefused_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("complaint");
        // Only a telling part of each message is checked, so the wording around it can change.
        QTest::newRow("no paper") << "centres=10,10"
                                  << "names no paper";
        QTest::newRow("paper too small") << "paper=40x280;centres=10,10"
                                         << "each side";
        QTest::newRow("centre off the paper") << "paper=210x297;centres=105,300"
                                              << "off its paper";
        QTest::newRow("no centre") << "paper=210x297"
                                   << "1 to 12 labels";
        QTest::newRow("not a number") << "paper=210x297;centres=a,10"
                                      << "\"a\"";
    }
    void badUserSheetsAreRefused() {
        QFETCH(QString, text);
        QFETCH(QString, complaint);
        try {
            DiscSheet::parse(QStringLiteral("bad"), text);
            QFAIL("accepted");
        } catch (const DiscSheetError& e) {
            QVERIFY2(e.message().contains(complaint), qPrintable(e.message()));
        }
    }

    // User sheets and the choice are remembered by name; the built-in ones cannot be replaced.
    void sheetsAreRememberedByName() {
        const DiscSheet sheet = DiscSheet::parse(QStringLiteral("Maker A4/2"),
                                                 QStringLiteral("paper=210x297;centres=105,75;105,222"));
        storeDiscSheet(sheet);
        QCOMPARE(discSheetNamed(sheet.name), std::optional<DiscSheet>(sheet));
        QVERIFY(discSheetNames().contains(sheet.name));
        // Makes this sheet the chosen one. Removing the chosen sheet makes the choice fall back to
        // the two-labels sheet.
        rememberDiscSheet(sheet.name);
        QCOMPARE(chosenDiscSheet(), sheet);
        removeDiscSheet(sheet.name);
        QCOMPARE(chosenDiscSheet(), twoLabelsSheet());
        DiscSheet tray = traySheet();
        // A built-in sheet, such as the tray, cannot be stored over.
        QVERIFY_THROWS_EXCEPTION(DiscSheetError, storeDiscSheet(tray));
    }
};

QTEST_MAIN(TestDiscLabel)
#include "test_disc_label.moc"
