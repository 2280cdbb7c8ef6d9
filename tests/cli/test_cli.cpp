// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// The command line end to end: the real program run as a user scripts it.
#include "tests/document/cab_fixture.h"
#include "tests/document/cover_fixture.h"
#include "tests/layout/pdf_sheet.h"
#include "tests/platform/jpeg_fixture.h"

#include <algorithm>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Declared by hand because POSIX gives the process environment through this variable; the Child
// constructor copies it entry by entry into the child's environment.
extern char** environ;

namespace {

// The program run from fork and exec, so that a test can set limits and signals of its own, pass
// arguments that are not text, and read the child's own peak memory.
class Child {
public:
    // Tests fill it positionally as {workDir, env, stdoutFd, beforeExec}; an empty member keeps
    // the default behaviour.
    struct Options {
        // Empty keeps the test's own working directory; otherwise the child changes to it before
        // exec and exits with 126 if it cannot.
        QByteArray workDir;
        // Each entry's NAME= prefix also removes any inherited entry of that name, so the given
        // value is the only one the program sees.
        QList<QByteArray> env;            // NAME=value, added to the test's environment
        // A descriptor such as a pipe end that becomes the child's standard output; the parent
        // keeps its own copy and must close it. With -1 the output goes to the temporary file.
        int stdoutFd = -1;                // otherwise a file, read back by output()
        // Called after descriptors, signals, alarm and folder are set and just before execve, so
        // limits set here with setrlimit carry over into the program.
        std::function<void()> beforeExec; // runs in the child
    };

    // Forks at once. Call wait(), or poll running() until it answers false, before reading
    // status().
    Child(const QList<QByteArray>& args, const Options& o) {
        // Both temporary files are opened before the fork so their descriptors exist to be
        // duplicated into the child; they stay open in the parent for output() and errors().
        m_out.open();
        m_err.open();
        // PW_PROGRAM is the program's path as a compile-time macro; it is argv[0] and also the
        // path handed to execve.
        QList<QByteArray> argv{QByteArray(PW_PROGRAM)};
        argv += args;
        QList<QByteArray> env;
        // The display variables are always dropped, as in run(), so the program never finds a
        // graphical session.
        QList<QByteArray> dropped{"DISPLAY=", "WAYLAND_DISPLAY=", "QT_QPA_PLATFORM="};
        for (const QByteArray& e : o.env) {
            // Example: "TMPDIR=/x" adds the prefix "TMPDIR=", which drops the inherited TMPDIR
            // entry; "TMPDIRS=..." survives because the '=' is part of the prefix.
            dropped << e.left(e.indexOf('=') + 1); // given anew below
        }
        // environ ends with a null pointer.
        for (char** e = environ; *e; ++e) {
            const QByteArray entry(*e);
            if (std::none_of(dropped.begin(), dropped.end(),
                             [&entry](const QByteArray& name) { return entry.startsWith(name); })) {
                env << entry;
            }
        }
        // The given entries go last, after the filtered inherited ones.
        env += o.env;
        // The pointer arrays are built before the fork; they point into argv and env, whose copies
        // in the child stay alive until execve replaces the process.
        std::vector<char*> argp, envp;
        for (QByteArray& a : argv) {
            argp.push_back(a.data());
        }
        argp.push_back(nullptr);
        for (QByteArray& e : env) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        // A caller's descriptor takes the place of the temporary file, and output() then returns
        // nothing.
        const int outFd = o.stdoutFd >= 0 ? o.stdoutFd : m_out.handle();
        const int errFd = m_err.handle();
        // In the child fork returns 0; the parent keeps the pid and does not block here.
        m_pid = ::fork();
        // The child only changes descriptors, signals, alarm and folder, then execs. It leaves
        // with _exit rather than exit so the test's exit handlers and buffered output are not run
        // a second time in the copy.
        if (m_pid == 0) {
            ::dup2(outFd, 1);
            ::dup2(errFd, 2);
            // Signals the test runner ignores stay ignored across execve. Resetting them means a
            // broken pipe or an exceeded file-size limit kills the program unless it handles them
            // itself, which closedPipeIsAnError and fileSizeLimitIsAnError check.
            std::signal(SIGPIPE, SIG_DFL);
            std::signal(SIGXFSZ, SIG_DFL);
            ::alarm(120); // a hang ends the child, not the test run
            // Exit codes 126 here and 127 below are the shell's usual codes for a command that
            // could not run, so they stay apart from the 1 and 2 the tests expect from the
            // program.
            if (!o.workDir.isEmpty() && ::chdir(o.workDir.constData()) != 0) {
                ::_exit(126);
            }
            if (o.beforeExec) {
                o.beforeExec();
            }
            ::execve(argp[0], argp.data(), envp.data());
            ::_exit(127);
        }
    }

    // Used for kill() and for reading /proc/<pid>/status.
    pid_t pid() const { return m_pid; }
    // Polls without blocking. Once waitpid reports the child, the raw wait status is kept in
    // m_status, and every later call answers false without waiting again.
    bool running() {
        if (m_status >= 0) {
            return false;
        }
        int st = 0;
        if (::waitpid(m_pid, &st, WNOHANG) == m_pid) {
            m_status = st;
            return false;
        }
        return true;
    }
    // Waits for the end; the child's own peak resident set in kilobytes.
    long wait() {
        // ru stays zero when running() has already reaped the child, so the result is then 0; the
        // tests that compare peaks never poll first.
        rusage ru{};
        // m_status < 0 means not yet reaped. wait4 blocks, stores the raw status and fills ru with
        // the child's usage; on Linux ru_maxrss is in kilobytes.
        if (m_status < 0) {
            ::wait4(m_pid, &m_status, 0, &ru);
        }
        return ru.ru_maxrss;
    }
    // The raw wait status, -1 until the child is reaped; read it with WIFEXITED, WEXITSTATUS,
    // WIFSIGNALED and WTERMSIG.
    int status() const { return m_status; }
    // The child wrote through a descriptor that shares this file's offset, so reading starts with
    // a seek to the beginning.
    QByteArray output() {
        m_out.seek(0);
        return m_out.readAll();
    }
    QByteArray errors() {
        m_err.seek(0);
        return m_err.readAll();
    }

private:
    // Removed with the Child. They hold the child's standard error, and its standard output unless
    // a descriptor was given.
    QTemporaryFile m_out, m_err;
    // -1 until fork returns.
    pid_t m_pid = -1;
    // -1 means not reaped. A wait status is never negative, so any reaped value ends the waiting.
    int m_status = -1;
};

// The names in a folder as bytes, whatever their encoding.
QList<QByteArray> namesIn(const QByteArray& folder) {
    // Uses opendir and readdir so a name that is not valid text keeps its exact bytes. The order
    // is whatever readdir gives, and a folder that cannot be opened gives an empty list.
    QList<QByteArray> names;
    if (DIR* d = ::opendir(folder.constData())) {
        while (const dirent* e = ::readdir(d)) {
            const QByteArray name(e->d_name);
            if (name != "." && name != "..") {
                names << name;
            }
        }
        ::closedir(d);
    }
    return names;
}

QStringList entriesBelow(const QString& dir) {
    QStringList all;
    // Every entry at any depth as a full path, hidden ones and System entries such as pipes and
    // sockets included; the tests use it to prove a folder empty.
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        all << it.next();
    }
    return all;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // A failed open writes and reports nothing; a test notices only later, when the program cannot
    // read the file.
    if (f.open(QIODevice::WriteOnly)) {
        f.write(bytes);
    }
}

// A compressed cover file whose front picture is a `size` × `size` 1-bit bitmap of zeros, written as a
// few compressed blocks.
QByteArray monoPictureCabinet(int size) {
    // A plain cover file of data version "0.8" with empty pictures; its bytes are spliced around
    // the new picture.
    const QByteArray plain = fixture::coverFile("0.8");
    const QByteArray emptyPicture = fixture::picture({});
    // The tail is the last 2 × the empty picture's size + 4 bytes of the plain file. The head is
    // everything before the empty picture that precedes the tail. So the empty picture's own bytes
    // are what the bitmap replaces.
    const qsizetype tailSize = 2 * emptyPicture.size() + 4;
    const qsizetype headSize = plain.size() - tailSize - emptyPicture.size();
    // Rows of a 1-bit bitmap are padded to whole 32-bit words. For size 300: (300 + 31) / 32 = 10
    // words = 40 bytes a row, and pixels = 40 × 300 = 12000. For 15000 it is 1876 bytes a row and
    // 28,140,000 in all.
    const qint64 stride = ((qint64(size) + 31) / 32) * 4;
    const qint64 pixels = stride * size;
    // The 14-byte file header, the 40-byte info header and two 4-byte palette entries make the 62
    // bytes before the pixels, hence file size 62 + pixels and pixel offset 62.
    QByteArray bmp = "BM" + fixture::i32(std::int32_t(62 + pixels)) + fixture::i32(0) + fixture::i32(62);
    // The info header gives: 40 bytes long, positive width and height (so rows run bottom-up), one
    // plane, one bit per pixel, no compression, the pixel byte count, no resolution, two palette
    // colours.
    bmp += fixture::i32(40) + fixture::i32(size) + fixture::i32(size) + fixture::u16(1) + fixture::u16(1) +
           fixture::i32(0) + fixture::i32(std::int32_t(pixels)) + fixture::i32(0) + fixture::i32(0) +
           fixture::i32(2) + fixture::i32(0);
    bmp += QByteArray("\0\0\0\0\xff\xff\xff\0", 8); // black, white
    // The bitmap is framed by the integer 200 and its total length, standing where the empty
    // picture began.
    const QByteArray head =
        plain.left(headSize) + fixture::i32(200) + fixture::i32(std::int32_t(62 + pixels)) + bmp;
    // After the pixels, the integer 300 precedes the unchanged tail of the plain file.
    const QByteArray tail = fixture::i32(300) + plain.right(tailSize);
    cabfixture::Cabinet cab;
    // The pixel bytes are not built as one array here: the fixture's stream blocks give `pixels`
    // bytes between head and tail.
    cab.blocks = cabfixture::streamBlocks(head, pixels, tail);
    // The one entry's size is head + pixels + tail, the whole uncompressed stream.
    cab.entries << cabfixture::Entry{"data.dat", std::uint32_t(head.size() + pixels + tail.size())};
    return cab.bytes();
}

} // namespace

// Each test runs the built program. run() goes through QProcess with text arguments; Child is used
// where a test needs raw bytes, limits, signals or the child's peak memory.
class TestCli : public QObject {
    Q_OBJECT

    struct Result {
        // The exit code, or -1 when the run did not end within the minute run() waits.
        int code;
        QByteArray out;
        QByteArray err;
    };

    // The display variables are removed so every run sees no graphical session, as
    // designerWithoutDisplay relies on. Any other variable, including one set with qputenv just
    // before, reaches the program as the environment stands at this call.
    Result run(const QStringList& args) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(PW_PROGRAM), args);
        // A run still going after 60 s is killed and reported as code -1 with no output, which
        // fails any comparison with 0, 1 or 2.
        if (!p.waitForFinished(60000)) {
            p.kill();
            return {-1, {}, {}};
        }
        return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
    }

private Q_SLOTS:
    // A JPEG is read from its header and decoded when a page is drawn: one cut short still fails the
    // run with the picture's own message, before anything is drawn, and leaves no output; a save
    // decodes it whole and fails the same way.
    void cutJpegFailsTheOutputThatDrawsIt_data() {
        // The three outputs that decode the picture; the same cut file must fail each of them.
        QTest::addColumn<QString>("option");
        QTest::newRow("PDF") << QStringLiteral("--export-pdf");
        QTest::newRow("PNG") << QStringLiteral("--export-png");
        QTest::newRow("cover file") << QStringLiteral("--save-as");
    }
    void cutJpegFailsTheOutputThatDrawsIt() {
        QFETCH(QString, option);
        QTemporaryDir work;
        // A whole 400 × 300 JPEG, of which only the first half is written, so the header reads but
        // the data ends early.
        const QByteArray whole = jpeg_fixture::encode(jpeg_fixture::quarters(400, 300));
        const QString picture = work.filePath(QStringLiteral("cut.jpg"));
        writeFile(picture, whole.left(whole.size() / 2));
        const QString out = work.filePath(QStringLiteral("out"));
        // For PNG the name "out" gets an extension and for the others it is used as given; either
        // way the listing below must show nothing but the picture.
        const Result r = run({QStringLiteral("--picture"), QStringLiteral("front=") + picture, option, out});
        QCOMPARE(r.code, 1);
        // No painter message on standard error shows the failure came before any drawing started.
        QVERIFY2(r.err.contains("is damaged: its data ends before the picture does.") &&
                     !r.err.contains("QPainter"),
                 r.err.constData());
        // Nothing new in the folder: neither the output nor a temporary file beside it.
        QCOMPARE(QDir(work.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("cut.jpg")});
    }

    // With nothing but --dump, the run shows the document a new cover starts from.
    void dumpOfStartValues() {
        const Result r = run({QStringLiteral("--dump")});
        QCOMPARE(r.code, 0);
        QCOMPARE(r.err, QByteArray());
        QJsonParseError error;
        // Standard output must be one JSON object and standard error empty, so a script can parse
        // the dump.
        const QJsonObject o = QJsonDocument::fromJson(r.out, &error).object();
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(o.value(QStringLiteral("titleText")).toString(), QStringLiteral("My DiSc"));
        QCOMPARE(o.value(QStringLiteral("fileName")).toString(), QStringLiteral("noname"));
        // No data version yet, since no file was loaded.
        QVERIFY(o.value(QStringLiteral("dataVersion")).isNull());
        // 16777215 is 0xFFFFFF, white, the largest colour the program accepts (see "colour too
        // large").
        QCOMPARE(o.value(QStringLiteral("backColor")).toInteger(), 16777215);
    }

    // --dump comes first on the command line yet shows all three edits, so edits apply before any
    // output is made.
    void editsApplyBeforeOutputsWhateverTheOrder() {
        // The C++ text "one\\ntwo" holds a real backslash before n; the program turns that escape
        // into a line break, giving a note of two lines. The non-ASCII title passes through as
        // UTF-8 unchanged.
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

    void nonTextArgumentsAreRefused_data() {
        QTest::addColumn<QList<QByteArray>>("args");
        // The bytes 0xFF and 0xFE make both names invalid UTF-8: one is a name to write, the other
        // a file that really exists.
        QTest::newRow("save as") << QList<QByteArray>{"--save-as", "n\xff.pwx"};
        QTest::newRow("existing file") << QList<QByteArray>{"o\xfe.pwx", "--dump"};
    }
    void nonTextArgumentsAreRefused() {
        QFETCH(QList<QByteArray>, args);
        QTemporaryDir dir;
        // The folder's path as bytes; the name with 0xFE is appended as bytes, since a QString
        // could not hold it.
        const QByteArray folder = QFile::encodeName(dir.path());
        // Made with open(2) from bytes, so the name on disk is exactly o\xFE.pwx, and it holds one
        // byte.
        const int fd = ::open((folder + "/o\xfe.pwx").constData(), O_CREAT | O_WRONLY, 0644);
        QVERIFY(fd >= 0);
        QVERIFY(::write(fd, "x", 1) == 1);
        ::close(fd);
        // The child runs in the folder so relative names meet the file; QProcess would need the
        // arguments as QStrings.
        Child c(args, {folder, {}, -1, {}});
        c.wait();
        QVERIFY(WIFEXITED(c.status()));
        // Exit code 2, the usage error, rather than a failure to open.
        QCOMPARE(WEXITSTATUS(c.status()), 2);
        // The message must quote the name with the undecodable byte written out as the text \xFF
        // or \xFE.
        QVERIFY2(c.errors().contains("\\xFF.pwx") || c.errors().contains("\\xFE.pwx"),
                 c.errors().constData());
        QCOMPARE(c.output(), QByteArray());
        // Listed before the unlink, so any file the program wrote would still show.
        const QList<QByteArray> names = namesIn(folder);
        ::unlink((folder + "/o\xfe.pwx").constData());
        QCOMPARE(names, QList<QByteArray>{"o\xfe.pwx"}); // no other name was written
    }

    // Nothing waits on a pipe or reads a device for ever, whether it is given as the cover file or as
    // a picture.
    void notRegularFilesAreRefusedAtOnce_data() {
        // Each "PIPE" is replaced below with the path of a FIFO made in a fresh folder.
        QTest::addColumn<QStringList>("args"); // PIPE stands for a named pipe
        QTest::newRow("cover file") << QStringList{"PIPE", "--dump"};
        QTest::newRow("picture from a pipe") << QStringList{"--picture", "front=PIPE", "--dump"};
        // /dev/zero never ends, so reading it as a picture would not stop.
        QTest::newRow("picture from a device") << QStringList{"--picture", "inlay=/dev/zero", "--dump"};
    }
    void notRegularFilesAreRefusedAtOnce() {
        QFETCH(QStringList, args);
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("pipe.jpg"));
        // Opening a FIFO for reading blocks until a writer appears, and none does here. Only a
        // check made before opening ends the run; otherwise run() times out with code -1.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        args.replaceInStrings(QStringLiteral("PIPE"), fifo);
        const Result r = run(args);
        // Code 1 with the reason, and nothing on standard output.
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("is not a regular file"), r.err.constData());
        QCOMPARE(r.out, QByteArray());
    }

    // A reader that went away and a file-size limit are failures the program reports, not signals.
    void closedPipeIsAnError() {
        // The read end is closed before the fork, so no process can ever read the pipe and every
        // write to it fails.
        int fds[2];
        QCOMPARE(::pipe(fds), 0);
        ::close(fds[0]);
        // The write end becomes the child's standard output; the parent's copy is closed right
        // after.
        Child c({"--dump"}, {{}, {}, fds[1], {}});
        ::close(fds[1]);
        c.wait();
        // SIGPIPE is at its default in the child, so the program itself must keep the signal from
        // ending it and report the EPIPE error.
        QVERIFY2(WIFEXITED(c.status()), "ended by a signal");
        QCOMPARE(WEXITSTATUS(c.status()), 1);
        // "Broken pipe" is the C library's text for EPIPE.
        QVERIFY2(c.errors().contains("Broken pipe"), c.errors().constData());
    }

    void fileSizeLimitIsAnError() {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("out.pwx"));
        writeFile(target, "old");
        // A 20000-character note makes the saved file well over the 8192-byte limit set below.
        const QByteArray note = "note=" + QByteArray(20000, 'n');
        // The limit is set in the child just before exec and stays across it. Writes past 8192
        // bytes then raise SIGXFSZ, at its default in the child, or fail with EFBIG when it is
        // ignored.
        Child c({"--set", note, "--save-as", QFile::encodeName(target)}, {{}, {}, -1, [] {
                                                                              rlimit lim{8192, 8192};
                                                                              ::setrlimit(RLIMIT_FSIZE, &lim);
                                                                          }});
        c.wait();
        QVERIFY2(WIFEXITED(c.status()), "ended by a signal");
        QCOMPARE(WEXITSTATUS(c.status()), 1);
        // EFBIG's text together with the target's name.
        QVERIFY2(c.errors().contains("File too large") && c.errors().contains(QFile::encodeName(target)),
                 c.errors().constData());
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The old content stays whole and the folder holds one entry, so nothing partial replaced
        // it or was left beside it.
        QCOMPARE(f.readAll(), QByteArray("old"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).size(),
                 1);
    }

    // Ctrl+C, SIGTERM or SIGKILL while a large cabinet is inflated leaves nothing in the temporary folder
    // or beside the file: the cabinet is inflated in memory.
    void interruptedLoadLeavesNothing_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGINT") << int(SIGINT);
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGKILL") << int(SIGKILL);
    }
    void interruptedLoadLeavesNothing() {
        QFETCH(int, signal);
        QTemporaryDir work, tmp;
        const QString path = work.filePath(QStringLiteral("large.plw.comp"));
        // The work folder gets mode 700, usable by its owner only.
        QVERIFY(QFile::setPermissions(work.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                       QFileDevice::ExeOwner));
        cabfixture::Cabinet cab;
        // 400 << 20 is 419,430,400 bytes (400 MiB), which still fits the entry's 32-bit size.
        constexpr qint64 Size = 400 << 20;
        // All of it comes from streamed blocks, with no head and no tail.
        cab.blocks = cabfixture::streamBlocks({}, Size, {});
        cab.entries << cabfixture::Entry{"data.dat", std::uint32_t(Size)};
        writeFile(path, cab.bytes());
        // TMPDIR points at a folder of its own and XDG_RUNTIME_DIR at the work folder, so a
        // temporary file made through either would show in the checks below.
        Child c({QFile::encodeName(path), "--dump"}, {{},
                                                      {"TMPDIR=" + QFile::encodeName(tmp.path()),
                                                       "XDG_RUNTIME_DIR=" + QFile::encodeName(work.path())},
                                                      -1,
                                                      {}});
        // Signalled once the child holds 64 MB of inflated data: the load is inside the inflating.
        const QString status = QStringLiteral("/proc/%1/status").arg(c.pid());
        // RssAnon in /proc/<pid>/status is in kB, as in "RssAnon:   70000 kB". mid(8) drops the
        // 8-character label, the first number is read and compared with 65536 kB (64 MiB). A
        // missing file or line counts as not yet.
        const auto inflating = [&status] {
            QFile f(status);
            if (!f.open(QIODevice::ReadOnly)) {
                return false;
            }
            for (const QByteArray& line : f.readAll().split('\n')) {
                if (line.startsWith("RssAnon:")) {
                    return line.mid(8).trimmed().split(' ').value(0).toLongLong() > 64 * 1024;
                }
            }
            return false;
        };
        bool seen = false;
        // Up to 60000 polls with 0.5 ms sleeps between them, so at least 30 s. The loop also stops
        // once the child has ended.
        for (int i = 0; i < 60000 && !seen && c.running(); ++i) {
            seen = inflating();
            if (!seen) {
                QThread::usleep(500);
            }
        }
        // A child that ended, or never held 64 MB, leaves seen false and fails here.
        QVERIFY2(seen, "the inflating never began");
        ::kill(c.pid(), signal);
        c.wait();
        // The child must die of the signal itself. An exit code after SIGINT or SIGTERM fails this
        // check, so any handling the program does must end in that signal.
        QVERIFY(WIFSIGNALED(c.status()));
        QCOMPARE(WTERMSIG(c.status()), signal);
        // Nothing at any depth in the temporary folder.
        const QStringList left = entriesBelow(tmp.path());
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QLatin1Char(' '))));
        // Only the cabinet remains in the work folder, which was also the runtime folder.
        QCOMPARE(QDir(work.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("large.plw.comp")});
    }

    // Shrinking a large 1-bit picture for the preview reads it a strip at a time: the export's peak
    // memory grows by about the picture's own size (mapped and decoded), not by a 32-bit copy of it.
    void largeMonoPictureExportsInBoundedMemory() {
        QTemporaryDir dir;
        // 15000 × 15000 is 225,000,000 pixels. The small size gives the baseline of everything
        // else the export needs.
        const QList<int> sizes{300, 15000}; // 225 megapixels, under the limit of what is read
        QList<long> peaks;
        for (const int size : sizes) {
            const QString path = dir.filePath(QStringLiteral("mono%1.plw.comp").arg(size));
            writeFile(path, monoPictureCabinet(size));
            // Exporting to "out" writes out.png, which the loop checks is a readable image. Leak
            // detection is off and the freed-memory quarantine is capped at 8 MB, so a build with
            // AddressSanitizer does not add a large amount of its own to the peak.
            Child c({QFile::encodeName(path), "--export-png",
                     QFile::encodeName(dir.filePath(QStringLiteral("out")))},
                    {{},
                     {"TMPDIR=" + QFile::encodeName(dir.path()),
                      "ASAN_OPTIONS=detect_leaks=0:quarantine_size_mb=8"},
                     -1,
                     {}});
            // wait() returns the reaped child's ru_maxrss in kilobytes.
            peaks << c.wait();
            QVERIFY2(WIFEXITED(c.status()) && WEXITSTATUS(c.status()) == 0, c.errors().constData());
            QVERIFY(!QImage(dir.filePath(QStringLiteral("out.png"))).isNull());
        }
        // Same stride as monoPictureCabinet: 1876 × 15000 = 28,140,000 bytes, which is 27480 KB.
        const qint64 pictureKb = (qint64(sizes[1] + 31) / 32 * 4) * sizes[1] / 1024;
        // Subtracting the 300 × 300 peak leaves what the large picture added. The limit is 3 ×
        // 27480 = 82440 KB, room for the mapped and decoded 1-bit data; a 32-bit copy alone,
        // 900,000,000 bytes, would be far over it.
        const qint64 grown = peaks[1] - peaks[0];
        // Its 32-bit copy alone would be 32 times the picture.
        QVERIFY2(
            grown < 3 * pictureKb,
            qPrintable(QStringLiteral("grew by %1 KB for a picture of %2 KB").arg(grown).arg(pictureKb)));
    }

    // A disc image of three tracks; --read-cd acts before --print-tracks whatever the order.
    void readCdBeforePrintFlags() {
        QTemporaryDir dir;
        QFile cue(dir.filePath(QStringLiteral("disc.cue")));
        QVERIFY(cue.open(QIODevice::WriteOnly));
        // INDEX times are minutes:seconds:frames at 75 frames a second; the tracks start at 0, at
        // 4:35 plus 10 frames, and at 10:00.
        cue.write("FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                  "  TRACK 02 AUDIO\n    INDEX 01 04:35:10\n  TRACK 03 AUDIO\n    INDEX 01 10:00:00\n");
        cue.close();
        QFile bin(dir.filePath(QStringLiteral("disc.bin")));
        // CD sectors are 2352 bytes. 10 × 4500 + 7 × 75 + 74 = 45599 sectors, which is 10:07 plus
        // 74 frames. Lengths: 04:35:10 − 0 shows 04:35; 10:00:00 − 04:35:10 = 05:24:65 shows
        // 05:24; end − 10:00:00 = 00:07:74 shows 00:07. The frames are dropped.
        QVERIFY(bin.open(QIODevice::WriteOnly) && bin.resize(qint64(2352) * (10 * 4500 + 7 * 75 + 74)));
        bin.close();
        // --print-tracks 2 and --dump come before --read-cd, yet the flag lands on the tracks the
        // disc image gives.
        const Result r = run({QStringLiteral("--print-tracks"), QStringLiteral("2"), QStringLiteral("--dump"),
                              QStringLiteral("--read-cd"), cue.fileName()});
        QCOMPARE(r.code, 0);
        const QJsonArray tracks =
            QJsonDocument::fromJson(r.out).object().value(QStringLiteral("tracks")).toArray();
        QStringList got;
        for (const QJsonValue& t : tracks) {
            const QJsonObject o = t.toObject();
            // Each track as "title length", with " x" added when it is printed.
            got << o.value(QStringLiteral("title")).toString() + QLatin1Char(' ') +
                       o.value(QStringLiteral("length")).toString() +
                       (o.value(QStringLiteral("print")).toBool() ? QStringLiteral(" x") : QString());
        }
        // Only the second track is printed.
        QCOMPARE(got, (QStringList{"Track 01 04:35", "Track 02 05:24 x", "Track 03 00:07"}));
    }

    // The printed tracks survive a save and a load; a damaged extension block is passed over with a
    // note on standard error, and the file loads as one without it (every track printed).
    void printFlagsSurviveSaveAndLoad() {
        QTemporaryDir dir;
        QFile cue(dir.filePath(QStringLiteral("disc.cue")));
        QVERIFY(cue.open(QIODevice::WriteOnly));
        cue.write("FILE \"disc.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                  "  TRACK 02 AUDIO\n    INDEX 01 01:00:00\n  TRACK 03 AUDIO\n    INDEX 01 02:00:00\n");
        cue.close();
        QFile bin(dir.filePath(QStringLiteral("disc.bin")));
        // Three tracks of exactly one minute each, 4500 sectors apiece.
        QVERIFY(bin.open(QIODevice::WriteOnly) && bin.resize(qint64(2352) * 3 * 4500));
        bin.close();
        const QString saved = dir.filePath(QStringLiteral("a.pwx"));
        // Runs with --dump added and returns the print flags as a string, x for printed and - for
        // not, together with standard error.
        const auto printed = [this](const QStringList& args) {
            const Result r = run(args + QStringList{QStringLiteral("--dump")});
            QString flags;
            for (const QJsonValue& t :
                 QJsonDocument::fromJson(r.out).object().value(QStringLiteral("tracks")).toArray()) {
                flags += t.toObject().value(QStringLiteral("print")).toBool() ? QLatin1Char('x')
                                                                              : QLatin1Char('-');
            }
            return std::make_pair(flags, r.err);
        };
        // A freshly read disc prints every track.
        QCOMPARE(printed({QStringLiteral("--read-cd"), cue.fileName()}).first, QStringLiteral("xxx"));
        // Tracks 1 and 3 printed and the back track list turned on, saved to a.pwx.
        const Result r = run({QStringLiteral("--read-cd"), cue.fileName(), QStringLiteral("--print-tracks"),
                              QStringLiteral("1,3"), QStringLiteral("--set"),
                              QStringLiteral("backTrackList=1"), QStringLiteral("--save-as"), saved});
        QCOMPARE(r.code, 0);
        // The reload gives back x-x and writes nothing to standard error.
        QCOMPARE(printed({saved}), std::make_pair(QStringLiteral("x-x"), QByteArray()));

        QFile f(saved);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        // XOR with 0x55 always changes the byte; the test relies on the file's last byte lying
        // under the extension block's checksum.
        bytes[bytes.size() - 1] = char(bytes[bytes.size() - 1] ^ 0x55); // the checksum no longer matches
        QVERIFY(f.seek(0) && f.write(bytes) == bytes.size());
        f.close();
        const auto [flags, err] = printed({saved});
        // The block is passed over, so the flags fall back to every track printed.
        QCOMPARE(flags, QStringLiteral("xxx"));
        // Exactly one line on standard error: the note naming the file and the checksum.
        QCOMPARE(err.count('\n'), 1);
        QVERIFY2(err.startsWith("platterwise: note: ") && err.contains("a.pwx") && err.contains("checksum"),
                 err.constData());
    }

    // The designer without a display: one clear line and exit code 1, not an abort.
    void designerWithoutDisplay() {
        // No arguments starts the designer; run() removed the display variables, so the program
        // finds no display.
        const Result r = run({});
        QCOMPARE(r.code, 1);
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY2(r.err.contains("no display"), r.err.constData());
    }

    void saveWarnsOfCharactersTheCodePageLacks() {
        QTemporaryDir dir;
        // Set in the test's own environment, which run() copies when it starts the process, and
        // removed right after so later tests do not inherit it.
        qputenv("PLATTERWISE_CODEPAGE", "1252");
        const Result r = run({QStringLiteral("--set"), QStringLiteral("titleText=Dvořák"),
                              QStringLiteral("--save-as"), dir.filePath(QStringLiteral("w.pwx"))});
        qunsetenv("PLATTERWISE_CODEPAGE");
        // A lost character only warns: the save still succeeds and writes the file.
        QCOMPARE(r.code, 0);
        QCOMPARE(r.err.count('\n'), 1);
        // ř is not in code page 1252, so the warning names the field and the character.
        QVERIFY2(r.err.startsWith("platterwise: warning: titleText ") && r.err.contains("ř"), r.err.constData());
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("w.pwx"))));
    }

    // In these rows, 0 is success, 2 is a command line refused for its form, and 1 is a run that
    // fails on a value out of range or a file, disc or printer it cannot use.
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
        // 7 is a well-formed number the field refuses, hence 1 and not 2.
        QTest::newRow("bad value") << QStringList{"--set", "titleSize=7", "--dump"} << 1 << ""
                                   << "Invalid value \"7\" for titleSize";
        // --compressed goes only with --save-as, which the message names.
        QTest::newRow("compressed alone") << QStringList{"--compressed", "--dump"} << 2 << ""
                                          << "--save-as";
        QTest::newRow("two files") << QStringList{"a.pwx", "b.pwx", "--dump"} << 2 << ""
                                   << "one cover file";
        QTest::newRow("missing file") << QStringList{"/nonexistent/x.pwx", "--dump"} << 1 << ""
                                      << "Cannot open file \"/nonexistent/x.pwx\". No such file or directory";
        // An empty argument is taken as a cover file name and refused when opening, with code 1.
        QTest::newRow("empty file name") << QStringList{"", "--dump"} << 1 << ""
                                         << "No file name was given.";
        QTest::newRow("save-as twice") << QStringList{"--save-as", "a.pwx", "--save-as", "b.pwx"} << 2 << ""
                                       << "--save-as may be given only once";
        // A name ending in a slash is a folder and is refused before anything runs.
        QTest::newRow("export to a folder") << QStringList{"--export-png", "dir/"} << 2 << ""
                                            << "not a folder";
        // This and the three rows below hold the #RRGGBB form to hex digits only: no 0x, sign or
        // blank, and no sign on a decimal value.
        QTest::newRow("colour with 0x") << QStringList{"--set", "backColor=#0x12AB", "--dump"} << 2 << ""
                                        << "#RRGGBB";
        QTest::newRow("colour with sign") << QStringList{"--set", "backColor=#+12345", "--dump"} << 2 << ""
                                          << "#RRGGBB";
        QTest::newRow("colour with blank") << QStringList{"--set", "backColor=# 12345", "--dump"} << 2 << ""
                                           << "#RRGGBB";
        QTest::newRow("decimal colour with sign")
            << QStringList{"--set", "backColor=+255", "--dump"} << 2 << ""
            << "#RRGGBB";
        // 16777216 is 0xFFFFFF + 1, one past the largest colour. A well-formed number out of range
        // gives 1.
        QTest::newRow("colour too large") << QStringList{"--set", "backColor=16777216", "--dump"} << 1 << ""
                                          << "from 0 to 16777215";
        // The dump holds the colour with red in the low byte: #12aB5f gives 0x12 + 0xAB × 256 +
        // 0x5F × 65536 = 18 + 43776 + 6225920 = 6269714. Mixed-case digits are accepted.
        QTest::newRow("six hex digits")
            << QStringList{"--set", "backColor=#12aB5f", "--dump"} << 0 << "\"backColor\": 6269714"
            << "";
        // --zoom and --view go only with --export-png.
        QTest::newRow("zoom alone") << QStringList{"--zoom", "50", "--dump"} << 2 << ""
                                    << "--export-png";
        QTest::newRow("view alone") << QStringList{"--view", "inlay", "--dump"} << 2 << ""
                                    << "--export-png";
        QTest::newRow("missing disc image")
            << QStringList{"--read-cd", "/nonexistent/x.cue", "--dump"} << 1 << ""
            << "The disc image \"/nonexistent/x.cue\" does not exist.";
        // /dev/null is neither a disc image nor a drive, and the message names it.
        QTest::newRow("no CD drive") << QStringList{"--read-cd", "/dev/null", "--dump"} << 1 << ""
                                     << "/dev/null";
        QTest::newRow("two discs") << QStringList{"--read-cd", "a.cue", "--read-cd", "b.cue", "--dump"} << 2
                                   << ""
                                   << "--read-cd";
        QTest::newRow("two PDFs") << QStringList{"--export-pdf", "a.pdf", "--export-pdf", "b.pdf", "--dump"}
                                  << 2 << ""
                                  << "--export-pdf may be given only once";
        QTest::newRow("two queues") << QStringList{"--dump", "--print", "a", "--print"} << 2 << ""
                                    << "--print may be given only once";
        // The output options: checked before anything is written, each naming what is wrong.
        QTest::newRow("calibration not a number")
            << QStringList{"--export-pdf", "x.pdf", "--calibration", "dx=one"} << 2 << ""
            << "--calibration: The calibration's dx needs a number, got \"one\".";
        // Bare numbers without keys are refused, and the message shows the expected keys.
        QTest::newRow("calibration without keys")
            << QStringList{"--export-pdf", "x.pdf", "--calibration", "1.5,-0.8"} << 2 << ""
            << "dx=MM,dy=MM,sx=PERCENT,sy=PERCENT";
        // Scales are held within 95–105 %.
        QTest::newRow("calibration beyond its limit")
            << QStringList{"--export-pdf", "x.pdf", "--calibration", "sx=90"} << 2 << ""
            << "The scale sx must lie within 95–105 %; 90 % is outside.";
        // --calibration needs an output that prints.
        QTest::newRow("calibration alone") << QStringList{"--dump", "--calibration", "dx=1"} << 2 << ""
                                           << "--calibration goes with --print, --export-pdf";
        QTest::newRow("unknown paper") << QStringList{"--export-pdf", "x.pdf", "--paper", "legal"} << 2 << ""
                                       << "--paper takes a4 or letter, got \"legal\".";
        QTest::newRow("bleed too wide") << QStringList{"--export-pdf", "x.pdf", "--bleed", "4"} << 2 << ""
                                        << "The bleed must lie within 0–3 mm; 4 mm is outside.";
        // The queue is looked up when the run acts, so an unknown printer is a failure with code
        // 1.
        QTest::newRow("test sheet to no queue")
            << QStringList{"--print-test-sheet", "no-such-queue"} << 1 << ""
            << "There is no printer \"no-such-queue\".";
    }

    // The PDF holds one sheet, or two with the inlay; a failed export leaves nothing at its path.
    void exportPdf_data() {
        QTest::addColumn<QString>("inlay");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("pages"); // 0: the export fails
        QTest::newRow("no inlay") << "0" << "" << 1;
        QTest::newRow("with inlay") << "1" << "" << 2;
        // "missing/" is a subfolder that does not exist, so the PDF cannot be created.
        QTest::newRow("missing folder") << "1" << "missing/" << 0;
    }
    void exportPdf() {
        QFETCH(QString, inlay);
        QFETCH(QString, folder);
        QFETCH(int, pages);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(folder + QStringLiteral("covers.pdf"));
        const Result r = run({QStringLiteral("--set"), QStringLiteral("inlayPrint=") + inlay,
                              QStringLiteral("--export-pdf"), pdf});
        // Code 0 when pages are expected, 1 when the export fails.
        QCOMPARE(r.code, pages ? 0 : 1);
        QCOMPARE(QFile::exists(pdf), pages > 0);
        // Files, hidden ones included, in the folder: exactly the PDF on success and none after a
        // failure, so no temporary file is left either way.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), pages ? 1 : 0);
        if (pages) {
            QProcess info;
            // pdfinfo reports the page count on a "Pages:" line.
            info.start(QStringLiteral("pdfinfo"), {pdf});
            QVERIFY(info.waitForFinished(30000));
            const QString text = QString::fromUtf8(info.readAllStandardOutput());
            QVERIFY2(text.contains(QRegularExpression(QStringLiteral("\\nPages: +%1\\n").arg(pages))),
                     qPrintable(text));
        } else {
            // The error starts with the program's "platterwise: " prefix.
            QVERIFY(r.err.startsWith("platterwise: Cannot create file"));
        }
    }
    // A PDF export that meets a file-size limit (a full disk alike) fails with the system's reason; the
    // old PDF stays byte for byte and nothing is left beside it.
    void exportPdfOnAFullDisk() {
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("old.pdf"));
        // About 7 KB of old content, already over the 4096-byte limit. The limit only stops writes
        // past it, so the old file can stay as written.
        const QByteArray old = "%PDF-1.4 the old covers " + QByteArray(7000, 'o');
        writeFile(pdf, old);
        // inlayPrint=1 gives the two-sheet PDF.
        Child c({"--set", "inlayPrint=1", "--export-pdf", QFile::encodeName(pdf)}, {{}, {}, -1, [] {
                                                                                        rlimit lim{4096, 4096}; // the PDF is about 8 KB
                                                                                        ::setrlimit(RLIMIT_FSIZE, &lim);
                                                                                    }});
        c.wait();
        QVERIFY2(WIFEXITED(c.status()), "ended by a signal");
        QCOMPARE(WEXITSTATUS(c.status()), 1);
        QVERIFY2(c.errors().contains("File too large") && c.errors().contains(QFile::encodeName(pdf)),
                 c.errors().constData());
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The old PDF is unchanged byte for byte, and the folder holds nothing else.
        QCOMPARE(f.readAll(), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"old.pdf"});
    }

    // A really full disk: a small file system of its own (a tmpfs mounted in a private mount namespace)
    // that the new file does not fit. The export or the compressed save fails with the system's reason, the
    // old file stays byte for byte and nothing is left beside it.
    void fullFileSystem_data() {
        QTest::addColumn<QStringList>("output");
        QTest::addColumn<QString>("name");
        QTest::newRow("PDF export") << QStringList{"--export-pdf"} << "old.pdf";
        QTest::newRow("compressed save") << QStringList{"--compressed", "--save-as"} << "old.plw.comp";
    }
    void fullFileSystem() {
        QFETCH(QStringList, output);
        QFETCH(QString, name);
        // Mounting needs root and a working unshare. A trial run of unshare with `true` decides,
        // and either failing skips the test.
        if (::geteuid() != 0 ||
            QProcess::execute(QStringLiteral("unshare"),
                              {QStringLiteral("--mount"), QStringLiteral("--propagation"), QStringLiteral("private"),
                               QStringLiteral("true")}) != 0) {
            QSKIP("no private mount namespace can be made here for a small file system");
        }
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("disk")));
        // Noise does not compress: the picture makes the new file far larger than the file system.
        QImage noise(500, 500, QImage::Format_RGB32);
        // A linear congruential step from a fixed seed, so the noise is the same on each run. seed
        // >> 8 gives 24 bits for RGB, and alpha is always opaque.
        quint32 seed = 7;
        for (int y = 0; y < noise.height(); ++y) {
            auto* row = reinterpret_cast<quint32*>(noise.scanLine(y));
            for (int x = 0; x < noise.width(); ++x) {
                seed = seed * 1664525u + 1013904223u;
                row[x] = 0xff000000u | (seed >> 8);
            }
        }
        const QString picture = dir.filePath(QStringLiteral("noise.jpg"));
        writeFile(picture, jpeg_fixture::encode(noise));
        // About 7 KB; the script copies it onto the small file system before the program runs, and
        // compares it afterwards.
        const QByteArray old = "the old file " + QByteArray(7000, 'o');
        const QString oldCopy = dir.filePath(QStringLiteral("old"));
        writeFile(oldCopy, old);
        const QString disk = dir.filePath(QStringLiteral("disk"));
        // The target lies on the tmpfs once that is mounted over disk.
        const QString target = disk + QLatin1Char('/') + name;
        QStringList args{QStringLiteral("--picture"), QStringLiteral("front=") + picture};
        args << output << target;
        // Inside the namespace: mount, put the old file in place, run, then report what the disk holds.
        const QString script = QStringLiteral(
            "mount -t tmpfs -o size=256k pwfull \"$1\" || exit 99\n"
            "cp \"$2\" \"$3\" || exit 98\n"
            "shift 3\n"
            "\"$@\" 2>\"$PW_ERR\"; echo $? >\"$PW_CODE\"\n"
            "cmp -s \"$PW_OLD\" \"$PW_TARGET\" && echo same >\"$PW_SAME\"\n"
            "ls -A \"$PW_DISK\" >\"$PW_LEFT\"\n");
        // The script runs under unshare in a private mount namespace. Results go through files in
        // dir, outside the tmpfs, which vanishes with the namespace. Exit 99 or 98 marks a failed
        // mount or copy; otherwise unshare ends with the code of the last command, ls.
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("PW_ERR"), dir.filePath(QStringLiteral("err")));
        env.insert(QStringLiteral("PW_CODE"), dir.filePath(QStringLiteral("code")));
        env.insert(QStringLiteral("PW_SAME"), dir.filePath(QStringLiteral("same")));
        env.insert(QStringLiteral("PW_LEFT"), dir.filePath(QStringLiteral("left")));
        env.insert(QStringLiteral("PW_OLD"), oldCopy);
        env.insert(QStringLiteral("PW_TARGET"), target);
        env.insert(QStringLiteral("PW_DISK"), disk);
        p.setProcessEnvironment(env);
        // The "sh" after the script becomes $0, so disk, oldCopy and target are $1 to $3. After
        // shift 3, "$@" is the program and its arguments.
        p.start(QStringLiteral("unshare"), QStringList{QStringLiteral("--mount"), QStringLiteral("--propagation"),
                                                       QStringLiteral("private"), QStringLiteral("sh"),
                                                       QStringLiteral("-c"), script, QStringLiteral("sh"), disk,
                                                       oldCopy, target, QStringLiteral(PW_PROGRAM)} +
                                               args);
        QVERIFY(p.waitForFinished(120000));
        // 0 means the script reached its end; the program's own code is in the code file.
        QCOMPARE(p.exitCode(), 0);
        const auto read = [&dir](const char* file) {
            QFile f(dir.filePath(QLatin1String(file)));
            // A missing file reads as empty. No "same" file means cmp found a difference.
            return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
        };
        const QByteArray err = read("err");
        QCOMPARE(read("code"), QByteArray("1"));
        // ENOSPC's text and the target's name.
        QVERIFY2(err.contains("No space left on device") && err.contains(QFile::encodeName(target)), err.constData());
        QCOMPARE(read("same"), QByteArray("same")); // the old file, byte for byte
        // ls -A must list only the target, so no temporary file was left.
        QCOMPARE(read("left"), QFile::encodeName(name)); // and nothing beside it
    }

    // Nothing replaces a file nobody may write: a save, a PDF and a PNG onto a file of mode 444 in a
    // writable folder fail with the system's "Permission denied" and leave it as it was.
    void protectedFilesAreNotReplaced_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("name");
        QTest::newRow("save") << "--save-as" << "cover.pwx";
        QTest::newRow("PDF") << "--export-pdf" << "covers.pdf";
        QTest::newRow("PNG") << "--export-png" << "preview.png";
    }
    void protectedFilesAreNotReplaced() {
        QFETCH(QString, option);
        QFETCH(QString, name);
        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        writeFile(path, "protected");
        // Mode 444. The folder stays writable, and rename needs only write access to the folder,
        // so a rename over the target would succeed; only a refusal based on the file itself
        // leaves it intact.
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        // The PNG option takes a name without extension and adds .png, so preview.png is given as
        // "preview".
        const QString given = option == QLatin1String("--export-png") ? path.chopped(4) : path;
        const Result r = run({option, given});
        QCOMPARE(r.code, 1);
        // EACCES's text and the file's path.
        QVERIFY2(r.err.contains("Permission denied") && r.err.contains(QFile::encodeName(path)), r.err.constData());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("protected"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{name});
    }

    // An export ended by SIGTERM or kill -9 at any moment leaves the old file or the new one whole, and
    // nothing beside it.
    void stoppedExportLeavesNothing_data() {
        QTest::addColumn<int>("signal");
        QTest::addColumn<int>("afterMs");
        // Three delays times two signals: six rows.
        for (const int ms : {50, 300, 800}) {
            QTest::addRow("SIGKILL after %d ms", ms) << int(SIGKILL) << ms;
            QTest::addRow("SIGTERM after %d ms", ms) << int(SIGTERM) << ms;
        }
    }
    void stoppedExportLeavesNothing() {
        QFETCH(int, signal);
        QFETCH(int, afterMs);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("old.pdf"));
        writeFile(pdf, "old");
        Child c({"--set", "inlayPrint=1", "--export-pdf", QFile::encodeName(pdf)}, {{}, {}, -1, {}});
        // Sleeps the given time, then signals whatever stage the export has reached, possibly
        // after it has finished.
        QThread::msleep(afterMs);
        ::kill(c.pid(), signal);
        c.wait();
        // Only the target remains, so no temporary file was left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"old.pdf"});
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray now = f.readAll();
        // Either the three old bytes or a complete PDF from %PDF to a final %%EOF; trailing
        // whitespace is trimmed first.
        QVERIFY(now == "old" || (now.startsWith("%PDF") && now.trimmed().endsWith("%%EOF")));
    }

    void exitCodes() {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, stdoutHas);
        QFETCH(QString, stderrHas);
        const Result r = run(args);
        QCOMPARE(r.code, code);
        // An empty expected string matches any output, so rows with "" check only the code and the
        // other stream.
        QVERIFY2(QString::fromUtf8(r.out).contains(stdoutHas), r.out.constData());
        QVERIFY2(QString::fromUtf8(r.err).contains(stderrHas), r.err.constData());
        if (code != 0) {
            QVERIFY(r.out.isEmpty()); // a failed run prints no half dump
        }
    }

    // Pictures: %1 in an argument stands for a folder holding photo.jpg (48 × 32), tiny.bmp (2 × 2) and
    // broken.jpg (not a JPEG). The dump's "pictures" show what each side holds afterwards.
    void pictures_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("pictures"); // front/back/inlay as WxH or -, when the run succeeds
        QTest::addColumn<QString>("stderrHas");
        QTest::newRow("two sides") << QStringList{"--dump", "--picture", "front=%1/photo.jpg", "--picture",
                                                  "inlay=%1/tiny.bmp"}
                                   << 0 << "48x32 - 2x2"
                                   << "";
        // Two --picture options for the back: the later one replaces the earlier.
        QTest::newRow("the last one wins")
            << QStringList{"--picture", "back=%1/tiny.bmp", "--picture", "back=%1/photo.jpg", "--dump"} << 0
            << "- 48x32 -"
            << "";
        QTest::newRow("cleared after loading")
            << QStringList{"--picture", "back=%1/photo.jpg", "--clear-picture", "back", "--dump"} << 0
            << "- - -"
            << "";
        // The error spans two lines, each with the "platterwise: " prefix, in the program's own
        // text for a picture it cannot decode.
        QTest::newRow("not a JPEG") << QStringList{"--picture", "front=%1/broken.jpg", "--dump"} << 1 << ""
                                    << "platterwise: Nedostatek paměti pro JPG soubor.\nplatterwise: Zkuste obrázek zmenšit";
        QTest::newRow("missing file") << QStringList{"--picture", "front=%1/none.jpg", "--dump"} << 1 << ""
                                      << "Cannot open file";
        QTest::newRow("unknown side") << QStringList{"--picture", "spine=%1/photo.jpg", "--dump"} << 2 << ""
                                      << "front, back, inlay or disc";
        // A --picture without "=" is refused with the expected form.
        QTest::newRow("no image") << QStringList{"--picture", "front", "--dump"} << 2 << ""
                                  << "SIDE=IMAGE";
        QTest::newRow("clear an unknown side")
            << QStringList{"--clear-picture", "middle", "--dump"} << 2 << ""
            << "front, back, inlay or disc";
    }
    void pictures() {
        QTemporaryDir dir;
        // The three files the rows name through %1.
        QVERIFY(jpeg_fixture::writeFile(dir.filePath("photo.jpg"),
                                        jpeg_fixture::encode(jpeg_fixture::quarters(48, 32))));
        QVERIFY(jpeg_fixture::writeFile(dir.filePath("tiny.bmp"), fixture::bmp24()));
        // A .jpg name whose bytes start with "BM"; the row expects it to be refused.
        QVERIFY(jpeg_fixture::writeFile(dir.filePath("broken.jpg"), "BM not a JPEG"));
        QFETCH(QStringList, args);
        // %1 becomes the folder's path.
        args.replaceInStrings(QStringLiteral("%1"), dir.path());
        QFETCH(int, code);
        const Result r = run(args);
        QCOMPARE(r.code, code);
        QFETCH(QString, stderrHas);
        QVERIFY2(QString::fromUtf8(r.err).contains(stderrHas), r.err.constData());
        if (code != 0) {
            QVERIFY(r.out.isEmpty());
            return;
        }
        const QJsonObject pics = QJsonDocument::fromJson(r.out).object().value("pictures").toObject();
        QStringList shown;
        for (const char* side : {"front", "back", "inlay"}) {
            const QJsonObject p = pics.value(QLatin1String(side)).toObject();
            shown << (p.isEmpty() ? QStringLiteral("-")
                                  : QStringLiteral("%1x%2")
                                        .arg(p.value("width").toInt())
                                        .arg(p.value("height").toInt()));
            if (!p.isEmpty()) {
                // Each loaded picture's "source" must be an absolute path.
                QVERIFY(QFileInfo(p.value("source").toString()).isAbsolute());
            }
        }
        // QTEST compares with the current row's "pictures" column.
        QTEST(shown.join(QLatin1Char(' ')), "pictures");
    }

    // A 3:2 picture with a centred disc on the front, measured on the exported preview and on the
    // PDF's sheet: Fill and Fit keep the disc round, Stretch makes it an ellipse as designed.
    void fitKeepsAPicturesProportions_data() {
        QTest::addColumn<QString>("fit");
        QTest::addColumn<QString>("stored"); // the front picture the document keeps
        QTest::addColumn<bool>("round");
        // Stretch keeps the picture as 600 × 400, fill crops it to a 400 × 400 square, and fit
        // pads it to 600 × 600.
        QTest::newRow("stretch") << "stretch" << "600x400" << false;
        QTest::newRow("fill") << "fill" << "400x400" << true;
        QTest::newRow("fit") << "fit" << "600x600" << true;
    }
    void fitKeepsAPicturesProportions() {
        QFETCH(QString, fit);
        QFETCH(QString, stored);
        QFETCH(bool, round);
        QTemporaryDir dir;
        // A white 600 × 400 picture with an antialiased black disc of radius 150 at its centre.
        QImage picture(600, 400, QImage::Format_RGB32);
        picture.fill(Qt::white);
        {
            QPainter p(&picture);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::black);
            p.drawEllipse(QPointF(300, 200), 150, 150);
        }
        const QString png = dir.filePath(QStringLiteral("disc.png"));
        QVERIFY(picture.save(png));
        const QString pdf = dir.filePath(QStringLiteral("cover.pdf"));
        // One run makes the dump, a preview at zoom 100 and the PDF.
        const Result r = run({QStringLiteral("--picture"), QStringLiteral("front=") + png, QStringLiteral("--fit"),
                              QStringLiteral("front=") + fit, QStringLiteral("--dump"), QStringLiteral("--export-png"),
                              dir.filePath(QStringLiteral("preview")), QStringLiteral("--zoom"), QStringLiteral("100"),
                              QStringLiteral("--export-pdf"), pdf});
        QVERIFY2(r.code == 0, r.err.constData());
        const QJsonObject front =
            QJsonDocument::fromJson(r.out).object().value("pictures").toObject().value("front").toObject();
        QCOMPARE(QStringLiteral("%1x%2").arg(front.value("width").toInt()).arg(front.value("height").toInt()),
                 stored);

        // The dark dots' extent within the front box, in the box's own pixels.
        const auto extent = [](const QImage& img, const QRect& box) {
            // Bounds start inverted so the first dark pixel sets all four; a box with no dark
            // pixel gives a size of zero or less.
            int left = box.right(), right = box.left(), top = box.bottom(), bottom = box.top();
            // Two pixels at each edge are passed over, so the box's own border is not measured.
            for (int y = box.top() + 2; y < box.bottom() - 2; ++y) {
                for (int x = box.left() + 2; x < box.right() - 2; ++x) {
                    if (qGray(img.pixel(x, y)) < 128) {
                        left = std::min(left, x);
                        right = std::max(right, x);
                        top = std::min(top, y);
                        bottom = std::max(bottom, y);
                    }
                }
            }
            return QSizeF(right - left + 1, bottom - top + 1);
        };
        // Round means height/width within 3 % of 1. With stretch the square box takes 600 wide and
        // 400 tall onto the same side: the 300-pixel disc becomes about 0.757 × 300 = 227 wide and
        // 1.135 × 300 = 340.5 tall, ratio 1.5, which is over 1.4.
        const auto check = [round](QSizeF e, const char* where) {
            const double ratio = e.height() / e.width();
            QVERIFY2(round ? qAbs(ratio - 1) < 0.03 : ratio > 1.4,
                     qPrintable(QStringLiteral("%1: %2 x %3").arg(QLatin1String(where)).arg(e.width()).arg(e.height())));
        };
        const QImage preview(dir.filePath(QStringLiteral("preview.png")));
        QVERIFY(!preview.isNull());
        // At zoom 100 the front box in the preview starts at (37, 57) and is 454 pixels square.
        check(extent(preview, QRect(37, 57, 454, 454)), "preview");
        // The preview has already been checked when the PDF part is skipped.
        if (!pw::test::havePoppler()) {
            QSKIP("pdftoppm is not installed");
        }
        const int dpi = 150;
        const QImage sheet = pw::test::rasterisePage(pdf, 1, dpi);
        QVERIFY(!sheet.isNull());
        // Preview pixels are taken at 96 per inch, so the box scales by 150/96 = 1.5625: (37, 57,
        // 454) becomes (57, 89, 709) after truncation.
        const double k = dpi / 96.0;
        check(extent(sheet, QRect(int(37 * k), int(57 * k), int(454 * k), int(454 * k))), "PDF");
    }

    void fitArgumentsAreChecked_data() {
        QTest::addColumn<QStringList>("fits");
        QTest::newRow("unknown mode") << QStringList{"front=zoom"};
        QTest::newRow("unknown side") << QStringList{"spine=fill"};
        QTest::newRow("no mode") << QStringList{"front"};
        // Two modes for one side are refused as well.
        QTest::newRow("a side twice") << QStringList{"back=fill", "back=fit"};
    }
    void fitArgumentsAreChecked() {
        QFETCH(QStringList, fits);
        QStringList args{QStringLiteral("--dump")};
        for (const QString& f : fits) {
            args << QStringLiteral("--fit") << f;
        }
        const Result r = run(args);
        // Every row is a usage error naming --fit, with no dump written.
        QCOMPARE(r.code, 2);
        QVERIFY2(r.err.contains("--fit"), r.err.constData());
        QVERIFY(r.out.isEmpty());
    }

    // Each cut text is one warning on standard error, once per run however many outputs compose;
    // the outputs are written and the exit code stays 0.
    void cutTextIsWarnedOf() {
        QTemporaryDir dir;
        // frontData and backData are turned on, with texts too long for their boxes.
        const Result r = run({QStringLiteral("--set"), QStringLiteral("frontData=1"), QStringLiteral("--set"),
                              QStringLiteral("titleText=very long album title that will not fit on the front"),
                              QStringLiteral("--set"), QStringLiteral("backData=1"), QStringLiteral("--set"),
                              QStringLiteral("subtitleText=and a subtitle long enough to run off the spine strips"),
                              QStringLiteral("--export-png"), dir.filePath(QStringLiteral("p")),
                              QStringLiteral("--export-pdf"), dir.filePath(QStringLiteral("c.pdf"))});
        QCOMPARE(r.code, 0);
        const QString err = QString::fromUtf8(r.err);
        // Each warning appears once, although both the PNG and the PDF compose the cover.
        QCOMPARE(err.count(QStringLiteral("platterwise: warning: The title does not fit its box: \"")), 1);
        QCOMPARE(err.count(QStringLiteral("platterwise: warning: The subtitle does not fit its box: \"")), 1);
        QCOMPARE(err.count(QStringLiteral("platterwise: warning: The spine text does not fit its strips: \"")), 1);
        // No other warnings.
        QCOMPARE(err.count(QStringLiteral("warning:")), 3);
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("p.png"))));
        // The default texts fit, so standard error stays empty.
        QVERIFY(QFile::exists(dir.filePath(QStringLiteral("c.pdf"))));
        // A cover whose texts fit says nothing.
        QVERIFY(run({QStringLiteral("--export-png"), dir.filePath(QStringLiteral("q"))}).err.isEmpty());
    }
};

// Creates only a QCoreApplication, so the test itself needs no display.
QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
