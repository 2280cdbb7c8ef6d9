// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "base/ansi_text.h"

#include <ctime>
#include <QtTest>

using namespace pw;

namespace {

// The least processor time of a few runs, in nanoseconds.
qint64 cpuTime(const std::function<void()>& work) {
    // Starts at the largest qint64 so the first run always replaces it; keeping the least of five
    // runs leaves out runs slowed by cache warm-up or interruptions.
    qint64 best = std::numeric_limits<qint64>::max();
    for (int run = 0; run < 5; ++run) {
        timespec a{}, b{};
        // CLOCK_THREAD_CPUTIME_ID counts only this thread's processor time, so waiting and other
        // processes add nothing to the measure.
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &a);
        work();
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &b);
        // Seconds and nanoseconds are subtracted apart and then summed, so a negative nanosecond
        // part pays back the borrow: from 1 s 900000000 ns to 2 s 100000000 ns gives 1000000000 −
        // 800000000 = 200000000 ns.
        best = std::min(best, qint64(b.tv_sec - a.tv_sec) * 1'000'000'000 + (b.tv_nsec - a.tv_nsec));
    }
    // At least 1 ns, so work too quick for the clock can never make the ratios below divide by
    // zero.
    return std::max<qint64>(best, 1);
}

} // namespace

class TestAnsiText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after every test function and every data row, so a code page chosen by one test never
    // carries into the next.
    void cleanup() { qunsetenv("PLATTERWISE_CODEPAGE"); }

    void convertsInTheChosenCodePage_data() {
        QTest::addColumn<QByteArray>("codePage");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // The literal is split after the escape because a following 5 would otherwise be read as
        // one more hex digit of it.
        QTest::newRow("1252 default") << QByteArray("1252") << QStringLiteral("Café €5")
                                      << QByteArray("Caf\xe9 \x80"
                                                    "5");
        QTest::newRow("1250 Czech") << QByteArray("1250") << QStringLiteral("Žluťoučký")
                                    << QByteArray("\x8elu\x9do\x75\xe8k\xfd");
        QTest::newRow("1251 Russian")
            << QByteArray("1251") << QStringLiteral("Диск") << QByteArray("\xc4\xe8\xf1\xea");
        QTest::newRow("1253 Greek") << QByteArray("1253") << QStringLiteral("Δίσκος")
                                    << QByteArray("\xc4\xdf\xf3\xea\xef\xf2");
    }
    void convertsInTheChosenCodePage() {
        QFETCH(QByteArray, codePage);
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        qputenv("PLATTERWISE_CODEPAGE", codePage);
        // Both directions are checked on the same pair, so each row must convert there and back
        // without loss.
        QCOMPARE(toAnsi(text), bytes);
        QCOMPARE(fromAnsi(bytes), text);
    }

    // A note of many short lines costs about what splitting or joining its lines costs anyway: the
    // converter is made once per conversion, not once per line or per character. The floor is the same
    // work in Latin-1, which needs no converter.
    void manyLinesCostAboutTheirSplitting_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("plain") << QStringLiteral("track title 0123") << QByteArray("track title 0123");
        // The second row times the substitution path as well, where a character the code page
        // lacks is written as a question mark.
        QTest::newRow("a character 1252 lacks")
            << QStringLiteral("track title Д123") << QByteArray("track title ?123");
    }
    void manyLinesCostAboutTheirSplitting() {
        QFETCH(QString, line);
        QFETCH(QByteArray, bytes);
        qputenv("PLATTERWISE_CODEPAGE", "1252");
        constexpr int Lines = 100000;
        const QStringList many(Lines, line);
        const QByteArray manyBytes = linesToAnsi(many);
        // Every line, the last included, ends in CR LF, so the bytes are the line's bytes plus CR
        // LF repeated once per line.
        QCOMPARE(manyBytes, (bytes + "\r\n").repeated(Lines));
        // Reading the expected bytes as Latin-1 fits because both rows are plain ASCII; the
        // substituted character comes back as a question mark, not as the original.
        QCOMPARE(linesFromAnsi(manyBytes), QStringList(Lines, QString::fromLatin1(bytes)));

        // Splitting on LF leaves one empty piece after the final LF, so the floor does one extra
        // trivial line of work.
        const auto floorLoad = [&] {
            QStringList lines;
            for (const QByteArray& l : manyBytes.split('\n')) {
                lines << QString::fromLatin1(l.chopped(l.endsWith('\r') ? 1 : 0));
            }
        };
        QByteArray sink;
        const auto floorSave = [&] {
            sink = (many.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
        };
        // Ratio of the conversion's best time to the floor's best time; both work on the same
        // 100000 lines.
        const double load = double(cpuTime([&] { linesFromAnsi(manyBytes); })) / double(cpuTime(floorLoad));
        const double save = double(cpuTime([&] { linesToAnsi(many); })) / double(cpuTime(floorSave));
        // Here the conversion costs under 1 (load) and 2 to 5 (save) times the floor; a converter made per
        // line or per character cost 6 to 7 (load) and 50 to 160 (save) times it.
        QVERIFY2(save < 20 && load < 3, qPrintable(QStringLiteral("save %1, load %2").arg(save).arg(load)));
    }

    void missingCharactersBecomeQuestionMarks_data() {
        QTest::addColumn<QByteArray>("codePage");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("Cyrillic in 1252") << QByteArray("1252") << QStringLiteral("aДb") << QByteArray("a?b");
        QTest::newRow("Han and emoji") << QByteArray("1250") << QStringLiteral("x中😀y") << QByteArray("x??y");
        QTest::newRow("SUB itself is kept")
            << QByteArray("1252") << QStringLiteral("\x1a") << QByteArray("\x1a");
        QTest::newRow("unknown code page falls back")
            << QByteArray("bogus") << QStringLiteral("é") << QByteArray("\xe9");
    }
    void missingCharactersBecomeQuestionMarks() {
        QFETCH(QByteArray, codePage);
        QFETCH(QString, text);
        qputenv("PLATTERWISE_CODEPAGE", codePage);
        // The skip comes after the code page is set, and only the unknown code page row is skipped
        // on other languages.
        if (QLocale::system().language() != QLocale::C && QLocale::system().language() != QLocale::English &&
            codePage == "bogus") {
            QSKIP("the fallback depends on the locale's language");
        }
        // QTEST compares with the current row's bytes column without a QFETCH of it.
        QTEST(toAnsi(text), "bytes");
    }

    void languagesPickTheirWindowsCodePage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("codePage");
        // Each entry lists the language codes, space separated, that share one code page.
        const struct {
            const char* langs;
            int cp;
        } rows[] = {{"cs pl hu sk sl hr ro", 1250},
                    {"ru uk bg sr be", 1251},
                    {"el", 1253},
                    {"tr", 1254},
                    {"he", 1255},
                    {"ar", 1256},
                    {"et lv lt", 1257},
                    {"vi", 1258},
                    {"en de fr ja", 1252}};
        for (const auto& r : rows) {
            for (const QString& l : QString::fromLatin1(r.langs).split(QLatin1Char(' '))) {
                // One data row per language code, named by that code, so a failure names the
                // language.
                QTest::newRow(qPrintable(l)) << l << r.cp;
            }
        }
    }
    void languagesPickTheirWindowsCodePage() {
        QFETCH(QString, language);
        QTEST(codePageForLanguage(language), "codePage");
    }

    void linesEndInCrLf() {
        qputenv("PLATTERWISE_CODEPAGE", "1252");
        // An empty line still gets its own CR LF, and the last line is terminated too.
        QCOMPARE(linesToAnsi({QStringLiteral("a"), QString(), QStringLiteral("é")}),
                 QByteArray("a\r\n\r\n\xe9\r\n"));
        // An empty list gives no bytes at all, not a lone line ending.
        QCOMPARE(linesToAnsi({}), QByteArray());
        // CR LF, a lone LF and a lone CR each end a line, and the empty line between two CR LFs is
        // kept as an empty string.
        QCOMPARE(linesFromAnsi("a\r\n\r\nb\nc\rd"),
                 (QStringList{QStringLiteral("a"), QString(), QStringLiteral("b"), QStringLiteral("c"),
                              QStringLiteral("d")}));
        // A line ending at the very end of the text gives no empty last line.
        QCOMPARE(linesFromAnsi("x\r\n"), QStringList{QStringLiteral("x")});
    }
};

QTEST_GUILESS_MAIN(TestAnsiText)
#include "test_ansi_text.moc"
