// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// The picture tabs of the real main window, driven as a user drives them; scanning goes through SANE's
// test scanner and the real dialogs.
#include "tests/pictures/sane_fixture.h"
#include "tests/platform/jpeg_fixture.h"
#include "app/acquire_dialog.h"
#include "app/application.h"
#include "app/crash_report.h"
#include "app/main_window.h"
#include "app/picture_commands.h"
#include "app/unsaved_changes.h"
#include "base/error.h"
#include "modal_fixture.h"
#include "platform/scanner.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace pw;
using modal_fixture::whenShown;

namespace {

// The expected message for unreadable data named .jpg; at more than 30 characters it must equal
// the reported text exactly, including the "\n\r" order, under the rule applied in
// failedReadLeavesTheSideAndSaysWhy.
const QString NoMemoryText = QStringLiteral(
    "Nedostatek paměti pro JPG soubor.\n\rZkuste obrázek zmenšit ve vašem grafickém software.");

// Searches all descendants with that object name and returns the first one that is shown, so a
// hidden widget of the same name is skipped; returns nullptr when none is visible.
QWidget* visibleChild(QWidget* parent, const QString& name) {
    for (QWidget* w : parent->findChildren<QWidget*>(name)) {
        if (w->isVisible()) {
            return w;
        }
    }
    return nullptr;
}

// A double spin box takes the value as it is, while an integer spin box takes it truncated toward
// zero; a missing widget is nullptr, fails both casts and ends the whole run through qFatal.
void setNumber(QWidget* dialog, const QString& name, double value) {
    QWidget* w = visibleChild(dialog, name);
    if (auto* d = qobject_cast<QDoubleSpinBox*>(w)) {
        d->setValue(value);
    } else if (auto* i = qobject_cast<QSpinBox*>(w)) {
        i->setValue(int(value));
    } else {
        qFatal("no number setting %s", qPrintable(name));
    }
}

// How the acquire dialog is left once its scan is in.
enum class Finish { ClickOk, PressEnter, ClickCancel };

// Registers a handler for the source chooser that accepts it without touching its selection, so
// the scan goes to whichever source the chooser preselects.
void chooseFirstScanner() {
    whenShown(QStringLiteral("ScannerSources"), [](QWidget* d) { static_cast<QDialog*>(d)->accept(); });
}

// The settings ask 20 × 10 mm at 254 dpi, in colour; `more` adds settings of the test scanner.
void answerScannerSettings(std::function<void(QWidget*)> more = {}) {
    // The area runs from 10 to 30 mm across and from 5 to 15 mm down, so it is 20 × 10 mm; 254 dpi
    // is 10 dots per mm, which gives the 200 × 100 image that scanFillsTheInlay expects.
    whenShown(QStringLiteral("ScannerSettings"), [more](QWidget* d) {
        auto* mode = qobject_cast<QComboBox*>(visibleChild(d, QStringLiteral("mode")));
        mode->setCurrentIndex(mode->findText(QStringLiteral("Color")));
        // activated is emitted only on a user's choice, not by setCurrentIndex, so it is emitted
        // by hand to make the dialog react as it would to the user.
        Q_EMIT mode->activated(mode->currentIndex());
        setNumber(d, QStringLiteral("resolution"), 254);
        setNumber(d, QStringLiteral("tl-x"), 10);
        setNumber(d, QStringLiteral("tl-y"), 5);
        setNumber(d, QStringLiteral("br-x"), 30);
        setNumber(d, QStringLiteral("br-y"), 15);
        // `more` runs after the standard values are set, so it can overwrite them;
        // scanEndedEarlyLeavesTheSide uses this to enlarge the area.
        if (more) {
            more(d);
        }
        // Scan is clicked only after every setting is in place, because pressing it closes the
        // settings with the values then shown.
        qobject_cast<QPushButton*>(visibleChild(d, QStringLiteral("ScanButton")))->click();
    });
}

// The source chooser takes the first scanner, the settings are answered as above.
void answerScannerDialogs(Finish finish) {
    // The chooser and settings handlers are registered inside this handler, before Acquire is
    // pressed, because those dialogs open during that click.
    whenShown(QStringLiteral("Form6"), [finish](QWidget* form6) {
        chooseFirstScanner();
        answerScannerSettings();
        auto* ok = form6->findChild<QPushButton*>(QStringLiteral("FlatButton1"));
        // OK stays disabled until a scan has produced an image.
        QVERIFY(!ok->isEnabled());
        form6->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        // The click returns once the scan is in.
        QVERIFY(ok->isEnabled());
        QVERIFY(!form6->findChild<QLabel*>(QStringLiteral("Image1"))->pixmap().isNull());
        switch (finish) {
        case Finish::ClickOk:
            ok->click();
            break;
        // Activating the window first lets the key press reach the widget that has focus.
        case Finish::PressEnter: // OK is now the default and has the focus
            QApplication::setActiveWindow(form6);
            QVERIFY(ok->isDefault());
            QCOMPARE(QApplication::focusWidget(), ok);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            break;
        case Finish::ClickCancel:
            form6->findChild<QPushButton*>(QStringLiteral("FlatButton2"))->click();
            break;
        }
    });
}

// Ends the whole run through qFatal when no visible check box has that name, so a misspelt option
// cannot pass unnoticed.
void check(QWidget* settings, const char* name) {
    auto* box = qobject_cast<QCheckBox*>(visibleChild(settings, QLatin1String(name)));
    if (!box) {
        qFatal("no switch %s", name);
    }
    box->setChecked(true);
}

} // namespace

// Each test function gets a new, shown main window from init, and cleanup destroys it afterwards;
// the file chooser and the read-error display are replaced by the `chosen` and `errors` members.
class TestPictureCommands : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> form;
    // The directory lives as long as the test object, so it is shared by every test function, and
    // writing a name that is already there overwrites that file.
    QTemporaryDir dir;
    // Returned by the replaced file chooser; an empty string stands for a cancelled dialog.
    QString chosen;
    // Each read error the commands would show is appended here in order instead of appearing in a
    // box.
    QStringList errors;

    // Returns the full path inside the temporary directory; a failed write ends the run.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        if (!jpeg_fixture::writeFile(path, bytes)) {
            qFatal("cannot write %s", qPrintable(path));
        }
        return path;
    }
    QPushButton* button(const char* name) { return form->findChild<QPushButton*>(QLatin1String(name)); }
    QLabel* box(const char* name) { return form->findChild<QLabel*>(QLatin1String(name)); }
    const PictureSlot& slot(Side side) { return form->document().picture(side); }
    // True only for the dotted empty frame: the pixmap matches the box size, the top-left pixel is
    // black, the one beside it is white and the centre is white, so a loaded picture does not
    // pass.
    static bool looksEmpty(QLabel* b) {
        const QImage shown = b->pixmap().toImage();
        // The dotted frame: black and white dots along the top edge, white inside.
        return shown.size() == b->size() && shown.pixelColor(0, 0) == Qt::black &&
               shown.pixelColor(1, 0) == Qt::white &&
               shown.pixelColor(b->width() / 2, b->height() / 2) == Qt::white;
    }

private Q_SLOTS:
    // Runs once, before the first test function.
    void initTestCase() { sane_fixture::keepTestBackendLoaded(); }
    void init() {
        form = std::make_unique<TForm1>();
        form->show();
        chosen.clear();
        errors.clear();
        // The hooks are set again in every init because each test gets a new window.
        form->pictureCommands().askPicturePath = [this] { return chosen; };
        form->pictureCommands().showReadError = [this](const QString& text) { errors << text; };
    }
    void cleanup() { form.reset(); }

    // The first four filters are fixed, and a fifth is allowed only if it names *.png; the real
    // dialog is opened and rejected, which must leave the front empty and framed.
    void dialogOffersTheFiltersFirstOneChosen() {
        const QStringList filters = PictureCommands::pictureFilters();
        QCOMPARE(filters.mid(0, 4), QStringList({"All (*.jpg *.jpeg *.bmp)", "JPEG Image File (*.jpg)",
                                                 "JPEG Image File (*.jpeg)", "Bitmaps (*.bmp)"}));
        QVERIFY(filters.size() == 4 || filters.at(4).contains(QStringLiteral("*.png")));
        form->pictureCommands().askPicturePath = {}; // the real dialog
        QString selected;
        whenShown(QStringLiteral("OpenPictureDialog1"), [&](QWidget* w) {
            selected = static_cast<QFileDialog*>(w)->selectedNameFilter();
            static_cast<QFileDialog*>(w)->reject();
        });
        button("FlatButton4")->click();
        QCOMPARE(selected, filters.front());
        QVERIFY(!slot(Side::Front).present());
        QVERIFY(looksEmpty(box("bmp_front")));
    }

    // The back row uses a .jpeg name so that both extensions are read; see the file name chosen in
    // the test.
    void getImageFillsOnlyItsSide_data() {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("side");
        QTest::addColumn<QString>("boxName");
        QTest::newRow("front, .jpg") << "FlatButton4" << int(Side::Front) << "bmp_front";
        QTest::newRow("back, .jpeg") << "FlatButton5" << int(Side::Back) << "bmp_back";
        QTest::newRow("inlay, .jpg") << "FlatButton19" << int(Side::Inlay) << "bmp_inlay";
    }
    void getImageFillsOnlyItsSide() {
        QFETCH(QString, button);
        QFETCH(int, side);
        QFETCH(QString, boxName);
        // A 600 × 400 JPEG whose top-left area the check below expects to be red.
        chosen = write(side == int(Side::Back) ? QStringLiteral("p.jpeg") : QStringLiteral("p.jpg"),
                       jpeg_fixture::encode(jpeg_fixture::quarters(600, 400)));
        form->findChild<QPushButton*>(button)->click();
        QCOMPARE(errors, QStringList());
        QVERIFY(form->unsavedChanges().isModified());
        const PictureSlot& s = slot(Side(side));
        QCOMPARE(s.pictureSource, chosen);
        QCOMPARE(s.image.size(), QSize(600, 400)); // the full picture, for printing
        QLabel* b = form->findChild<QLabel*>(boxName);
        const QImage shown = b->pixmap().toImage();
        QCOMPARE(shown.size(), b->size()); // stretched to the box
        // The tolerance of under 8 in each channel allows for lossy JPEG coding and for scaling to
        // the box.
        QVERIFY(qAbs(shown.pixelColor(5, 5).red() - 255) < 8 && shown.pixelColor(5, 5).blue() < 8);
        // Loading one side must leave both of the other sides without a source and without an
        // image.
        for (Side other : AllSides) {
            if (int(other) != side) {
                QVERIFY(!slot(other).present() && slot(other).image.isNull());
            }
        }
    }

    // Each row gives the file contents and the expected message; the "missing" row has an empty
    // name, which makes the test point to a file that is never written.
    void failedReadLeavesTheSideAndSaysWhy_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("unknown data named .jpg") << "bad.jpg" << QByteArray("no picture at all") << NoMemoryText;
        QTest::newRow("cut GIF named .jpg") << "bad.jpg" << QByteArray("GIF89a")
                                            << QStringLiteral("not a picture Platterwise");
        QTest::newRow("JPEG without image")
            << "none.jpg" << QByteArray("\xFF\xD8\xFF\xD9", 4)
            << QStringLiteral("Nepřítomnost kvantizační matice v JPG soubor.");
        QTest::newRow("bad bitmap") << "bad.bmp" << QByteArray("BM")
                                    << QStringLiteral("Bitmap image is not valid");
        QTest::newRow("missing") << "" << QByteArray() << QStringLiteral("Cannot open file");
    }
    // The inlay is loaded first, then the bad file is opened for the inlay and for the back, so
    // each failure is checked once over a filled side and once over an empty one.
    void failedReadLeavesTheSideAndSaysWhy() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        // Inlay first holds a picture, back nothing.
        chosen = write(QStringLiteral("good.jpg"), jpeg_fixture::encode(jpeg_fixture::quarters(60, 40)));
        button("FlatButton19")->click();
        const PictureSlot before = slot(Side::Inlay);
        const QImage inlayShown = box("bmp_inlay")->pixmap().toImage();

        // With an empty name, the chosen path is missing.jpg in the directory, a file that no test
        // writes.
        chosen = name.isEmpty() ? dir.filePath(QStringLiteral("missing.jpg")) : write(name, bytes);
        button("FlatButton19")->click();
        button("FlatButton5")->click();
        // One message for each failed click, and nothing for the good load before them.
        QCOMPARE(errors.size(), 2);
        for (const QString& e : errors) {
            QVERIFY2(text.size() > 30 ? e == text : e.contains(text), qPrintable(e));
        }
        QCOMPARE(slot(Side::Inlay).pictureSource, before.pictureSource);
        // An equal cache key shows that the same image data is still held, not merely an equal
        // copy.
        QCOMPARE(slot(Side::Inlay).image.cacheKey(), before.image.cacheKey());
        QCOMPARE(box("bmp_inlay")->pixmap().toImage(), inlayShown);
        QVERIFY(!slot(Side::Back).present());
        QVERIFY(looksEmpty(box("bmp_back")));
    }

    // An empty choice means the chooser was cancelled: no message, no picture and no unsaved
    // change.
    void cancelledDialogChangesNothing() {
        chosen.clear();
        button("FlatButton4")->click();
        button("FlatButton8")->click(); // clearing an empty side is no edit either
        QVERIFY(errors.isEmpty());
        QVERIFY(!slot(Side::Front).present());
        QVERIFY(!form->unsavedChanges().isModified());
    }

    // The same file fills the front and the back; FlatButton8 clears the back and FlatButton7 the
    // front, and each must leave the other side as it was.
    void clearEmptiesItsSideOnly() {
        chosen = write(QStringLiteral("c.jpg"), jpeg_fixture::encode(jpeg_fixture::quarters(60, 40)));
        button("FlatButton4")->click();
        button("FlatButton5")->click();
        button("FlatButton8")->click();
        QVERIFY(!slot(Side::Back).present() && slot(Side::Back).image.isNull());
        QVERIFY(looksEmpty(box("bmp_back")));
        QVERIFY(slot(Side::Front).present());
        button("FlatButton8")->click(); // clearing an empty side draws the frame again
        QVERIFY(looksEmpty(box("bmp_back")));
        button("FlatButton7")->click();
        QVERIFY(!slot(Side::Front).present() && looksEmpty(box("bmp_front")));
    }

    // The drag-enter event must be accepted before the drop is sent, because a widget gets a drop
    // only after accepting the drag; the file goes to the back box it was dropped on, and no other
    // side.
    void droppedFileLoadsIntoTheBox() {
        const QString path =
            write(QStringLiteral("drop.jpg"), jpeg_fixture::encode(jpeg_fixture::quarters(30, 30)));
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path)});
        QLabel* b = box("bmp_back");
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(b, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(b, &drop);
        QCOMPARE(slot(Side::Back).pictureSource, path);
        QVERIFY(!slot(Side::Front).present() && !slot(Side::Inlay).present());
    }

    // Only the two ways of confirming are rows here; leaving with Cancel is tested in
    // cancelAfterAScanLeavesTheSide.
    void scanFillsTheInlay_data() {
        QTest::addColumn<int>("finish");
        QTest::newRow("OK clicked") << int(Finish::ClickOk);
        QTest::newRow("Enter pressed") << int(Finish::PressEnter);
    }
    // Calls the command directly with 'I' for the inlay; the result keeps "//scan" as its source
    // in place of a file path.
    void scanFillsTheInlay() {
        QFETCH(int, finish);
        answerScannerDialogs(Finish(finish));
        QVERIFY(form->pictureCommands().ScanPicture(QLatin1Char('I')));
        QCOMPARE(slot(Side::Inlay).pictureSource, QStringLiteral("//scan"));
        QCOMPARE(slot(Side::Inlay).image.size(), QSize(200, 100));
        QVERIFY(!looksEmpty(box("bmp_inlay")));
        QVERIFY(!slot(Side::Front).present() && !slot(Side::Back).present());
    }

    // The back holds a file picture first; a scan is then made and the dialog left with Cancel,
    // and the back must keep both its path and its image data.
    void cancelAfterAScanLeavesTheSide() {
        chosen = write(QStringLiteral("keep.jpg"), jpeg_fixture::encode(jpeg_fixture::quarters(60, 40)));
        button("FlatButton5")->click();
        const qint64 key = slot(Side::Back).image.cacheKey();
        answerScannerDialogs(Finish::ClickCancel);
        // The side's own Scan button is pressed here, where the other tests call ScanPicture
        // directly.
        button("scan_back")->click();
        QCOMPARE(slot(Side::Back).pictureSource, chosen);
        QCOMPARE(slot(Side::Back).image.cacheKey(), key);
    }

    // A cancelled scan, by the progress box's own Cancel or by the scanner, says so in a plain box and
    // is no failure of the program; a failed transfer goes to the crash report. Either way the dialog
    // stays open without an image, and closing it leaves the side as it was.
    void scanEndedEarlyLeavesTheSide_data() {
        QTest::addColumn<QString>("scannerSays"); // empty: a slow scan, cancelled in the progress box
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("error"); // what goes on to the crash report
        // The text the cancellation box must show.
        const QString cancelled = QStringLiteral("キャンセルされました");
        QTest::newRow("progress box Cancel") << "" << cancelled << "";
        QTest::newRow("scanner cancels") << "SANE_STATUS_CANCELLED" << cancelled << "";
        QTest::newRow("transfer fails") << "SANE_STATUS_IO_ERROR"
                                        << "" << QStringLiteral("転送中にエラー発生");
    }
    // The flags are filled in inside the Form6 handler and checked only after ScanPicture returns;
    // the front is loaded first so there is something to keep.
    void scanEndedEarlyLeavesTheSide() {
        QFETCH(QString, scannerSays);
        QFETCH(QString, shown);
        QFETCH(QString, error);
        chosen = write(QStringLiteral("keep.jpg"), jpeg_fixture::encode(jpeg_fixture::quarters(60, 40)));
        button("FlatButton4")->click();
        const PictureSlot before = slot(Side::Front);
        const QImage shownBefore = box("bmp_front")->pixmap().toImage();
        QStringList thrown;
        QStringList boxes;
        bool progressShown = false;
        // Stays -1 unless the Acquire call returns; the check below also needs it under 10 s,
        // which a scan taking minutes meets only if it is cut short.
        qint64 scanMs = -1;
        bool okEnabled = true;
        bool previewEmpty = false;
        bool progressGone = false;
        whenShown(QStringLiteral("Form6"), [&](QWidget* form6) {
            chooseFirstScanner();
            // A scanner status row only chooses what the test scanner reports and returns, keeping
            // the standard 20 × 10 mm area; an empty one sets up the slow scan instead.
            answerScannerSettings([scannerSays](QWidget* d) {
                if (!scannerSays.isEmpty()) {
                    auto* says =
                        qobject_cast<QComboBox*>(visibleChild(d, QStringLiteral("read-return-value")));
                    says->setCurrentIndex(says->findText(scannerSays));
                    Q_EMIT says->activated(says->currentIndex());
                    return;
                }
                // 100 × 100 mm at 254 dpi, 2000 bytes at a time with a tenth of a second after each: minutes.
                setNumber(d, QStringLiteral("br-x"), 110);
                // The area grows to 100 × 100 mm, which at 10 dots per mm is 1000 × 1000 pixels.
                setNumber(d, QStringLiteral("br-y"), 105);
                check(d, "read-limit");
                setNumber(d, QStringLiteral("read-limit-size"), 2000);
                check(d, "read-delay");
                setNumber(d, QStringLiteral("read-delay-duration"), 100000);
            });
            // For the slow scan, the progress box's button is clicked 300 ms after the box
            // appears; the timer takes the box as its context, so it does not fire once the box is
            // destroyed.
            whenShown(QStringLiteral("ScanProgress"), [&](QWidget* progress) {
                progressShown = true;
                if (scannerSays.isEmpty()) {
                    QTimer::singleShot(300, progress, [progress] {
                        QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
                    });
                }
            });
            // Records the cancellation box's text and closes it, so the scan call can go on.
            whenShown(QStringLiteral("ScanCancelled"), [&](QWidget* message) {
                boxes << static_cast<QMessageBox*>(message)->text();
                static_cast<QMessageBox*>(message)->accept();
            });
            QElapsedTimer clock;
            clock.start();
            // "Aquire" pressed; an error it lets through is what the crash report would show.
            try {
                // Calling the slot directly, rather than clicking the button, lets an Error it
                // throws reach the catch below instead of Qt's event loop.
                qobject_cast<TForm6*>(form6)->Button1Click();
            } catch (const Error& e) {
                thrown << e.message();
            }
            scanMs = clock.elapsed();
            // Captured before Cancel closes the dialog: OK must still be disabled, the preview
            // empty and the progress box destroyed.
            okEnabled = form6->findChild<QPushButton*>(QStringLiteral("FlatButton1"))->isEnabled();
            previewEmpty = form6->findChild<QLabel*>(QStringLiteral("Image1"))->pixmap().isNull();
            progressGone = !form6->findChild<QWidget*>(QStringLiteral("ScanProgress"));
            form6->findChild<QPushButton*>(QStringLiteral("FlatButton2"))->click();
        });
        // ScanPicture returns true here even though the dialog ends with Cancel.
        QVERIFY(form->pictureCommands().ScanPicture(QLatin1Char('F')));
        QVERIFY(progressShown);
        QVERIFY2(scanMs >= 0 && scanMs < 10000, qPrintable(QString::number(scanMs)));
        QVERIFY(!okEnabled && previewEmpty && progressGone);
        QCOMPARE(boxes, shown.isEmpty() ? QStringList() : QStringList{shown});
        QCOMPARE(thrown, error.isEmpty() ? QStringList() : QStringList{error});
        QCOMPARE(slot(Side::Front).pictureSource, before.pictureSource);
        QCOMPARE(slot(Side::Front).image.cacheKey(), before.image.cacheKey());
        QCOMPARE(box("bmp_front")->pixmap().toImage(), shownBefore);
        QVERIFY(!slot(Side::Back).present() && !slot(Side::Inlay).present());
    }

    // Without a scanner interface the error goes to the crash report, and only the front's Scan button
    // is disabled, whichever was pressed.
    void noScannerInterfaceDisablesTheFrontScanButton() {
        // Makes creating the scanner system fail, and makes the crash report's question record its
        // text and answer false.
        setScannerSystemFactory([]() -> std::unique_ptr<ScannerSystem> {
            throw ScannerError(QStringLiteral("Error during device I/O"));
        });
        QString reported;
        crash::setAskHook([&](const QString& text) {
            reported = text;
            return false;
        });
        QVERIFY(!form->pictureCommands().ScanPicture(QLatin1Char('B')));
        // Both hooks are reset before any check, because a failing QVERIFY returns at once and
        // would leave them set for the tests that follow.
        setScannerSystemFactory({});
        crash::setAskHook({});
        QVERIFY(reported.contains(QStringLiteral("SANE: Error during device I/O")));
        QVERIFY(!button("scan_front")->isEnabled());
        QVERIFY(button("scan_back")->isEnabled() && button("scan_inlay")->isEnabled());
        QVERIFY(!slot(Side::Back).present());
    }
};

// Builds the program's own application object instead of using QTEST_MAIN, so the tests run under
// it.
int main(int argc, char** argv) {
    PlatterwiseApplication app(argc, argv);
    TestPictureCommands test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_picture_commands.moc"
