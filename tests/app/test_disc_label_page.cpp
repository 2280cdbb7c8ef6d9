// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// The disc label in the real main window: the "Disc" tab with its picture box and buttons, the label's
// page in the data tree, the "Disc" view of the preview and the sheet choice of the print dialog.
#include "app/disc_sheet_dialog.h"
#include "app/main_window.h"
#include "app/picture_commands.h"
#include "app/preview_controller.h"
#include "layout/disc_sheet.h"
#include "tests/platform/jpeg_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <QUndoStack>

using namespace pw;

class TestDiscLabelPage : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> form;

    template <typename T> T* child(const char* name) {
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        if (!w) {
            qFatal("no control %s", name);
        }
        return w;
    }

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() {
        form = std::make_unique<TForm1>();
        form->show();
    }
    void cleanup() { form.reset(); }

    // The tab and the page are there, each in the place of its kind.
    void tabAndPageAreThere() {
        auto* tabs = child<QTabWidget>("PageControl1");
        QCOMPARE(tabs->tabText(tabs->count() - 1), QStringLiteral("Disc"));
        QCOMPARE(tabs->widget(tabs->count() - 1)->objectName(), QStringLiteral("TabSheet6"));
        for (const char* name : {"bmp_disc", "get_disc", "clear_disc", "scan_disc", "fit_disc"}) {
            QVERIFY2(form->findChild<QWidget*>(QString::fromLatin1(name)), name);
        }
        auto* tree = child<QTreeWidget>("TreeView1");
        QTreeWidgetItem* root = tree->topLevelItem(0);
        QTreeWidgetItem* disc = root->child(root->childCount() - 1);
        QCOMPARE(disc->text(0), QStringLiteral("Disc label"));
        tree->setCurrentItem(disc);
        form->TreeView1Click();
        auto* notebook = form->findChild<QStackedWidget*>(QStringLiteral("Notebook1"));
        QCOMPARE(notebook->currentWidget()->objectName(), QStringLiteral("DISC"));
    }

    // Each change of the label's fields is one named undo step; undo shows the value before.
    void eachFieldIsOneUndoStep_data() {
        QTest::addColumn<int>("control");
        QTest::addColumn<QString>("step");
        QTest::newRow("diameter") << 0 << "Disc diameter";
        QTest::newRow("hole") << 1 << "Disc hole";
        QTest::newRow("titles") << 2 << "Disc label titles";
        QTest::newRow("print") << 3 << "Print disc label";
    }
    void eachFieldIsOneUndoStep() {
        QFETCH(int, control);
        QFETCH(QString, step);
        QUndoStack* history = form->session().undoStack();
        const int steps = history->count();
        const CoverDocument before = form->document();
        switch (control) {
        case 0:
            child<QSpinBox>("disc_outer")->setValue(110);
            child<QSpinBox>("disc_outer")->setValue(105); // typing on merges into the same step
            QCOMPARE(form->document().discOuter, 105);
            break;
        case 1:
            child<QSpinBox>("disc_inner")->setValue(22);
            QCOMPARE(form->document().discInner, 22);
            break;
        case 2:
            child<QCheckBox>("disc_data")->click();
            QCOMPARE(form->document().discData, false);
            break;
        case 3:
            child<QCheckBox>("disc_print")->click();
            QCOMPARE(form->document().discPrint, true);
            break;
        }
        QCOMPARE(history->count(), steps + 1);
        QCOMPARE(history->undoText(), step);
        history->undo();
        QVERIFY(form->document() == before);
        QCOMPARE(child<QSpinBox>("disc_outer")->value(), before.discOuter);
        QCOMPARE(child<QSpinBox>("disc_inner")->value(), before.discInner);
        QCOMPARE(child<QCheckBox>("disc_data")->isChecked(), before.discData);
        QCOMPARE(child<QCheckBox>("disc_print")->isChecked(), before.discPrint);
    }

    // "Get image ..." reads the file into the label, "Clear" empties it again, each one step.
    void pictureButtons() {
        QTemporaryDir dir;
        const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
        QVERIFY(jpeg_fixture::writeFile(photo, jpeg_fixture::encode(jpeg_fixture::quarters(40, 30))));
        form->pictureCommands().askPicturePath = [photo] { return photo; };
        QUndoStack* history = form->session().undoStack();
        child<QPushButton>("get_disc")->click();
        QVERIFY(form->document().discPicture.present());
        QCOMPARE(form->document().discPicture.image.size(), QSize(40, 30));
        QCOMPARE(history->undoText(), QStringLiteral("Disc picture"));
        QVERIFY(!form->document().picture(Side::Front).present());
        auto* fit = child<QComboBox>("fit_disc");
        fit->setCurrentIndex(1);
        Q_EMIT fit->activated(1);
        QCOMPARE(form->document().discPicture.image.size(), QSize(30, 30)); // filled to the ring's square
        child<QPushButton>("clear_disc")->click();
        QVERIFY(!form->document().discPicture.present());
        QVERIFY(!child<QLabel>("bmp_disc")->pixmap().isNull());
    }

    // The preview's "Disc" view shows the label on its 120 mm page.
    void discView() {
        auto* picker = form->viewPicker();
        QCOMPARE(picker->count(), 3);
        QCOMPARE(picker->itemText(2), QStringLiteral("Disc"));
        picker->setCurrentIndex(2);
        form->zoomPicker()->setCurrentIndex(form->zoomPicker()->findText(QStringLiteral("100")));
        form->session().edit(QStringLiteral("colour"), [](CoverDocument& d) { d.discColor = Black; });
        form->preview().Printuj(ComposeMode::Preview);
        const QImage shown = form->previewImage()->pixmap().toImage();
        QCOMPARE(shown.size(), QSize(454, 454));
        QCOMPARE(QColor(shown.pixel(227, 227 - 100)), QColor(Qt::black));
        QCOMPARE(QColor(shown.pixel(227, 227)), QColor(Qt::white));
    }

    // A title the ring cuts is flagged on the title's field while the label is printed, as the front's is.
    void titleCutByTheRingIsFlagged() {
        auto* title = child<QLineEdit>("FlatEdit2");
        form->session().edit(QStringLiteral("long"), [](CoverDocument& d) {
            d.titleText = QStringLiteral("A title far too long for the ring of any disc label to hold");
            d.frontData = false;
        });
        QVERIFY(!title->toolTip().contains(QLatin1String("disc label")));
        child<QCheckBox>("disc_print")->click();
        QVERIFY2(title->toolTip().contains(QLatin1String("title on the disc label does not fit")),
                 qPrintable(title->toolTip()));
    }

    // A sheet defined in the print dialog's tab is kept by name and chosen; the choice is remembered.
    void sheetChoice() {
        DiscSheetChoice choice;
        auto* sheets = choice.findChild<QComboBox*>(QStringLiteral("disc_sheet"));
        QCOMPARE(sheets->itemText(0), TwoLabelsSheetName);
        QCOMPARE(sheets->itemText(1), TraySheetName);
        DiscSheetDialog dialog;
        dialog.findChild<QLineEdit*>(QStringLiteral("sheet_name"))->setText(QStringLiteral("Maker 2-up"));
        dialog.findChild<QDoubleSpinBox*>(QStringLiteral("sheet_width"))->setValue(200);
        dialog.findChild<QLineEdit*>(QStringLiteral("sheet_centres"))
            ->setText(QStringLiteral("100,70; 100,400"));
        dialog.accept();
        QVERIFY(dialog.result() != QDialog::Accepted); // a centre off the paper is refused
        QVERIFY(dialog.findChild<QLabel*>(QStringLiteral("sheet_problem"))
                    ->text()
                    .contains(QLatin1String("off its paper")));
        dialog.findChild<QLineEdit*>(QStringLiteral("sheet_centres"))
            ->setText(QStringLiteral("100,70; 100,210"));
        dialog.accept();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(discSheetNamed(QStringLiteral("Maker 2-up")));
        DiscSheetChoice again;
        auto* list = again.findChild<QComboBox*>(QStringLiteral("disc_sheet"));
        list->setCurrentIndex(list->findText(QStringLiteral("Maker 2-up")));
        again.remember();
        QCOMPARE(chosenDiscSheet().centresMm, (QList<QPointF>{QPointF(100, 70), QPointF(100, 210)}));
        again.findChild<QPushButton*>(QStringLiteral("remove_disc_sheet"))->click();
        QCOMPARE(chosenDiscSheet(), twoLabelsSheet());
    }
};

QTEST_MAIN(TestDiscLabelPage)
#include "test_disc_label_page.moc"
