// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// --measure-test-sheet end to end: the program writes its test sheet as a PDF, poppler's pdftoppm
// rasterises it as a scanner would see it, the test moves and scales it as a printer would and lays it
// askew on a grey glass; the program measures that picture file.
#include <cmath>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Holds the exit code and the two outputs as text; code is -1 when the run timed out.
struct Result {
    int code;
    QString out;
    QString err;
};

// Runs the program with no display from the test's environment and waits up to two minutes. A run
// that times out is killed and reported as code -1, so every check on the code fails instead of
// the test hanging.
Result run(const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(PW_PROGRAM), args);
    if (!p.waitForFinished(120000)) {
        p.kill();
        return {-1, {}, {}};
    }
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// The one resolution used both for rasterising the sheet and for the simulated scan.
constexpr double Dpi = 300.0;

// Millimetres to pixels at 300 dpi: px(25.4) = 300, px(1.6) ≈ 18.9, px(240) ≈ 2834.6.
double px(double mm) {
    return mm * Dpi / 25.4;
}

} // namespace

class TestCliMeasure : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // initTestCase sets this and scan reads it; measuresAgainstTheSheetsCalibration swaps in
    // another sheet for one scan and then puts this one back.
    QImage m_sheet; // the test sheet as exported, at 300 dpi

    // The sheet as a printer that scales by s and moves by t (mm) puts it on the paper, scanned on a grey
    // glass 2° askew, saved as PNG at 300 dpi (or without its resolution).
    QString scan(const QString& name, double sx, double sy, double tx, double ty, bool density = true) {
        // The paper keeps the sheet's pixel size. Translating, then scaling, maps sheet pixel (x,
        // y) to (px(tx) + sx·x, px(ty) + sy·y), so a shift of 1.6 mm moves it about 18.9 pixels,
        // and any part pushed past the edge is cut off.
        QImage paper(m_sheet.size(), QImage::Format_RGB32);
        paper.fill(Qt::white);
        {
            // Each painter lives in its own block, so it has finished painting before the image is
            // drawn elsewhere or saved.
            QPainter p(&paper);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.translate(px(tx), px(ty));
            p.scale(sx, sy);
            p.drawImage(0, 0, m_sheet);
        }
        // The glass is 240 × 320 mm, that is 2834 × 3779 pixels, of even grey 70, so the white
        // paper stands out against it.
        QImage glass(int(px(240)), int(px(320)), QImage::Format_Grayscale8);
        glass.fill(QColor(70, 70, 70));
        {
            QPainter p(&glass);
            p.setRenderHint(QPainter::Antialiasing);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            // The paper's corner goes 18 mm right and 12 mm down, and the paper then turns 2°
            // about that corner.
            p.translate(px(18), px(12));
            p.rotate(2.0);
            p.drawImage(0, 0, paper);
        }
        // 300 dpi as dots per metre: 300 / 0.0254 ≈ 11811.02, rounded to 11811.
        const int dpm = int(std::lround(Dpi / 0.0254));
        glass.setDotsPerMeterX(dpm);
        glass.setDotsPerMeterY(dpm);
        const QString path = m_dir.filePath(name);
        if (density) {
            glass.save(path, "PNG");
        } else {
            // In a BMP's info header, the horizontal and vertical pixels-per-metre fields, four
            // bytes each, begin at byte 38; zeroing both leaves the file claiming no resolution.
            glass.save(path, "BMP");
            QFile f(path); // a bitmap's pixels per metre left at 0: no resolution
            f.open(QIODevice::ReadWrite);
            f.seek(38);
            f.write(QByteArray(8, '\0'));
        }
        return path;
    }

private Q_SLOTS:
    void initTestCase() {
        // Skipping in initTestCase skips every test of this class.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty()) {
            QSKIP("pdftoppm (poppler-utils) is needed");
        }
        const QString pdf = m_dir.filePath(QStringLiteral("sheet.pdf"));
        QCOMPARE(run({QStringLiteral("--export-test-sheet"), pdf}).code, 0);
        // pdftoppm rasterises the exported sheet at 300 dpi in grey, and -singlefile names the
        // output sheet.png with no page number.
        QCOMPARE(QProcess::execute(QStringLiteral("pdftoppm"),
                                   {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"),
                                    QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf,
                                    m_dir.filePath(QStringLiteral("sheet"))}),
                 0);
        QVERIFY(m_sheet.load(m_dir.filePath(QStringLiteral("sheet.png"))));
    }

    // The correction on standard output in the form --calibration takes, two decimals for millimetres
    // and three for per cent, and the skew as a note on standard error.
    void printsTheCorrection() {
        // The scan is scaled by 1.008 and 0.993 and shifted 1.6 mm right and 1.1 mm up.
        const QString path = scan(QStringLiteral("printed.png"), 1.008, 0.993, 1.6, -1.1);
        const Result r = run({QStringLiteral("--measure-test-sheet"), path});
        QCOMPARE(r.code, 0);
        // The output must be exactly one line: two decimals for dx and dy, and three for sx and
        // sy, which carry no sign.
        const QRegularExpression form(QStringLiteral(
            "^dx=(-?\\d+\\.\\d\\d),dy=(-?\\d+\\.\\d\\d),sx=(\\d+\\.\\d\\d\\d),sy=(\\d+\\.\\d\\d\\d)\\n$"));
        const QRegularExpressionMatch m = form.match(r.out);
        QVERIFY2(m.hasMatch(), qPrintable(r.out));
        // The correction undoes the print. dx ≈ -1.6 / 1.008 ≈ -1.587 and dy ≈ 1.1 / 0.993 ≈
        // 1.108, within 0.1 mm. sx ≈ 100 / 1.008 ≈ 99.206 and sy ≈ 100 / 0.993 ≈ 100.705, within
        // 0.03 per cent.
        QVERIFY2(std::abs(m.captured(1).toDouble() - (-1.6 / 1.008)) <= 0.1, qPrintable(r.out));
        QVERIFY2(std::abs(m.captured(2).toDouble() - (1.1 / 0.993)) <= 0.1, qPrintable(r.out));
        QVERIFY2(std::abs(m.captured(3).toDouble() - 100 / 1.008) <= 0.03, qPrintable(r.out));
        QVERIFY2(std::abs(m.captured(4).toDouble() - 100 / 0.993) <= 0.03, qPrintable(r.out));
        QVERIFY2(r.err.startsWith(QLatin1String("platterwise: note: The print lies 0.0")), qPrintable(r.err));
    }

    // A sheet exported with a calibration says so; on a true printer the correction then undoes it, and
    // the note names the one it was printed with.
    void measuresAgainstTheSheetsCalibration() {
        const QString pdf = m_dir.filePath(QStringLiteral("calibrated.pdf"));
        // This sheet is exported with a calibration already applied to it.
        QCOMPARE(run({QStringLiteral("--export-test-sheet"), pdf, QStringLiteral("--calibration"),
                      QStringLiteral("dx=1.5,dy=-0.8,sx=99,sy=101")})
                     .code,
                 0);
        QCOMPARE(QProcess::execute(QStringLiteral("pdftoppm"),
                                   {QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("-gray"),
                                    QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf,
                                    m_dir.filePath(QStringLiteral("calibrated"))}),
                 0);
        // scan always draws m_sheet, so the calibrated raster stands in for this one call; the
        // plain sheet is restored before the next test can use it.
        const QImage plain = m_sheet;
        QVERIFY(m_sheet.load(m_dir.filePath(QStringLiteral("calibrated.png"))));
        // No scale and no shift: the printer adds nothing, so the only offset in the scan comes
        // from the sheet's own calibration.
        const QString path = scan(QStringLiteral("calibrated-scan.png"), 1.0, 1.0, 0.0, 0.0);
        m_sheet = plain;
        const Result r = run({QStringLiteral("--measure-test-sheet"), path});
        QCOMPARE(r.code, 0);
        const QStringList figures = r.out.trimmed().split(QLatin1Char(','));
        QCOMPARE(figures.size(), 4);
        // The figures come in printed order, dx, dy, sx, sy; each value is whatever follows its
        // equals sign.
        const double expected[] = {0, 0, 100, 100};
        const double tolerance[] = {0.1, 0.1, 0.03, 0.03};
        for (int i = 0; i < 4; ++i) {
            QVERIFY2(std::abs(figures[i].section(QLatin1Char('='), 1).toDouble() - expected[i]) <=
                         tolerance[i],
                     qPrintable(r.out));
        }
        QVERIFY2(r.err.contains(
                     QLatin1String("The sheet was printed with calibration dx=1.5,dy=-0.8,sx=99,sy=101")),
                 qPrintable(r.err));
    }

    // --store-calibration stores it for the queue where the dialog stores it.
    void storesTheCorrection() {
        const QString path = scan(QStringLiteral("stored.png"), 0.995, 1.004, -0.7, 0.9);
        const Result r = run({QStringLiteral("--measure-test-sheet"), path,
                              QStringLiteral("--store-calibration"), QStringLiteral("lab queue")});
        QCOMPARE(r.code, 0);
        // The queue name's blank appears as %20 in the key read here.
        QSettings settings(QStringLiteral("Platterwise"), QStringLiteral("Platterwise"));
        const QString stored = settings.value(QStringLiteral("printerCalibration/lab%20queue")).toString();
        QVERIFY2(!stored.isEmpty(), qPrintable(settings.fileName()));
        // The same figures as printed, in the stored form.
        QStringList printed = r.out.trimmed().split(QLatin1Char(','));
        QStringList kept = stored.split(QLatin1Char(','));
        QCOMPARE(kept.size(), 4);
        // The comparison is exact: the stored figures must be the very numbers printed, not merely
        // close to them.
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(kept[i].section(QLatin1Char('='), 1).toDouble(),
                     printed[i].section(QLatin1Char('='), 1).toDouble());
        }
        // Removes the entry this test made in the user's settings.
        settings.remove(QStringLiteral("printerCalibration/lab%20queue"));
    }

    // In these rows, exit code 2 goes with a wrong use of the options, and 1 goes with an input
    // the program refuses.
    void refusals_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("stderrHas");
        QTest::newRow("no resolution")
            << QStringList{"--measure-test-sheet", "bare.bmp"} << 1 << "does not say its resolution";
        QTest::newRow("resolution given")
            << QStringList{"--measure-test-sheet", "bare.bmp", "--scan-dpi", "300"} << 0 << "note:";
        QTest::newRow("resolution too low")
            << QStringList{"--measure-test-sheet", "bare.bmp", "--scan-dpi", "120"} << 1
            << "The scan has 120 dpi; scan the test sheet at 150 dpi or more";
        // A print at 94 % would need sx = sy ≈ 100 / 0.94 ≈ 106.38 %; the message begins with the
        // correction the scan gives.
        QTest::newRow("scaled beyond the limits")
            << QStringList{"--measure-test-sheet", "shrunk.png"} << 1 << "The scan gives the correction dx=";
        QTest::newRow("not a number") << QStringList{"--measure-test-sheet", "bare.bmp", "--scan-dpi", "many"}
                                      << 2 << "--scan-dpi needs the scan's dots per inch";
        QTest::newRow("resolution alone") << QStringList{"--dump", "--scan-dpi", "300"} << 2
                                          << "--scan-dpi goes with --measure-test-sheet.";
        QTest::newRow("store alone") << QStringList{"--dump", "--store-calibration", "lab"} << 2
                                     << "--store-calibration goes with --measure-test-sheet.";
        QTest::newRow("standard output taken twice")
            << QStringList{"--measure-test-sheet", "bare.bmp", "--save-as", "-"} << 2
            << "Only one output can go to standard output";
        QTest::newRow("a device, not a file") << QStringList{"--measure-test-sheet", "/dev/zero"} << 1
                                              << "cannot be opened";
        QTest::newRow("no such file")
            << QStringList{"--measure-test-sheet", "missing.png"} << 1 << "cannot be opened";
    }
    void refusals() {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, stderrHas);
        // Both pictures are written afresh for every row: bare.bmp has no resolution, and
        // shrunk.png is scaled to 94 %.
        scan(QStringLiteral("bare.bmp"), 1.0, 1.0, 0.5, 0.5, false);
        scan(QStringLiteral("shrunk.png"), 0.94, 0.94, 0, 0);
        // Only names ending in .bmp or .png move into the test folder. missing.png then points at
        // a file that is not there, while /dev/zero and "-" stay as given.
        for (QString& a : args) {
            if (a.endsWith(QLatin1String(".bmp")) || a.endsWith(QLatin1String(".png"))) {
                a = m_dir.filePath(a);
            }
        }
        const Result r = run(args);
        QCOMPARE(r.code, code);
        QVERIFY2(r.err.contains(stderrHas), qPrintable(r.err));
        // Standard output must be empty exactly when the run failed.
        QCOMPARE(r.out.isEmpty(), code != 0);
    }
};

QTEST_MAIN(TestCliMeasure)
#include "test_cli_measure.moc"
