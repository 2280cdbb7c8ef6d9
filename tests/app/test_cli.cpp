// The command line end to end: the real program run as a user scripts it.
#include "../document/cover_fixture.h"
#include "../platform/jpeg_fixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Runs the built program as a child process for each case and checks its exit code, standard
// output and standard error; no window is created in this process, hence QTEST_GUILESS_MAIN below.
class TestCli : public QObject {
    Q_OBJECT

    struct Result {
        int code;
        QByteArray out;
        QByteArray err;
    };

    // Also clears QT_QPA_PLATFORM, so no platform chosen in the test environment carries over to
    // the child. A run still going after 60 seconds is killed and reported as code -1.
    Result run(const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(PW_PROGRAM), args);
        if (!p.waitForFinished(60000)) {
            p.kill();
            return {-1, {}, {}};
        }
        return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
    }

private Q_SLOTS:
    // With no cover file given, the dump shows a new document's start values.
    void dumpOfStartValues() {
        const Result r = run({QStringLiteral("--dump")});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.err, QByteArray());
        QJsonParseError error;
        const QJsonObject o = QJsonDocument::fromJson(r.out, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(o.value(QStringLiteral("titleText")).toString(), QStringLiteral("My DiSc"));
        QCOMPARE(o.value(QStringLiteral("fileName")).toString(), QStringLiteral("noname"));
        QVERIFY(o.value(QStringLiteral("dataVersion")).isNull());
        // 16777215 is the largest colour value the program accepts, as the "colour too large" row
        // in exitCodes shows.
        QCOMPARE(o.value(QStringLiteral("backColor")).toInteger(), 16777215);
    }

    // --dump comes first on the command line, yet the dump must already show all three edits.
    void editsApplyBeforeOutputsWhateverTheOrder() {
        // The note argument holds a backslash followed by n, which the dump shows split into two
        // lines; the title checks that non-ASCII text survives both the arguments and the JSON
        // output.
        const Result r =
            run({QStringLiteral("--dump"), QStringLiteral("--set"), QStringLiteral("titleSize=35"),
                 QStringLiteral("--set"), QStringLiteral("note=one\\ntwo"), QStringLiteral("--set"),
                 QStringLiteral("titleText=Žluťoučký kůň")});
        QCOMPARE(r.code, 0);
        const QJsonObject o = QJsonDocument::fromJson(r.out).object();
        QCOMPARE(o.value(QStringLiteral("titleSize")).toInt(), 35);
        QCOMPARE(o.value(QStringLiteral("note")).toVariant().toStringList(), QStringList({"one", "two"}));
        QCOMPARE(o.value(QStringLiteral("titleText")).toString(), QStringLiteral("Žluťoučký kůň"));
    }

    // A disc image of three tracks; --read-cd acts before --print-tracks whatever the order.
    void readCdBeforePrintFlags() {
        QTemporaryDir dir;
        QFile cue(dir.filePath(QStringLiteral("disc.cue")));
        QVERIFY(cue.open(QIODevice::WriteOnly));
        // Track starts are minutes:seconds:frames at 75 frames per second: track 2 at 04:35:10,
        // track 3 at 10:00:00.
        cue.write("FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                  "  TRACK 02 AUDIO\n    INDEX 01 04:35:10\n  TRACK 03 AUDIO\n    INDEX 01 10:00:00\n");
        cue.close();
        QFile bin(dir.filePath(QStringLiteral("disc.bin")));
        // The bin is a run of 2352-byte audio sectors ending 7 seconds and 74 frames after track 3
        // starts: 10 × 4500 + 7 × 75 + 74 = 45599 sectors.
        QVERIFY(bin.open(QIODevice::WriteOnly) && bin.resize(qint64(2352) * (10 * 4500 + 7 * 75 + 74)));
        bin.close();
        // --print-tracks 2 comes before --read-cd but must apply to the tracks that --read-cd
        // creates.
        const Result r = run({QStringLiteral("--print-tracks"), QStringLiteral("2"), QStringLiteral("--dump"),
                              QStringLiteral("--read-cd"), cue.fileName()});
        QCOMPARE(r.code, 0);
        const QJsonArray tracks =
            QJsonDocument::fromJson(r.out).object().value(QStringLiteral("tracks")).toArray();
        QStringList got;
        for (const QJsonValue& t : tracks) {
            const QJsonObject o = t.toObject();
            got << o.value(QStringLiteral("title")).toString() + QLatin1Char(' ') +
                       o.value(QStringLiteral("length")).toString() +
                       (o.value(QStringLiteral("print")).toBool() ? QStringLiteral(" x") : QString());
        }
        // Lengths drop the frames: 04:35:10 gives 04:35, 10:00:00 − 04:35:10 = 05:24:65 gives
        // 05:24, and the last track's 7 s 74 frames give 00:07; only track 2 is marked.
        QCOMPARE(got, (QStringList{"Track 01 04:35", "Track 02 05:24 x", "Track 03 00:07"}));
    }

    // The designer without a display: one clear line and exit code 1, not an abort.
    void designerWithoutDisplay() {
        // No arguments starts the designer; with the display variables removed it must fail with a
        // single line on standard error.
        const Result r = run({});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY2(r.err.contains("no display"), r.err.constData());
    }

    void saveWarnsOfCharactersTheCodePageLacks() {
        QTemporaryDir dir;
        // Set in this process so the child inherits it through systemEnvironment in run; unset
        // right after so later cases don't see it.
        qputenv("PLATTERWISE_CODEPAGE", "1252");
        const Result r = run({QStringLiteral("--set"), QStringLiteral("titleText=Dvořák"), QStringLiteral("--save-as"),
                              dir.filePath(QStringLiteral("w.pwx"))});
        qunsetenv("PLATTERWISE_CODEPAGE");
        QCOMPARE(r.code, 0);
        // The save still succeeds, with one warning line naming the field and the character.
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY2(r.err.startsWith("Warning: titleText ") && r.err.contains("ř"), r.err.constData());
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("w.pwx"))));
    }

    // Rows give the arguments, the exit code and text that standard output and standard error must
    // contain; an empty string matches anything. In this table 2 marks arguments rejected before
    // anything runs, 1 a failure while acting on valid arguments.
    void exitCodes_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("stdoutHas");
        QTest::addColumn<QString>("stderrHas");
        QTest::newRow("version") << QStringList{"--version"} << 0 << "Platterwise 1."
                                 << "";
        QTest::newRow("help") << QStringList{"--help"} << 0 << "--dump"
                              << "";
        QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << ""
                                        << "bogus";
        QTest::newRow("missing value") << QStringList{"--dump", "--set"} << 2 << ""
                                       << "set";
        QTest::newRow("unknown field") << QStringList{"--set", "colour=1", "--dump"} << 2 << ""
                                       << "colour";
        QTest::newRow("bad value") << QStringList{"--set", "titleSize=7", "--dump"} << 1 << ""
                                   << "Invalid value \"7\" for titleSize";
        QTest::newRow("compressed alone") << QStringList{"--compressed", "--dump"} << 2 << ""
                                          << "--save-as";
        QTest::newRow("two files") << QStringList{"a.pwx", "b.pwx", "--dump"} << 2 << ""
                                   << "one cover file";
        QTest::newRow("missing file") << QStringList{"/nonexistent/x.pwx", "--dump"} << 1 << ""
                                      << "Cannot open file \"/nonexistent/x.pwx\". No such file or directory";
        // The # form takes exactly six hex digits, so a prefix, a sign or a blank is rejected as
        // malformed.
        QTest::newRow("colour with 0x") << QStringList{"--set", "backColor=#0x12AB", "--dump"} << 2 << ""
                                        << "#RRGGBB";
        QTest::newRow("colour with sign") << QStringList{"--set", "backColor=#+12345", "--dump"} << 2 << ""
                                          << "#RRGGBB";
        QTest::newRow("colour with blank") << QStringList{"--set", "backColor=# 12345", "--dump"} << 2 << ""
                                           << "#RRGGBB";
        QTest::newRow("decimal colour with sign")
            << QStringList{"--set", "backColor=+255", "--dump"} << 2 << ""
            << "#RRGGBB";
        // One past the largest value passes the format check but fails the range check, hence code
        // 1 rather than 2.
        QTest::newRow("colour too large") << QStringList{"--set", "backColor=16777216", "--dump"} << 1 << ""
                                          << "from 0 to 16777215";
        // Mixed case is accepted, and the stored value puts the last pair lowest: #12aB5f becomes
        // 0x5FAB12 = 6269714.
        QTest::newRow("six hex digits")
            << QStringList{"--set", "backColor=#12aB5f", "--dump"} << 0 << "\"backColor\": 6269714"
            << "";
        QTest::newRow("zoom alone") << QStringList{"--zoom", "50", "--dump"} << 2 << ""
                                    << "--export-png";
        QTest::newRow("view alone") << QStringList{"--view", "inlay", "--dump"} << 2 << ""
                                    << "--export-png";
        QTest::newRow("missing disc image")
            << QStringList{"--read-cd", "/nonexistent/x.cue", "--dump"} << 1 << ""
            << "The disc image \"/nonexistent/x.cue\" does not exist.";
        // A path that exists but is neither a disc image nor a CD drive is named in the error.
        QTest::newRow("no CD drive") << QStringList{"--read-cd", "/dev/null", "--dump"} << 1 << ""
                                     << "/dev/null";
        QTest::newRow("two discs") << QStringList{"--read-cd", "a.cue", "--read-cd", "b.cue", "--dump"} << 2
                                   << ""
                                   << "--read-cd";
    }
    void exitCodes() {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, stdoutHas);
        QFETCH(QString, stderrHas);
        const Result r = run(args);
        QCOMPARE(r.code, code);
        QVERIFY2(QString::fromUtf8(r.out).contains(stdoutHas), r.out.constData());
        QVERIFY2(QString::fromUtf8(r.err).contains(stderrHas), r.err.constData());
        if (code != 0) {
            QVERIFY(r.out.isEmpty()); // a failed run prints no half dump
        }
    }

    // Pictures: %1 in an argument stands for a folder holding photo.jpg (48 × 32), tiny.bmp (2 × 2) and
    // broken.jpg (not a JPEG). The dump's "pictures" show what each side holds afterwards.
    void pictures_data() {
        // The folder behind %1 is created anew for each case in pictures().
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("pictures"); // front/back/inlay as WxH or -, when the run succeeds
        QTest::addColumn<QString>("stderrHas");
        QTest::newRow("two sides") << QStringList{"--dump", "--picture", "front=%1/photo.jpg", "--picture",
                                                  "inlay=%1/tiny.bmp"}
                                   << 0 << "48x32 - 2x2"
                                   << "";
        QTest::newRow("the last one wins")
            << QStringList{"--picture", "back=%1/tiny.bmp", "--picture", "back=%1/photo.jpg", "--dump"} << 0
            << "- 48x32 -"
            << "";
        QTest::newRow("cleared after loading")
            << QStringList{"--picture", "back=%1/photo.jpg", "--clear-picture", "back", "--dump"} << 0
            << "- - -"
            << "";
        // A file named .jpg that is not a JPEG must fail with the program's own JPEG error text.
        QTest::newRow("not a JPEG") << QStringList{"--picture", "front=%1/broken.jpg", "--dump"} << 1 << ""
                                    << "Nedostatek paměti pro JPG soubor.\n\rZkuste obrázek zmenšit";
        QTest::newRow("missing file") << QStringList{"--picture", "front=%1/none.jpg", "--dump"} << 1 << ""
                                      << "Cannot open file";
        QTest::newRow("unknown side") << QStringList{"--picture", "spine=%1/photo.jpg", "--dump"} << 2 << ""
                                      << "front, back or inlay";
        QTest::newRow("no image") << QStringList{"--picture", "front", "--dump"} << 2 << ""
                                  << "SIDE=IMAGE";
        QTest::newRow("clear an unknown side")
            << QStringList{"--clear-picture", "middle", "--dump"} << 2 << ""
            << "front, back or inlay";
    }
    void pictures() {
        QTemporaryDir dir;
        QVERIFY(jpeg_fixture::writeFile(dir.filePath("photo.jpg"),
                                        jpeg_fixture::encode(jpeg_fixture::quarters(48, 32))));
        QVERIFY(jpeg_fixture::writeFile(dir.filePath("tiny.bmp"), fixture::bmp24()));
        QVERIFY(jpeg_fixture::writeFile(dir.filePath("broken.jpg"), "BM not a JPEG"));
        QFETCH(QStringList, args);
        // %1 becomes the temporary folder's path before the run.
        args.replaceInStrings(QStringLiteral("%1"), dir.path());
        QFETCH(int, code);
        const Result r = run(args);
        QCOMPARE(r.code, code);
        QFETCH(QString, stderrHas);
        QVERIFY2(QString::fromUtf8(r.err).contains(stderrHas), r.err.constData());
        // A failed run must leave standard output empty and has no pictures to check.
        if (code != 0) {
            QVERIFY(r.out.isEmpty());
            return;
        }
        const QJsonObject pics = QJsonDocument::fromJson(r.out).object().value("pictures").toObject();
        QStringList shown;
        for (const char* side : {"front", "back", "inlay"}) {
            const QJsonObject p = pics.value(QLatin1String(side)).toObject();
            // Each side shows as WxH, or "-" when the dump has no entry for it.
            shown << (p.isEmpty() ? QStringLiteral("-")
                                  : QStringLiteral("%1x%2")
                                        .arg(p.value("width").toInt())
                                        .arg(p.value("height").toInt()));
            if (!p.isEmpty()) {
                // The dump records each picture's source as an absolute path.
                QVERIFY(QFileInfo(p.value("source").toString()).isAbsolute());
            }
        }
        // QTEST compares against the "pictures" column of the current row.
        QTEST(shown.join(QLatin1Char(' ')), "pictures");
    }
};

// Only child processes are started, so no QApplication is created.
QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
