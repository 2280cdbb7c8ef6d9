// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// The disc label from the command line: its fields set, dumped, saved and read back, its picture, its
// sheets and its view. The real program, run as a user runs it.
#include "tests/cli/program_result.h"
#include "tests/platform/jpeg_fixture.h"

#include <QDir>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using pw::test::Result;
using pw::test::finishedRun;

// Runs the program with these arguments as a child process, without the DISPLAY, WAYLAND_DISPLAY
// and QT_QPA_PLATFORM variables. An empty workDir leaves the working directory as QProcess's
// default.
Result run(const QStringList& args, const QByteArray& input = {}, const QString& workDir = {}) {
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        e.remove(QLatin1String(name));
    }
    p.setProcessEnvironment(e);
    if (!workDir.isEmpty()) {
        p.setWorkingDirectory(workDir);
    }
    p.start(QStringLiteral(PW_PROGRAM), args);
    // The input is written and the write channel closed even when the input is empty, so a run
    // given "-" sees end of input instead of waiting for more.
    p.write(input);
    p.closeWriteChannel();
    return finishedRun(p);
}

// Parses the whole of standard output as one JSON document. Output that is not a single object,
// such as the one line per row of --merge, gives an empty object, which is why mergeColumns splits
// the lines first.
QJsonObject dumpOf(const Result& r) {
    return QJsonDocument::fromJson(r.out).object();
}

// Extra options go before the file name. Waits at most 30 seconds and returns only standard
// output, so a missing pdfinfo or unreadable file gives an empty string.
QString pdfInfo(const QString& pdf, const QStringList& extra = {}) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), extra + QStringList{pdf});
    info.waitForFinished(30000);
    return QString::fromUtf8(info.readAllStandardOutput());
}

// The count comes from a line such as "\nPages:          2\n", which gives 2. With no match the
// result is 0, and any page check then fails.
int pdfPages(const QString& pdf) {
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("\\nPages: +(\\d+)\\n")).match(pdfInfo(pdf));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

// The size of one page, in points.
QString pageSize(const QString& pdf, int page) {
    // -f n -l n makes pdfinfo print a size line for that page only. From "Page    2 size: 612 x
    // 792 pts (letter)" the capture is "612 x 792". With no match the result is empty.
    const QString n = QString::number(page);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Page +\\d+ size: +([\\d.]+ x [\\d.]+) pts"))
            .match(pdfInfo(pdf, {QStringLiteral("-f"), n, QStringLiteral("-l"), n}));
    return m.hasMatch() ? m.captured(1) : QString();
}

} // namespace

// Each test runs the built program as the user would. m_dir lasts the whole case and holds
// photo.jpg and the files the tests write into it.
class TestCliDiscLabel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Writes the JPEG that fieldsAndPictureRoundTrip, startValuesAndJson and mergeColumns give as
    // the disc picture.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QVERIFY(jpeg_fixture::writeFile(m_dir.filePath(QStringLiteral("photo.jpg")),
                                        jpeg_fixture::encode(jpeg_fixture::quarters(64, 32))));
    }

    // Every field of the label by --set and its picture by --picture and --fit: dumped, saved, and the
    // same after loading the saved file.
    void fieldsAndPictureRoundTrip() {
        const QString cover = m_dir.filePath(QStringLiteral("label.pwx"));
        // --save-as and --dump in the same run, so the dump shows the state that was saved.
        const Result set = run({"--set", "discOuter=118", "--set", "discInner=22", "--set",
                                "discColor=#ff0000", "--set", "discData=false", "--set", "discPrint=true",
                                "--picture", "disc=" + m_dir.filePath(QStringLiteral("photo.jpg")), "--fit",
                                "disc=fill", "--save-as", cover, "--dump"});
        QVERIFY2(set.code == 0, set.err.constData());
        const QJsonObject d = dumpOf(set);
        QCOMPARE(d.value(QStringLiteral("discOuter")).toInt(), 118);
        QCOMPARE(d.value(QStringLiteral("discInner")).toInt(), 22);
        // "#ff0000" comes back as 0x0000FF, that is 255: the dump's number keeps red in its lowest
        // byte.
        QCOMPARE(d.value(QStringLiteral("discColor")).toInt(), 0x0000FF);
        QCOMPARE(d.value(QStringLiteral("discData")).toBool(), false);
        QCOMPARE(d.value(QStringLiteral("discPrint")).toBool(), true);
        const QJsonObject picture =
            d.value(QStringLiteral("pictures")).toObject().value(QStringLiteral("disc")).toObject();
        QCOMPARE(picture.value(QStringLiteral("width")).toInt(), 32); // filled to the ring's square
        QCOMPARE(picture.value(QStringLiteral("height")).toInt(), 32);

        const Result loaded = run({cover, "--dump"});
        QVERIFY2(loaded.code == 0, loaded.err.constData());
        // Loading the saved file must print nothing at all on standard error, not even a warning.
        QCOMPARE(loaded.err, QByteArray());
        const QJsonObject back = dumpOf(loaded);
        // QJsonValue comparison checks types too, so a boolean that came back as 0 or 1 would
        // fail.
        for (const char* key : {"discOuter", "discInner", "discColor", "discData", "discPrint"}) {
            QCOMPARE(back.value(QLatin1String(key)), d.value(QLatin1String(key)));
        }
        QCOMPARE(back.value(QStringLiteral("pictures"))
                     .toObject()
                     .value(QStringLiteral("disc"))
                     .toObject()
                     .value(QStringLiteral("source"))
                     .toString(),
                 QStringLiteral("x"));

        // This check passes only if the dump writes disc as JSON null. A key left out would give
        // an undefined value, for which isNull() is false.
        const Result cleared = run({cover, "--clear-picture", "disc", "--dump"});
        QVERIFY(dumpOf(cleared)
                    .value(QStringLiteral("pictures"))
                    .toObject()
                    .value(QStringLiteral("disc"))
                    .isNull());
    }

    // A new cover shows the label's start values, and --apply-json takes the label's keys.
    void startValuesAndJson() {
        // No cover file and no options, so the dump shows the start values.
        const QJsonObject fresh = dumpOf(run({"--dump"}));
        QCOMPARE(fresh.value(QStringLiteral("discOuter")).toInt(), 117);
        QCOMPARE(fresh.value(QStringLiteral("discInner")).toInt(), 41);
        QCOMPARE(fresh.value(QStringLiteral("discColor")).toInt(), 0xFFFFFF);
        QCOMPARE(fresh.value(QStringLiteral("discData")).toBool(), true);
        QCOMPARE(fresh.value(QStringLiteral("discPrint")).toBool(), false);
        // The disc key is present even though no picture was given.
        QVERIFY(fresh.value(QStringLiteral("pictures")).toObject().contains(QStringLiteral("disc")));

        // "-" reads the JSON from standard input, which run() writes and then closes. The path is
        // put into the JSON text as it stands.
        const Result applied =
            run({"--apply-json", "-", "--dump"},
                "{\"discOuter\": 100, \"discInner\": 46, \"pictures\": {\"disc\": {\"path\": \"" +
                    QFile::encodeName(m_dir.filePath(QStringLiteral("photo.jpg"))) + "\"}}}");
        QVERIFY2(applied.code == 0, applied.err.constData());
        QCOMPARE(dumpOf(applied).value(QStringLiteral("discOuter")).toInt(), 100);
        QCOMPARE(dumpOf(applied).value(QStringLiteral("discInner")).toInt(), 46);
    }

    // Each row gives the arguments, the standard input, the exit code and the start of the message
    // after the program's prefix. Refused values end with 1 and usage errors with 2.
    void valuesOutOfRangeAreRefused_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("outer too large")
            << QStringList{"--set", "discOuter=121", "--dump"} << QByteArray() << 1
            << "Invalid value \"121\" for discOuter: expected a whole number from 100 to 120.";
        QTest::newRow("hole too small") << QStringList{"--set", "discInner=14", "--dump"} << QByteArray() << 1
                                        << "Invalid value \"14\" for discInner";
        QTest::newRow("json outer") << QStringList{"--apply-json", "-", "--dump"}
                                    << QByteArray("{\"discOuter\": 99}") << 1
                                    << "The JSON key \"discOuter\" holds 99";
        QTest::newRow("unknown sheet") << QStringList{"--export-pdf", "x.pdf", "--disc-sheet", "three"}
                                       << QByteArray() << 2 << "--disc-sheet takes two, tray";
        QTest::newRow("sheet without output")
            << QStringList{"--dump", "--disc-sheet", "tray"} << QByteArray() << 2 << "--disc-sheet";
        QTest::newRow("unknown side") << QStringList{"--clear-picture", "label"} << QByteArray() << 2
                                      << "--clear-picture needs front, back, inlay or disc";
    }
    void valuesOutOfRangeAreRefused() {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, input);
        QFETCH(int, code);
        QFETCH(QString, message);
        // A fresh folder for each row lets the last check prove that a refused run writes no file,
        // such as x.pdf in the "unknown sheet" row.
        QTemporaryDir work;
        const Result r = run(args, input, work.path());
        QCOMPARE(r.code, code);
        // The message must follow the prefix directly, so it has to be the first thing said.
        QVERIFY2(r.err.startsWith("platterwise: " + message.toUtf8()), r.err.constData());
        QCOMPARE(r.out, QByteArray());
        QCOMPARE(QDir(work.path()).entryList(QDir::Files).size(), 0);
    }

    // The label sheet follows the cover sheets with discPrint on: two labels on the run's paper, or
    // the tray's 120 mm page.
    void labelSheetFollowsTheCovers_data() {
        // The last page is also the page numbered by the count, so pageSize(pdf, pages) reads the
        // label sheet.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("lastPage");
        QTest::newRow("off") << QStringList{} << 1 << "595 x 842";
        QTest::newRow("two on A4") << QStringList{"--set", "discPrint=1"} << 2 << "595 x 842";
        QTest::newRow("two on Letter")
            << QStringList{"--set", "discPrint=1", "--paper", "letter"} << 2 << "612 x 792";
        // 120 mm is 120 / 25.4 × 72 ≈ 340.2 points, shown as 340 x 340.
        QTest::newRow("tray") << QStringList{"--set", "discPrint=1", "--disc-sheet", "tray"} << 2
                              << "340 x 340";
        // The inlay adds a sheet, so the label sheet is third.
        QTest::newRow("with the inlay")
            << QStringList{"--set", "discPrint=1", "--set", "inlayPrint=1"} << 3 << "595 x 842";
    }
    void labelSheetFollowsTheCovers() {
        QFETCH(QStringList, args);
        QFETCH(int, pages);
        QFETCH(QString, lastPage);
        const QString pdf = m_dir.filePath(QStringLiteral("sheets.pdf"));
        // Every row writes over the same sheets.pdf.
        const Result r = run(args + QStringList{"--export-pdf", pdf});
        QVERIFY2(r.code == 0, r.err.constData());
        QCOMPARE(pdfPages(pdf), pages);
        QCOMPARE(pageSize(pdf, pages), lastPage);
    }

    // The "disc" view: the label on its 120 mm page, the picture inside the ring, white outside it.
    void discView() {
        // Given without an extension; the program writes prefix + ".png", which is read below.
        const QString prefix = m_dir.filePath(QStringLiteral("view"));
        const Result r = run({"--set", "discColor=#000000", "--set", "discData=0", "--export-png", prefix,
                              "--view", "disc", "--zoom", "100"});
        QVERIFY2(r.code == 0, r.err.constData());
        const QImage png(prefix + QStringLiteral(".png"));
        // 454 is 120 mm at 96 pixels per inch, 453.5 rounded.
        QCOMPARE(png.size(), QSize(454, 454));
        // At that scale the start diameters, 117 and 41 mm, give radii of about 221 and 77 pixels,
        // so 100 pixels above the centre falls on the ring.
        QCOMPARE(QColor(png.pixel(227, 227 - 100)), QColor(Qt::black)); // on the ring
        QCOMPARE(QColor(png.pixel(227, 227)), QColor(Qt::white));       // the hole
        // A corner lies outside the 117 mm circle.
        QCOMPARE(QColor(png.pixel(3, 3)), QColor(Qt::white));           // outside
    }

    // --merge takes the label's fields and its picture as columns.
    void mergeColumns() {
        // Its own folder, so the relative names d.csv and p.jpg resolve against the working
        // directory that run() sets.
        QTemporaryDir work;
        QVERIFY(
            QFile::copy(m_dir.filePath(QStringLiteral("photo.jpg")), work.filePath(QStringLiteral("p.jpg"))));
        QFile csv(work.filePath(QStringLiteral("d.csv")));
        QVERIFY(csv.open(QIODevice::WriteOnly));
        // Row B leaves picture.disc empty, and its dump shows no disc picture.
        csv.write("titleText,discOuter,picture.disc\nA,110,p.jpg\nB,120,\n");
        csv.close();
        const Result r = run({"--merge", "d.csv", "--dump"}, {}, work.path());
        QVERIFY2(r.code == 0, r.err.constData());
        // One JSON object per row, one per line. Trimming drops the last newline, so the split
        // gives exactly two rows.
        const QList<QByteArray> dumps = r.out.trimmed().split('\n');
        QCOMPARE(dumps.size(), 2);
        const QJsonObject a = QJsonDocument::fromJson(dumps[0]).object();
        const QJsonObject b = QJsonDocument::fromJson(dumps[1]).object();
        QCOMPARE(a.value(QStringLiteral("discOuter")).toInt(), 110);
        QCOMPARE(b.value(QStringLiteral("discOuter")).toInt(), 120);
        QVERIFY(a.value(QStringLiteral("pictures")).toObject().value(QStringLiteral("disc")).isObject());
        QVERIFY(b.value(QStringLiteral("pictures")).toObject().value(QStringLiteral("disc")).isNull());
    }

private:
    // Made when the test object is built, and removed with everything in it when the object is
    // destroyed.
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestCliDiscLabel)
#include "test_cli_disc_label.moc"
