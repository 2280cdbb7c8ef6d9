// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// Input made to hurt, end to end: texts that would break the cover file or the user's terminal, names
// that would lead out of their folder, pictures that declare far more than they hold, a loop of links.
// The real program, run as a user runs it, some runs within a limit on its address space.
#include "tests/cli/program_result.h"
#include "tests/platform/jpeg_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using pw::test::Result;
using pw::test::finishedRun;

// The program in `workDir`; with `addressSpaceMB`, under that limit of its address space.
Result run(const QStringList& args, const QString& workDir, const QStringList& env = {},
           int addressSpaceMB = 0) {
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    // The child gets no display server and no platform choice from the test's own environment, so
    // it runs as if from a plain terminal, whatever session starts the tests.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        e.remove(QLatin1String(name));
    }
    for (const QString& pair : env) {
        // Each pair splits at its first equals sign: "PLATTERWISE_CODEPAGE=1252" sets
        // PLATTERWISE_CODEPAGE to "1252", and a value may itself hold further equals signs.
        e.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    }
    p.setProcessEnvironment(e);
    // Relative names such as "x.pwx" and "{artist}/{titleText}.pwx" resolve inside the row's
    // temporary folder.
    p.setWorkingDirectory(workDir);
#if defined(__SANITIZE_ADDRESS__)
    // The address sanitizer reserves terabytes of address space for itself: no limit can hold it, so
    // the sanitizer build checks the messages and exit codes only.
    addressSpaceMB = 0;
#endif
    if (addressSpaceMB > 0) {
        // prlimit starts the program with its address-space limit set in bytes: 1024 MB becomes
        // 1024 << 20 = 1,073,741,824. The shift is done in qint64 because from 2048 MB up the
        // result no longer fits an int.
        p.start(QStringLiteral("prlimit"),
                QStringList{QStringLiteral("--as=%1").arg(qint64(addressSpaceMB) << 20),
                            QStringLiteral(PW_PROGRAM)} +
                    args);
    } else {
        p.start(QStringLiteral(PW_PROGRAM), args);
    }
    // Closing the child's standard input gives it end of file at once, so a run that reads from it
    // cannot wait for input that never comes.
    p.closeWriteChannel();
    return finishedRun(p);
}

// A failed check here returns from this helper only; the row's own checks afterwards still run and
// report.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The files a row starts from, in the row's folder.
void prepare(const QString& setup, const QDir& dir) {
    // A row with an empty setup, or a name not matched here, starts from an empty folder.
    if (setup == QLatin1String("json")) {
        // A raw string, so the \n and \r\n reach the file as JSON escapes, and the program, not
        // the compiler, turns them into line breaks inside a title and a length.
        writeFile(
            dir.filePath(QStringLiteral("t.json")),
            R"({"tracks": [{"title": "A\nB", "length": "01:00"}, {"title": "C\r\nD\r\nE", "length": "0\n2:00"}]})");
    } else if (setup == QLatin1String("empty artist")) {
        // The artist cell is empty, so "{artist}/{titleText}.pwx" becomes
        // "/platterwise-escaped-name.pwx", a name rooted at the top of the file system.
        writeFile(dir.filePath(QStringLiteral("d.csv")), "artist,titleText\n,platterwise-escaped-name\n");
    } else if (setup == QLatin1String("escape column")) {
        // The controls sit in the header, so they reach the program as a column name, which it
        // quotes in a warning.
        writeFile(dir.filePath(QStringLiteral("d.csv")), "\x1b]0;pwned\x07,titleText\nx,Hello\n");
    } else if (setup == QLatin1String("escape picture")) {
        // Here they sit in a picture.front cell, which row 1's failure message names.
        writeFile(dir.filePath(QStringLiteral("d.csv")), "picture.front,titleText\n\x1b[2J.jpg,Hello\n");
    } else if (setup == QLatin1String("link loop")) {
        // The targets are relative and resolve in the row's folder: a.pwx points at b.pwx and
        // b.pwx back at a.pwx, so following either never reaches a file.
        QCOMPARE(::symlink("b.pwx", QFile::encodeName(dir.filePath(QStringLiteral("a.pwx"))).constData()), 0);
        QCOMPARE(::symlink("a.pwx", QFile::encodeName(dir.filePath(QStringLiteral("b.pwx"))).constData()), 0);
    } else if (setup == QLatin1String("tiny progressive")) {
        jpeg_fixture::Options o;
        o.progressive = true;
        // A 16 × 16 progressive encoding whose header then claims 15800 × 15800, that is
        // 249,640,000 pixels, in a file kept under 1000 bytes.
        const QByteArray jpeg = jpeg_fixture::withDeclaredSize(
            jpeg_fixture::encode(jpeg_fixture::quarters(16, 16), o), 15800, 15800);
        QVERIFY(jpeg.size() < 1000);
        writeFile(dir.filePath(QStringLiteral("big.jpg")), jpeg);
    } else if (setup == QLatin1String("tiny baseline")) {
        jpeg_fixture::Options o;
        o.quality = 50;
        const QByteArray jpeg =
            jpeg_fixture::withDeclaredSize(jpeg_fixture::encode(jpeg_fixture::quarters(40, 20), o), 15800, 15800);
        QVERIFY(jpeg.size() < 1000);
        writeFile(dir.filePath(QStringLiteral("big.jpg")), jpeg);
    }
}

bool isLink(const QString& path) {
    struct stat st {};
    // lstat looks at the link itself rather than following it, so it still answers for a.pwx and
    // b.pwx although following either loops.
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

} // namespace

class TestCliHostile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hostileInput_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("env");
        QTest::addColumn<int>("addressSpaceMB"); // 0: no limit
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("err");        // a part of standard error; empty: nothing
        QTest::addColumn<QStringList>("reload"); // a second run on what the first wrote
        QTest::addColumn<QString>("reloadOut");  // a part of its standard output
        QTest::addColumn<QString>("notWritten"); // a file that must not be there afterwards
        const QStringList none;
        const QStringList cp1252{QStringLiteral("PLATTERWISE_CODEPAGE=1252")};
        // The second run loads x.pwx and dumps it, showing what the first run actually stored.
        const QStringList dump{QStringLiteral("x.pwx"), QStringLiteral("--dump")};

        // "C\r\nD\r\nE" must come back as "C D E": each line break, a CR LF pair included, becomes
        // one blank, and the length "0\n2:00" becomes "0 2:00".
        QTest::newRow("line breaks in JSON titles and lengths")
            << "json" << QStringList{"--apply-json", "t.json", "--save-as", "x.pwx"} << none << 0 << 0 << ""
            << dump
            << R"({"length":"01:00","print":true,"title":"A B"},{"length":"0 2:00","print":true,"title":"C D E"})"
            << "";
        QTest::newRow("line break in --track")
            << "" << QStringList{"--track", "1=A\nB|01:00", "--save-as", "x.pwx"} << none << 0 << 0 << ""
            << dump << R"({"length":"01:00","print":true,"title":"A B"})"
            << "";
        // The run must exit with 1, and the rooted name must not exist afterwards.
        QTest::newRow("merge name made absolute by an empty value")
            << "empty artist" << QStringList{"--merge", "d.csv", "--save-as", "{artist}/{titleText}.pwx"}
            << none << 0 << 1
            << "platterwise: row 1: The output name \"/platterwise-escaped-name.pwx\" made from "
               "\"{artist}/{titleText}.pwx\" leads out of the folder"
            << none << ""
            << "/platterwise-escaped-name.pwx";
        QTest::newRow("merge column name with terminal controls")
            << "escape column" << QStringList{"--merge", "d.csv", "--dump"} << none << 0 << 0
            << "platterwise: warning: the CSV column \"\\u001b]0;pwned\\u0007\" is no document field" << none
            << ""
            << "";
        QTest::newRow("merge failure naming a picture with terminal controls")
            << "escape picture" << QStringList{"--merge", "d.csv", "--dump"} << none << 0 << 1
            << "platterwise: row 1: picture.front: " << none << ""
            << "";
        // Both characters lie outside code page 1252, so they are saved as question marks, and the
        // warning spells them as escapes.
        QTest::newRow("code-page warning of a bidi control")
            << "" << QStringList{"--set", QStringLiteral("titleText=A\u202EB\u009B"), "--save-as", "x.pwx"}
            << cp1252 << 0 << 0 << "cannot store; they are saved as \"?\": \\u202e\\u009b\n"
            << none << ""
            << "";
        // The title has 300 characters against the 255 the warning allows; the save still succeeds
        // with exit 0.
        QTest::newRow("title longer than the file holds")
            << "" << QStringList{"--set", "titleText=" + QString(300, QLatin1Char('t')), "--save-as", "x.pwx"}
            << none << 0 << 0
            << "platterwise: warning: titleText is longer than a cover file holds; only its first 255 "
               "characters "
               "are saved.\n"
            << none << ""
            << "";
        // Saving onto the looping link fails with the system's message for it; afterwards both
        // names must still be links.
        QTest::newRow("loop of links as the target")
            << "link loop" << QStringList{"--save-as", "a.pwx"} << none << 0 << 1
            << "platterwise: Cannot save file \"a.pwx\". Too many levels of symbolic links\n"
            << none << ""
            << "";
        // Under the 1024 MB limit the run must end with exit 1 and the message that the data ends
        // early; any other ending fails the row.
        QTest::newRow("progressive JPEG of 15800² in a few hundred bytes")
            << "tiny progressive" << QStringList{"--picture", "front=big.jpg", "--dump"} << none << 1024 << 1
            << "its data ends before the picture does" << none << ""
            << "";
        QTest::newRow("baseline JPEG of 15800² ending after 40 × 20")
            << "tiny baseline" << QStringList{"--picture", "front=big.jpg", "--dump"} << none << 1024 << 1
            << "its data ends before the picture does" << none << ""
            << "";
    }
    // Each row gets a fresh QTemporaryDir, removed when the row ends, so files and links from one
    // row never meet the next.
    void hostileInput() {
        QFETCH(QString, setup);
        QFETCH(QStringList, args);
        QFETCH(QStringList, env);
        QFETCH(int, addressSpaceMB);
        QFETCH(int, code);
        QFETCH(QString, err);
        QFETCH(QStringList, reload);
        QFETCH(QString, reloadOut);
        QFETCH(QString, notWritten);
        QTemporaryDir dir;
        prepare(setup, QDir(dir.path()));
        const Result r = run(args, dir.path(), env, addressSpaceMB);
        QCOMPARE(r.code, code);
        if (err.isEmpty()) {
            // An empty expected message means standard error must be wholly empty.
            QCOMPARE(r.err, QByteArray());
        } else {
            QVERIFY2(QString::fromUtf8(r.err).contains(err), r.err.constData());
        }
        // Nothing from outside acts on the terminal: no escape, no bell, no C1 or bidi control.
        for (const QByteArray& raw :
             {QByteArray("\x1b"), QByteArray("\x07"), QByteArray("\xC2\x9B"), QByteArray("\xE2\x80\xAE")}) {
            // These are the UTF-8 bytes of escape, bell, U+009B and U+202E. On failure the message
            // is percent-encoded, so any such byte shows as text instead of acting on the terminal
            // that runs the tests.
            QVERIFY2(!r.err.contains(raw), r.err.toPercentEncoding().constData());
        }
        if (!reload.isEmpty()) {
            // The reload runs in the same folder with the default environment and no limit, and it
            // must succeed.
            const Result again = run(reload, dir.path());
            QCOMPARE(again.code, 0);
            QVERIFY2(again.out.contains(reloadOut.toUtf8()), again.out.constData());
        }
        if (!notWritten.isEmpty()) {
            // The paths given here are absolute, so this looks at the real file system outside the
            // row's folder.
            QVERIFY(!QFileInfo::exists(notWritten));
        }
        if (setup == QLatin1String("link loop")) {
            // After the refused save, neither name may have been replaced with a regular file.
            QVERIFY(isLink(dir.filePath(QStringLiteral("a.pwx"))) &&
                    isLink(dir.filePath(QStringLiteral("b.pwx"))));
        }
    }
};

QTEST_GUILESS_MAIN(TestCliHostile)
#include "test_cli_hostile.moc"
