// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// The main window in another language: a translation beside the program (this test's own folder)
// when the window is made.
#include "app/interface_texts.h"
#include "app/main_window.h"
#include "app/picture_commands.h"
#include "fixtures/pe_fixture.h"
#include "modal_fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

using namespace pw;

namespace {

// Numbers the translations below lack: their targets keep the designed captions.
const QList<int> Missing = {907, 115};

// Builds a translation covering every interface text number except those in Missing, each mapped
// to "T<number> ř", so any caption shows which number reached it. For example, number 190 becomes
// "T190 ř". Numbers repeated in interfaceTexts collapse into one map entry.
std::map<int, QString> translation() {
    std::map<int, QString> texts;
    for (const InterfaceText& t : interfaceTexts()) {
        if (!Missing.contains(t.number)) {
            // The trailing non-ASCII letter turns any encoding slip in the text file or the
            // library into a visible mismatch.
            texts[t.number] = QStringLiteral("T%1 ř").arg(t.number);
        }
    }
    return texts;
}

// Writes the map as one "number=text" line per entry, after a comment line and a blank line, with
// the text in UTF-8. The std::map keeps the keys ascending, so {190: "T190 ř"} becomes "# a
// translation\n\n190=T190 ř\n".
QByteArray asText(const std::map<int, QString>& texts) {
    QByteArray out = "# a translation\n\n";
    for (const auto& [n, text] : texts) {
        out += QByteArray::number(n) + '=' + text.toUtf8() + '\n';
    }
    return out;
}

// Both the test and the window use the folder of the running test executable, and cleanup deletes
// the language files from there.
QString besideProgram(const char* name) {
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(name));
}

// Truncate makes sure a shorter translation from a later data row leaves nothing of the earlier
// one behind.
void install(const char* name, const QByteArray& bytes) {
    QFile f(besideProgram(name));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Returns the shown caption of the named object anywhere under the window. A missing object gives
// "<no name>" instead of failing, which lets the designed-caption test skip controls that were
// never built. An item of 0 or more picks an entry: a tab index, a combo index, or a tree item. An
// item of -1 reads the object's own caption.
QString captionOf(QWidget* window, const QString& name, int item) {
    QObject* o = window->findChild<QObject*>(name);
    if (!o) {
        return QStringLiteral("<no %1>").arg(name);
    }
    if (item >= 0) {
        if (auto* tabs = qobject_cast<QTabWidget*>(o)) {
            return tabs->tabText(item);
        }
        if (auto* combo = qobject_cast<QComboBox*>(o)) {
            return combo->itemText(item);
        }
        // The iterator walks the tree depth first, children before siblings, so an item index
        // counts every item in that order and must be below the item count.
        QTreeWidgetItemIterator it(qobject_cast<QTreeWidget*>(o));
        for (int i = 0; i < item; ++i) {
            ++it;
        }
        return (*it)->text(0);
    }
    // A menu's or label's caption as it shows, without the mnemonic's marker.
    if (auto* a = qobject_cast<QAction*>(o)) {
        return QString(a->text()).remove(QLatin1Char('&'));
    }
    if (auto* m = qobject_cast<QMenu*>(o)) {
        return QString(m->title()).remove(QLatin1Char('&'));
    }
    // A button's text is returned exactly as set, with its '&' left in.
    if (auto* b = qobject_cast<QAbstractButton*>(o)) {
        return b->text();
    }
    // Any object that is not an action, menu or button is treated as a label, so such a name must
    // belong to a QLabel.
    return QString(qobject_cast<QLabel*>(o)->text()).remove(QLatin1Char('&'));
}

} // namespace

// Each test that installs a language file builds its TForm1 afterwards, because the window reads
// its language when it is made. The window is never built before the file exists.
class TestInterfaceLanguage : public QObject {
    Q_OBJECT

    void sampleRows() {
        // One data table serves both the library source and the text file, so both sources must
        // give identical captions. Some controls share a number: Exit1 and FlatButton1 both expect
        // text 196. InLay1, Track1, data_ver and the two controls whose numbers are in Missing
        // must keep their designed captions even though every other number is translated.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("caption");
        const auto row = [](const char* tag, const char* name, int item, const QString& caption) {
            QTest::newRow(tag) << QString::fromLatin1(name) << item << caption;
        };
        row("menu File", "File1", -1, "T190 ř");
        row("menu entry Load", "Load1", -1, "T192 ř");
        row("menu entry Exit", "Exit1", -1, "T196 ř");
        row("button Close shares Exit", "FlatButton1", -1, "T196 ř");
        row("button Print shares the menu", "FlatButton2", -1, "T195 ř");
        row("Edit InLay keeps its caption", "InLay1", -1, "InLay");
        row("Edit Track keeps its caption", "Track1", -1, "Track");
        row("Help About", "About1", -1, "T391 ř");
        row("tab 2", "PageControl1", 2, "T111 ř");
        row("tab 4", "PageControl1", 4, "T105 ř");
        row("tree root", "TreeView1", 0, "T107 ř");
        row("tree Inlay", "TreeView1", 5, "T111 ř");
        row("header of the back page", "backHeader", -1, "T103 ř");
        row("inlay scan", "scan_inlay", -1, "T112 ř");
        row("back font label", "backFontLabel", -1, "T906 ř");
        row("subtitle font label", "subtitleFontLabel", -1, "T906 ř");
        row("view picker", "FlatComboBox4", 1, "T941 ř");
        row("zoom label", "zoomLabel", -1, "T110 ř");
        row("hidden front listing box", "FlatCheckBox3", -1, "T102 ř");
        row("track editor label", "trackNumberLabel", -1, "T950 ř");
        row("track editor bar", "otherBar", -1, "T967 ř");
        row("CDDB servers label", "Label_Servers", -1, "T968 ř");
        row("Read Audio CD", "FlatButton11", -1, "T960 ř");
        row("missing number keeps the bar", "displayTextBar", -1, "Display text");
        row("missing number keeps the box", "FlatCheckBox4", -1, "Back");
        row("not translated", "data_ver", -1, "Data version:");
    }

    // The form is built here, after the caller's install, so its constructor finds the file.
    void checkSample(const QString& name, int item, const QString& caption) {
        TForm1 form;
        QCOMPARE(captionOf(&form, name, item), caption);
    }

private Q_SLOTS:
    // Runs after every test function and every data row, so no translation leaks from one case
    // into the next.
    void cleanup() {
        QFile::remove(besideProgram("language.dll"));
        QFile::remove(besideProgram("language.txt"));
    }

    void fromLibrary_data() { sampleRows(); }
    void fromLibrary() {
        QFETCH(QString, name);
        QFETCH(int, item);
        QFETCH(QString, caption);
        // The library is built from the same map the text-file test writes, which is what lets the
        // two tests share their expected captions.
        install("language.dll", fixture::peWithTexts(translation()));
        checkSample(name, item, caption);
    }

    void fromTextFile_data() { sampleRows(); }
    void fromTextFile() {
        QFETCH(QString, name);
        QFETCH(int, item);
        QFETCH(QString, caption);
        install("language.txt", asText(translation()));
        checkSample(name, item, caption);
    }

    // Texts 100 and 114 supply the window caption and the untitled name. After New, the title
    // combines the fixed program name with the translated untitled name.
    void windowCaptionAndUntitledName() {
        install("language.txt", asText(translation()));
        TForm1 form;
        QCOMPARE(form.windowTitle(), "T100 ř");
        QCOMPARE(form.document().fileName, "T114 ř");
        QVERIFY(form.document().isUntitled(form.untitledName()));
        QVERIFY(form.interfaceLanguage());
        QCOMPARE(form.interfaceLanguage()->text(391), std::optional<QString>("T391 ř"));
        // Giving the session a named file first means New1Click must actually replace the name
        // instead of leaving an untitled one in place.
        form.session().setFile("elsewhere/a.pwx", SaveType::Plain);
        form.New1Click();
        // "[*]" is Qt's placeholder for the modified marker in window titles, so it is removed
        // before comparing.
        QCOMPARE(form.windowTitle().remove(QStringLiteral("[*]")), "Platterwise - T114 ř");
        QCOMPARE(form.document().fileName, "T114 ř");
        form.close();
        // Closing the window is enough to drop its language object.
        QVERIFY(!form.interfaceLanguage()); // released with the window
    }

    void aboutBoxTakesItsCaptionFromTheWindowsLanguage() {
        // A single line with no comment header is still a valid translation file.
        install("language.txt", "391=O programu\n");
        TForm1 form;
        QString caption;
        QTimer poll; // the box runs its own loop: look for it from there
        // About1Click blocks in the box's modal loop, so this timer, firing every 10 ms inside
        // that loop, reads the title and closes the box to let the call return.
        connect(&poll, &QTimer::timeout, this, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w->objectName() == "Form4" && w->isVisible()) {
                    caption = w->windowTitle();
                    w->close();
                }
            }
        });
        poll.start(10);
        form.About1Click();
        QCOMPARE(caption, "O programu");
    }

    // The scan dialog's "Aquire" and Cancel buttons take the texts 970 and 113 of the window's
    // language; its caption and OK keep theirs, and so does a button whose number the language lacks.
    void scanDialogButtons_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("captions"); // dialog, "Aquire", OK, Cancel
        const QStringList designed{"Aquire", "Aquire", "OK", "Cancel"};
        // An empty file name means nothing is installed, so the row runs with no language at all.
        QTest::newRow("no translation") << "" << QByteArray() << designed;
        QTest::newRow("text file") << "language.txt" << QByteArray("970=Získat\n113=Zrušit\n")
                                   << QStringList{"Aquire", "Získat", "OK", "Zrušit"};
        // Text 196 in the library is not a dialog text and must have no effect on the dialog.
        QTest::newRow("library") << "language.dll"
                                 << fixture::peWithTexts({{970, "Získat"}, {113, "Zrušit"}, {196, "Konec"}})
                                 << QStringList{"Aquire", "Získat", "OK", "Zrušit"};
        QTest::newRow("only Cancel") << "language.txt" << QByteArray("113=Zrušit\n")
                                     << QStringList{"Aquire", "Aquire", "OK", "Zrušit"};
        QTest::newRow("neither number") << "language.txt" << QByteArray("196=Konec\n") << designed;
    }
    void scanDialogButtons() {
        QFETCH(QString, file);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, captions);
        if (!file.isEmpty()) {
            install(qPrintable(file), bytes);
        }
        TForm1 form;
        QStringList shown;
        // The hook fires once dialog Form6 is shown. It reads the title and the three buttons in
        // the order the captions column lists them, then rejects the dialog so ScanPicture
        // returns. ScanPicture is still expected to report true.
        modal_fixture::whenShown(QStringLiteral("Form6"), [&](QWidget* dialog) {
            shown << dialog->windowTitle();
            for (const char* name : {"Button1", "FlatButton1", "FlatButton2"}) {
                shown
                    << dialog->findChild<QPushButton*>(QLatin1String(name))->text().remove(QLatin1Char('&'));
            }
            static_cast<QDialog*>(dialog)->reject();
        });
        QVERIFY(form.pictureCommands().ScanPicture(QLatin1Char('B')));
        QCOMPARE(shown, captions);
    }

    // Both files sit beside the program, and the library's text is the one that must reach
    // FlatButton1.
    void libraryWinsOverTextFile() {
        install("language.txt", "196=from text\n");
        install("language.dll", fixture::peWithTexts({{196, "from library"}}));
        checkSample("FlatButton1", -1, "from library");
    }

    // No language file exists here because cleanup removed it. Every Caption or Item text must
    // then show its designed caption with '&' removed, compared through the same captionOf lookup.
    void withoutTranslationEverythingIsAsDesigned() {
        TForm1 form;
        QVERIFY(!form.interfaceLanguage());
        QCOMPARE(form.windowTitle(), "Platterwise");
        QCOMPARE(form.document().fileName, "noname");
        for (const InterfaceText& t : interfaceTexts()) {
            if (t.target == TextTarget::Caption || t.target == TextTarget::Item) {
                const QString shown = captionOf(&form, QString::fromLatin1(t.name), t.item);
                if (!shown.startsWith("<no ")) { // the track editor's controls may not be built
                    QCOMPARE(shown, QString::fromLatin1(t.designed).remove(QLatin1Char('&')));
                }
            }
        }
    }

    // A library that is damaged or hostile changes nothing and reports nothing.
    void damagedLibraryChangesNothing_data() {
        // Holds three kinds of bad input: the valid library minus its last 3 bytes, a copy with a
        // two-byte little-endian field inside the section set to 0xFFFF, and bytes that are not a
        // library at all.
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = fixture::peWithTexts({{196, "Konec"}});
        QTest::newRow("cut short") << good.left(good.size() - 3);
        QByteArray longString = good;
        longString.replace(fixture::SectionFileOffset + 88 + 4 * 2, 2, fixture::le16(0xFFFF));
        QTest::newRow("string past its block") << longString;
        QTest::newRow("not a library at all") << QByteArray("hello");
    }
    // For every bad input the window must have no language object, and both the Close button and
    // the untitled name must keep their designed texts.
    void damagedLibraryChangesNothing() {
        QFETCH(QByteArray, bytes);
        install("language.dll", bytes);
        TForm1 form;
        QVERIFY(!form.interfaceLanguage());
        QCOMPARE(captionOf(&form, "FlatButton1", -1), "Close");
        QCOMPARE(form.document().fileName, "noname");
    }
};

// QTEST_MAIN creates the application object and runs each private slot, with its data rows, in
// order.
QTEST_MAIN(TestInterfaceLanguage)
#include "test_interface_language.moc"
