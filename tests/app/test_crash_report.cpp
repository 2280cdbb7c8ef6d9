// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "app/application.h"
#include "app/crash_report.h"
#include "base/error.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

using namespace pw;

class TestCrashReport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The chain begins with " -> " and adds a space and a name for the sender and then each
    // parent: Form6, then its parent Form1, giving " ->  Form6 Form1". Both the application object
    // and a null sender give the prefix alone.
    void senderChainWalksNamedParents() {
        QObject form1;
        form1.setObjectName(QStringLiteral("Form1"));
        QObject form6(&form1);
        form6.setObjectName(QStringLiteral("Form6"));
        QCOMPARE(crash::senderChain(&form6), QStringLiteral(" ->  Form6 Form1"));
        QCOMPARE(crash::senderChain(QCoreApplication::instance()), QStringLiteral(" -> "));
        QCOMPARE(crash::senderChain(nullptr), QStringLiteral(" -> "));
    }

    // A record is two lines, each ending in CRLF, so splitting gives a third, empty item. Line one
    // is the local date and time, " : ", the class name, " - ", the message and a trailing space.
    // Line two is 24 spaces, then the sender chain and the system line in brackets.
    void recordFormat() {
        QObject form1;
        form1.setObjectName(QStringLiteral("Form1"));
        QObject form6(&form1);
        form6.setObjectName(QStringLiteral("Form6"));
        const QDateTime when(QDate(2026, 12, 16), QTime(9, 5, 7));
        const QString rec =
            crash::record(when, QStringLiteral("EReadError"), QStringLiteral("Stream read error"),
                          crash::senderChain(&form6), QStringLiteral("OS: Linux Win:6.1#0"));
        const QStringList lines = rec.split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[2].isEmpty());
        QVERIFY(lines[0].endsWith(QStringLiteral(" : EReadError - Stream read error ")));
        // The expected prefix is built from the system locale at run time, so the check holds
        // under any locale.
        const QLocale l = QLocale::system();
        QVERIFY(lines[0].startsWith(l.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                                    l.toString(when.time(), QLocale::LongFormat) + QStringLiteral(" : ")));
        QCOMPARE(lines[1],
                 QString(24, QLatin1Char(' ')) + QStringLiteral("[  ->  Form6 Form1 ](OS: Linux Win:6.1#0)"));
    }

    void systemLine_data() {
        QTest::addColumn<QString>("release");
        QTest::addColumn<QString>("line");
        QTest::newRow("debian") << "6.1.0-18-amd64"
                                << "OS: Linux Win:6.1#0";
        QTest::newRow("patch") << "5.15.167.4-microsoft-standard-WSL2"
                               << "OS: Linux Win:5.15#167";
        QTest::newRow("two numbers") << "6.8"
                                     << "OS: Linux Win:6.8#0";
        QTest::newRow("none") << "unknown"
                              << "";
    }
    void systemLine() {
        QFETCH(QString, release);
        QFETCH(QString, line);
        QCOMPARE(crash::systemLineFor(release), line);
    }

    void warningTextHasNineLines() {
        const QString text = crash::warningText(QStringLiteral("Boom"), QStringLiteral("help@example.org"));
        QVERIFY(text.endsWith(QStringLiteral("\r\n")));
        const QStringList lines = text.chopped(2).split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 9);
        QCOMPARE(lines[0], QString(92, QLatin1Char('*')));
        QCOMPARE(lines[1], QStringLiteral(" o Boom"));
        QCOMPARE(lines[3],
                 QStringLiteral("Pozor, v programu došlo k nečekané chybě. Doporučuji uložit všechna data a "
                                "ukončit aplikaci."));
        QCOMPARE(lines[4], QStringLiteral("V adresáři s aplikací je vytvořen soubor DUMPERROR.LOG."));
        QCOMPARE(lines[5], QStringLiteral("Zašlete jej na email: help@example.org"));
        QCOMPARE(lines[6], QStringLiteral(" o Yes - konec aplikace"));
        QCOMPARE(lines[7], QStringLiteral(" o No - pokračuj"));
        QCOMPARE(lines[8], lines[0]);
    }

    // Errors thrown in event handlers stop at the application object and reach the hook, and
    // each one appends a record after the earlier run's.
    void threeErrorsAppendThreeRecords() {
        // Removing the log and then writing one line first shows that records are appended after
        // earlier content rather than replacing it.
        const QString log = crash::logPath();
        QFile::remove(log);
        QVERIFY(crash::appendToLog(log, "earlier run\r\n"));
        QStringList asked;
        // Stands in for the user's question, recording each warning text and answering false, so
        // the test can count three questions.
        crash::setAskHook([&asked](const QString& text) {
            asked << text;
            return false;
        });
        auto* app = PlatterwiseApplication::instance();
        // The application hands each exception that escapes an event handler to this hook,
        // together with the object that received the event.
        app->setExceptionHook(
            [](QObject* sender, const std::exception& e) { crash::report(sender, e, nullptr); });
        // Runs even when a check fails and returns early, so the hooks and the log do not leak
        // into later tests.
        const auto restore = qScopeGuard([app, log] {
            crash::setAskHook({});
            app->setExceptionHook({});
            QFile::remove(log);
        });
        QObject target;
        target.setObjectName(QStringLiteral("Thrower"));
        int n = 0;
        for (const char* msg : {"first", "second", "third"}) {
            // Each timer fires in target's context, so "Thrower" is the sender that appears in the
            // record's chain.
            QTimer::singleShot(0, &target, [msg] { throw Error(QString::fromLatin1(msg)); });
            ++n;
        }
        // Spins the event loop until all three queued throws have been reported, or QTRY_COMPARE's
        // timeout is reached.
        QTRY_COMPARE(asked.size(), 3);
        QFile f(log);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
        // One earlier line, three records of two lines each, and the empty item after the final
        // CRLF. Errors of type Error are recorded under the name "Exception".
        QCOMPARE(lines.size(), 1 + 6 + 1);
        QCOMPARE(lines[0], QStringLiteral("earlier run"));
        QVERIFY(lines[1].endsWith(QStringLiteral(" : Exception - first ")));
        QVERIFY(lines[3].endsWith(QStringLiteral(" : Exception - second ")));
        QVERIFY(lines[5].endsWith(QStringLiteral(" : Exception - third ")));
        QVERIFY(lines[2].contains(QStringLiteral("[  ->  Thrower ](")));
        QVERIFY(asked[1].contains(QStringLiteral(" o second\r\n")));
    }

    // Bytes from a file in a message or a name cannot write a record of their own into the log.
    void controlCharactersCannotForgeARecord_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("senderName");
        QTest::addColumn<QString>("shown");
        const QString forged = QStringLiteral("01.01.2001 10:00:00 : EFake - forged %1    [  ->  ](OS)");
        QTest::newRow("CR LF in the message")
            << QStringLiteral("bad\r\n") + forged.arg(QStringLiteral("\r\n")) << QStringLiteral("Form1")
            << QStringLiteral("bad\\r\\n") + forged.arg(QStringLiteral("\\r\\n"));
        QTest::newRow("NUL, LF, ESC, TAB") << QStringLiteral("v0.\0\n\x1b[2J\tx") << QStringLiteral("Form1")
                                           << QStringLiteral("v0.\\0\\n\\x1B[2J\\x09x");
        QTest::newRow("CR LF in the sender's name")
            << QStringLiteral("plain") << QStringLiteral("Form1\r\nX : Y - Z") << QStringLiteral("plain");
    }
    void controlCharactersCannotForgeARecord() {
        QFETCH(QString, message);
        QFETCH(QString, senderName);
        QFETCH(QString, shown);
        const QString log = crash::logPath();
        QFile::remove(log);
        QString asked;
        crash::setAskHook([&asked](const QString& text) {
            asked = text;
            return false;
        });
        QObject sender;
        sender.setObjectName(senderName);
        crash::report(&sender, Error(message), nullptr);
        crash::setAskHook({});

        QFile f(log);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        f.close();
        QFile::remove(log);
        // Only the record's own two line ends may remain, and every CR and LF must belong to one
        // of them.
        QCOMPARE(bytes.count("\r\n"), 2);
        QCOMPARE(bytes.count('\n'), 2);
        QCOMPARE(bytes.count('\r'), 2);
        QVERIFY(!bytes.contains('\0'));
        const QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
        QVERIFY2(lines[0].endsWith(QStringLiteral(" : Exception - ") + shown + QLatin1Char(' ')),
                 qPrintable(lines[0]));
        // The sender's name is escaped the same way, through escapeControls.
        QVERIFY(lines[1].contains(crash::escapeControls(senderName)));
        QVERIFY2(asked.contains(QStringLiteral(" o ") + shown + QStringLiteral("\r\n")), qPrintable(asked));
        // The warning keeps its nine lines despite the control characters in the message.
        QCOMPARE(asked.count(QStringLiteral("\r\n")), 9);
    }

    // A message in characters the code page lacks (the scanner's Japanese text, a Cyrillic file name
    // under a Western code page) keeps them as \u escapes instead of question marks; what the code page
    // holds stays in its bytes, and a real question mark stays one.
    void charactersOutsideTheCodePageAreEscaped_data() {
        QTest::addColumn<QByteArray>("codePage");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("Japanese under 1252") << QByteArray("1252") << QStringLiteral("スキャナー? Café")
                                            << QByteArray("\\u30B9\\u30AD\\u30E3\\u30CA\\u30FC? Caf\xE9");
        QTest::newRow("Cyrillic under 1252") << QByteArray("1252") << QStringLiteral("файл.pwx")
                                            << QByteArray("\\u0444\\u0430\\u0439\\u043B.pwx");
        QTest::newRow("Cyrillic under 1251") << QByteArray("1251") << QStringLiteral("файл é")
                                            << QByteArray("\xF4\xE0\xE9\xEB \\u00E9");
        QTest::newRow("beyond U+FFFF") << QByteArray("1250") << QStringLiteral("x😀")
                                       << QByteArray("x\\uD83D\\uDE00");
    }
    void charactersOutsideTheCodePageAreEscaped() {
        QFETCH(QByteArray, codePage);
        QFETCH(QString, message);
        QFETCH(QByteArray, bytes);
        // PLATTERWISE_CODEPAGE selects the code page; its earlier value is put back when the test
        // ends.
        const QByteArray before = qgetenv("PLATTERWISE_CODEPAGE");
        qputenv("PLATTERWISE_CODEPAGE", codePage);
        const auto restore = qScopeGuard([before] { qputenv("PLATTERWISE_CODEPAGE", before); });
        QCOMPARE(crash::logBytes(message), bytes);

        // The same in a record appended to the log.
        const QString log = crash::logPath();
        QFile::remove(log);
        crash::setAskHook([](const QString&) { return false; });
        // A null sender is accepted as well.
        crash::report(nullptr, Error(message), nullptr);
        crash::setAskHook({});
        QFile f(log);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray written = f.readAll();
        f.close();
        QFile::remove(log);
        // Confirms the encoded message sits between " - " and the record line's " \r\n".
        QVERIFY2(written.contains(" - " + bytes + " \r\n"), written.constData());
    }

    void unwritableLogIsSkippedSilently() {
        QTemporaryDir dir;
        // A path through a regular file cannot be opened, even as root.
        QFile plain(dir.filePath(QStringLiteral("file")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        // Opening fails because a regular file stands where a folder is needed, whatever the
        // process's permissions. The test checks only the false result.
        QVERIFY(!crash::appendToLog(dir.filePath(QStringLiteral("file/dumperror.log")), "x"));
    }

    // A program folder that cannot be written: the record goes to the user's state folder, which is
    // made on the way; a writable program folder keeps it.
    void logFallsBackToUserDataFolder() {
        QTemporaryDir dir;
        QFile plain(dir.filePath(QStringLiteral("file")));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        const QString blocked = dir.filePath(QStringLiteral("file/dumperror.log"));
        const QString user = dir.filePath(QStringLiteral("share/Platterwise/dumperror.log"));
        // writeLog tries the paths in order and returns the one it wrote to, creating the missing
        // share/Platterwise folders on the way; /proc fails too. The second write appends, so the
        // file holds "rec" twice.
        QCOMPARE(crash::writeLog({blocked, user}, "rec\r\n"), user);
        QCOMPARE(crash::writeLog({QStringLiteral("/proc/dumperror.log"), user}, "rec\r\n"), user);
        QFile f(user);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("rec\r\nrec\r\n"));
        const QString program = dir.filePath(QStringLiteral("dumperror.log"));
        QCOMPARE(crash::writeLog({program, user}, "x"), program);
        // When no path can be written, the result is an empty string.
        QCOMPARE(crash::writeLog({blocked}, "x"), QString());
        QCOMPARE(crash::logPaths().size(), 2);
        QVERIFY(crash::logPaths()[1].endsWith(QStringLiteral("/state/Platterwise/dumperror.log")));
    }
};

// The application object is built by hand, unlike QTEST_MAIN, because
// threeErrorsAppendThreeRecords uses PlatterwiseApplication::instance() and its exception hook.
int main(int argc, char** argv) {
    pw::PlatterwiseApplication app(argc, argv);
    TestCrashReport t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_crash_report.moc"
