// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// The command line as scripts use it: track lists, the JSON dump read back, pipes, many covers from a
// CSV file in one run, and a Unix tool's manners. The real program, run as a user runs it.
#include "tests/cli/program_result.h"
#include "tests/platform/jpeg_fixture.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using pw::test::Result;
using pw::test::finishedRun;

// The program with `input` on standard input; DISPLAY and friends as `env` says (removed otherwise).
Result run(const QStringList& args, const QByteArray& input = {}, const QStringList& env = {},
           const QString& workDir = {}) {
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    // The three variables are removed from the inherited environment first, so a run sees a
    // display only when a test passes one back through env, as staleDisplay does.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        e.remove(QLatin1String(name));
    }
    // Each pair is split at its first '=': "A=b=c" sets A to "b=c", and a pair with no '=' sets
    // its name to an empty value.
    for (const QString& pair : env) {
        e.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    }
    p.setProcessEnvironment(e);
    if (!workDir.isEmpty()) {
        p.setWorkingDirectory(workDir);
    }
    // The program is started directly with an argument list, not through a shell, so each argument
    // reaches it unchanged.
    p.start(QStringLiteral(PW_PROGRAM), args);
    // The input is written whole and the write channel closed at once, so a program reading
    // standard input sees its end instead of waiting for more; an empty input gives an empty
    // standard input.
    p.write(input);
    p.closeWriteChannel();
    return finishedRun(p);
}

// A shell pipeline; %P stands for the program.
Result shell(const QString& line, const QString& workDir) {
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.remove(QStringLiteral("DISPLAY"));
    e.remove(QStringLiteral("QT_QPA_PLATFORM"));
    p.setProcessEnvironment(e);
    p.setWorkingDirectory(workDir);
    QString command = line;
    // %P becomes the program's path in single quotes, so a path with spaces stays one word for
    // bash.
    command.replace(QStringLiteral("%P"), QStringLiteral("'" PW_PROGRAM "'"));
    // With pipefail the pipeline's exit code is that of the last stage to fail rather than only
    // pdfinfo's, so a failing program in the middle of the pipe fails the check.
    p.start(QStringLiteral("/bin/bash"), {QStringLiteral("-o"), QStringLiteral("pipefail"), QStringLiteral("-c"), command});
    // A pipeline still running after 120 seconds is killed and reaped, and a default Result is
    // returned in place of its output.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

// A failed open or short write is recorded against the running test; QVERIFY and QCOMPARE then
// return from this helper only, and the caller goes on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    // A file that cannot be opened reads as empty bytes, so a missing file compares equal to an
    // empty one.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Turns a --dump document into one string a track, title and length joined by '|' with "|x" added
// when print is true: {"title":"Intro","length":"03:25","print":true} gives "Intro|03:25|x". Text
// that is no JSON object yields an empty list, and a missing key an empty part.
QStringList trackSummary(const QByteArray& dump) {
    QStringList s;
    for (const QJsonValue& v : QJsonDocument::fromJson(dump).object().value(QStringLiteral("tracks")).toArray()) {
        const QJsonObject t = v.toObject();
        s << t.value(QStringLiteral("title")).toString() + QLatin1Char('|') + t.value(QStringLiteral("length")).toString() +
                 (t.value(QStringLiteral("print")).toBool() ? QStringLiteral("|x") : QString());
    }
    return s;
}

// Counts a PDF's pages by feeding it to pdfinfo on standard input and reading its "Pages:" line; 0
// when no such line is read, as when pdfinfo cannot run.
int pdfPages(const QByteArray& pdf) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {QStringLiteral("-")});
    info.write(pdf);
    info.closeWriteChannel();
    info.waitForFinished(30000);
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("\\nPages: +(\\d+)\\n")).match(QString::fromUtf8(info.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace

// Each test starts the built program through run or shell and judges it only by exit code,
// standard output, standard error and the files left behind.
class TestCliScripting : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // photo.jpg is written once here from the fixture's 48 by 32 picture;
        // dumpReadBackIsTheSame and mergeMakesEveryGoodRow use it.
        QVERIFY(jpeg_fixture::writeFile(m_dir.filePath(QStringLiteral("photo.jpg")),
                                        jpeg_fixture::encode(jpeg_fixture::quarters(48, 32))));
    }

    // --tracks replaces the list (every track printed), --track sets or appends one, --print-tracks
    // then chooses among them.
    void trackLists_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("tracks"); // or, when the run fails, the standard error's line
        // The file mixes a byte order mark, a tab, CRLF and LF endings, a length in parentheses
        // after the title and a line with no length. Expected: the mark is not part of "Intro",
        // 1:02:03 becomes 62:03 (one hour as 60 minutes plus 2), and a missing length reads as
        // 00:00.
        const QByteArray file = "\xEF\xBB\xBFIntro\t3:25\r\nSong (live) (1:02:03)\nOutro\n";
        QTest::newRow("file forms") << QStringList{"--tracks", "-"} << file << 0
                                    << QStringList{"Intro|03:25|x", "Song (live)|62:03|x", "Outro|00:00|x"};
        // Although --track 4 and --print-tracks come before --tracks, the expected list shows the
        // file read first: track 4 is appended because the file gave 3, track 2 takes the new
        // title but keeps 62:03, "405" reads as 4:05, and only tracks 1 and 4 stay printed.
        QTest::newRow("one set, one appended, flags chosen after")
            << QStringList{"--track", "4=Encore|405", "--print-tracks", "1,4", "--tracks", "-", "--track", "2=Song"}
            << file << 0 << QStringList{"Intro|03:25|x", "Song|62:03", "Outro|00:00", "Encore|04:05|x"};
        QTest::newRow("bad length names the line") << QStringList{"--tracks", "-"} << QByteArray("A\t1:00\nB\t12:345\n") << 1
                                                   << QStringList{"platterwise: Line 2 of the track list: \"12:345\" is not a track length (m:ss)."};
        // An empty list accepts only number 1, the number a new track gets.
        QTest::newRow("beyond the end") << QStringList{"--track", "2=B"} << QByteArray() << 1
                                        << QStringList{"platterwise: There is no track 2 to set: the list has 0 tracks, and a new one is number 1."};
        // Exit codes split two ways in these rows: 2 for an option whose form is wrong, 1 for
        // content that cannot be used.
        QTest::newRow("malformed --track") << QStringList{"--track", "x=B"} << QByteArray() << 2
                                           << QStringList{"platterwise: --track needs N=TITLE or N=TITLE|LENGTH with N from 1, got \"x=B\"."};
    }
    void trackLists() {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, input);
        QFETCH(int, code);
        QFETCH(QStringList, tracks);
        // args is this row's own copy, so appending --dump changes no other row.
        const Result r = run(args << QStringLiteral("--dump"), input);
        QCOMPARE(r.code, code);
        if (code == 0) {
            QCOMPARE(trackSummary(r.out), tracks);
        } else {
            // Only the first line of standard error is compared, and standard output must stay
            // empty: a failed run prints no partial dump.
            QCOMPARE(QString::fromUtf8(r.err).split(QLatin1Char('\n')).front(), tracks.front());
            QCOMPARE(r.out, QByteArray());
        }
    }

    // --dump | --apply-json - gives the same JSON again, pictures and tracks included.
    void dumpReadBackIsTheSame() {
        // The values need escaping in JSON (non-ASCII letters and a double quote in the title, a
        // backslash and n in the note), and a colour, a picture and a track are added so every
        // part of the dump is read back.
        const Result first = run({QStringLiteral("--set"), QStringLiteral("titleText=Kůň \"x\""), QStringLiteral("--set"),
                                  QStringLiteral("note=a\\nb"), QStringLiteral("--set"), QStringLiteral("backColor=#102030"),
                                  QStringLiteral("--picture"), QStringLiteral("inlay=") + m_dir.filePath(QStringLiteral("photo.jpg")),
                                  QStringLiteral("--track"), QStringLiteral("1=One|3:00"), QStringLiteral("--dump")});
        QCOMPARE(first.code, 0);
        // The second run starts from no cover file and gets only the first run's dump on standard
        // input; equal bytes mean the round trip loses or changes nothing.
        const Result second = run({QStringLiteral("--apply-json"), QStringLiteral("-"), QStringLiteral("--dump")}, first.out);
        QVERIFY2(second.code == 0, second.err.constData());
        QCOMPARE(second.out, first.out);
    }

    // A wrong value is named by its key, and nothing is written: the cover file stays as it was.
    void jsonErrorNamesItsKeyAndChangesNothing() {
        const QString cover = m_dir.filePath(QStringLiteral("keep.pwx"));
        // A cover with a known title is saved first; its bytes are the reference that must survive
        // the failed run.
        QCOMPARE(run({QStringLiteral("--set"), QStringLiteral("titleText=Kept"), QStringLiteral("--save-as"), cover}).code, 0);
        const QByteArray before = readFile(cover);
        const QString json = m_dir.filePath(QStringLiteral("bad.json"));
        // titleText is valid, but print holds a string; the unchanged file shows that one bad key
        // stops the whole apply, the valid title included.
        writeFile(json, "{\"titleText\": \"Changed\", \"tracks\": [{\"title\": \"A\", \"print\": \"yes\"}]}");
        const Result r = run({cover, QStringLiteral("--apply-json"), json, QStringLiteral("--save-as"), cover});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err, QByteArray("platterwise: The JSON key \"tracks[0].print\": expected true or false.\n"));
        QCOMPARE(readFile(cover), before);
    }

    // One run makes a cover per row: quoted commas and line breaks, a byte order mark, a row whose
    // picture is missing (reported; the others are made), names made safe for the file system.
    void mergeMakesEveryGoodRow() {
        QTemporaryDir work;
        const QString data = work.filePath(QStringLiteral("data"));
        QVERIFY(QDir().mkpath(data));
        QVERIFY(QFile::copy(m_dir.filePath(QStringLiteral("photo.jpg")), data + QStringLiteral("/photo.jpg")));
        writeFile(data + QStringLiteral("/t.txt"), "One\t1:00\nTwo\t2:00\n");
        writeFile(data + QStringLiteral("/discs.csv"),
                  "\xEF\xBB\xBFtitleText,subtitleText,picture.front,tracks,inlayPrint,id\r\n"
                  "\"AC/DC: Live?\",\"Hello, world\",photo.jpg,t.txt,1,a\r\n"
                  "Second,\"Two\r\nlines\",,,0,b\r\n"
                  "Third,x,missing.jpg,,0,c\r\n"
                  "Fourth,,photo.jpg,,0,d\r\n");
        const Result r = run({QStringLiteral("--set"), QStringLiteral("subtitleText=Template"), QStringLiteral("--merge"),
                              QStringLiteral("data/discs.csv"), QStringLiteral("--export-pdf"), QStringLiteral("out/{row}-{titleText}.pdf"),
                              QStringLiteral("--save-as"), QStringLiteral("out/{id}.pwx"), QStringLiteral("--dump")},
                             {}, {}, work.path());
        // One failed row makes the run exit 1 while the other three covers are still written.
        QCOMPARE(r.code, 1);
        // The picture's relative name is resolved against the CSV file's folder, data, not the
        // working directory, as the path in the message shows; rows count from 1 without the
        // header.
        QCOMPARE(
            r.err,
            QByteArray("platterwise: warning: the CSV column \"id\" is no document field; it is used only "
                       "in output names.\nplatterwise: row 3: picture.front: Cannot open file \"") +
                QFile::encodeName(data) +
                "/missing.jpg\". No such file or directory\nplatterwise: 4 covers, 1 failed\n");
        // Hidden files are listed too, so an output name turned into a dot file would still show
        // up.
        QStringList made = QDir(work.filePath(QStringLiteral("out"))).entryList(QDir::Files | QDir::Hidden);
        made.sort();
        // In "AC/DC: Live?" the slash, colon and question mark each become an underscore while the
        // space stays; row 3 leaves neither a PDF nor c.pwx.
        QCOMPARE(made, (QStringList{"1-AC_DC_ Live_.pdf", "2-Second.pdf", "4-Fourth.pdf", "a.pwx", "b.pwx", "d.pwx"}));
        // Row 1 sets inlayPrint to 1 and row 2 to 0; the expected counts pair these with two pages
        // and one.
        QCOMPARE(pdfPages(readFile(work.filePath(QStringLiteral("out/1-AC_DC_ Live_.pdf")))), 2);
        QCOMPARE(pdfPages(readFile(work.filePath(QStringLiteral("out/2-Second.pdf")))), 1);
        // The dumps come in row order, one a line, each from the template and its row.
        const QList<QByteArray> dumps = r.out.trimmed().split('\n');
        // Three dumps, since the failed row writes none.
        QCOMPARE(dumps.size(), 3);
        QStringList seen;
        for (const QByteArray& d : dumps) {
            const QJsonObject o = QJsonDocument::fromJson(d).object();
            seen << o.value(QStringLiteral("titleText")).toString() + QLatin1Char('/') + o.value(QStringLiteral("subtitleText")).toString() +
                        QLatin1Char('/') + QString::number(o.value(QStringLiteral("tracks")).toArray().size());
        }
        // Row 1 takes two tracks from t.txt; row 2 keeps the CRLF inside its quoted cell; row 4's
        // empty subtitle cell leaves the template's "Template".
        QCOMPARE(seen, (QStringList{"AC/DC: Live?/Hello, world/2", "Second/Two\r\nlines/0", "Fourth/Template/0"}));
    }

    void mergeUsageErrors_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        // {row} is the one placeholder allowed besides the CSV's columns.
        QTest::newRow("unknown column in a name") << QStringList{"--export-pdf", "{artist}.pdf"}
                                                  << "--export-pdf names {artist}, which is no column of the CSV file (nor {row}).";
        QTest::newRow("one name for every row") << QStringList{"--export-pdf", "same.pdf"}
                                                << "Rows 1 and 2 would both write";
        QTest::newRow("standard output") << QStringList{"--export-pdf", "-"}
                                         << "With --merge every cover is written to a file of its own; --export-pdf - cannot be used.";
    }
    void mergeUsageErrors() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QTemporaryDir work;
        // Two rows, A and B, under one titleText column, so a fixed output name collides between
        // rows 1 and 2.
        writeFile(work.filePath(QStringLiteral("d.csv")), "titleText\nA\nB\n");
        const Result r = run(QStringList{QStringLiteral("--merge"), QStringLiteral("d.csv")} + args, {}, {}, work.path());
        QCOMPARE(r.code, 2);
        // Only the start is compared, as the collision message goes on past the prefix given.
        QVERIFY2(r.err.startsWith("platterwise: " + message.toUtf8()), r.err.constData());
        // Only d.csv remains: names are checked before any row is written.
        QCOMPARE(QDir(work.path()).entryList(QDir::Files).size(), 1);
    }

    // cat a.pwx | platterwise - --export-pdf - | pdfinfo -, and the other outputs to standard output.
    void pipesBothWays() {
        const QString cover = m_dir.filePath(QStringLiteral("piped.pwx"));
        // The cover sets inlayPrint so later checks can find it: two pages from pdfinfo and true
        // in the dump.
        QCOMPARE(run({QStringLiteral("--set"), QStringLiteral("inlayPrint=1"), QStringLiteral("--save-as"), cover}).code, 0);
        const Result pdf = shell(QStringLiteral("cat piped.pwx | %P - --export-pdf - | pdfinfo -"), m_dir.path());
        QVERIFY2(pdf.code == 0, pdf.err.constData());
        // pdfinfo pads its labels, so the spaces after "Pages:" are part of the match.
        QVERIFY2(pdf.out.contains("Pages:           2"), pdf.out.constData());

        // A cover read from standard input and saved to standard output comes back byte for byte.
        const Result saved = run({QStringLiteral("-"), QStringLiteral("--save-as"), QStringLiteral("-")}, readFile(cover));
        QCOMPARE(saved.code, 0);
        QCOMPARE(saved.out, readFile(cover));
        // With no input file the PNG shows a new document; the width only shows that real PNG data
        // came out.
        const Result png = run({QStringLiteral("--export-png"), QStringLiteral("-")});
        QCOMPARE(png.code, 0);
        QVERIFY(QImage::fromData(png.out, "PNG").width() > 100);
        const Result dumped = run({QStringLiteral("-"), QStringLiteral("--dump")}, readFile(cover));
        QCOMPARE(QJsonDocument::fromJson(dumped.out).object().value(QStringLiteral("inlayPrint")).toBool(), true);
    }

    void standardStreamsUsageErrors_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        // Every option that would write to standard output is named in the message.
        QTest::newRow("two writers") << QStringList{"--dump", "--export-pdf", "-"}
                                     << "Only one output can go to standard output, but --dump, --export-pdf - all write there.";
        // The positional "-" is called FILE in the message.
        QTest::newRow("two readers") << QStringList{"-", "--tracks", "-", "--dump"}
                                     << "Standard input can be read once, but FILE, --tracks all read it.";
    }
    void standardStreamsUsageErrors() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const Result r = run(args);
        QCOMPARE(r.code, 2);
        // The whole standard error is fixed, the message and then a line pointing to --help, with
        // nothing on standard output.
        QCOMPARE(QString::fromUtf8(r.err), QStringLiteral("platterwise: ") + message +
                                               QStringLiteral("\nplatterwise: Try 'platterwise --help'.\n"));
        QCOMPARE(r.out, QByteArray());
    }

    // Batch mode never opens a display, even one that is named and cannot be reached.
    void staleDisplay() {
        // run removes the display variables and then puts these two back, naming a display given
        // only here.
        const Result r = run({QStringLiteral("--set"), QStringLiteral("titleText=x"), QStringLiteral("--dump")}, {},
                             {QStringLiteral("DISPLAY=:77"), QStringLiteral("WAYLAND_DISPLAY=wayland-77")});
        QCOMPARE(r.code, 0);
        QCOMPARE(QJsonDocument::fromJson(r.out).object().value(QStringLiteral("titleText")).toString(), QStringLiteral("x"));
        QCOMPARE(r.err, QByteArray());
    }

    // Qt's own options go to the designer, which needs a display: without one it says so (exit 1),
    // where a batch run would have ended at once with 0.
    void qtOptionsGoToTheDesigner_data() {
        // Qt options count in the separate-value form, the single-dash form next to a file name
        // and the --name=value form.
        QTest::addColumn<QStringList>("args");
        QTest::newRow("style") << QStringList{"-style", "Fusion"};
        QTest::newRow("reverse and a file") << QStringList{"-reverse", "a.pwx"};
        QTest::newRow("attached value") << QStringList{"--style=Fusion", "-reverse"};
    }
    void qtOptionsGoToTheDesigner() {
        QFETCH(QStringList, args);
        const Result r = run(args);
        // run removes DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM, so the designer has no display
        // to open.
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.startsWith("platterwise: cannot open the designer window"), r.err.constData());
    }

    // Errors and warnings start with the program's name; --quiet silences warnings only.
    void messagesAndQuiet_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("err");
        // 7 lies below the range 10 to 100, and an invalid value exits 1.
        QTest::newRow("error") << QStringList{"--set", "titleSize=7", "--dump"} << 1
                               << "platterwise: Invalid value \"7\" for titleSize: expected a whole number from 10 to 100.\n";
        // With code page 1252, á in Dvořák can be stored and ř cannot, so only ř is listed, and
        // the save still exits 0.
        QTest::newRow("warning") << QStringList{"--set", "titleText=Dvořák", "--save-as", "%1/w.pwx"} << 0
                                 << "platterwise: warning: titleText holds characters that code page 1252 cannot store; "
                                    "they are saved as \"?\": ř\n";
        QTest::newRow("quiet warning") << QStringList{"--quiet", "--set", "titleText=Dvořák", "--save-as", "%1/w.pwx"} << 0 << "";
        // --quiet leaves errors in place: the missing tracks file is still reported.
        QTest::newRow("quiet error") << QStringList{"--quiet", "--tracks", "%1/none.txt"} << 1
                                     << "platterwise: Cannot open file \"%1/none.txt\". No such file or directory\n";
    }
    void messagesAndQuiet() {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, err);
        QTemporaryDir dir;
        // %1 becomes this row's temporary folder, in the arguments here and in the expected
        // message below.
        args.replaceInStrings(QStringLiteral("%1"), dir.path());
        // Every row runs with PLATTERWISE_CODEPAGE=1252, which the warning rows depend on.
        const Result r = run(args, {}, {QStringLiteral("PLATTERWISE_CODEPAGE=1252")});
        QCOMPARE(r.code, code);
        QCOMPARE(QString::fromUtf8(r.err), err.arg(dir.path()));
    }

private:
    // Lives as long as the test object, so files written by one test, such as photo.jpg, are there
    // for the later ones.
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestCliScripting)
#include "test_cli_scripting.moc"
