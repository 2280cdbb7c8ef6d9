// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "base/error.h"
#include "platform/atomic_file.h"

#include <csignal>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace pw;

namespace {

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        qFatal("cannot write %s", qPrintable(path));
    }
}

QStringList namesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

mode_t modeOf(const QString& path) {
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode;
}

// A file-size limit for this process while it lives; the signal it would raise is ignored, so a write
// past it fails with "File too large".
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim{bytes, m_old.rlim_max};
        ::setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace

class TestAtomicFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ::umask(027); } // before the writer reads it, once

    // A new file gets what the umask allows; a replaced one keeps its own permissions.
    void newFileFollowsTheUmask() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("new.pwx"));
        writeFileAtomically(path, [](QIODevice& d) { d.write("new"); });
        QCOMPARE(readFile(path), QByteArray("new"));
        QCOMPARE(modeOf(path) & 07777, mode_t(0640));
        QVERIFY(::chmod(QFile::encodeName(path).constData(), 0604) == 0);
        writeFileAtomically(path, [](QIODevice& d) { d.write("newer"); });
        QCOMPARE(readFile(path), QByteArray("newer"));
        QCOMPARE(modeOf(path) & 07777, mode_t(0604));
        QCOMPARE(namesIn(dir.path()), QStringList{"new.pwx"});
    }

    // A link as target stays a link; the file it names gets the new content, a dangling link a new file.
    void linkIsWrittenThrough_data() {
        QTest::addColumn<bool>("dangling");
        QTest::addColumn<bool>("twoLinks"); // link.pwx -> real/via.pwx -> cover.pwx
        QTest::newRow("to a file") << false << false;
        QTest::newRow("dangling") << true << false;
        QTest::newRow("through two links") << false << true;
        QTest::newRow("dangling through two links") << true << true;
    }
    void linkIsWrittenThrough() {
        QFETCH(bool, dangling);
        QFETCH(bool, twoLinks);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("real")));
        const QString target = dir.filePath(QStringLiteral("real/cover.pwx"));
        if (!dangling) {
            writeFile(target, "old");
        }
        const QString link = dir.filePath(QStringLiteral("link.pwx"));
        const QString via = dir.filePath(QStringLiteral("real/via.pwx"));
        if (twoLinks) {
            QCOMPARE(::symlink("cover.pwx", QFile::encodeName(via).constData()), 0);
        }
        QVERIFY(
            QFile::link(twoLinks ? QStringLiteral("real/via.pwx") : QStringLiteral("real/cover.pwx"), link));
        writeFileAtomically(link, [](QIODevice& d) { d.write("new"); });
        QVERIFY(S_ISLNK(modeOf(link)));
        QCOMPARE(readFile(target), QByteArray("new"));
        if (twoLinks) {
            QVERIFY(S_ISLNK(modeOf(via)));
        }
        QCOMPARE(namesIn(dir.filePath(QStringLiteral("real"))),
                 twoLinks ? QStringList({"cover.pwx", "via.pwx"}) : QStringList{"cover.pwx"});
    }

    // A loop of links names no file: it is refused with the system's reason, and both links stay.
    void linkLoopIsRefused() {
        QTemporaryDir dir;
        const QString a = dir.filePath(QStringLiteral("a")), b = dir.filePath(QStringLiteral("b"));
        QCOMPARE(::symlink("b", QFile::encodeName(a).constData()), 0);
        QCOMPARE(::symlink("a", QFile::encodeName(b).constData()), 0);
        try {
            writeFileAtomically(a, [](QIODevice& d) { d.write("new"); });
            QFAIL("written");
        } catch (const FileError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("Too many levels of symbolic links")),
                     qPrintable(e.message()));
        }
        QVERIFY(S_ISLNK(modeOf(a)));
        QVERIFY(S_ISLNK(modeOf(b)));
        QCOMPARE(namesIn(dir.path()), QStringList({"a", "b"}));
    }

    // A working file that a killed writer left between naming it and renaming it over its target is
    // removed the next time the folder is written; those of running processes and every other name stay.
    void staleWorkingFilesOfDeadProcessesAreRemoved() {
        const pid_t gone = ::fork();
        if (gone == 0) {
            ::_exit(0);
        }
        QVERIFY(gone > 0);
        QCOMPARE(::waitpid(gone, nullptr, 0), gone);
        QTemporaryDir dir;
        const QString dead = QStringLiteral(".platterwise-%1-abcdEFGH.tmp").arg(gone);
        const QString running = QStringLiteral(".platterwise-%1-abcdEFGH.tmp").arg(::getppid());
        const QStringList others{QStringLiteral(".platterwise-abcdEFGH.tmp"), QStringLiteral("notes.tmp"),
                                 QStringLiteral(".platterwise-%1-short.tmp").arg(gone)};
        for (const QString& name : QStringList{dead, running} + others) {
            writeFile(dir.filePath(name), "left");
        }
        writeFileAtomically(dir.filePath(QStringLiteral("cover.pwx")), [](QIODevice& d) { d.write("new"); });
        QStringList expected = QStringList{running, QStringLiteral("cover.pwx")} + others;
        expected.sort();
        QStringList names = namesIn(dir.path());
        names.sort();
        QCOMPARE(names, expected);
    }

    // A file nobody may write, and anything but a regular file, is refused before anything is written.
    void protectedTargetsAreRefused_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("mode 444") << "444" << "Permission denied";
        QTest::newRow("mode 400") << "400" << "Permission denied";
        QTest::newRow("a FIFO") << "fifo" << "not a regular file";
        QTest::newRow("a folder") << "folder" << "not a regular file";
    }
    void protectedTargetsAreRefused() {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("target"));
        const QByteArray p = QFile::encodeName(path);
        if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(p.constData(), 0666), 0);
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("target")));
        } else {
            writeFile(path, "old");
            QCOMPARE(::chmod(p.constData(), mode_t(kind.toInt(nullptr, 8))), 0);
        }
        bool written = false;
        try {
            writeFileAtomically(path, [&written](QIODevice& d) { written = d.write("new") == 3; });
            QFAIL("replaced");
        } catch (const FileError& e) {
            QVERIFY2(e.message().contains(reason) && e.message().contains(path), qPrintable(e.message()));
        }
        QVERIFY(!written);
        if (kind.startsWith(QLatin1Char('4'))) {
            QCOMPARE(readFile(path), QByteArray("old"));
        }
        QCOMPARE(namesIn(dir.path()), QStringList{"target"});
    }

    // A folder the user may not write takes no file (root may write anywhere: nothing to show then).
    void readOnlyFolder() {
        if (::geteuid() == 0) {
            QSKIP("the system lets root write into any folder");
        }
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("old.pdf")), "old");
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
        QVERIFY_THROWS_EXCEPTION(FileError, writeFileAtomically(dir.filePath(QStringLiteral("old.pdf")),
                                                                [](QIODevice& d) { d.write("new"); }));
        QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QCOMPARE(readFile(dir.filePath(QStringLiteral("old.pdf"))), QByteArray("old"));
    }

    // A full disk or a file-size limit fails with the system's reason, whether the content is written
    // here or by a library that opens the file by name and never says that a write failed; the old
    // file stays byte for byte and nothing is left beside it.
    void fileSizeLimit_data() {
        QTest::addColumn<bool>("byName");
        QTest::newRow("through the device") << false;
        QTest::newRow("by name, through the pipe") << true;
    }
    void fileSizeLimit() {
        QFETCH(bool, byName);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("old.pdf"));
        const QByteArray old = QByteArray(7000, 'o');
        writeFile(path, old);
        const QByteArray chunk(64 * 1024, 'n');
        try {
            const FileSizeLimit limit(200 * 1024);
            AtomicFile file(path);
            if (byName) {
                file.writeByName([&chunk](const QString& name) {
                    QFile lib(name); // as Qt's PDF engine does: failed writes go unreported
                    QVERIFY(lib.open(QIODevice::WriteOnly));
                    for (int i = 0; i < 64; ++i) {
                        lib.write(chunk);
                    }
                });
            } else {
                for (int i = 0; i < 64 && file.device().write(chunk) == chunk.size(); ++i) {
                }
            }
            file.commit();
            QFAIL("committed");
        } catch (const FileError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("File too large")) && e.message().contains(path),
                     qPrintable(e.message()));
        }
        QCOMPARE(readFile(path), old);
        QCOMPARE(namesIn(dir.path()), QStringList{"old.pdf"});
    }

    // What the library throws comes through once its file is closed; nothing replaces the target.
    void failureOfTheLibraryPassesOn() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("old.pdf"));
        writeFile(path, "old");
        AtomicFile file(path);
        QVERIFY_THROWS_EXCEPTION(Error, file.writeByName([](const QString& name) {
            QFile lib(name);
            lib.open(QIODevice::WriteOnly);
            lib.write("half");
            throw Error(QStringLiteral("the library failed"));
        }));
        QCOMPARE(readFile(path), QByteArray("old"));
    }

    // kill -9 in the middle of a write leaves nothing but the old file.
    void killedWriteLeavesNothing() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("old.pdf"));
        writeFile(path, "old");
        int ready[2];
        QCOMPARE(::pipe(ready), 0);
        const pid_t child = ::fork();
        if (child == 0) {
            ::close(ready[0]);
            AtomicFile file(path);
            const QByteArray chunk(1 << 20, 'n');
            file.device().write(chunk);
            if (::write(ready[1], "w", 1) != 1) {
                ::_exit(1);
            }
            for (;;) {
                file.device().write(chunk);
                ::usleep(1000);
            }
        }
        ::close(ready[1]);
        char c = 0;
        QCOMPARE(::read(ready[0], &c, 1), ssize_t(1));
        ::close(ready[0]);
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        QVERIFY(WIFSIGNALED(status));
        QCOMPARE(readFile(path), QByteArray("old"));
        QCOMPARE(namesIn(dir.path()), QStringList{"old.pdf"});
    }
};

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "test_atomic_file.moc"
