// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// The "Track data" page driven as a user drives it, on the real main window.
#include "app/drive_picker.h"
#include "app/main_window.h"
#include "app/track_editor.h"
#include "modal_fixture.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <QUndoStack>

using namespace pw;

// Every test slot runs on a fresh main window made in init(), with the track page shown. Helpers
// find controls by object name and feed mouse and key events through QTest, so behaviour is
// checked as the widgets produce it rather than by calling the editor directly.
class TestTrackEditor : public QObject {
    Q_OBJECT

    std::unique_ptr<TForm1> form;
    // Messages the track editor reports through its errorHook, collected so a test can compare
    // them; init() empties it once the window is up.
    QStringList errors;
    // Holds the CUE and BIN files written by image(). It lives as long as the test object, so each
    // test gives its image its own base name.
    QTemporaryDir tmp;

    // Looks a control up by object name anywhere under the main window. A missing name stops the
    // whole run with qFatal, so a renamed control fails loudly here instead of as a null pointer
    // later.
    template <typename T> T* find(const char* name) {
        T* w = form->findChild<T*>(QString::fromLatin1(name));
        if (!w) {
            qFatal("no control %s", name);
        }
        return w;
    }
    // Each accessor maps one of the page's object names to its role. pageLayout pins the button
    // captions to names, for example FlatButton10 is Insert and FlatButton18 is Apply.
    QTreeWidget* list() { return find<QTreeWidget>("TrackList"); }
    QLineEdit* number() { return find<QLineEdit>("FlatEdit3"); }
    QLineEdit* name() { return find<QLineEdit>("FlatEdit4"); }
    QLineEdit* length() { return find<QLineEdit>("FlatMaskEdit1"); }
    void press(const char* button) { QTest::mouseClick(find<QPushButton>(button), Qt::LeftButton); }
    // A click on the row's title (the number column holds the print check box).
    void select(int row) {
        QTreeWidget* l = list();
        // x is the middle of column 1 in viewport coordinates and y the middle of the row, so the
        // click lands on the title cell and never toggles the check box in column 0.
        const int x = l->header()->sectionViewportPosition(1) + l->header()->sectionSize(1) / 2;
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {},
                          QPoint(x, l->visualItemRect(l->topLevelItem(row)).center().y()));
    }
    void type(QLineEdit* field, const QString& text) {
        field->setFocus();
        // Ctrl+A first selects what the field holds, so the typed text replaces it; typing "325"
        // over "05:08" leaves "325" rather than inserting into it.
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, text);
    }
    // Keys as a typist gives them: each to the widget that has the focus at that moment.
    void keys(const QString& text) {
        // focusWidget() is read again for every character because a key can move the focus.
        // Characters go through as Latin-1, so Tab, Return and the other named keys are sent with
        // key() instead.
        for (QChar c : text) {
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        }
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {}) {
        // Sends a named key, with optional Alt or Ctrl, to whatever holds the focus at that
        // moment, which may be an in-place editor opened by F2.
        QTest::keyClick(QApplication::focusWidget(), k, modifiers);
    }

    // Rows, TrackTexts and check boxes agree: one row (number, title, length) per title/length pair.
    QString outOfStep() {
        // trackTexts() holds the title and the length of each track in turn, so n rows need 2n
        // texts; with three rows, row 1 is compared against texts[2] and texts[3].
        const QStringList texts = form->document().trackTexts();
        QTreeWidget* l = list();
        // An empty result means the list and the document agree; otherwise the first disagreement
        // is described, so QCOMPARE against QString() prints what went wrong.
        if (texts.size() != 2 * l->topLevelItemCount()) {
            return QStringLiteral("%1 texts for %2 rows").arg(texts.size()).arg(l->topLevelItemCount());
        }
        for (int k = 0; k < l->topLevelItemCount(); ++k) {
            const QTreeWidgetItem* item = l->topLevelItem(k);
            // Column 0 must show the 1-based position, so every move, remove or insert has to
            // renumber the rows that follow.
            if (item->text(0) != QString::number(k + 1) || item->text(1) != texts[2 * k] ||
                item->text(2) != texts[2 * k + 1]) {
                return QStringLiteral("row %1: %2 %3 %4")
                    .arg(k)
                    .arg(item->text(0), item->text(1), item->text(2));
            }
            // The check box in column 0 must mirror the print flag of the document track at the
            // same index.
            if ((item->checkState(0) == Qt::Checked) != form->document().tracks[k].print) {
                return QStringLiteral("flag of row %1").arg(k);
            }
        }
        return {};
    }
    // Each row as its display line, "*" after a printed one.
    QStringList lines() {
        QStringList l;
        for (int k = 0; k < list()->topLevelItemCount(); ++k) {
            const QTreeWidgetItem* item = list()->topLevelItem(k);
            // A printed row titled "One" with length 03:25 gives "One (03:25)*". An empty title
            // gives " (00:00)", with a leading space.
            l << item->text(1) + QStringLiteral(" (") + item->text(2) + QLatin1Char(')') +
                     (item->checkState(0) == Qt::Checked ? "*" : "");
        }
        return l;
    }
    // A CUE/BIN image whose tracks last the given seconds.
    QString image(const QString& base, const QList<int>& seconds) {
        // One FILE line covers the whole image. Then each entry gets a TRACK whose INDEX 01 is its
        // running start as minutes:seconds:frames, with frames always 00.
        QString cue = QStringLiteral("FILE \"%1.bin\" BINARY\n").arg(base);
        int at = 0;
        for (int i = 0; i < seconds.size(); ++i) {
            // For {245, 61}, track 01 starts at 00:00:00 and track 02 at 04:05:00, because at is
            // 245 after the first pass.
            cue += QStringLiteral("  TRACK %1 AUDIO\n    INDEX 01 %2:%3:00\n")
                       .arg(i + 1, 2, 10, QLatin1Char('0'))
                       .arg(at / 60, 2, 10, QLatin1Char('0'))
                       .arg(at % 60, 2, 10, QLatin1Char('0'));
            at += seconds[i];
        }
        const QString path = QDir(tmp.path()).filePath(base + QStringLiteral(".cue"));
        QFile f(path);
        QFile bin(QDir(tmp.path()).filePath(base + QStringLiteral(".bin")));
        if (!f.open(QIODevice::WriteOnly) || f.write(cue.toLatin1()) < 0 || !bin.open(QIODevice::WriteOnly) ||
            !bin.resize(qint64(at) * 75 * 2352)) {
            qFatal("cannot write the image");
        }
        return path;
    }
    void addTracks(int n) {
        // Each click on Insert with empty Name and Length fields appends the designed printed row
        // "Track XX (00:00)", as emptyListIgnoresEverythingButInsert shows.
        for (int i = 0; i < n; ++i) {
            press("FlatButton10");
        }
    }

private Q_SLOTS:
    void init() {
        // init() runs before every test function, so no list, selection or undo history carries
        // over from one test to the next.
        form = std::make_unique<TForm1>();
        // Routes the editor's error messages into errors, so tests can assert on their exact text
        // and count.
        form->trackEditor().errorHook = [this](const QString& m) { errors << m; };
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // Makes this window active, so that focusWidget(), which key() and keys() send to, refers
        // to a widget in it.
        QApplication::setActiveWindow(form.get());
        form->showEditorTab(4);
        // Cleared after setup, so only messages raised by the test's own steps are counted.
        errors.clear();
    }
    // Destroys the window after each test. closingWhileTypingInTheList relies on the same reset
    // happening while an editor is open.
    void cleanup() { form.reset(); }

    void pageLayout() {
        // Positions and sizes are pinned pixel for pixel, so any layout change shows up here
        // first.
        QCOMPARE(list()->geometry(), QRect(4, 8, 241, 364));
        QCOMPARE(number()->geometry(), QRect(304, 8, 45, 19));
        // The number field shows the selected track's position but is disabled, so it cannot be
        // typed into.
        QVERIFY(!number()->isEnabled());
        QCOMPARE(name()->geometry(), QRect(260, 44, 177, 19));
        QCOMPARE(length()->geometry(), QRect(304, 68, 45, 19));
        QCOMPARE(length()->text(), QString());
        QCOMPARE(list()->columnCount(), 3);
        QCOMPARE(list()->headerItem()->text(1), QStringLiteral("Title"));
        const QList<std::tuple<const char*, const char*, QPoint>> buttons{
            {"FlatButton17", "Edit", {268, 116}},  {"FlatButton18", "Apply", {344, 116}},
            {"FlatButton3", "Remove", {268, 144}}, {"FlatButton10", "Insert", {344, 144}},
            {"FlatButton12", "All", {268, 200}},   {"FlatButton13", "None", {344, 200}},
            {"FlatButton14", "Invert", {268, 228}}};
        // Every listed button must carry its caption and be 69 by 25 at its given position.
        for (const auto& [object, caption, at] : buttons) {
            QPushButton* b = find<QPushButton>(object);
            QCOMPARE(b->text(), QString::fromLatin1(caption));
            QCOMPARE(b->geometry(), QRect(at, QSize(69, 25)));
        }
        QCOMPARE(find<QPushButton>("FlatButton11")->geometry(), QRect(348, 322, 89, 25));
        QCOMPARE(find<QComboBox>("FlatComboBox3")->geometry(), QRect(284, 324, 53, 21));
    }

    void emptyListIgnoresEverythingButInsert() {
        for (const char* b : {"FlatButton17", "FlatButton18", "FlatButton3", "FlatButton12", "FlatButton13",
                              "FlatButton14"}) {
            // With no rows these buttons have nothing to act on, and none of them may add a row,
            // fill a field or mark the window modified.
            press(b);
        }
        QCOMPARE(list()->topLevelItemCount(), 0);
        QVERIFY(number()->text().isEmpty());
        QVERIFY(!form->isWindowModified());
        addTracks(2);
        QVERIFY(form->isWindowModified()); // a track edit is an unsaved change
        // Insert adds the designed track with its print flag set.
        QCOMPARE(lines(), (QStringList{"Track XX (00:00)*", "Track XX (00:00)*"}));
        // Insert does not select the rows it adds, so the fields stay empty.
        QVERIFY(list()->selectedItems().isEmpty());
        QVERIFY(number()->text().isEmpty());
        QCOMPARE(outOfStep(), QString());
    }

    // A user's session; the list and TrackTexts agree after every step.
    void scriptedSessionKeepsListInStep() {
        // Four tracks of 245, 61, 300 and 5 seconds, which read back as 04:05, 01:01, 05:00 and
        // 00:05 when the disc is read at step 12.
        const QString cd = image(QStringLiteral("session"), {245, 61, 300, 5});
        form->trackEditor().drives().chooseImage(cd);
        const QList<std::function<void()>> steps{
            [&] { addTracks(4); },
            [&] { select(1); },
            [&] { type(name(), QStringLiteral("Intro (live)")); },
            [&] { type(length(), QStringLiteral("0412")); },
            [&] { select(3); },       // leaving Length applies track 2 first
            [&] { name()->clear(); }, // empty title
            [&] { press("FlatButton18"); },
            [&] { press("FlatButton12"); },
            [&] { select(2); },
            [&] { press("FlatButton3"); },
            [&] { press("FlatButton14"); },
            [&] { press("FlatButton10"); },
            [&] {
                // The handler is registered before the read button is pressed, so the question
                // that press raises is answered with replaceTracks.
                modal_fixture::whenShown(QStringLiteral("replaceTracksQuestion"), [](QWidget* box) {
                    box->findChild<QPushButton*>(QStringLiteral("replaceTracks"))->click();
                });
                press("FlatButton11");
            },
            [&] { select(0); },
            [&] { press("FlatButton13"); },
        };
        for (int i = 0; i < steps.size(); ++i) {
            steps[i]();
            // outOfStep() is checked after every step, and a failure names the step index.
            QVERIFY2(outOfStep().isEmpty(),
                     qPrintable(QStringLiteral("step %1: %2").arg(i).arg(outOfStep())));
            // After step 7 (All) every row is printed. Row 1 holds "0412" applied as 04:12 when
            // select(3) left the Length field, and row 3 holds the empty title applied by Apply.
            if (i == 7) {
                QCOMPARE(lines(), (QStringList{"Track XX (00:00)*", "Intro (live) (04:12)*",
                                               "Track XX (00:00)*", " (00:00)*"}));
            }
            // After step 11 the old row 2 is gone, Invert has cleared every flag, and Insert has
            // appended a printed designed row.
            if (i == 11) {
                QCOMPARE(lines(), (QStringList{"Track XX (00:00)", "Intro (live) (04:12)", " (00:00)",
                                               "Track XX (00:00)*"}));
            }
        }
        // The read replaced everything with the image's four tracks, and None then left no track
        // printed.
        QCOMPARE(lines(), (QStringList{"Track 01 (04:05)", "Track 02 (01:01)", "Track 03 (05:00)",
                                       "Track 04 (00:05)"}));
        QCOMPARE(errors, QStringList());
    }

    // Lengths as people type them, over a length that is there, in the field and in the list.
    void typedLengths_data() {
        // inPlace chooses between the list's own editor on the length cell and the Length field
        // with Apply.
        QTest::addColumn<bool>("inPlace");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // empty: refused with the designed message
        QTest::newRow("field: m:ss") << false << "3:25"
                                     << "03:25";
        QTest::newRow("field: digits") << false << "325"
                                       << "03:25";
        QTest::newRow("field: leading space") << false << " 3:25"
                                              << "03:25";
        // Hours fold into minutes: 1:02:03 is 62 minutes and 3 seconds, so "62:03".
        QTest::newRow("field: hours") << false << "1:02:03"
                                      << "62:03";
        // Minutes beyond 99 are kept as typed, not wrapped or refused.
        QTest::newRow("field: 100 minutes") << false << "100:00"
                                            << "100:00";
        // Three digits of seconds cannot be read as a length, so the input is refused.
        QTest::newRow("field: three digits of seconds") << false << "12:345"
                                                        << "";
        QTest::newRow("in place: m:ss") << true << "3:25"
                                        << "03:25";
        QTest::newRow("in place: digits") << true << "325"
                                          << "03:25";
        QTest::newRow("in place: leading space") << true << " 3:25"
                                                 << "03:25";
        QTest::newRow("in place: hours") << true << "1:02:03"
                                         << "62:03";
        QTest::newRow("in place: 100 minutes") << true << "100:00"
                                               << "100:00";
        QTest::newRow("in place: three digits of seconds") << true << "12:345"
                                                           << "";
    }
    void typedLengths() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(bool, inPlace);
        addTracks(1);
        select(0);
        // A known length of 05:08 is set first. Every row then types over an existing length, and
        // a refused input can be shown to leave it in place.
        type(length(), QStringLiteral("05:08"));
        press("FlatButton18");
        QCOMPARE(form->document().tracks[0].length, QStringLiteral("05:08"));
        if (inPlace) {
            list()->setFocus();
            // Making column 2 current makes F2 open the length cell rather than the title.
            list()->setCurrentItem(list()->topLevelItem(0), 2);
            key(Qt::Key_F2);
            keys(typed);
            key(Qt::Key_Return);
            // Only an accepted value commits and opens the following row, so the count check is
            // skipped for refused input.
            if (!stored.isEmpty()) {
                // Enter on the last length opens a row for the next track; Esc drops it again.
                QCOMPARE(list()->topLevelItemCount(), 2);
                key(Qt::Key_Escape);
                QTRY_COMPARE(list()->topLevelItemCount(), 1);
            }
        } else {
            // A click into the field and typing, as a user does over the length shown.
            QTest::mouseClick(length(), Qt::LeftButton, {}, QPoint(5, 5));
            // The expected values require that this typing replaces the 05:08 shown rather than
            // merging with it.
            keys(typed);
            press("FlatButton18");
        }
        if (stored.isEmpty()) {
            // QTRY_COMPARE waits, because the message may arrive only after event processing. The
            // exact text is the refusal the editor reports.
            QTRY_COMPARE(errors, QStringList{"Invalid input value.  Use escape key to abandon changes"});
            QCOMPARE(form->document().tracks[0].length, QStringLiteral("05:08"));
            return;
        }
        QCOMPARE(errors, QStringList());
        // An accepted value must be stored normalised in the document and shown the same way in
        // the list cell and in the Length field.
        QCOMPARE(form->document().tracks[0].length, stored);
        QCOMPARE(list()->topLevelItem(0)->text(2), stored);
        QCOMPARE(length()->text(), stored);
        QCOMPARE(outOfStep(), QString());
    }

    void removeInTheMiddleKeepsFlags() {
        addTracks(4);
        for (int k = 0; k < 4; ++k) {
            // Rows 2 and 3 are printed and rows 0 and 1 are not, so the flags after the removal
            // show whether they moved with their tracks.
            list()->topLevelItem(k)->setCheckState(0, k >= 2 ? Qt::Checked : Qt::Unchecked);
        }
        select(3);
        type(name(), QStringLiteral("four"));
        // Selecting another row leaves the Name field, which applies "four" to row 3 before the
        // selection moves.
        select(1);
        // Remove deletes row 1. The rows after it move up with their flags, and "four" stays
        // printed.
        press("FlatButton3");
        QCOMPARE(lines(), (QStringList{"Track XX (00:00)", "Track XX (00:00)*", "four (00:00)*"}));
        // After a remove nothing is selected and the number, title and length fields are emptied.
        QVERIFY(list()->selectedItems().isEmpty());
        QCOMPARE(number()->text(), QString());
        QCOMPARE(name()->text(), QString());
        QCOMPARE(length()->text(), QString());
        QCOMPARE(outOfStep(), QString());
    }

    // After a rebuild "No." still shows the old number, but nothing is selected: Apply does nothing.
    void rebuildLeavesStaleNumberWithoutEffect() {
        // Three one-minute tracks. The rows added by Insert are untyped, so the read below
        // replaces them without a question.
        form->trackEditor().drives().chooseImage(image(QStringLiteral("rebuild"), {60, 60, 60}));
        addTracks(3);
        select(1);
        press("FlatButton11");
        // The fields still show the data of the row selected before the read, though the rows were
        // rebuilt.
        QCOMPARE(number()->text(), QStringLiteral("2"));
        QCOMPARE(name()->text(), QStringLiteral("Track XX"));
        type(name(), QStringLiteral("changed "));
        // Taking the focus from the field applies it, but with nothing selected neither that nor
        // the Apply press touches any track.
        list()->setFocus(); // leaving the field runs Apply
        press("FlatButton18");
        // "changed " appears nowhere, and every track is as read from the image.
        QCOMPARE(lines(), (QStringList{"Track 01 (01:00)*", "Track 02 (01:00)*", "Track 03 (01:00)*"}));
        QCOMPARE(outOfStep(), QString());
    }

    void invalidLengthKeepsFocusAndEscapeRestores() {
        addTracks(2);
        select(0);
        length()->setFocus();
        QTest::keyClick(length(), Qt::Key_End);
        QTest::keyClicks(length(), QStringLiteral("0")); // "00:000" is no length
        // Pressing Insert takes the focus from the field. That validates "00:000", which is
        // refused before Insert's own command can run.
        press("FlatButton10");
        QTRY_COMPARE(errors, QStringList{"Invalid input value.  Use escape key to abandon changes"});
        // The focus returns to the Length field so the value can be corrected or abandoned.
        QTRY_VERIFY(length()->hasFocus());
        QCOMPARE(list()->topLevelItemCount(), 2); // the button's command did not run
        QCOMPARE(form->document().tracks[0].length, QStringLiteral("00:00"));
        // Escape restores the stored length, so the field no longer holds a refused value.
        QTest::keyClick(length(), Qt::Key_Escape);
        QCOMPARE(length()->text(), QStringLiteral("00:00"));
        press("FlatButton10");
        // With a valid field Insert now runs, and no second message is raised.
        QCOMPARE(list()->topLevelItemCount(), 3);
        QCOMPARE(errors.size(), 1);
    }

    // A whole disc typed into the list with the keyboard alone: title, Tab, length, Enter, ...
    void fourteenTracksTypedWithKeysAlone() {
        // Typing into the focused list, with no row yet, starts a title in a new row.
        list()->setFocus();
        QStringList expected;
        for (int i = 1; i <= 14; ++i) {
            const QString title = QStringLiteral("Song %1").arg(i);
            keys(title);
            key(Qt::Key_Tab);
            // i=1 types "211", giving 02:11; i=14 gives 14%9+1=6 and 24, so "624" and 06:24.
            // Minutes stay a single digit from 1 to 9, hence the "0" in the expected text.
            keys(QStringLiteral("%1%2").arg(i % 9 + 1).arg(10 + i)); // "211", "312", ...: m:ss digits
            // Return commits the row and opens the next empty one with the title editor ready.
            key(Qt::Key_Return);
            expected << QStringLiteral("%1 (0%2:%3)*").arg(title).arg(i % 9 + 1).arg(10 + i);
        }
        key(Qt::Key_Escape); // the fifteenth row, still empty, goes
        QTRY_COMPARE(list()->topLevelItemCount(), 14);
        QCOMPARE(lines(), expected);
        QCOMPARE(outOfStep(), QString());
        QCOMPARE(errors, QStringList());
        QVERIFY(list()->hasFocus());
        // Shift+Tab goes back; a changed title keeps its length.
        list()->setCurrentItem(list()->topLevelItem(2), 2);
        // The third row holds "Song 3" with "413", stored as 04:13. F2 opens its length cell.
        key(Qt::Key_F2);
        // Shift+Tab moves the editor back to the title, and the expectation shows "Third"
        // replacing "Song 3".
        key(Qt::Key_Backtab);
        keys(QStringLiteral("Third"));
        key(Qt::Key_Return);
        // Changing the title keeps the length and the print flag.
        QCOMPARE(form->document().tracks[2], (TrackEntry{"Third", "04:13", true}));
        key(Qt::Key_Escape);
        QCOMPARE(list()->topLevelItemCount(), 14);
    }

    // Insert keeps what was typed for a new track; with nothing typed it appends the designed track.
    void insertUsesTypedFields() {
        // Nothing is selected, so these fields describe a new track for Insert rather than an
        // edit.
        type(name(), QStringLiteral("Typed first"));
        type(length(), QStringLiteral("325"));
        press("FlatButton10");
        QCOMPARE(lines(), QStringList{"Typed first (03:25)*"});
        // After Insert the fields are emptied and the focus goes to Name, ready for the next
        // track.
        QVERIFY(name()->text().isEmpty());
        QVERIFY(name()->hasFocus());
        keys(QStringLiteral("By Enter"));
        // Return in the Name field inserts "By Enter"; the empty Length field gives it 00:00.
        key(Qt::Key_Return);
        // With both fields empty, Insert appends the designed "Track XX" row.
        press("FlatButton10");
        QCOMPARE(lines(), (QStringList{"Typed first (03:25)*", "By Enter (00:00)*", "Track XX (00:00)*"}));
        type(length(), QStringLiteral("12:345"));
        // An invalid typed length stops Insert: one message, and still three rows.
        press("FlatButton10");
        QTRY_COMPARE(errors.size(), 1);
        QCOMPARE(list()->topLevelItemCount(), 3);
        QCOMPARE(outOfStep(), QString());
    }

    void pasteSetsTitlesFromTheCurrentTrack_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");
        // Lines fill titles from the selected row 1 onward, and row 0 is untouched. The trailing
        // newline adds no row.
        QTest::newRow("titles") << "One\nTwo\n"
                                << QStringList{"Track XX (00:00)*", "One (00:00)*", "Two (00:00)*"};
        // A tab-separated or parenthesised length is taken, with 1:02:03 becoming 62:03. The blank
        // line is skipped, and "Three" runs past the last row, so a fourth row is appended.
        QTest::newRow("with lengths, past the end")
            << "One\t3:25\r\nTwo (1:02:03)\r\n\r\nThree"
            << QStringList{"Track XX (00:00)*", "One (03:25)*", "Two (62:03)*", "Three (00:00)*"};
    }
    void pasteSetsTitlesFromTheCurrentTrack() {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        addTracks(3);
        select(1);
        // The system clipboard carries the text, and Ctrl+V on the list pastes it.
        QGuiApplication::clipboard()->setText(text);
        list()->setFocus();
        key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(lines(), expected);
        // The fields follow the selected row 1, whose title is now "One".
        QCOMPARE(name()->text(), QStringLiteral("One")); // the fields follow the selected track
        QCOMPARE(outOfStep(), QString());
    }

    // Alt+Up/Alt+Down and a drop move a track with its flag; the numbers follow.
    void reorder() {
        // Pasting into an empty list with nothing selected creates the rows A to D from the first
        // row.
        QGuiApplication::clipboard()->setText(QStringLiteral("A\nB\nC\nD"));
        list()->setFocus();
        key(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(list()->topLevelItemCount(), 4);
        // A is left unprinted so its missing "*" shows where it moves.
        list()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        select(0);
        // Two Alt+Down presses move A from row 0 to row 2 and keep it selected.
        key(Qt::Key_Down, Qt::AltModifier);
        key(Qt::Key_Down, Qt::AltModifier);
        QCOMPARE(lines(), (QStringList{"B (00:00)*", "C (00:00)*", "A (00:00)", "D (00:00)*"}));
        // The number field follows the moved track: A is now in row 2, shown as "3".
        QCOMPARE(number()->text(), QStringLiteral("3"));
        key(Qt::Key_Up, Qt::AltModifier);
        QCOMPARE(lines(), (QStringList{"B (00:00)*", "A (00:00)", "C (00:00)*", "D (00:00)*"}));
        key(Qt::Key_Up, Qt::AltModifier);
        // The second Alt+Up starts on row 0 and leaves the order as it is.
        key(Qt::Key_Up, Qt::AltModifier); // already first
        QCOMPARE(lines(), (QStringList{"A (00:00)", "B (00:00)*", "C (00:00)*", "D (00:00)*"}));
        QCOMPARE(outOfStep(), QString());

        // D dropped onto the upper half of B lands before it, A onto the lower half of D after it.
        auto* view = qobject_cast<TrackListView*>(list());
        // dropRow takes the source row and a point in viewport coordinates. The point's half of
        // the target row decides whether the source lands before or after it.
        const QRect b = list()->visualItemRect(list()->topLevelItem(1));
        view->dropRow(3, QPoint(b.center().x(), b.top() + 2));
        QCOMPARE(lines(), (QStringList{"A (00:00)", "D (00:00)*", "B (00:00)*", "C (00:00)*"}));
        const QRect d = list()->visualItemRect(list()->topLevelItem(1));
        // d is row 1 again, which now holds D. A from row 0, dropped on its lower half, lands
        // after D.
        view->dropRow(0, QPoint(d.center().x(), d.bottom() - 1));
        QCOMPARE(lines(), (QStringList{"D (00:00)*", "A (00:00)", "B (00:00)*", "C (00:00)*"}));
        // A point below the last row moves the source, A now in row 1, to the end.
        view->dropRow(1, QPoint(d.center().x(), list()->viewport()->height() - 2)); // below the last row
        QCOMPARE(lines(), (QStringList{"D (00:00)*", "B (00:00)*", "C (00:00)*", "A (00:00)"}));
        QCOMPARE(outOfStep(), QString());
    }

    // Every change made on the page is one named undo step of the cover; undo and redo bring the
    // list back in step.
    void eachEditIsOneUndoStep_data() {
        // operation picks the branch in the switch below, and step is the undo text that branch
        // must leave.
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("step");
        // Undo texts for a single track name its 1-based position, so edits on B read "Track 2"
        // and the check box of A reads "Track 1".
        QTest::newRow("title typed in place") << 0 << "Track 2";
        QTest::newRow("length typed in place") << 1 << "Track 2";
        QTest::newRow("print check box") << 2 << "Track 1";
        QTest::newRow("move") << 3 << "Move track 2";
        QTest::newRow("paste") << 4 << "Paste tracks";
        QTest::newRow("insert") << 5 << "Insert track";
        QTest::newRow("remove") << 6 << "Remove track";
        QTest::newRow("none printed") << 7 << "Print no track";
        QTest::newRow("title and length of the fields") << 8 << "Track 2";
        QTest::newRow("title and length typed in place") << 9 << "Track 2";
        QTest::newRow("Delete key") << 10 << "Remove track";
    }
    void eachEditIsOneUndoStep() {
        QFETCH(int, operation);
        QFETCH(QString, step);
        // Three tracks with titles and lengths, so every operation changes data that is there.
        QGuiApplication::clipboard()->setText(QStringLiteral("A\t1:00\nB\t2:00\nC\t3:00"));
        list()->setFocus();
        key(Qt::Key_V, Qt::ControlModifier);
        QUndoStack* history = form->session().undoStack();
        const QList<TrackEntry> before = form->document().tracks;
        // History count before the edit; exactly one more entry must follow it.
        const int steps = history->count();
        select(1);
        list()->setFocus();
        switch (operation) {
        case 0:
        case 1:
            // Operation 0 edits the title column and operation 1 the length column of B.
            list()->setCurrentItem(list()->topLevelItem(1), operation == 0 ? 1 : 2);
            key(Qt::Key_F2);
            // Ctrl+A inside the editor selects its text, so the typed value replaces it.
            key(Qt::Key_A, Qt::ControlModifier);
            keys(operation == 0 ? QStringLiteral("Bee") : QStringLiteral("425"));
            key(Qt::Key_Return);
            // Escape ends editing after Return. The count check shows it adds no undo step of its
            // own.
            key(Qt::Key_Escape);
            break;
        case 2:
            // Unchecking A's box is an edit of track 1.
            list()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
            break;
        case 3:
            key(Qt::Key_Down, Qt::AltModifier);
            break;
        case 4:
            // Four lines pasted from row 1 run past the last row and add a row, all in one "Paste
            // tracks" step.
            QGuiApplication::clipboard()->setText(QStringLiteral("X\nY\nZ\nW"));
            key(Qt::Key_V, Qt::ControlModifier);
            break;
        case 5:
            press("FlatButton10");
            break;
        case 6:
            press("FlatButton3");
            break;
        case 7:
            press("FlatButton13");
            break;
        case 8:
            type(name(), QStringLiteral("Bee"));
            type(length(), QStringLiteral("4:25"));
            press("FlatButton18");
            break;
        case 9:
            list()->setCurrentItem(list()->topLevelItem(1), 1);
            key(Qt::Key_F2);
            key(Qt::Key_A, Qt::ControlModifier);
            keys(QStringLiteral("Bee"));
            // Title and length changed in one editing pass, with Tab between them, must still be
            // one step.
            key(Qt::Key_Tab);
            keys(QStringLiteral("425"));
            key(Qt::Key_Return);
            key(Qt::Key_Escape);
            break;
        case 10:
            key(Qt::Key_Delete);
            break;
        }
        // QTRY_COMPARE waits until the list has caught up with the document before anything else
        // is checked.
        QTRY_COMPARE(list()->topLevelItemCount(), form->document().tracks.size());
        const QList<TrackEntry> after = form->document().tracks;
        // Every operation must change the tracks, so the undo and redo below test something real.
        QVERIFY(after != before);
        QCOMPARE(history->count(), steps + 1);
        QCOMPARE(history->undoText(), step);
        QCOMPARE(outOfStep(), QString());
        // Undo must restore exactly the tracks from before, and redo exactly those after, with the
        // list rebuilt in step each time.
        history->undo();
        QCOMPARE(form->document().tracks, before);
        QCOMPARE(outOfStep(), QString());
        history->redo();
        QCOMPARE(form->document().tracks, after);
        QCOMPARE(outOfStep(), QString());
        QCOMPARE(errors, QStringList());
    }

    // Delete removes the current track and leaves the next one selected, so that it can go on; the
    // context menu moves and removes the track under the pointer and offers only what can be done.
    void deleteKeyAndContextMenu() {
        QGuiApplication::clipboard()->setText(QStringLiteral("A\nB\nC\nD"));
        list()->setFocus();
        key(Qt::Key_V, Qt::ControlModifier);
        // B is selected first, so Delete removes it.
        select(1);
        key(Qt::Key_Delete);
        QCOMPARE(lines(), (QStringList{"A (00:00)*", "C (00:00)*", "D (00:00)*"}));
        // After Delete the next track, C, is selected and shown in the fields, so Delete can go
        // on.
        QCOMPARE(name()->text(), QStringLiteral("C"));
        key(Qt::Key_Delete);
        QCOMPARE(lines(), (QStringList{"A (00:00)*", "D (00:00)*"}));
        // Deleting C selects D, now in second place, and the number field shows "2".
        QCOMPARE(number()->text(), QStringLiteral("2"));

        // menuAt arranges for the menu named trackListMenu to be handled, then sends a
        // context-menu event at the centre of the given row.
        const auto menuAt = [this](int row, const char* action, QStringList* enabled) {
            modal_fixture::whenShown(QStringLiteral("trackListMenu"), [action, enabled](QWidget* menu) {
                for (QAction* a : menu->actions()) {
                    // Records the object names of the enabled actions in menu order, skipping
                    // separators.
                    if (!a->isSeparator() && a->isEnabled()) {
                        *enabled << a->objectName();
                    }
                }
                for (QAction* a : menu->actions()) {
                    if (a->objectName() == QLatin1String(action)) {
                        // Triggers the requested action. The loop goes on to the end, and then the
                        // menu is closed.
                        a->trigger();
                    }
                }
                menu->close();
            });
            const QPoint at = list()->visualItemRect(list()->topLevelItem(row)).center();
            // Positions are in viewport coordinates, with the global point mapped from them as a
            // real right click would give.
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, list()->viewport()->mapToGlobal(at));
            QApplication::sendEvent(list()->viewport(), &event);
        };
        QStringList enabled;
        menuAt(1, "moveTrackUp", &enabled);
        // Row 1 is the last row, so moveTrackDown is left out of the enabled actions.
        QCOMPARE(enabled, (QStringList{"pasteTracks", "moveTrackUp", "removeTrack"}));
        QCOMPARE(lines(), (QStringList{"D (00:00)*", "A (00:00)*"}));
        enabled.clear();
        menuAt(0, "removeTrack", &enabled);
        // Row 0 is the first row, so moveTrackUp is left out of the enabled actions.
        QCOMPARE(enabled, (QStringList{"pasteTracks", "moveTrackDown", "removeTrack"}));
        QCOMPARE(lines(), QStringList{"A (00:00)*"});
        QCOMPARE(outOfStep(), QString());
        QCOMPARE(errors, QStringList());
    }

    // Closing the window while a title is typed in the list ends without touching the cover that has
    // gone (the sanitizer build catches a stray access).
    void closingWhileTypingInTheList() {
        addTracks(2);
        select(1);
        list()->setFocus();
        // select(1) made the title column current, so F2 opens the title editor of the second
        // track.
        key(Qt::Key_F2);
        keys(QStringLiteral("Half typed"));
        // The window is destroyed with the editor still open and its text not committed.
        form.reset();
        QVERIFY(!form);
    }

    // "Read Audio CD" over a typed list asks first; keeping it changes nothing.
    void readAudioCdAsksBeforeReplacingTypedTracks_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("expected");
        // Keeping the typed list leaves both rows, flags included, as they were.
        QTest::newRow("keep") << "keepTracks" << QStringList{"Typed (03:25)*", "Track XX (00:00)"};
        QTest::newRow("replace") << "replaceTracks" << QStringList{"Track 01 (00:30)*", "Track 02 (00:40)*"};
    }
    void readAudioCdAsksBeforeReplacingTypedTracks() {
        QFETCH(QString, answer);
        QFETCH(QStringList, expected);
        form->trackEditor().drives().chooseImage(image(QStringLiteral("asked"), {30, 40}));
        addTracks(2);
        // Row 1 is unprinted, so after a replace the "*" on both rows shows that the flags came
        // from the read.
        list()->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
        select(0);
        type(name(), QStringLiteral("Typed"));
        type(length(), QStringLiteral("3:25"));
        // Counts how often the question box is shown; exactly one showing is expected.
        int asked = 0;
        modal_fixture::whenShown(QStringLiteral("replaceTracksQuestion"), [&](QWidget* box) {
            ++asked;
            box->findChild<QPushButton*>(answer)->click();
        });
        // Row 0 has a typed title and length, so reading the disc asks first.
        press("FlatButton11");
        QCOMPARE(asked, 1);
        QCOMPARE(lines(), expected);
        QCOMPARE(outOfStep(), QString());
    }

    // A list that holds only what reading a disc or Insert gave is replaced without a question.
    void readAudioCdReplacesUntypedTracksWithoutAsking() {
        // One 30-second track.
        form->trackEditor().drives().chooseImage(image(QStringLiteral("quiet"), {30}));
        addTracks(2);
        // The two Insert rows are untyped, so the read replaces them at once.
        press("FlatButton11");
        QCOMPARE(lines(), QStringList{"Track 01 (00:30)*"});
        // A second read over a list that came from the disc also goes through without a question.
        press("FlatButton11");
        QCOMPARE(lines(), QStringList{"Track 01 (00:30)*"});
    }

    void driveBoxListsDrivesThenDiscImage() {
        auto* box = find<QComboBox>("FlatComboBox3");
        DrivePicker& drives = form->trackEditor().drives();
        // Assumes no optical drive is present, so "Disc image ..." is the only entry and nothing
        // is chosen.
        QCOMPARE(box->count(), 1); // no drive on this computer
        QCOMPARE(box->itemText(0), QStringLiteral("Disc image ..."));
        QCOMPARE(box->currentIndex(), -1);
        QCOMPARE(drives.chosenDrive(), QString());
        // fill() puts drives before "Disc image ...", shows each by its last path component, and
        // chooses the first.
        drives.fill({QStringLiteral("/dev/sr0"), QStringLiteral("/dev/sr1")});
        QCOMPARE(box->currentText(), QStringLiteral("sr0"));
        QCOMPARE(drives.chosenDrive(), QStringLiteral("/dev/sr0"));
        const QString cue = image(QStringLiteral("picked"), {60});
        drives.imageDialogHook = [&](QWidget*) { return QString(); };
        // Index 2 is "Disc image ..." after the two drives. activated is invoked as a user's
        // choice would emit it.
        QVERIFY(QMetaObject::invokeMethod(box, "activated", Q_ARG(int, 2)));
        // A hook returning an empty string counts as a cancelled dialog, so the drive chosen
        // before stays.
        QCOMPARE(drives.chosenDrive(), QStringLiteral("/dev/sr0")); // cancelled
        drives.imageDialogHook = [&](QWidget*) { return cue; };
        QVERIFY(QMetaObject::invokeMethod(box, "activated", Q_ARG(int, 2)));
        QCOMPARE(drives.chosenDrive(), cue);
        // The chosen image is shown by its file name, and "Disc image ..." stays the last entry.
        QCOMPARE(box->currentText(), QStringLiteral("picked.cue"));
        QCOMPARE(box->itemText(box->count() - 1), QStringLiteral("Disc image ..."));
    }

    // The underlined letters of "Drive" and "Servers" (Alt+D, Alt+S) take the focus to their boxes.
    void labelsReachTheirBoxes_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("box");
        QTest::newRow("Drive") << int(Qt::Key_D) << "FlatComboBox3";
        QTest::newRow("Servers") << int(Qt::Key_S) << "FlatComboBox2";
    }
    void labelsReachTheirBoxes() {
        QFETCH(int, key);
        QFETCH(QString, box);
        list()->setFocus();
        // Alt with the label's underlined letter must move the focus to the box named in the data
        // row.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), find<QComboBox>(qPrintable(box)));
    }

    // The arrow keys choose a drive; on "Disc image ..." they ask for an image, and a cancelled
    // choice keeps the drive before it.
    void driveChosenByArrowKeys() {
        auto* box = find<QComboBox>("FlatComboBox3");
        DrivePicker& drives = form->trackEditor().drives();
        drives.fill({QStringLiteral("/dev/sr0"), QStringLiteral("/dev/sr1")});
        int asked = 0;
        drives.imageDialogHook = [&](QWidget*) {
            ++asked;
            return QString();
        };
        box->setFocus();
        // Down from sr0 chooses sr1 without the image dialog.
        QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(drives.chosenDrive(), QStringLiteral("/dev/sr1"));
        QCOMPARE(asked, 0);
        // Down onto "Disc image ..." asks once. The hook cancels, so sr1 stays chosen.
        QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(asked, 1);
        QCOMPARE(drives.chosenDrive(), QStringLiteral("/dev/sr1"));
    }

    // "Read Audio CD" reads the drive chosen in the box, not the first or default one.
    void readAudioCdReadsTheChosenDrive() {
        const QString one = image(QStringLiteral("one"), {100});
        const QString two = image(QStringLiteral("two"), {30, 40});
        // Two image paths fill the box as drives.
        form->trackEditor().drives().fill({one, two});
        // Index 1 is the second image, with tracks of 30 and 40 seconds.
        find<QComboBox>("FlatComboBox3")->setCurrentIndex(1);
        press("FlatButton11");
        QCOMPARE(lines(), (QStringList{"Track 01 (00:30)*", "Track 02 (00:40)*"})); // every track printed
        // Two tracks give four texts, a title and a length each.
        QCOMPARE(form->document().trackTexts().size(), 4);
    }

    void failedReadChangesNothingAndSaysWhy() {
        addTracks(2);
        select(1);
        // All sets both flags, so any change to them by the failed read would show.
        press("FlatButton12");
        // gone.cue is never written, so reading it fails.
        form->trackEditor().drives().fill({QDir(tmp.path()).filePath(QStringLiteral("gone.cue"))});
        press("FlatButton11");
        QCOMPARE(lines(), (QStringList{"Track XX (00:00)*", "Track XX (00:00)*"}));
        // The failed read leaves the rows, the flags and the selection of row 2 as they were.
        QCOMPARE(number()->text(), QStringLiteral("2"));
        QCOMPARE(errors.size(), 1);
        // Exactly one message, naming the missing file.
        QVERIFY2(errors[0].contains(QStringLiteral("gone.cue\" does not exist")), qPrintable(errors[0]));
    }
};

// QTEST_MAIN creates the application and runs every private slot, with init() and cleanup() around
// each.
QTEST_MAIN(TestTrackEditor)
#include "test_track_editor.moc"
