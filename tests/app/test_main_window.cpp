// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "app/application.h"
#include "app/color_combo_box.h"
#include "app/command_icons.h"
#include "app/crash_report.h"
#include "app/main_window.h"
#include "app/print_command.h"
#include "app/unsaved_changes.h"
#include "base/error.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFontComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace pw;

// Receives the URLs the program hands to the desktop.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Each URL handed to open(), in the order it arrived. The help test compares the whole list,
    // so a third or missing open shows up as a mismatch.
    QList<QUrl> opened;
public Q_SLOTS:
    // QDesktopServices::setUrlHandler names this slot by the string "open", so the name and the
    // QUrl parameter must stay as they are. It only records the URL, so no viewer starts during
    // the test.
    void open(const QUrl& url) { opened << url; }
};

// init builds, shows and activates a new window before each test, and cleanup destroys it. Every
// test therefore starts from the designed start values rather than from what the previous test
// left.
class TestMainWindow : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> form;

    // Looks a control up by object name among all the window's children. A missing name stops the
    // whole run with qFatal naming the control, instead of returning null for a later dereference.
    template <typename T> T* find(const char* name) {
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        if (!w) {
            qFatal("no control %s", name);
        }
        return w;
    }
    // The stacked editor pages whose current page the tree selects. The tab widget's indices are
    // the ones the Ctrl+digit shortcuts choose.
    QStackedWidget* notebook() { return find<QStackedWidget>("Notebook1"); }
    QTabWidget* tabs() { return find<QTabWidget>("PageControl1"); }

    // Clicks the centre of the item's on-screen rectangle, so the selection arrives through the
    // mouse path as a user's would. Callers first show editor tab 3 so the tree is on screen.
    void clickNode(QTreeWidgetItem* item) {
        QTreeWidget* tree = find<QTreeWidget>("TreeView1");
        const QRect r = tree->visualItemRect(item);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, r.center());
    }

private Q_SLOTS:
    // Waiting for exposure and making the window active matters because key clicks for shortcuts
    // such as Ctrl+digit, Alt+letter and F10 reach only the active window.
    void init() {
        form = std::make_unique<TForm1>();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QApplication::setActiveWindow(form.get());
    }
    // Destroying the window here also drops any hooks a test installed on it.
    void cleanup() { form.reset(); }

    // The "[*]" in the title is Qt's placeholder for the modified marker, so it is removed before
    // comparing the plain caption.
    void startsAsDesigned() {
        QCOMPARE(form->windowTitle().remove(QStringLiteral("[*]")), QStringLiteral("Platterwise"));
        QCOMPARE(form->minimumSize(), QSize(776, 542));
        QCOMPARE(tabs()->currentIndex(), 0);
        const QStringList captions{"Front", "Back", "InLay", "Data", "Track data", "Disc"};
        for (int i = 0; i < 6; ++i) {
            QCOMPARE(tabs()->tabText(i), captions[i]);
        }
        // Page 4, named MAIN, is the one the tree's root node shows, as the first row of
        // treeClickShowsPage expects.
        QCOMPARE(notebook()->currentIndex(), 4);
        QCOMPARE(notebook()->currentWidget()->objectName(), QStringLiteral("MAIN"));
        QTreeWidget* tree = find<QTreeWidget>("TreeView1");
        QVERIFY(tree->topLevelItem(0)->isExpanded());
        QCOMPARE(tree->topLevelItem(0)->childCount(), 7); // the designed six and the disc label
        QCOMPARE(find<QLabel>("data_ver")->text(), QStringLiteral("Data version:"));
        QCOMPARE(find<QComboBox>("FlatComboBox4")->currentText(), QStringLiteral("Front, Back"));
        QCOMPARE(find<QComboBox>("FlatComboBox1")->currentText(), QStringLiteral("50"));
        QCOMPARE(find<QPushButton>("FlatButton1")->text(), QStringLiteral("Close"));
        QCOMPARE(find<QPushButton>("FlatButton2")->text(), QStringLiteral("Print ..."));
        // The controls show the start values.
        QCOMPARE(find<QLineEdit>("FlatEdit2")->text(), QStringLiteral("My DiSc"));
        QCOMPARE(find<QSpinBox>("FlatSpinEditInteger1")->value(), 20);
        QCOMPARE(find<QSpinBox>("FlatSpinEditInteger2")->value(), 15);
        QVERIFY(find<QToolButton>("disk_alc")->isChecked());
        QVERIFY(find<QCheckBox>("check_front_border")->isChecked());
        QVERIFY(find<QCheckBox>("FlatCheckBox5")->isChecked());
        QVERIFY(find<QRadioButton>("RadioButton1")->isChecked());
        QVERIFY(find<QRadioButton>("FlatRadioButton1")->isChecked());
        // Exists but is hidden at start, so isVisible is false even though the window is shown.
        QVERIFY(!find<QCheckBox>("FlatCheckBox3")->isVisible());
        QCOMPARE(find<QFontComboBox>("FontComboBox1")->currentText(), QStringLiteral("Arial"));
        QCOMPARE(find<ColorComboBox>("FlatColorComboBox2")->currentText(), QStringLiteral("White"));
        // The untitled document's name, the same one the exit prompt quotes.
        QCOMPARE(form->document().fileName, QStringLiteral("noname"));
    }

    // Flattens each menu to "Caption:entry=shortcut,..." with "|" for a separator; nothing after
    // "=" means no shortcut. Every menu-bar action is assumed to carry a menu.
    void commandTable() {
        QStringList menus;
        for (QAction* a : form->menuBar()->actions()) {
            QStringList entries;
            for (QAction* e : a->menu()->actions()) {
                entries << (e->isSeparator() ? QStringLiteral("|")
                                             : e->text() + QLatin1Char('=') + e->shortcut().toString());
            }
            menus << a->text() + QLatin1Char(':') + entries.join(QLatin1Char(','));
        }
        // Every menu and entry has its mnemonic; New, Save as and Exit have the standard keys.
        QCOMPARE(menus, QStringList({
                            "&File:&New=Ctrl+N,&Load =Ctrl+O,&Recent covers=,&Save=Ctrl+S,Save &as ...=Ctrl+Shift+S,|,&Print "
                            "...=Ctrl+P,&Export PDF ...=,Print &test sheet ...=,Printer &calibration ...=,"
                            "&Bleed ...=,|,E&xit=Ctrl+Q",
                            "&Edit:&Undo=Ctrl+Z,&Redo=Ctrl+Shift+Z,|,&Front=Ctrl+1,&Back=Ctrl+2,&InLay=Ctrl+3,&Data=Ctrl+4,&Track=Ctrl+5,|,&"
                            "Refresh=Ctrl+R,&Live preview=",
                            "&View:&Dark=",
                            "&Help:&Program help=F1,|,&About=Shift+F1",
                        }));
        // Tool-bar captions are compared with every "&" removed, so only their wording counts.
        // "Load " keeps the blank its designed caption ends with.
        QStringList tools;
        for (QAction* a : find<QToolBar>("ToolBar1")->actions()) {
            tools << (a->isSeparator() ? QStringLiteral("|") : a->text().remove(QLatin1Char('&')));
        }
        QCOMPARE(
            tools.join(QLatin1Char(',')),
            QStringLiteral("New,Load ,Save,|,Undo,Redo,|,Print ...,|,Front,Back,InLay,Data,Track,|,Program help,About,"
                           "Refresh,|,Exit"));
    }

    // A child index under the root, or -1 for the root node itself.
    void treeClickShowsPage_data() {
        QTest::addColumn<int>("child"); // -1 for the root
        QTest::addColumn<QString>("page");
        QTest::newRow("This cover") << -1 << "MAIN";
        QTest::newRow("Title") << 0 << "Title";
        QTest::newRow("Subtitle") << 1 << "subtitle";
        QTest::newRow("Front") << 2 << "FRONT";
        QTest::newRow("Back") << 3 << "BACK";
        QTest::newRow("Inlay") << 4 << "INLAY";
        QTest::newRow("Audio tracks") << 5 << "ITEMS";
    }
    // Clicking child 0 first means the page compared comes from the row's own click. For the Title
    // row, both clicks land on the same node.
    void treeClickShowsPage() {
        QFETCH(int, child);
        QFETCH(QString, page);
        form->showEditorTab(3);
        QTreeWidgetItem* root = find<QTreeWidget>("TreeView1")->topLevelItem(0);
        clickNode(root->child(0)); // start from another page
        clickNode(child < 0 ? root : root->child(child));
        QCOMPARE(notebook()->currentWidget()->objectName(), page);
    }

    // A mouse click on Title shows page 0. The Down key then moves the current item to Subtitle,
    // yet the page stays 0, so only clicks change pages.
    void keyboardSelectionDoesNotChangePage() {
        form->showEditorTab(3);
        QTreeWidget* tree = find<QTreeWidget>("TreeView1");
        clickNode(tree->topLevelItem(0)->child(0));
        QCOMPARE(notebook()->currentIndex(), 0);
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_Down);
        QCOMPARE(tree->currentItem()->text(0), QStringLiteral("Subtitle"));
        QCOMPARE(notebook()->currentIndex(), 0);
    }

    // Ctrl with Key_1 + i, e.g. i = 2 giving Ctrl+3, selects tab index 2. The empty memo
    // afterwards shows that none of the key presses reached the focused text edit as typing.
    void ctrlDigitsSelectTabsFromAnywhere() {
        form->showEditorTab(3);
        QPlainTextEdit* memo = find<QPlainTextEdit>("FlatMemo1");
        memo->setFocus();
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(Qt::Key_1 + i), Qt::ControlModifier);
            QCOMPARE(tabs()->currentIndex(), i);
        }
        QVERIFY(memo->toPlainText().isEmpty());
    }

    // d is a const reference to the live document, so each assertion checks the change right after
    // the control moved, with no apply step. A spin at 20 stepped once reads 25.
    void controlsReachTheDocumentAtOnce() {
        const CoverDocument& d = form->document();
        QTest::keyClicks(find<QLineEdit>("FlatEdit1"), QStringLiteral("X"));
        QCOMPARE(d.subtitleText, QStringLiteral("My DiScX"));
        find<QSpinBox>("FlatSpinEditInteger1")->stepBy(1);
        QCOMPARE(d.titleSize, 25);
        find<QToolButton>("FlatSpeedButton4")->click();
        QVERIFY(d.backBold);
        find<QCheckBox>("FlatCheckBox1")->click();
        QVERIFY(d.backData);
        find<QRadioButton>("RadioButton3")->click();
        QCOMPARE(d.spineDirection, 3);
        find<QRadioButton>("FlatRadioButton2")->click();
        QCOMPARE(d.trackListStyle, 2);
        find<QPlainTextEdit>("FlatMemo1")->setPlainText(QStringLiteral("a\nb"));
        QCOMPARE(d.note, QStringList({"a", "b"}));
        auto* back = find<ColorComboBox>("FlatColorComboBox2");
        back->setCurrentIndex(back->findText(QStringLiteral("Red")));
        // Qt emits activated only on user interaction, not on setCurrentIndex, so the signal is
        // called directly to reach the handler.
        back->activated(back->currentIndex());
        // Red becomes 0x0000FF: in this colour value red sits in the lowest byte.
        QCOMPARE(d.backColor, WinColor(0x0000FF));
        QFontComboBox* font = find<QFontComboBox>("FontComboBox3");
        font->setEditText(QStringLiteral("DejaVu Serif"));
        QCOMPARE(d.backFont, QStringLiteral("DejaVu Serif"));
    }

    // On the Back page (root child 3), clicking the picture beside a direction checks its radio
    // button, and the document follows with spineDirection 4.
    void directionPictureSelectsItsRadioButton() {
        form->showEditorTab(3);
        clickNode(find<QTreeWidget>("TreeView1")->topLevelItem(0)->child(3));
        QTest::mouseClick(find<QLabel>("Image7"), Qt::LeftButton);
        QVERIFY(find<QRadioButton>("RadioButton4")->isChecked());
        QCOMPARE(form->document().spineDirection, 4);
    }

    // Clicking the already-checked centre button unchecks it, but the alignment stays centre. Left
    // then right moves it and unchecks left. Bold and the subtitle's buttons leave the title's
    // alignment alone.
    void alignmentClickSetsValueEvenWhenLettingUp() {
        QToolButton* centre = find<QToolButton>("disk_alc");
        QToolButton* left = find<QToolButton>("disk_all");
        QVERIFY(centre->isChecked());
        centre->click();
        QVERIFY(!centre->isChecked());
        QCOMPARE(form->document().titleAlignment, AlignCentre);
        left->click();
        QCOMPARE(form->document().titleAlignment, AlignLeft);
        find<QToolButton>("disk_alr")->click();
        QVERIFY(!left->isChecked());
        QCOMPARE(form->document().titleAlignment, AlignRight);
        find<QToolButton>("FlatSpeedButton3")->click(); // bold leaves the alignment buttons alone
        QVERIFY(find<QToolButton>("disk_alr")->isChecked());
        find<QToolButton>("subtit_all")->click();
        QCOMPARE(form->document().subtitleAlignment, AlignLeft);
        QCOMPARE(form->document().titleAlignment, AlignRight);
    }

    // The hook stands in for the colour dialog. It gets the starting colour by reference, writes
    // the chosen one into it and returns whether the user confirmed.
    void colourDialogSharedAndCancellable() {
        QList<QColor> offered;
        QColor answer = Qt::red;
        bool confirm = true;
        form->m_colorDialogHook = [&](QColor& c) {
            offered << c;
            c = answer;
            return confirm;
        };
        find<QPushButton>("FlatButton9")->click();
        // Red is stored as 0x0000FF.
        QCOMPARE(form->document().titleColor, WinColor(0x0000FF));
        answer = Qt::blue;
        find<QPushButton>("FlatButton6")->click();
        // Blue is stored as 0xFF0000. The subtitle button opened with red, the colour last chosen
        // through the title button, so both buttons share one starting colour.
        QCOMPARE(form->document().subtitleColor, WinColor(0xFF0000));
        QCOMPARE(offered.last(), QColor(Qt::red)); // opens with the colour last chosen
        confirm = false;
        find<QPushButton>("FlatButton9")->click();
        // A cancelled dialog leaves the stored colour unchanged.
        QCOMPARE(form->document().titleColor, WinColor(0x0000FF));
    }

    // The last entry is Custom. Choosing it runs the combo box's own dialog hook.
    void customColourIsKept() {
        auto* inlay = find<ColorComboBox>("FlatColorComboBox3");
        inlay->setDialogHook([](QColor& c) {
            c = QColor(1, 2, 3);
            return true;
        });
        inlay->setCurrentIndex(inlay->count() - 1);
        inlay->activated(inlay->count() - 1);
        // QColor(1, 2, 3) is stored with red in the low byte, giving 0x030201.
        QCOMPARE(form->document().inlayColor, WinColor(0x030201));
        QCOMPARE(inlay->currentText(), QStringLiteral("Custom"));
        // A cancelled custom dialog keeps the previous custom colour rather than resetting it.
        inlay->setDialogHook([](QColor&) { return false; });
        inlay->activated(inlay->count() - 1);
        QCOMPARE(form->document().inlayColor, WinColor(0x030201));
    }

    // takeLast checks that Custom is the final entry and removes it. The remaining sixteen names
    // must already equal a sorted copy, and QStringList::sort compares with case.
    void colourPickersOfferSixteenSortedNames() {
        auto* box = find<ColorComboBox>("FlatColorComboBox1");
        QStringList names;
        for (int i = 0; i < box->count(); ++i) {
            names << box->itemText(i);
        }
        QCOMPARE(names.takeLast(), QStringLiteral("Custom"));
        QCOMPARE(names.size(), 16);
        QStringList sorted = names;
        sorted.sort();
        QCOMPARE(names, sorted);
    }

    // Typing in one field is one step; Ctrl+Z takes it back and the "*" follows, Ctrl+Shift+Z and
    // Ctrl+Y make it again. A picture box, a check box and New are steps of their own.
    void undoAndRedoFromTheWindow() {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // Typing over the selected title is one undo step, named "Title text". The back-border
        // click is a second step, named "Back border".
        auto* title = find<QLineEdit>("FlatEdit2");
        title->setFocus();
        title->selectAll();
        QTest::keyClicks(title, QStringLiteral("Blue Train"));
        find<QCheckBox>("check_back_border")->click();
        QVERIFY(form->isWindowModified());
        QCOMPARE(form->undoAction()->text(), QStringLiteral("&Undo Back border"));

        // Undoing both steps returns title and document to "My DiSc" and clears the modified flag.
        // With nothing left to undo, the action is disabled.
        QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(!find<QCheckBox>("check_back_border")->isChecked());
        QCOMPARE(form->undoAction()->text(), QStringLiteral("&Undo Title text"));
        QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(title->text(), QStringLiteral("My DiSc"));
        QCOMPARE(form->document().titleText, QStringLiteral("My DiSc"));
        QVERIFY(!form->isWindowModified());
        QVERIFY(!form->undoAction()->isEnabled());

        // Ctrl+Shift+Z and Ctrl+Y both redo, one step each.
        QTest::keyClick(form.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(title->text(), QStringLiteral("Blue Train"));
        QTest::keyClick(form.get(), Qt::Key_Y, Qt::ControlModifier);
        QVERIFY(find<QCheckBox>("check_back_border")->isChecked());
        QVERIFY(form->isWindowModified());

        // Answering Discard keeps the unsaved-changes question from blocking New. New is itself an
        // undo step, and undoing it brings back the edited title and the modified flag.
        form->unsavedChanges().ask = [](const QString&) { return UnsavedChanges::Answer::Discard; };
        form->New1Click();
        QVERIFY(!form->isWindowModified());
        QCOMPARE(form->undoAction()->text(), QStringLiteral("&Undo New"));
        form->undoAction()->trigger();
        QCOMPARE(title->text(), QStringLiteral("Blue Train"));
        QVERIFY(form->isWindowModified());
    }

    // Changes a mix of controls and gives the session a file name, then runs New with Discard. The
    // checks after it split the settings into those New resets and those it keeps.
    void newResetsWhatItResets() {
        const CoverDocument& d = form->document();
        form->session().setFile(QStringLiteral("/tmp/x/cover.pwx"), SaveType::Plain);
        find<QSpinBox>("FlatSpinEditInteger1")->setValue(60);
        find<QCheckBox>("FlatCheckBox4")->click();
        find<QCheckBox>("check_back_border")->click();
        find<QCheckBox>("FlatCheckBox2")->click();
        find<QRadioButton>("RadioButton2")->click();
        form->showEditorTab(3);
        clickNode(find<QTreeWidget>("TreeView1")->topLevelItem(0)->child(4));
        // session().edit applies the lambda to the document as one named step. Here it gives the
        // back side a picture source, which New must drop.
        form->session().edit(QStringLiteral("Test edit"), [](CoverDocument& doc) { doc.picture(Side::Back).pictureSource = QStringLiteral("/p.bmp"); });

        form->unsavedChanges().ask = [](const QString&) { return UnsavedChanges::Answer::Discard; };
        form->findChild<QAction*>(QStringLiteral("New1"))->trigger();

        // After New, the title names the untitled document again, not the file set earlier.
        QCOMPARE(form->windowTitle().remove(QStringLiteral("[*]")), QStringLiteral("Platterwise - noname"));
        QCOMPARE(tabs()->currentIndex(), 0);
        QCOMPARE(find<QLineEdit>("FlatEdit2")->text(), QStringLiteral("Disc"));
        QCOMPARE(find<QLineEdit>("FlatEdit1")->text(), QStringLiteral("Disc"));
        QVERIFY(!find<QCheckBox>("check_back_border")->isChecked());
        QVERIFY(!find<QCheckBox>("check_front_border")->isChecked());
        QVERIFY(!find<QCheckBox>("FlatCheckBox2")->isChecked());
        QVERIFY(find<QRadioButton>("RadioButton1")->isChecked());
        QVERIFY(!d.picture(Side::Back).present());
        // Kept.
        QCOMPARE(find<QSpinBox>("FlatSpinEditInteger1")->value(), 60);
        QVERIFY(find<QCheckBox>("FlatCheckBox4")->isChecked());
        QCOMPARE(notebook()->currentWidget()->objectName(), QStringLiteral("INLAY"));
        QCOMPARE(d.titleSize, 60);
        QVERIFY(d.backTrackList);
    }

    // Letters are typed over the selected value and Tab leaves the field. The control and the
    // document both end at 10, not the former 15.
    void sizeEditCountsNonNumberAsTen() {
        QSpinBox* size = find<QSpinBox>("FlatSpinEditInteger2");
        size->setFocus();
        size->selectAll();
        QTest::keyClicks(size, QStringLiteral("abc"));
        QTest::keyClick(size, Qt::Key_Tab);
        QCOMPARE(size->value(), 10);
        QCOMPARE(form->document().subtitleSize, 10);
    }

    // Qt::MatchFixedString compares without case, so the lower-case name the document gets selects
    // that same entry.
    void fontNamesMatchWithoutRegardToCase() {
        QFontComboBox* font = find<QFontComboBox>("FontComboBox1");
        const int i = font->findText(QStringLiteral("DejaVu Sans"), Qt::MatchFixedString);
        QVERIFY(i >= 0);
        form->session().edit(QStringLiteral("Test edit"), [](CoverDocument& d) { d.titleFont = QStringLiteral("dejavu sans"); });
        QCOMPARE(font->currentIndex(), i);
    }

    // The hook records each crash message and returns the user's answer: true closes the window,
    // false keeps it open. The scope guard restores the default hook even when a check returns
    // early.
    void crashBoxYesClosesNoContinues() {
        QStringList asked;
        bool answer = false;
        crash::setAskHook([&](const QString& text) {
            asked << text;
            return answer;
        });
        const auto restore = qScopeGuard([] { crash::setAskHook({}); });
        // The error is thrown from a timer event of a control: an error unwinding through the delivery
        // of a mouse event would leave Qt's copy of that event behind.
        QPushButton* print = find<QPushButton>("FlatButton2");
        // A zero timer with the print button as context throws from the event loop. QTRY waits
        // until the message has been asked.
        auto throwFrom = [print] { QTimer::singleShot(0, print, [] { throw Error(QStringLiteral("Broken")); }); };
        throwFrom();
        QTRY_COMPARE(asked.size(), 1);
        QVERIFY(asked[0].contains(QStringLiteral(" o Broken\r\n")));
        QVERIFY(form->isVisible());
        answer = true;
        throwFrom();
        QTRY_VERIFY(!form->isVisible());
        QCOMPARE(asked.size(), 2);
    }

    // The zero timer fires once the modal box runs its own event loop. It copies the box's text
    // and accepts it, so trigger returns.
    void missingHelpFileIsReported() {
        QString shown;
        QTimer::singleShot(0, this, [&shown] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->accept();
            }
        });
        form->findChild<QAction*>(QStringLiteral("Programhelp1"))->trigger();
        QVERIFY(shown.contains(QStringLiteral("plw.chm")));
    }

    // Without a help file in the program's folder, F1 opens the installed manual; with one, that file.
    void helpFallsBackToTheInstalledManual() {
        // An empty manual/index.html in a temporary data folder, with the data-folder variable
        // pointing at it, stands for the installed manual.
        QTemporaryDir data;
        QVERIFY(QDir(data.path()).mkpath(QStringLiteral("manual")));
        const QString manual = data.filePath(QStringLiteral("manual/index.html"));
        QFile(manual).open(QIODevice::WriteOnly);
        qputenv("PLATTERWISE_DATA_DIR", data.path().toLocal8Bit());
        UrlCatcher catcher;
        // Opened file URLs go to the catcher instead of the desktop.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        QAction* help = form->findChild<QAction*>(QStringLiteral("Programhelp1"));
        help->trigger();
        const QString chm = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("plw.chm"));
        QFile(chm).open(QIODevice::WriteOnly);
        help->trigger();
        // The help file, the handler and the variable are removed before the compare, so a failing
        // compare leaves none of them behind for later tests.
        QFile::remove(chm);
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        qunsetenv("PLATTERWISE_DATA_DIR");
        QCOMPARE(catcher.opened, (QList<QUrl>{QUrl::fromLocalFile(manual), QUrl::fromLocalFile(chm)}));
    }

    // Every command has an icon of its own; the print command shows a printer.
    void commandsHaveDistinctIcons() {
        // Each icon's 16x16 pixels, as base64 bytes, form its key, so two commands with identical
        // pictures collide in the set.
        QSet<QString> seen;
        for (QAction* menu : form->menuBar()->actions()) {
            for (QAction* a : menu->menu()->actions()) {
                if (a->isSeparator()) {
                    continue;
                }
                const QImage image = a->icon().pixmap(16, 16).toImage();
                QVERIFY2(!image.isNull(), qPrintable(a->objectName()));
                const QString key = QString::fromLatin1(
                    QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes())
                        .toBase64());
                QVERIFY2(!seen.contains(key),
                         qPrintable(a->objectName() + QStringLiteral(" shares an icon")));
                seen.insert(key);
            }
        }
        // 23 distinct pictures, one for each command entry of the menus.
        QCOMPARE(seen.size(), 23); // every command of the menus and the tool bar
        const QImage print =
            form->findChild<QAction*>(QStringLiteral("Print1"))->icon().pixmap(16, 16).toImage();
        // The print command's icon is the one commandIcon gives for "document-print".
        QCOMPARE(print, icons::commandIcon(QStringLiteral("document-print"), QStringLiteral("document-print"))
                            .pixmap(16, 16)
                            .toImage());
        // The application icon must offer each of these square sizes.
        QVERIFY(!QApplication::windowIcon().isNull());
        const QList<QSize> sizes = QApplication::windowIcon().availableSizes();
        for (int size : {16, 24, 32, 48, 64}) {
            QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
        }
    }

    // Alt and a menu's underlined letter open it.
    void altLetterOpensItsMenu_data() {
        // Keys are stored as int and cast back to Qt::Key in the test.
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("menu");
        QTest::newRow("File") << int(Qt::Key_F) << 0;
        QTest::newRow("Edit") << int(Qt::Key_E) << 1;
        QTest::newRow("View") << int(Qt::Key_V) << 2;
        QTest::newRow("Help") << int(Qt::Key_H) << 3;
    }
    void altLetterOpensItsMenu() {
        QFETCH(int, key);
        QFETCH(int, menu);
        // The key goes to whichever widget has focus, falling back to the window. QTRY waits
        // because the menu opens through the event loop, and closing it lets the next row start
        // with menus closed.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(), Qt::Key(key),
                        Qt::AltModifier);
        QMenu* opened = form->menuBar()->actions().at(menu)->menu();
        QTRY_VERIFY(opened->isVisible());
        opened->close();
    }

    // F10 must open the first menu and make its action the bar's active one.
    void f10OpensTheMenuBar() {
        QMenuBar* bar = form->menuBar();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(), Qt::Key_F10);
        QMenu* file = bar->actions().constFirst()->menu();
        QTRY_VERIFY(file->isVisible());
        QCOMPARE(bar->activeAction(), bar->actions().constFirst());
        file->close();
    }

    // Exit and Close ask only about edits nobody saved; Cancel keeps the window and the edits.
    void exitAsksOnlyAboutUnsavedEdits_data() {
        // An action's object name or a push button's; run tries the action first.
        QTest::addColumn<QString>("command");
        QTest::newRow("Exit") << "Exit1";
        QTest::newRow("Close button") << "FlatButton1";
    }
    void exitAsksOnlyAboutUnsavedEdits() {
        QFETCH(QString, command);
        int asked = 0;
        UnsavedChanges::Answer answer = UnsavedChanges::Answer::Cancel;
        // Counts every question and checks its exact wording. A different prompt is reported and
        // answered Cancel, so the window stays and the visibility check fails.
        form->unsavedChanges().ask = [&](const QString& text) {
            ++asked;
            // The untitled name, as the window title shows it.
            if (text != QStringLiteral("Save changes to \"noname\"?")) {
                qWarning("asked: %s", qPrintable(text));
                return UnsavedChanges::Answer::Cancel;
            }
            return answer;
        };
        auto run = [&] {
            if (auto* a = form->findChild<QAction*>(command)) {
                a->trigger();
            } else {
                find<QPushButton>(qPrintable(command))->click();
            }
        };
        // setText alone marks the window modified. The first run answers Cancel, which keeps the
        // window and the edit; the second answers Discard and closes it.
        find<QLineEdit>("FlatEdit2")->setText(QStringLiteral("unsaved"));
        QVERIFY(form->isWindowModified());
        run();
        QCOMPARE(asked, 1);
        QVERIFY(form->isVisible());
        QCOMPARE(form->document().titleText, QStringLiteral("unsaved"));
        answer = UnsavedChanges::Answer::Discard;
        run();
        QCOMPARE(asked, 2);
        QVERIFY(!form->isVisible());

        // Unchanged: nothing is asked.
        form = std::make_unique<TForm1>();
        form->show();
        form->unsavedChanges().ask = [&](const QString&) {
            ++asked;
            return UnsavedChanges::Answer::Cancel;
        };
        run();
        QCOMPARE(asked, 2);
        QVERIFY(!form->isVisible());
    }
};

// The application object must exist before the test object and its widgets are created.
int main(int argc, char** argv) {
    PlatterwiseApplication app(argc, argv);
    TestMainWindow t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_main_window.moc"
