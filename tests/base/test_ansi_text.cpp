#include "base/ansi_text.h"

#include <QtTest>

using namespace pw;

class TestAnsiText : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cleanup() { qunsetenv("PLATTERWISE_CODEPAGE"); }

    void convertsInTheChosenCodePage_data() {
        QTest::addColumn<QByteArray>("codePage");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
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
        QCOMPARE(toAnsi(text), bytes);
        QCOMPARE(fromAnsi(bytes), text);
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
        if (QLocale::system().language() != QLocale::C && QLocale::system().language() != QLocale::English &&
            codePage == "bogus") {
            QSKIP("the fallback depends on the locale's language");
        }
        QTEST(toAnsi(text), "bytes");
    }

    void languagesPickTheirWindowsCodePage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("codePage");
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
        QCOMPARE(linesToAnsi({QStringLiteral("a"), QString(), QStringLiteral("é")}),
                 QByteArray("a\r\n\r\n\xe9\r\n"));
        QCOMPARE(linesToAnsi({}), QByteArray());
        QCOMPARE(linesFromAnsi("a\r\n\r\nb\nc\rd"),
                 (QStringList{QStringLiteral("a"), QString(), QStringLiteral("b"), QStringLiteral("c"),
                              QStringLiteral("d")}));
        QCOMPARE(linesFromAnsi("x\r\n"), QStringList{QStringLiteral("x")});
    }
};

QTEST_GUILESS_MAIN(TestAnsiText)
#include "test_ansi_text.moc"
