// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// The paper of the user's place, from each source in order. The tests set the variables themselves and
// give a system paper file of their own.
#include "layout/local_paper.h"

#include <locale.h>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

using namespace pw;

namespace {

// Asks the C library to build a locale holding only the paper category; failure means the named
// locale is not generated on this machine.
bool localeInstalled(const char* name) {
    const locale_t l = ::newlocale(LC_PAPER_MASK, name, locale_t(nullptr));
    // The object is only a probe, so it is released at once.
    if (l != locale_t(nullptr)) {
        ::freelocale(l);
    }
    return l != locale_t(nullptr);
}

} // namespace

class TestLocalPaper : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The variables localPaper reads, each cleared before every test.
    QByteArrayList m_variables{"PAPERSIZE", "LC_ALL", "LC_PAPER", "LANG"};

private Q_SLOTS:
    // QtTest calls init before each test function and each data row, so the machine's own settings
    // never reach a row.
    void init() {
        for (const QByteArray& v : m_variables) {
            qunsetenv(v.constData());
        }
    }

    void paperFromEachSourceInOrder_data() {
        QTest::addColumn<QStringList>("environment"); // NAME=value
        QTest::addColumn<QByteArray>("systemFile");   // "-": none; "/": a folder in its place
        QTest::addColumn<QString>("paper");
        QTest::addColumn<int>("source");
        const int env = int(PaperSource::Environment), loc = int(PaperSource::Locale),
                  file = int(PaperSource::SystemFile), none = int(PaperSource::Default);
        // PAPERSIZE wins over LANG and over the system file.
        QTest::newRow("PAPERSIZE first")
            << QStringList{"PAPERSIZE=a4", "LANG=en_US.UTF-8"} << QByteArray("letter\n") << "a4" << env;
        // Surrounding spaces and letter case in PAPERSIZE are ignored.
        QTest::newRow("PAPERSIZE letter")
            << QStringList{"PAPERSIZE= Letter "} << QByteArray("a4\n") << "letter" << env;
        // The locale's paper comes before the system file.
        QTest::newRow("locale's paper")
            << QStringList{"LC_PAPER=en_US.UTF-8"} << QByteArray("a4\n") << "letter" << loc;
        QTest::newRow("LANG's paper")
            << QStringList{"LANG=en_US.UTF-8"} << QByteArray("-") << "letter" << loc;
        // LC_ALL=C overrides LC_PAPER, and the C locale names no paper, so the system file
        // decides.
        QTest::newRow("LC_ALL before LC_PAPER")
            << QStringList{"LC_ALL=C", "LC_PAPER=en_US.UTF-8"} << QByteArray("a4\n") << "a4" << file;
        // A PAPERSIZE naming neither paper is passed over, and so is a C.UTF-8 locale.
        QTest::newRow("another paper passed over")
            << QStringList{"PAPERSIZE=legal", "LANG=C.UTF-8"} << QByteArray("letter\n") << "letter" << file;
        QTest::newRow("locale not installed")
            << QStringList{"LC_PAPER=xx_YY.UTF-8"} << QByteArray("letter\n") << "letter" << file;
        // Comment lines, blank lines and leading spaces in the system file are skipped.
        QTest::newRow("system file, comments")
            << QStringList{"LANG=C"} << QByteArray("# paper\n\n  letter\n") << "letter" << file;
        // A system file naming any other paper falls through to the default, A4.
        QTest::newRow("system file names another") << QStringList{} << QByteArray("a5\n") << "a4" << none;
        QTest::newRow("no system file") << QStringList{"LANG=POSIX"} << QByteArray("-") << "a4" << none;
        QTest::newRow("a folder in its place") << QStringList{} << QByteArray("/") << "a4" << none;
    }
    void paperFromEachSourceInOrder() {
        QFETCH(QStringList, environment);
        QFETCH(QByteArray, systemFile);
        QFETCH(QString, paper);
        QFETCH(int, source);
        // Rows that need en_US.UTF-8 are skipped, not failed, where that locale is missing.
        if (environment.join(QLatin1Char(' ')).contains(QLatin1String("en_US")) &&
            !localeInstalled("en_US.UTF-8")) {
            QSKIP("the locale en_US.UTF-8 is not generated (scripts/setup.sh check generates it)");
        }
        for (const QString& pair : environment) {
            // Split at the first '=': the name before it, all the rest as the value.
            qputenv(pair.section(QLatin1Char('='), 0, 0).toLatin1().constData(),
                    pair.section(QLatin1Char('='), 1).toLatin1());
        }
        // One file per row, named after its data tag, in a directory that lives as long as the
        // test object.
        const QString path = m_dir.filePath(QStringLiteral("papersize-%1").arg(QTest::currentDataTag()));
        // "-" leaves the path absent; "/" puts a directory where the file would be.
        if (systemFile == "/") {
            QVERIFY(QDir().mkpath(path));
        } else if (systemFile != "-") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(systemFile);
        }
        const LocalPaper found = localPaper(path);
        // Any paper other than Letter reads as "a4" here.
        QCOMPARE(found.paper == Paper::Letter ? QStringLiteral("letter") : QStringLiteral("a4"), paper);
        QCOMPARE(int(found.source), source);
    }

    // A pipe in the system file's place is passed over at once: nothing waits for a writer.
    void pipeInPlaceOfTheSystemFile() {
        const QString path = m_dir.filePath(QStringLiteral("fifo"));
        // mkfifo returns 0 on success; the pipe is left with no writer.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        QCOMPARE(int(localPaper(path).source), int(PaperSource::Default));
    }
};

QTEST_GUILESS_MAIN(TestLocalPaper)
#include "test_local_paper.moc"
