// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// The command line's papers keep up with it: every option that --help lists is described in
// docs/cli.md and in the manual page, and the bash completion offers the values of every option that
// takes one of a fixed set, and file names only where a file is asked for.
#include "cli/cli.h"
#include "cli/cli_manpage.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace pw;
using namespace pw::cli;

namespace {

QString readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The long names of the options that the program's --help lists, from the option column of each line
// (an option's text may name other options; those are not counted).
QStringList helpOptions() {
    QProcess p;
    p.start(QStringLiteral(PW_PROGRAM), {QStringLiteral("--help")});
    if (!p.waitForFinished(30000)) {
        return {};
    }
    QStringList names;
    // An option's line starts two blanks in; its text, and the lines it wraps onto, further.
    static const QRegularExpression line(QStringLiteral("^  ((?:-[\\w?], )?--[\\w-]+(?:, -?-[\\w-]+)*)"));
    static const QRegularExpression name(QStringLiteral("--([\\w-]+)"));
    for (const QString& l : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch m = line.match(l);
        if (!m.hasMatch()) {
            continue;
        }
        for (const QRegularExpressionMatch& n : name.globalMatch(m.captured(1))) {
            names << n.captured(1);
        }
    }
    return names;
}

// What the completion offers for the word `cur` after `option`, run by bash in `folder`.
QStringList complete(const QString& completion, const QString& option, const QString& cur,
                     const QString& folder) {
    QProcess bash;
    bash.setWorkingDirectory(folder);
    bash.start(QStringLiteral("bash"),
               {QStringLiteral("-c"),
                QStringLiteral("source \"$1\"; COMP_WORDS=(platterwise \"$2\" \"$3\"); COMP_CWORD=2; "
                               "_platterwise 2>/dev/null; printf '%s\\n' \"${COMPREPLY[@]}\""),
                QStringLiteral("bash"), completion, option, cur});
    if (!bash.waitForFinished(30000)) {
        return {QStringLiteral("(bash did not finish)")};
    }
    return QString::fromUtf8(bash.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

const CliOption* findOption(const QString& name) {
    for (const CliOption& o : optionTable()) {
        if (o.names.contains(name)) {
            return &o;
        }
    }
    return nullptr;
}

} // namespace

class TestCliDocs : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_completion;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_completion = m_dir.filePath(QStringLiteral("platterwise.bash"));
        QFile f(m_completion);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bashCompletion().toUtf8());
        f.close();
        // A file that file-name completion would offer.
        QFile file(m_dir.filePath(QStringLiteral("cover.pwx")));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }

    void helpListsTheTable() {
        const QStringList listed = helpOptions();
        for (const CliOption& o : optionTable()) {
            QVERIFY2(listed.contains(o.names.front()), qPrintable(o.names.front()));
        }
    }

    void optionIsDocumented_data() {
        QTest::addColumn<QString>("name");
        const QStringList listed = helpOptions();
        QVERIFY(listed.contains(QStringLiteral("version")));
        for (const QString& n : listed) {
            QTest::newRow(qPrintable(n)) << n;
        }
    }
    // docs/cli.md names it in code, and the manual page has a paragraph headed by it.
    void optionIsDocumented() {
        QFETCH(QString, name);
        QString cliMd = readText(QStringLiteral(PW_CLI_MD));
        QVERIFY(!cliMd.isEmpty());
        cliMd.remove(
            QRegularExpression(QStringLiteral("```.*?```"), QRegularExpression::DotMatchesEverythingOption));
        // In a code span, as a word of its own: `--name`, `--name VALUE`, `--cddb-lookup D --server URL`.
        static const QRegularExpression span(QStringLiteral("`([^`]+)`"));
        const QRegularExpression word(
            QStringLiteral("(^|[\\s\\[(|])--%1(?![\\w-])").arg(QRegularExpression::escape(name)));
        bool described = false;
        for (const QRegularExpressionMatch& m : span.globalMatch(cliMd)) {
            described = described || m.captured(1).contains(word);
        }
        QVERIFY2(described, qPrintable(QStringLiteral("docs/cli.md does not describe --%1").arg(name)));
        QString roffName = QStringLiteral("--") + name;
        roffName.replace(QLatin1Char('-'), QStringLiteral("\\-"));
        const QStringList page = manPage(QStringLiteral("1.0")).split(QLatin1Char('\n'));
        bool headed = false;
        for (qsizetype i = 1; i < page.size(); ++i) {
            headed = headed || (page[i - 1] == QLatin1String(".TP") &&
                                page[i].contains(QStringLiteral("\\fB%1\\fR").arg(roffName)));
        }
        QVERIFY2(headed, qPrintable(QStringLiteral("the manual page has no paragraph for --%1").arg(name)));
    }

    void valueCompletes_data() {
        QTest::addColumn<QString>("name");
        for (const CliOption& o : optionTable()) {
            if (!o.valueName.isEmpty()) {
                QTest::newRow(qPrintable(o.names.front())) << o.names.front();
            }
        }
    }
    // An option whose value is one of a fixed set (spelt "a|b" in its value name, or listed as its
    // choices) completes to exactly those values; any other completes to file names only when a
    // file is asked for.
    void valueCompletes() {
        QFETCH(QString, name);
        const CliOption* o = findOption(name);
        QVERIFY(o);
        if (o->valueName.contains(QLatin1Char('|')) && !o->valueName.contains(QLatin1Char('='))) {
            QCOMPARE(o->choices, o->valueName.split(QLatin1Char('|')));
        }
        const QStringList offered = complete(m_completion, QStringLiteral("--") + name, {}, m_dir.path());
        if (!o->choices.isEmpty()) {
            QCOMPARE(QSet<QString>(offered.begin(), offered.end()),
                     QSet<QString>(o->choices.begin(), o->choices.end()));
            return;
        }
        const bool fileLike = QRegularExpression(QStringLiteral("(FILE|OUT|PREFIX|DEVICE|IMAGE|\\.)"))
                                  .match(o->valueName.section(QLatin1Char('='), -1))
                                  .hasMatch();
        QCOMPARE(offered.contains(QStringLiteral("cover.pwx")), fileLike);
    }

    // The values of a side-and-mode option narrow as the word is typed, and a key list goes on after
    // its comma.
    void completionNarrows_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("cur");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("fit side") << "--fit"
                                  << "ba" << QStringList{"back=stretch", "back=fill", "back=fit"};
        QTest::newRow("fit mode") << "--fit"
                                  << "inlay=fi" << QStringList{"inlay=fill", "inlay=fit"};
        QTest::newRow("paper") << "--paper"
                               << "l" << QStringList{"letter"};
        QTest::newRow("calibration key") << "--calibration"
                                         << "dx=1.5,s" << QStringList{"dx=1.5,sx=", "dx=1.5,sy="};
        QTest::newRow("picture file") << "--picture"
                                      << "front=cov" << QStringList{"front=cover.pwx"};
    }
    void completionNarrows() {
        QFETCH(QString, option);
        QFETCH(QString, cur);
        QFETCH(QStringList, expected);
        QStringList offered = complete(m_completion, option, cur, m_dir.path());
        offered.sort();
        expected.sort();
        QCOMPARE(offered, expected);
    }
};

QTEST_GUILESS_MAIN(TestCliDocs)
#include "test_cli_docs.moc"
