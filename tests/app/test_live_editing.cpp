// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// The designer's aids beside the designed editing: live preview, picture fit, text that does not fit,
// the "front data" line, recent covers, dropped covers, and the small things a user notices.
#include "app/application.h"
#include "app/file_commands.h"
#include "app/main_window.h"
#include "app/picture_commands.h"
#include "app/preview_controller.h"
#include "app/print_command.h"
#include "app/recent_covers.h"
#include "app/unsaved_changes.h"
#include "app/user_settings.h"
#include "session/cover_session.h"
#include "modal_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTest>
#include <QUndoStack>

using namespace pw;

namespace {

// Looks up a named descendant of type T. qFatal stops the whole run on a missing control, so a
// renamed control fails loudly instead of being dereferenced as null.
template <typename T> T* child(QWidget& w, const char* name) {
    T* c = w.findChild<T*>(QString::fromLatin1(name));
    if (!c) {
        qFatal("no control %s", name);
    }
    return c;
}

// Dark pixels of the preview image within a rectangle of it.
int darkIn(const TForm1& form, const QRect& r) {
    // Counts pixels whose qGray is below 128, each adding 1 through the bool. The loops are
    // clipped only at the image's right and bottom edges. A rise in the count between two renders
    // shows that text was drawn into the rectangle.
    const QImage img = form.previewImage()->pixmap().toImage();
    int n = 0;
    for (int y = r.top(); y <= r.bottom() && y < img.height(); ++y) {
        for (int x = r.left(); x <= r.right() && x < img.width(); ++x) {
            n += qGray(img.pixel(x, y)) < 128;
        }
    }
    return n;
}

// The title box on the preview at 50 %: layout (8, 72) plus the area's (37, 37), 437 × 65.
const QRect TitleAtHalf(22, 54, 218, 32);

// Returns n tracks named "Song 1" to "Song n", each "03:00" with the third field true. An n of 0
// gives an empty list.
QList<TrackEntry> flaggedTracks(int n) {
    QList<TrackEntry> list;
    for (int i = 1; i <= n; ++i) {
        list.append({QStringLiteral("Song %1").arg(i), QStringLiteral("03:00"), true});
    }
    return list;
}

} // namespace

// Every test gets a freshly built and shown TForm1, made after the stored settings are cleared.
// m_dir holds the files tests save and lives as long as the test object.
class TestLiveEditing : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<TForm1> form;
    // Each entry holds the lines of one listing notice, so the entry count is the number of
    // notices the preview raised.
    QList<QStringList> notices;

    // Selecting all first makes the typed text replace the title instead of appending. Each
    // keystroke reaches the edit as a separate change, which the debounce check relies on.
    void typeTitle(const QString& text) {
        QLineEdit* edit = child<QLineEdit>(*form, "FlatEdit2");
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }

    // Swaps the save-path prompt for a fixed choice, so Save as writes m_dir/name as a plain file
    // without any dialog. Returns that path.
    QString saveCover(const QString& name) {
        const QString path = m_dir.filePath(name);
        form->fileCommands().askSavePath = [path](const QString&, SaveType) {
            return std::optional<FileCommands::SaveChoice>(FileCommands::SaveChoice{path, SaveType::Plain});
        };
        form->fileCommands().Saveas1Click();
        return path;
    }

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true); // settings under ~/.qttest, not the user's own
    }

    void init() {
        // Settings are cleared before the form is built so a Live preview or save type remembered
        // by an earlier test cannot shape the new window, which reads them when made.
        QSettings(QStringLiteral("Platterwise"), QStringLiteral("Platterwise")).clear();
        form = std::make_unique<TForm1>();
        notices.clear();
        // The preview's listing notice is routed into notices, so nothing modal appears and tests
        // can count how many notices were raised.
        form->preview().setListingNotice([this](const QStringList& lines) { notices << lines; });
        form->show();
        // Waiting for exposure ensures key clicks and preview drawing act on a window that is
        // really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    void cleanup() { form.reset(); }

    // ---- live preview ----

    void liveIsOffForANewUser() {
        QVERIFY(!child<QCheckBox>(*form, "LiveCheck")->isChecked());
        QVERIFY(!child<QAction>(*form, "LivePreview1")->isChecked());
        QVERIFY(form->previewImage()->pixmap().isNull());
    }

    // With Live off the preview is the snapshot of the last Refresh, as designed.
    void withLiveOffNothingChangesUntilRefresh() {
        child<QCheckBox>(*form, "FlatCheckBox2")->setChecked(true); // front data
        form->Refresh1Click();
        // cacheKey changes whenever a new pixmap is set, so an unchanged key after typing means
        // the preview was not rebuilt.
        const qint64 before = form->previewImage()->pixmap().cacheKey();
        typeTitle(QStringLiteral("WWWWWWWW"));
        // Lets any pending timers run, so a delayed rebuild would have had its chance to happen.
        QTest::qWait(50);
        QCOMPARE(form->previewImage()->pixmap().cacheKey(), before);
        const int ink = darkIn(*form, TitleAtHalf);
        form->Refresh1Click();
        QVERIFY(darkIn(*form, TitleAtHalf) > ink);
    }

    // With Live on, a typed title reaches the preview's pixels without Refresh, a burst of keys gives
    // one rebuild, and the "Vypis" box stays away.
    void withLiveOnTypingReachesThePreview() {
        // Three flagged tracks give the listing content, so a Refresh has something to raise a
        // notice about.
        form->session().edit(QStringLiteral("Test"), [&](CoverDocument& d) { d.tracks = flaggedTracks(3); });
        child<QCheckBox>(*form, "FlatCheckBox4")->setChecked(true); // the listing
        child<QCheckBox>(*form, "FlatCheckBox2")->setChecked(true); // front data
        child<QCheckBox>(*form, "LiveCheck")->setChecked(true);
        QTRY_VERIFY(!form->previewImage()->pixmap().isNull());
        const int rebuilds = form->preview().rebuildCount();
        const int ink = darkIn(*form, TitleAtHalf);
        typeTitle(QStringLiteral("WWWWWWWWWW"));
        // QTRY waits for the delayed rebuild. Ten keystrokes must add exactly one rebuild, not
        // ten.
        QTRY_COMPARE(form->preview().rebuildCount(), rebuilds + 1);
        QVERIFY(darkIn(*form, TitleAtHalf) > ink);
        // Live rebuilds raise no listing notice. Only the explicit Refresh below produces one.
        QVERIFY(notices.isEmpty());
        // Refresh still shows the box, as designed.
        form->Refresh1Click();
        QCOMPARE(notices.size(), 1);
    }

    void liveIsRemembered() {
        // Triggering the menu action must also tick the check box and store the choice, so a
        // second window built afterwards starts with both on.
        child<QAction>(*form, "LivePreview1")->trigger();
        QVERIFY(child<QCheckBox>(*form, "LiveCheck")->isChecked());
        QVERIFY(settings::livePreview());
        TForm1 next;
        QVERIFY(child<QCheckBox>(next, "LiveCheck")->isChecked());
        QVERIFY(child<QAction>(next, "LivePreview1")->isChecked());
    }

    // ---- picture fit ----

    void fitChoiceRefitsThePictureAsRead() {
        // A 300×200 image is wide enough that a fit which pads it to a square changes its size to
        // 300×300. That padding gives a margin pixel at (0, 0) to check.
        QImage wide(300, 200, QImage::Format_RGB32);
        wide.fill(Qt::blue);
        const QString path = m_dir.filePath(QStringLiteral("wide.png"));
        QVERIFY(wide.save(path));
        form->pictureCommands().loadInto(Side::Front, path);
        QComboBox* fit = child<QComboBox>(*form, "fit_front");
        QCOMPARE(fit->currentText(), QStringLiteral("Stretch"));
        fit->setCurrentIndex(2);
        // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so the
        // test emits it itself to reach the window's handler.
        Q_EMIT fit->activated(2);
        QCOMPARE(form->document().picture(Side::Front).image.size(), QSize(300, 300));
        QCOMPARE(form->document().picture(Side::Front).image.pixel(0, 0), qRgb(255, 255, 255)); // frontColor
        QVERIFY(form->session().isModified());
        // The margins follow the side's colour.
        auto* colour = child<QComboBox>(*form, "FlatColorComboBox1");
        const int red = colour->findText(QStringLiteral("Red"));
        QVERIFY(red >= 0);
        colour->setCurrentIndex(red);
        Q_EMIT colour->activated(red);
        QCOMPARE(form->document().picture(Side::Front).image.pixel(0, 0), qRgb(255, 0, 0));
        fit->setCurrentIndex(0);
        Q_EMIT fit->activated(0);
        QCOMPARE(form->document().picture(Side::Front).image.size(), QSize(300, 200));
        // A new cover starts stretched again.
        fit->setCurrentIndex(1);
        Q_EMIT fit->activated(1);
        // Marking the stack clean leaves New1Click no unsaved changes to ask about, so it resets
        // the cover without a prompt.
        form->session().undoStack()->setClean();
        form->New1Click();
        QCOMPARE(fit->currentText(), QStringLiteral("Stretch"));
    }

    // ---- text that does not fit ----

    void aCutTitleFlagsItsFieldAsTheUserTypes() {
        // Front data must be on for the title to be laid out on the cover and measured at all.
        child<QCheckBox>(*form, "FlatCheckBox2")->setChecked(true);
        QLineEdit* title = child<QLineEdit>(*form, "FlatEdit2");
        QVERIFY(!title->property("textCut").toBool());
        typeTitle(QStringLiteral("very long album title that will not fit the front at all"));
        QVERIFY(title->property("textCut").toBool());
        QVERIFY2(title->toolTip().startsWith(QStringLiteral("The title does not fit its box: \"")),
                 qPrintable(title->toolTip()));
        // The flagged field's base colour must differ from that of a freshly made default line
        // edit.
        QVERIFY(title->palette().color(QPalette::Base) != QLineEdit().palette().color(QPalette::Base));
        typeTitle(QStringLiteral("Short"));
        QVERIFY(!title->property("textCut").toBool());
        QVERIFY(title->toolTip().isEmpty());
    }

    void tracksLeftOutFlagTheListing() {
        // Ninety tracks are more than the listing can hold. The flag must appear only while the
        // listing is switched on and clear when it is switched off.
        form->session().edit(QStringLiteral("Test"), [&](CoverDocument& d) { d.tracks = flaggedTracks(90); });
        QCheckBox* listing = child<QCheckBox>(*form, "FlatCheckBox4");
        listing->setChecked(true);
        QVERIFY(listing->property("textCut").toBool());
        QVERIFY2(listing->toolTip().contains(QStringLiteral("tracks do not fit")), qPrintable(listing->toolTip()));
        listing->setChecked(false);
        QVERIFY(!listing->property("textCut").toBool());
    }

    // ---- the title the user cannot see ----

    void typingATitleWithoutFrontDataOffersToTurnItOn() {
        // The notice appears only while front data is off and a title is typed. isVisibleTo is
        // used because the editor tab holding it may not itself be on screen.
        QWidget* notice = child<QWidget>(*form, "frontDataNotice0");
        QVERIFY(!form->document().frontData);
        QVERIFY(!notice->isVisible());
        form->showEditorTab(3);
        typeTitle(QStringLiteral("Abbey"));
        QVERIFY(notice->isVisibleTo(notice->parentWidget()));
        // The notice's button turns front data on in the document, ticks the check box and hides
        // the notice in one go.
        child<QPushButton>(*form, "frontDataOn0")->click();
        QVERIFY(form->document().frontData);
        QVERIFY(child<QCheckBox>(*form, "FlatCheckBox2")->isChecked());
        QVERIFY(!notice->isVisibleTo(notice->parentWidget()));
        // A new cover keeps the designed start: front data off.
        form->session().edit(QStringLiteral("Test"), [&](CoverDocument& d) { d.frontData = false; });
        form->session().undoStack()->setClean();
        form->New1Click();
        QVERIFY(!form->document().frontData);
    }

    // ---- recent covers ----

    void recentCoversFollowOpenAndSave() {
        // Settings were cleared in init, so the list starts empty. Saves put the newest first, and
        // opening a moves it back to the front. Removing b's file drops it from existingCovers.
        // The menu is built on aboutToShow with one RecentCoverN action per existing cover, so
        // RecentCover2 must not exist.
        QVERIFY(recent::existingCovers().isEmpty());
        const QString a = saveCover(QStringLiteral("a.pwx"));
        const QString b = saveCover(QStringLiteral("b.pwx"));
        QCOMPARE(recent::existingCovers(), (QStringList{b, a}));
        form->fileCommands().askOpenPath = [a] { return a; };
        form->LoadFirst(false);
        QCOMPARE(recent::existingCovers(), (QStringList{a, b}));
        QFile::remove(b);
        QCOMPARE(recent::existingCovers(), QStringList{a});

        QMenu* menu = child<QMenu>(*form, "RecentCovers1");
        Q_EMIT menu->aboutToShow();
        QAction* first = child<QAction>(*form, "RecentCover1");
        QVERIFY(first->text().endsWith(QStringLiteral("a.pwx")));
        QVERIFY(!form->findChild<QAction*>(QStringLiteral("RecentCover2")));
        form->session().edit(QStringLiteral("Test"), [&](CoverDocument& d) { d.titleText = QStringLiteral("changed"); });
        form->session().undoStack()->setClean();
        // The title was changed and the stack marked clean just before, so triggering opens a
        // without a prompt, and the loaded file name proves the open happened.
        first->trigger();
        QCOMPARE(form->document().fileName, a);
        child<QAction>(*form, "ClearRecentCovers")->trigger();
        QVERIFY(recent::existingCovers().isEmpty());
    }

    // withCover puts a path first, drops any earlier copy and caps the list at MaxCovers (eight,
    // as the test name says). Inserting 0 to 9 leaves 9,8,7,6,5,4,3,2. Adding 5 again gives
    // 5,9,8,7,6,4,3,2, so the size stays at the cap and 9 is second.
    void theListKeepsEightNewestFirst() {
        QStringList list;
        for (int i = 0; i < 10; ++i) {
            list = recent::withCover(list, QStringLiteral("/covers/%1.pwx").arg(i));
        }
        list = recent::withCover(list, QStringLiteral("/covers/5.pwx"));
        QCOMPARE(list.size(), recent::MaxCovers);
        QCOMPARE(list.front(), QStringLiteral("/covers/5.pwx"));
        QCOMPARE(list.count(QStringLiteral("/covers/5.pwx")), 1);
        QCOMPARE(list.at(1), QStringLiteral("/covers/9.pwx"));
    }

    void aDroppedCoverOpens() {
        form->session().edit(QStringLiteral("Test"), [&](CoverDocument& d) { d.titleText = QStringLiteral("Dropped"); });
        const QString path = saveCover(QStringLiteral("dropped.plw"));
        // New resets the title to "Disc", so only a real open can bring "Dropped" back.
        form->New1Click();
        QCOMPARE(form->document().titleText, QStringLiteral("Disc"));
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(600, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(600, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &drop);
        QCOMPARE(form->document().fileName, path);
        QCOMPARE(form->document().titleText, QStringLiteral("Dropped"));
        // Anything else is not taken.
        QMimeData other;
        other.setUrls({QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("song.mp3")))});
        QDragEnterEvent refused(QPoint(600, 300), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
        // Qt events start out accepted, so ignore() is needed first. Without it the check below
        // would pass even if the window never looked at the event.
        refused.ignore();
        QApplication::sendEvent(form.get(), &refused);
        QVERIFY(!refused.isAccepted());
    }

    // ---- small things ----

    void exportPdfSaysWhereItWrote() {
        const QString pdf = m_dir.filePath(QStringLiteral("covers.pdf"));
        // The PDF prompt is replaced by a fixed path, so the export writes straight to m_dir. The
        // status bar must name that path with native separators.
        form->printCommand().askPdfPath = [pdf] { return pdf; };
        child<QAction>(*form, "ExportPDF1")->trigger();
        QVERIFY(QFile::exists(pdf));
        QVERIFY2(form->statusBar()->currentMessage().contains(QDir::toNativeSeparators(pdf)),
                 qPrintable(form->statusBar()->currentMessage()));
    }

    void helpWithoutAHandlerSaysWhereTheManualIs() {
        // An installed manual of our own, found through the data folder the program is told of.
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("data/manual")));
        const QString manual = m_dir.filePath(QStringLiteral("data/manual/index.html"));
        QFile page(manual);
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html></html>");
        page.close();
        qputenv("PLATTERWISE_DATA_DIR", m_dir.filePath(QStringLiteral("data")).toLocal8Bit());
        // A help file beside the test binary would be used in place of the manual, so the test
        // cannot check the fallback and skips.
        if (QFileInfo::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/plw.chm"))) {
            QSKIP("a help file lies beside the test");
        }
        QUrl asked;
        // The hook records the requested URL and returns false, which stands for having no handler
        // able to open it. The program must then show its ManualLocation box naming the manual's
        // path.
        form->m_openUrlHook = [&asked](const QUrl& url) {
            asked = url;
            return false;
        };
        QString text;
        modal_fixture::whenShown(QStringLiteral("ManualLocation"), [&text](QWidget* w) {
            text = static_cast<QMessageBox*>(w)->text();
            static_cast<QMessageBox*>(w)->accept();
        });
        child<QAction>(*form, "Programhelp1")->trigger();
        qunsetenv("PLATTERWISE_DATA_DIR");
        QCOMPARE(asked, QUrl::fromLocalFile(manual));
        QVERIFY2(text.contains(QDir::toNativeSeparators(manual)), qPrintable(text));
    }

    void saveDialogOffersTheTypeChosenLastTime() {
        // With Compressed remembered, the Save as dialog must preselect the second entry of
        // saveFilters.
        settings::rememberSaveType(SaveType::Compressed);
        QString offered;
        modal_fixture::whenShown(QStringLiteral("SaveDialog1"), [&offered](QWidget* w) {
            auto* dialog = static_cast<QFileDialog*>(w);
            offered = dialog->selectedNameFilter();
            dialog->reject();
        });
        form->Saveas1Click();
        QCOMPARE(offered, FileCommands::saveFilters().at(1));
    }

    // Choosing a file type in Save as gives the typed name that type's extension, one the Open dialog
    // lists; the Open dialog also offers every file, since a compressed file is known by its content.
    void saveTypeGivesTheNameItsExtension_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("key"); // moves the file type
        QTest::addColumn<QString>("named");
        // The remembered type starts opposite to the target, so one Down or Up key moves the type
        // combo to the other filter. For example, Plain plus Down turns "x.pwx" into "x.plw.comp".
        QTest::newRow("to compressed") << "x.pwx" << int(Qt::Key_Down) << "x.plw.comp";
        QTest::newRow("back to plain") << "x.plw.comp" << int(Qt::Key_Up) << "x.pwx";
    }
    void saveTypeGivesTheNameItsExtension() {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, named);
        settings::rememberSaveType(key == Qt::Key_Down ? SaveType::Plain : SaveType::Compressed);
        QString shown;
        modal_fixture::whenShown(QStringLiteral("SaveDialog1"), [&](QWidget* w) {
            auto* dialog = static_cast<QFileDialog*>(w);
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            // fileNameEdit and fileTypeCombo are widgets of Qt's own widget-based file dialog. If
            // they are not found, shown stays empty and the comparison fails.
            if (name && types) {
                name->setText(typed);
                types->setFocus();
                QTest::keyClick(types, Qt::Key(key));
                shown = name->text();
            }
            dialog->reject();
        });
        form->Saveas1Click();
        QCOMPARE(shown, named);
        QVERIFY(FileCommands::openFilters().contains(QStringLiteral("All files (*)")));
    }
};

// The test runs under the program's own application class rather than a bare QApplication, and
// QTest::qExec drives the slots.
int main(int argc, char** argv) {
    PlatterwiseApplication app(argc, argv);
    TestLiveEditing t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_live_editing.moc"
