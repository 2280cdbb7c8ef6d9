// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// The user's locale: Qt's own texts of the standard dialogs, and the installed language file of the
// locale when the program's folder has none.
#include "app/application.h"
#include "app/interface_texts.h"
#include "app/locale_setup.h"
#include "app/main_window.h"

#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

using namespace pw;

class TestLocale : public QObject {
    Q_OBJECT

    QTemporaryDir m_data;

    static void removeTranslators() {
        qDeleteAll(QCoreApplication::instance()->findChildren<QTranslator*>());
    }
    static void useLocale(const char* lang) {
        qunsetenv("LC_ALL");
        qunsetenv("LC_MESSAGES");
        qputenv("LANG", lang);
    }
    void writeLanguageFile(const QString& name, const QByteArray& text) {
        QFile f(m_data.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        qputenv("PLATTERWISE_DATA_DIR", QFile::encodeName(m_data.path()));
    }
    void cleanup() {
        removeTranslators();
        for (const QString& name : QDir(m_data.path()).entryList(QDir::Files)) {
            QFile::remove(m_data.filePath(name));
        }
    }

    // Qt's translations of its standard buttons, as every message box and dialog of the program shows
    // them.
    void standardButtonsInTheLocalesLanguage_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("yes");
        QTest::addColumn<QString>("no");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany) << "&Ja"
                                << "&Nein"
                                << "Abbrechen";
        QTest::newRow("French") << QLocale(QLocale::French, QLocale::France) << "&Oui"
                                << "&Non"
                                << "Annuler";
    }
    void standardButtonsInTheLocalesLanguage() {
        QFETCH(QLocale, locale);
        QFETCH(QString, yes);
        QFETCH(QString, no);
        QFETCH(QString, cancel);
        QVERIFY(installQtTranslations(*QCoreApplication::instance(), locale));
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Warning"), QStringLiteral("text"),
                        QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.button(QMessageBox::Yes)->text(), yes);
        QCOMPARE(box.button(QMessageBox::No)->text(), no);
        QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), cancel);
    }

    // Without translations the buttons keep their English texts.
    void englishWithoutTranslations() {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Warning"), QStringLiteral("text"),
                        QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Yes"));
    }

    // The language file of the locale, from the data folder: the most specific name first.
    void languageFileOfTheLocale_data() {
        QTest::addColumn<QByteArray>("lang");
        QTest::addColumn<QStringList>("installed");
        QTest::addColumn<QString>("used");
        QTest::newRow("language and country")
            << QByteArray("cs_CZ.UTF-8") << QStringList{"language.cs.txt", "language.cs_CZ.txt"}
            << "language.cs_CZ.txt";
        QTest::newRow("language only")
            << QByteArray("cs_CZ.UTF-8") << QStringList{"language.cs.txt"} << "language.cs.txt";
        QTest::newRow("another language installed")
            << QByteArray("de_DE.UTF-8") << QStringList{"language.cs.txt"} << "";
        QTest::newRow("C locale") << QByteArray("C.UTF-8") << QStringList{"language.cs.txt"} << "";
    }
    void languageFileOfTheLocale() {
        QFETCH(QByteArray, lang);
        QFETCH(QStringList, installed);
        QFETCH(QString, used);
        for (const QString& name : installed) {
            writeLanguageFile(name, "114=" + name.toUtf8() + "\n");
        }
        useLocale(lang);
        const std::optional<StringTable> table = loadInterfaceLanguage();
        QCOMPARE(table.has_value(), !used.isEmpty());
        if (table) {
            QCOMPARE(table->text(114), std::optional<QString>(used));
        }
    }

    // LC_ALL, then LC_MESSAGES, then LANG name the language, as for every program.
    void messagesLocaleOrder() {
        writeLanguageFile(QStringLiteral("language.de.txt"), "114=unbenannt\n");
        useLocale("cs_CZ.UTF-8");
        qputenv("LC_MESSAGES", "de_AT.UTF-8");
        QCOMPARE(localeLanguageFile(), m_data.filePath(QStringLiteral("language.de.txt")));
        qputenv("LC_ALL", "fr_FR.UTF-8");
        QCOMPARE(localeLanguageFile(), QString());
        useLocale("C");
    }

    // The manual names every text number that a language file can give, so that a translator can
    // write one: those of the window, the about box's and the scan dialog's.
    void manualListsEveryTextNumber() {
        QSet<int> used{113, 391, 900, 913, 914, 915, 970};
        for (const InterfaceText& t : interfaceTexts()) {
            used.insert(t.number);
        }
        QFile manual(QStringLiteral(PW_MANUAL));
        QVERIFY(manual.open(QIODevice::ReadOnly));
        QSet<int> listed;
        static const QRegularExpression row(QStringLiteral("^\\| (\\d{3}) \\| "));
        for (const QString& line : QString::fromUtf8(manual.readAll()).split(QLatin1Char('\n'))) {
            if (const QRegularExpressionMatch m = row.match(line); m.hasMatch()) {
                listed.insert(m.captured(1).toInt());
            }
        }
        QCOMPARE(listed, used);
    }

    // The window takes its captions from the locale's language file: the untitled name is text 114.
    void windowUsesTheLocalesLanguageFile() {
        writeLanguageFile(QStringLiteral("language.de.txt"), "114=unbenannt\n");
        useLocale("de_DE.UTF-8");
        TForm1 form;
        QCOMPARE(form.untitledName(), QStringLiteral("unbenannt"));
        useLocale("C");
    }
};

int main(int argc, char** argv) {
    PlatterwiseApplication app(argc, argv);
    TestLocale t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_locale.moc"
