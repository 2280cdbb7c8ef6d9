// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// Measuring scans of the printer test sheet: scans made here from the program's own sheet, printed by a
// printer that scales and moves it, laid askew on a grey glass, blurred, noised and saved as PNG or JPEG.
#include "layout/composition.h"
#include "layout/sheet_measurement.h"
#include "tests/layout/synthetic_scan.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace pw;
using namespace pw::test;

// Registering these types lets QFETCH carry them as data columns.
Q_DECLARE_METATYPE(pw::Calibration)
Q_DECLARE_METATYPE(pw::test::PrinterDistortion)
Q_DECLARE_METATYPE(pw::test::ScanSetup)

namespace {

// A PNG without its pHYs chunk: a scan that does not say its resolution.
QByteArray withoutDensity(QByteArray png) {
    // A PNG chunk starts with a 4-byte length that comes before its 4-byte type, so the chunk
    // begins 4 bytes before "pHYs".
    const qsizetype at = png.indexOf("pHYs");
    // When no pHYs chunk is found, or there is no room for a length before it, the bytes are
    // returned unchanged.
    if (at >= 4) {
        // This removes the length, type, 9 data bytes and CRC: 21 bytes in all.
        png.remove(at - 4, 4 + 4 + 9 + 4);
    }
    return png;
}

QString saved(const QTemporaryDir& dir, const QImage& scan, const char* format, int quality = -1) {
    // The extension is the format in lower case, for example "JPEG" gives scan.jpeg. A quality of
    // -1 leaves the choice to Qt.
    const QString path = dir.filePath(QStringLiteral("scan.") + QString::fromLatin1(format).toLower());
    // A failed save returns an empty path, which the callers check with isEmpty.
    if (!scan.save(path, format, quality)) {
        return {};
    }
    return path;
}

// Only SheetMeasurementError is caught; any other exception passes through to the test.
QString refusal(const std::function<void()>& measure) {
    try {
        measure();
    } catch (const SheetMeasurementError& e) {
        return e.message();
    }
    // This text contains none of the expected messages, so a measurement that succeeds fails the
    // check and shows this text.
    return QStringLiteral("(measured)");
}

} // namespace

class TestSheetMeasurement : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The cells of the sheet's code row say the calibration it was printed with, to a thousandth.
    void codeRow_data() {
        QTest::addColumn<Calibration>("printedWith");
        // The default calibration, so a sheet printed without one is covered too.
        QTest::newRow("none") << Calibration{};
        QTest::newRow("every value") << Calibration{-1.234, 9.999, 95.5, 104.321};
        QTest::newRow("the limits") << Calibration{-10, 10, 95, 105};
    }
    void codeRow() {
        QFETCH(Calibration, printedWith);
        // The code row must decode back to exactly the calibration it was made from.
        std::vector<bool> cells = testsheet::codeCells(printedWith);
        QCOMPARE(int(cells.size()), testsheet::CodeCells);
        QCOMPARE(testsheet::decodeCells(cells), std::optional<Calibration>(printedWith));
        // Flipping the first, the 21st or the last cell must make the decoding refuse the row.
        for (std::size_t i : {std::size_t(0), std::size_t(20), cells.size() - 1}) {
            std::vector<bool> damaged = cells;
            damaged[i] = !damaged[i];
            QVERIFY(!testsheet::decodeCells(damaged));
        }
        // A row with every cell off, as a blank area gives, must not decode.
        QVERIFY(!testsheet::decodeCells(std::vector<bool>(cells.size(), false)));
    }

    // The correction comes out within 0.1 mm and 0.03 % at 300 dpi (0.2 mm and 0.08 % at 150 dpi, where a
    // pixel is 0.17 mm), whatever the printer did, however the sheet lay on the glass, and from either
    // kind of file.
    void measuresScan_data() {
        QTest::addColumn<PrinterDistortion>("printer");
        QTest::addColumn<Calibration>("printedWith");
        QTest::addColumn<ScanSetup>("setup");
        QTest::addColumn<QString>("format");
        QTest::addColumn<double>("offsetTolerance");
        QTest::addColumn<double>("scaleTolerance");
        QTest::addColumn<int>("paper");
        // A printer without distortion, a straight scan and PNG: the base case, checked at A4.
        QTest::newRow("true printer, straight, PNG")
            << PrinterDistortion{} << Calibration{} << ScanSetup{} << "PNG" << 0.1 << 0.03 << int(Paper::A4);
        QTest::newRow("scaled and moved, 3° askew, blurred and noised, PNG")
            << PrinterDistortion{1.01, 0.99, 2.0, -1.5, 0} << Calibration{}
            << ScanSetup{300, 3.0, {24, 9}, {250, 330}, 120, 2, 6} << "PNG" << 0.1 << 0.03 << int(Paper::A4);
        QTest::newRow("scaled and moved, −3° askew, JPEG q85")
            << PrinterDistortion{0.99, 1.008, -2.0, 1.2, 0} << Calibration{}
            << ScanSetup{300, -3.0, {15, 26}, {250, 330}, 90, 1, 4} << "JPEG" << 0.1 << 0.03
            << int(Paper::A4);
        QTest::newRow("printed with a calibration in effect")
            << PrinterDistortion{1.004, 0.996, 1.1, 0.7, 0} << Calibration{-0.8, 0.5, 99.5, 100.4}
            << ScanSetup{300, 1.2, {20, 15}, {250, 330}, 60, 1, 3} << "PNG" << 0.1 << 0.03 << int(Paper::A4);
        // A turn of 181.5° puts the sheet upside down on the glass. The measurement must still
        // find its corners.
        QTest::newRow("upside down on the glass")
            << PrinterDistortion{1.006, 1.002, -0.6, 1.9, 0} << Calibration{}
            << ScanSetup{300, 181.5, {228, 318}, {250, 330}, 100, 1, 4} << "PNG" << 0.1 << 0.03
            << int(Paper::A4);
        QTest::newRow("US Letter, askew, PNG")
            << PrinterDistortion{0.997, 1.005, 0.9, 1.4, 0} << Calibration{}
            << ScanSetup{300, -2.0, {12, 20}, {250, 330}, 100, 1, 4} << "PNG" << 0.1 << 0.03
            << int(Paper::Letter);
        // At 150 dpi the tolerances are looser, 0.2 and 0.08, since a pixel is larger.
        QTest::newRow("150 dpi, askew, JPEG q85")
            << PrinterDistortion{1.008, 0.992, 1.5, -2.0, 0} << Calibration{}
            << ScanSetup{150, 2.0, {18, 20}, {250, 330}, 100, 1, 4} << "JPEG" << 0.2 << 0.08
            << int(Paper::A4);
    }
    void measuresScan() {
        QFETCH(PrinterDistortion, printer);
        QFETCH(Calibration, printedWith);
        QFETCH(ScanSetup, setup);
        QFETCH(QString, format);
        QFETCH(double, offsetTolerance);
        QFETCH(double, scaleTolerance);
        QFETCH(int, paper);
        // The sheet is drawn at the scan's resolution and then placed, turned, blurred and noised
        // as the setup says.
        const QImage scan = scanOf(printedSheet(Paper(paper), printedWith, printer, setup.dpi), setup);
        QTemporaryDir dir;
        // JPEG is saved at quality 85, the quality the row names say. PNG uses Qt's default.
        const QString path = saved(dir, scan, qPrintable(format), format == QLatin1String("JPEG") ? 85 : -1);
        QVERIFY(!path.isEmpty());

        const SheetMeasurement m = measureTestSheetFile(path);
        // The correction expected combines the calibration the sheet was printed with and what the
        // printer did to it.
        const Calibration expected = expectedCorrection(printedWith, printer);
        // The resolution comes from the saved file and the calibration from the sheet's code row.
        QCOMPARE(m.dpi, setup.dpi);
        QCOMPARE(m.printedWith, printedWith);
        QVERIFY2(std::abs(m.correction.dx - expected.dx) <= offsetTolerance,
                 qPrintable(m.correctionText() + QStringLiteral(" against ") + expected.toString()));
        QVERIFY2(std::abs(m.correction.dy - expected.dy) <= offsetTolerance,
                 qPrintable(m.correctionText() + QStringLiteral(" against ") + expected.toString()));
        QVERIFY2(std::abs(m.correction.sx - expected.sx) <= scaleTolerance,
                 qPrintable(m.correctionText() + QStringLiteral(" against ") + expected.toString()));
        QVERIFY2(std::abs(m.correction.sy - expected.sy) <= scaleTolerance,
                 qPrintable(m.correctionText() + QStringLiteral(" against ") + expected.toString()));
        // Each row turns the sheet on the glass by up to 181.5°, yet the skew must stay near zero:
        // the turn of the sheet on the glass is not reported as printer skew.
        QVERIFY2(std::abs(m.skewDegrees) < 0.05, qPrintable(QString::number(m.skewDegrees)));
        QVERIFY(!m.skewWarning());
    }

    // The printer's own turn of the print on the paper is reported, with a warning above 0.3°, and the
    // same scan given a resolution on the command line is measured at that one.
    void reportsPrinterSkew_data() {
        QTest::addColumn<double>("turn");
        QTest::addColumn<bool>("warning");
        QTest::newRow("slight") << 0.2 << false;
        QTest::newRow("too much") << -0.6 << true;
    }
    void reportsPrinterSkew() {
        QFETCH(double, turn);
        QFETCH(bool, warning);
        PrinterDistortion printer;
        printer.turnDegrees = turn;
        // The scan is made at 200 dpi, a resolution the file will not state.
        const ScanSetup setup{200, 1.0, {20, 15}, {250, 330}, 100, 1, 3};
        const QImage scan = scanOf(printedSheet(Paper::A4, {}, printer, setup.dpi), setup);
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("scan.png")));
        QBuffer png;
        png.open(QIODevice::WriteOnly);
        // The PNG is first written to memory so that its pHYs chunk can be removed before the file
        // is written.
        QVERIFY(scan.save(&png, "PNG"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(withoutDensity(png.data()));
        file.close();

        // With no resolution in the file, the 200 given here is the one used. Without it the scan
        // is refused, as the "nodpi" row shows.
        const SheetMeasurement m = measureTestSheetFile(file.fileName(), 200);
        QVERIFY2(std::abs(m.skewDegrees - turn) < 0.05, qPrintable(QString::number(m.skewDegrees)));
        QCOMPARE(m.skewWarning(), warning);
        // The note says the skew cannot be corrected exactly when there is a warning, that is, for
        // the -0.6° turn but not for 0.2°.
        QCOMPARE(m.skewNote().contains(QLatin1String("cannot correct")), warning);
    }

    // What cannot be measured is refused, saying why and what to do.
    void refused_data() {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("message");
        const QString noSheet = QStringLiteral("The scan holds no test sheet that can be measured.");
        QTest::newRow("blank page") << "blank" << noSheet;
        QTest::newRow("a page of another document") << "cover" << noSheet;
        QTest::newRow("a corner target covered")
            << "covered"
            << "The black square near the sheet's top-left corner cannot be found";
        QTest::newRow("the code row covered") << "row"
                                              << "The row of dots between the lower black squares";
        QTest::newRow("below 150 dpi") << "100dpi"
                                       << "The scan has 100 dpi; scan the test sheet at 150 dpi";
        QTest::newRow("no background") << "nobackground"
                                       << "The sheet's edges cannot be found in the scan.";
        QTest::newRow("outside the limits") << "scaled"
                                            << "The scan gives the correction dx=";
        QTest::newRow("no resolution") << "nodpi"
                                       << "does not say its resolution";
        QTest::newRow("not a picture") << "text"
                                       << "cannot be read as a picture";
    }
    void refused() {
        QFETCH(QString, what);
        QFETCH(QString, message);
        // Only the "100dpi" row scans below 150 dpi; every other row uses 150.
        const double dpi = what == QLatin1String("100dpi") ? 100 : 150;
        ScanSetup setup{dpi, 1.0, {20, 15}, {250, 330}, 100, 1, 3};
        PrinterDistortion printer;
        if (what == QLatin1String("scaled")) {
            // A printer that shrinks the print to 94 % gives a correction outside the limits that
            // can be applied.
            printer.scaleX = printer.scaleY = 0.94;
        }
        QImage paper = printedSheet(Paper::A4, {}, printer, dpi);
        // Pixels per millimetre turn the millimetre positions below into pixels on the paper
        // image.
        const double ppmm = pixelsPerMm(dpi);
        {
            // The painter lives in its own scope, so painting is finished before scanOf reads the
            // paper.
            QPainter p(&paper);
            if (what == QLatin1String("blank")) {
                paper.fill(Qt::white);
            } else if (what == QLatin1String("cover")) {
                paper.fill(Qt::white);
                CoverDocument doc;
                doc.titleText = QStringLiteral("Evening");
                const ComposedPages pages = Composition::compose(doc);
                // The cover page is drawn at dpi/96 (150/96 = 1.5625 here), so it fills the white
                // sheet at the scan's resolution.
                PageRenderer::render(p, pages.LightRep1, dpi / 96.0);
            } else if (what == QLatin1String("covered")) {
                // A white square of 20 mm at (12, 135) mm hides the corner target that the
                // expected message names.
                p.fillRect(QRectF(12 * ppmm, 135 * ppmm, 20 * ppmm, 20 * ppmm), Qt::white);
            } else if (what == QLatin1String("row")) {
                // A black band of 150 by 6 mm over the code row.
                p.fillRect(QRectF(30 * ppmm, 259 * ppmm, 150 * ppmm, 6 * ppmm), Qt::black);
            } else if (what == QLatin1String("nobackground")) {
                // A glass of 200 by 280 mm is smaller than A4's 210 by 297 mm. With the corner at
                // (-5, -5) and no turn, the paper runs past every edge, so no background frames
                // it.
                setup.glassMm = QSizeF(200, 280);
                setup.angleDegrees = 0;
                setup.cornerMm = QPointF(-5, -5);
            }
        }
        const QImage scan = scanOf(paper, setup);
        QTemporaryDir dir;
        QString path = saved(dir, scan, "PNG");
        if (what == QLatin1String("nodpi")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray bare = withoutDensity(f.readAll());
            f.close();
            // The file is opened again, truncated, to replace it with the copy that has no pHYs
            // chunk.
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bare);
        } else if (what == QLatin1String("text")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Plain text under a .png name, so the file exists but does not decode as a picture.
            f.write("not a picture\n");
        }
        // No resolution is passed, so the "nodpi" row has none to fall back on.
        const QString got = refusal([&] { measureTestSheetFile(path); });
        // The messages are matched as substrings, so only a fixed start or a fragment is pinned
        // down.
        QVERIFY2(got.contains(message), qPrintable(got));
    }
};

QTEST_MAIN(TestSheetMeasurement)
#include "test_sheet_measurement.moc"
