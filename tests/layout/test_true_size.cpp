// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// True size on any printer and paper: the test sheet, a printer's calibration, Letter paper and the
// bleed, read back from real PDF output with poppler.
#include "tests/layout/pdf_sheet.h"

#include "document/cover_document.h"
#include "layout/bleed.h"
#include "layout/calibration.h"
#include "layout/composition.h"
#include "layout/layout_form.h"
#include "layout/output_progress.h"
#include "layout/page_renderer.h"
#include "layout/print_jobs.h"
#include "layout/test_sheet.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

using namespace pw;
using namespace pw::test;

namespace {

// The front as the layout places it, in mm from the sheet's corner (37 and 491 page pixels across,
// 57 and 511 down).
constexpr double PxMm = 25.4 / 96;
constexpr double FrontLeft = 37 * PxMm;
constexpr double FrontRight = 491 * PxMm;
constexpr double FrontTop = 57 * PxMm;
constexpr double FrontBottom = 511 * PxMm;

// The page size pdfinfo reports, in points.
QSizeF pdfPageSizePt(const QString& pdf) {
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^Page size:\\s+([\\d.]+) x ([\\d.]+) pts"),
                           QRegularExpression::MultilineOption)
            .match(runTool(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

// Dots darker than `below` inside a rectangle in mm of a 600-dpi raster.
int darkerThan(const QImage& page, const QRectF& mm, int below) {
    const double k = 600 / 25.4;
    int n = 0;
    for (int y = int(mm.top() * k); y < int(mm.bottom() * k) && y < page.height(); ++y) {
        for (int x = int(mm.left() * k); x < int(mm.right() * k) && x < page.width(); ++x) {
            n += page.pixelColor(x, y).value() < below;
        }
    }
    return n;
}

QString exportCovers(const QTemporaryDir& dir, const CoverDocument& doc, const SheetOptions& options,
                     double bleedMm = 0) {
    const QString pdf = dir.filePath(QStringLiteral("covers.pdf"));
    ComposedPages pages = Composition::compose(doc, bleedMm);
    exportPdf(pages, pdf, false, 600, options);
    return pdf;
}

} // namespace

class TestTrueSize : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        if (!havePoppler()) {
            QSKIP("pdftoppm and pdfinfo (poppler-utils) are needed");
        }
    }

    // Every millimetre tick of both rulers sits at its distance from the sheet's corner, and both
    // lines of the cross are 100 mm long, on either paper.
    // An export counts every box it draws; a cancelled one throws and leaves the file that was there
    // byte for byte, with nothing beside it.
    void exportProgressAndCancel_data() {
        QTest::addColumn<bool>("cancel");
        QTest::newRow("to the end") << false;
        QTest::newRow("cancelled") << true;
    }
    void exportProgressAndCancel() {
        QFETCH(bool, cancel);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("covers.pdf"));
        const QByteArray old("%PDF-1.4\n% an earlier export\n");
        {
            QFile f(pdf);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        CoverDocument doc;
        doc.inlayPrint = true;
        ComposedPages pages = Composition::compose(doc);
        OutputProgress progress;
        if (cancel) {
            progress.cancel();
            QVERIFY_THROWS_EXCEPTION(OutputCancelled, exportPdf(pages, pdf, true, 600, {}, &progress));
        } else {
            exportPdf(pages, pdf, true, 600, {}, &progress);
        }
        const int boxes = int(pages.LightRep1.boxes().size() + pages.LightRep2.boxes().size());
        QCOMPARE(progress.total(), boxes);
        QCOMPARE(progress.done(), cancel ? 0 : boxes);
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll() == old, cancel);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"covers.pdf"});
        if (!cancel) {
            QCOMPARE(pdfPageCount(pdf), 2);
        }
    }

    void testSheetRulersAndLines_data() {
        QTest::addColumn<int>("paper");
        QTest::addColumn<QSizeF>("pagePt");
        QTest::newRow("A4") << int(Paper::A4) << QSizeF(595, 842);
        QTest::newRow("Letter") << int(Paper::Letter) << QSizeF(612, 792);
    }
    void testSheetRulersAndLines() {
        QFETCH(int, paper);
        QFETCH(QSizeF, pagePt);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
        ComposedPages sheet = testsheet::pages(Paper(paper), {});
        exportPdf(sheet, pdf, false, 600, {Paper(paper), {}});
        QCOMPARE(pdfPageCount(pdf), 1);
        QCOMPARE(pdfPageSizePt(pdf).toSize(), pagePt.toSize());
        const Sheet s(rasterisePage(pdf, 1));
        QVERIFY(!s.isNull());
        // Along the top ruler, 2 mm below the edge every tick is drawn; the n-th one is centred n mm in.
        for (int x : {1, 2, 9, 10, 50, 99, 150, 200}) {
            const auto tick = s.spanX(2.0, x - 0.5, x + 0.5);
            PW_VERIFY_MM((tick.first + tick.second) / 2, double(x));
        }
        for (int y : {1, 10, 55, 100, 200, 270}) {
            const auto tick = s.spanY(2.0, y - 0.5, y + 0.5);
            PW_VERIFY_MM((tick.first + tick.second) / 2, double(y));
        }
        const auto across = s.spanX(testsheet::CrossCentreY, 20, 150);
        PW_VERIFY_MM(across.first, testsheet::CrossCentreX - 50);
        PW_VERIFY_MM(across.second - across.first, 100.0);
        const auto down = s.spanY(testsheet::CrossCentreX, 140, 260);
        PW_VERIFY_MM(down.first, testsheet::CrossCentreY - 50);
        PW_VERIFY_MM(down.second - down.first, 100.0);
        // The front's outline where a cover's front prints, with its crop marks above it.
        const auto front = s.spanX(FrontTop + 100, 9, 140);
        PW_VERIFY_MM(front.first, FrontLeft);
        PW_VERIFY_MM(front.second, FrontRight);
        QVERIFY(s.darkIn(QRectF(128.6, 10.8, 5.5, 3.9)) > 0);
    }

    // A calibration scales about the sheet's corner and then moves: each corner of the front lands at
    // dx + x·sx, dy + y·sy.
    void calibrationMovesAndScalesTheFront() {
        QTemporaryDir dir;
        const Calibration c{1.5, -0.8, 99, 101};
        const Sheet s(rasterisePage(exportCovers(dir, CoverDocument{}, {Paper::A4, c}), 1));
        const auto across = s.spanX(75, 0, 140);
        const auto down = s.spanY(70, 0, 140);
        PW_VERIFY_MM(across.first, 1.5 + FrontLeft * 0.99);
        PW_VERIFY_MM(across.second, 1.5 + FrontRight * 0.99);
        PW_VERIFY_MM(down.first, -0.8 + FrontTop * 1.01);
        PW_VERIFY_MM(down.second, -0.8 + FrontBottom * 1.01);
    }

    // On Letter the sheet is 612 × 792 pt and the covers keep their distances from the top-left corner.
    void letterKeepsPositionsFromTheTopLeft() {
        QTemporaryDir dir;
        const QString pdf = exportCovers(dir, CoverDocument{}, {Paper::Letter, {}});
        QCOMPARE(pdfPageSizePt(pdf).toSize(), QSize(612, 792));
        const Sheet s(rasterisePage(pdf, 1));
        PW_VERIFY_MM(s.sizeMm().width(), 215.9);
        PW_VERIFY_MM(s.sizeMm().height(), 279.4);
        const auto front = s.spanX(75, 0, 140);
        const auto frontDown = s.spanY(70, 0, 140);
        PW_VERIFY_MM(front.first, FrontLeft);
        PW_VERIFY_MM(front.second, FrontRight);
        PW_VERIFY_MM(frontDown.first, FrontTop);
        PW_VERIFY_MM(frontDown.second, FrontBottom);
        const auto back = s.spanY(9.8 + 75, 140, 279);
        PW_VERIFY_MM(back.first, 150.5);
        PW_VERIFY_MM(back.second - back.first, 118.0);
    }

    // A 2 mm bleed takes the front's picture 2 mm past each cut line; the crop marks stay put.
    void bleedExtendsThePictureNotTheMarks() {
        CoverDocument doc;
        QImage picture(60, 60, QImage::Format_RGB32);
        picture.fill(QColor(90, 90, 90));
        doc.picture(Side::Front).image = picture;
        doc.picture(Side::Front).pictureSource = QStringLiteral("x");
        QTemporaryDir plainDir, bleedDir;
        const QImage plain = rasterisePage(exportCovers(plainDir, doc, {}), 1);
        const QImage bled = rasterisePage(exportCovers(bleedDir, doc, {}, 2.0), 1);
        const Sheet s(bled);
        const auto across = s.spanX(75, 0, 140);
        const auto down = s.spanY(70, 0, 140);
        PW_VERIFY_MM(across.first, FrontLeft - 2);
        PW_VERIFY_MM(across.second, FrontRight + 2);
        PW_VERIFY_MM(down.first, FrontTop - 2);
        PW_VERIFY_MM(down.second, FrontBottom + 2);
        // The marks above the front's left and right edges, black on the white above the bleed.
        for (const QRectF& mark : {QRectF(8.7, 10.8, 2.0, 2.2), QRectF(128.6, 10.8, 2.5, 2.2)}) {
            const int before = darkerThan(plain, mark, 40);
            QVERIFY(before > 0);
            QCOMPARE(darkerThan(bled, mark, 40), before);
        }
    }

    // The preview draws the same pages, so it shows the bleed: a coloured front reaches 2 mm (7.6 page
    // pixels) past its left edge at x 37, and no further.
    void previewShowsTheBleed_data() {
        QTest::addColumn<double>("bleedMm");
        QTest::addColumn<bool>("filledOutside");
        QTest::newRow("no bleed") << 0.0 << false;
        QTest::newRow("2 mm") << 2.0 << true;
    }
    void previewShowsTheBleed() {
        QFETCH(double, bleedMm);
        QFETCH(bool, filledOutside);
        CoverDocument doc;
        doc.frontColor = 0x0000FF; // red
        const ComposedPages pages = Composition::compose(doc, bleedMm);
        QImage page(TLightRep::PageSize, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        PageRenderer::render(painter, pages.LightRep1, 1.0);
        painter.end();
        QCOMPARE(page.pixelColor(37 - 4, 250) == QColor(Qt::red), filledOutside);
        QCOMPARE(page.pixelColor(37 - 9, 250), QColor(Qt::white));
        QCOMPARE(page.pixelColor(37, 250), QColor(Qt::black)); // the outline stays on the cut line
    }

    // The limits of a bleed, and a layout where one would reach into the other side's cut area.
    void bleedLimitsAndOverlap() {
        QVERIFY_THROWS_EXCEPTION(ValueError, bleed::check(3.5));
        QVERIFY_THROWS_EXCEPTION(ValueError, bleed::check(-0.1));
        QVERIFY_THROWS_EXCEPTION(ValueError, Composition::compose(CoverDocument{}, 3.5));
        ComposedPages pages = Composition::compose(CoverDocument{}, 3);
        QCOMPARE(bleed::overlaps(pages.LightRep1), QStringList());
        // The back card moved up to 2 mm (8 page pixels) under the front: each bleed reaches the other.
        pages.LightRep1.box(FrontBackBox::LRImage2).top = 474 + 8;
        const QStringList found = bleed::overlaps(pages.LightRep1);
        QCOMPARE(found.size(), 2);
        QCOMPARE(found.first(),
                 QStringLiteral("The bleed of the front reaches into the cut area of the back card."));
    }
};

QTEST_MAIN(TestTrueSize)
#include "test_true_size.moc"
