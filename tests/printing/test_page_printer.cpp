// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// Printing through the report layer's print path, read back from real PDF output with poppler.
#include "tests/layout/pdf_sheet.h"

#include "base/error.h"
#include "document/cover_document.h"
#include "layout/composition.h"
#include "layout/scaled_picture_cache.h"
#include "layout/layout_form.h"
#include "printing/page_printer.h"
#include "layout/print_jobs.h"
#include "printing/print_layout.h"

#include <QDir>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

using namespace pw;
using namespace pw::test;

namespace {

// Builds a cover that sets only inlay and back printing and keeps CoverDocument's defaults for
// everything else; back defaults to true, so every test but backPrintOffLeavesOutTheBackCard gets
// a back card.
CoverDocument coverDocument(bool inlay, bool back = true) {
    CoverDocument doc;
    doc.inlayPrint = inlay;
    doc.backPrint = back;
    return doc;
}

// A printer that writes what it prints to a PDF file, set up as the user left it.
std::unique_ptr<QPrinter> pdfPrinter(const QString& path, int dpi, QPageSize::PageSizeId paper,
                                     QPageLayout::Orientation orientation, double marginMm) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setResolution(dpi);
    printer->setPageSize(QPageSize(paper));
    printer->setPageOrientation(orientation);
    // With full-page mode off, the page margins become the printer's printable area, so a nonzero
    // marginMm gives a printer whose drawing origin is not the paper's corner.
    printer->setFullPage(false);
    printer->setPageMargins(QMarginsF(marginMm, marginMm, marginMm, marginMm), QPageLayout::Millimeter);
    return printer;
}

} // namespace

// Each test builds its layout from designedPages and Composition::compose, prints or exports it to
// a PDF in a temporary folder, and reads the PDF back through the helpers of pdf_sheet.h.
class TestPagePrinter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        // Every test reads its PDF back with poppler's tools, so without them the whole case is
        // skipped instead of failing.
        if (!havePoppler()) {
            QSKIP("pdftoppm and pdfinfo (poppler-utils) are needed");
        }
    }

    // Every sheet is A4 in portrait with the boxes at their true place, measured from the sheet's
    // corner, whatever paper, orientation, resolution or printable area the printer had.
    void sheetsAtTrueSize_data() {
        QTest::addColumn<bool>("viaPrinter"); // else the PDF export
        QTest::addColumn<bool>("inlay");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("paper");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<double>("marginMm");
        const int a4 = QPageSize::A4, letter = QPageSize::Letter;
        const int portrait = QPageLayout::Portrait, landscape = QPageLayout::Landscape;
        // The export rows pass a dpi, paper, orientation and margin too, but exportPdf takes no
        // printer, so those columns only matter when viaPrinter is true.
        QTest::newRow("export, inlay on") << false << true << 600 << a4 << portrait << 0.0;
        QTest::newRow("export, inlay off") << false << false << 600 << a4 << portrait << 0.0;
        QTest::newRow("printer on letter, landscape") << true << false << 600 << letter << landscape << 0.0;
        QTest::newRow("printable area 5 mm in") << true << false << 600 << a4 << portrait << 5.0;
        // 6.35 mm is a quarter of an inch (25.4 / 4), on Letter paper at half the resolution of
        // the other rows.
        QTest::newRow("300 dpi, quarter-inch area") << true << false << 300 << letter << portrait << 6.35;
    }
    void sheetsAtTrueSize() {
        QFETCH(bool, viaPrinter);
        QFETCH(bool, inlay);
        QFETCH(int, dpi);
        QFETCH(int, paper);
        QFETCH(int, orientation);
        QFETCH(double, marginMm);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("covers.pdf"));
        ComposedPages layout = designedPages();
        ScaledPictureCache cache;
        layout = Composition::compose(coverDocument(inlay));
        if (viaPrinter) {
            auto printer = pdfPrinter(pdf, dpi, QPageSize::PageSizeId(paper),
                                      QPageLayout::Orientation(orientation), marginMm);
            QCOMPARE(printLayout(layout, *printer, inlay), 1);
        } else {
            exportPdf(layout, pdf, inlay);
        }
        // The inlay goes on a sheet of its own, so the PDF has 2 pages with inlay on and 1 with it
        // off.
        QCOMPARE(pdfPageCount(pdf), inlay ? 2 : 1);
        QCOMPARE(pdfTitle(pdf), QStringLiteral("Platterwise"));
        verifyFrontBackSheet(Sheet(rasterisePage(pdf, 1)));
        if (inlay) {
            verifyInlaySheet(Sheet(rasterisePage(pdf, 2)));
        }
        // After the print path finishes, the first job must be back in Idle.
        QCOMPARE(layout.LightRep1.state(), TLightRep::State::Idle);
    }

    void backPrintOffLeavesOutTheBackCard() {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("front.pdf"));
        ComposedPages layout = designedPages();
        ScaledPictureCache cache;
        layout = Composition::compose(coverDocument(false, false));
        exportPdf(layout, pdf, false);
        const Sheet s(rasterisePage(pdf, 1));
        // The front card must start 9.8 mm from the sheet's left edge and be 120.1 mm wide, so it
        // ends at 9.8 + 120.1 = 129.9 mm.
        const auto front = s.spanX(15.1 + 60, 0, 200);
        PW_VERIFY_MM(front.first, 9.8);
        PW_VERIFY_MM(front.second - front.first, 120.1);
        // The front's marks above its left and right edges, 8.7 and 128.6 mm from the left.
        QVERIFY(s.darkIn(QRectF(8.7, 10.8, 5.5, 3.9)) > 0);
        QVERIFY(s.darkIn(QRectF(128.6, 10.8, 5.5, 3.9)) > 0);
        // No back card, no back marks: blank from under the front to the foot of the sheet.
        QCOMPARE(s.darkIn(QRectF(0, 140, 210, 157)), 0);
    }

    // Pages outside FirstPage..LastPage (0: no upper bound) go to a scratch bitmap, not the printer.
    void pageRange_data() {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        // Holds the number of sheets the printer must have received after each call of PrintPage;
        // its length is the job's page count.
        QTest::addColumn<QList<int>>("sheetsAfterEachPage");
        // Pages 1 and 2 reach the printer; page 3 falls outside the range, goes to the scratch
        // bitmap and leaves the count at 2.
        QTest::newRow("front-and-back range 1..2") << 1 << 2 << QList<int>{1, 2, 2};
        // With FirstPage 0 and no upper bound, all three pages print, one sheet each.
        QTest::newRow("inlay range 0..0") << 0 << 0 << QList<int>{1, 2, 3};
        // Page 1 lies before the range and goes to the scratch bitmap, so the count is still 0
        // after it; pages 2 and 3 then print.
        QTest::newRow("from page 2") << 2 << 0 << QList<int>{0, 1, 2};
        QTest::newRow("page 1 only") << 1 << 1 << QList<int>{1, 1, 1};
    }
    void pageRange() {
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QList<int>, sheetsAfterEachPage);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("range.pdf"));
        ComposedPages layout = designedPages();
        ScaledPictureCache cache;
        layout = Composition::compose(coverDocument(false));
        layout.LightRep1.FirstPage = first;
        layout.LightRep1.LastPage = last;
        auto printer = pdfPrinter(pdf, 150, QPageSize::A4, QPageLayout::Portrait, 0);
        PagePrinter jobs(*printer);
        jobs.StartPrint(layout.LightRep1);
        for (int expected : sheetsAfterEachPage) {
            jobs.PrintPage();
            QCOMPARE(jobs.sheetsPrinted(), expected);
        }
        // The loop calls PrintPage once per entry, so the job must report exactly that many pages.
        QCOMPARE(jobs.pageCount(), int(sheetsAfterEachPage.size()));
        jobs.EndPrint();
        // Pages sent to the scratch bitmap leave no trace in the PDF, so its page count equals the
        // final sheet count.
        QCOMPARE(pdfPageCount(pdf), sheetsAfterEachPage.last());
    }

    void lastPageBeforeFirstIsRefused() {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("refused.pdf"));
        ComposedPages layout = designedPages();
        ScaledPictureCache cache;
        layout.LightRep1.FirstPage = 3;
        layout.LightRep1.LastPage = 2;
        auto printer = pdfPrinter(pdf, 150, QPageSize::A4, QPageLayout::Portrait, 0);
        PagePrinter jobs(*printer);
        // The test expects StartPrint to throw for a LastPage below FirstPage and still leave
        // LastPage raised to FirstPage, the job Idle and no PDF written.
        QVERIFY_THROWS_EXCEPTION(Error, jobs.StartPrint(layout.LightRep1));
        QCOMPARE(layout.LightRep1.LastPage, 3);
        QCOMPARE(layout.LightRep1.state(), TLightRep::State::Idle);
        // Without a started job, PrintPage must throw too.
        QVERIFY_THROWS_EXCEPTION(Error, jobs.PrintPage());
        QVERIFY(!QFile::exists(pdf));
    }

    void pageStates() {
        QTemporaryDir dir;
        ComposedPages layout = designedPages();
        ScaledPictureCache cache;
        auto printer =
            pdfPrinter(dir.filePath(QStringLiteral("s.pdf")), 150, QPageSize::A4, QPageLayout::Portrait, 0);
        PagePrinter jobs(*printer);
        // Previewing is an allowed starting state: StartPrint moves the job to Printing.
        layout.LightRep2.setState(TLightRep::State::Previewing);
        jobs.StartPrint(layout.LightRep2);
        QCOMPARE(layout.LightRep2.state(), TLightRep::State::Printing);
        // A second StartPrint on a job that is already printing must throw.
        QVERIFY_THROWS_EXCEPTION(Error, jobs.StartPrint(layout.LightRep2));
        jobs.PrintPage();
        jobs.EndPrint();
        QCOMPARE(layout.LightRep2.state(), TLightRep::State::Idle);
        // Once EndPrint has returned the job to Idle, a further EndPrint must throw.
        QVERIFY_THROWS_EXCEPTION(Error, jobs.EndPrint());
    }

    // The export replaces its target only once the new file is complete, and leaves nothing else.
    void exportAppearsOnlyWhenComplete() {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("covers.pdf"));
        // The old content marks the target, so the test can tell whether a failed export touched
        // it.
        QFile old(pdf);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old covers");
        old.close();
        ComposedPages layout = designedPages();
        ScaledPictureCache cache;
        layout = Composition::compose(coverDocument(true));
        layout.LightRep2.LastPage = -1; // the inlay job fails half-way through the document
        QVERIFY_THROWS_EXCEPTION(Error, exportPdf(layout, pdf, true));
        // The listing includes hidden files, so a leftover temporary file from the failed export
        // would show up next to covers.pdf.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"covers.pdf"});
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old covers"));
        old.close();

        // A LastPage of 0 removes the upper bound, so this export succeeds and replaces the old
        // file with the two pages.
        layout.LightRep2.LastPage = 0;
        exportPdf(layout, pdf, true);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"covers.pdf"});
        QCOMPARE(pdfPageCount(pdf), 2);
        // A target in a folder that does not exist must fail with FileError.
        QVERIFY_THROWS_EXCEPTION(FileError,
                                 exportPdf(layout, dir.filePath(QStringLiteral("no/x.pdf")), true));
    }
};

// QTEST_MAIN provides main(), and the .moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_MAIN(TestPagePrinter)
#include "test_page_printer.moc"
