// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "app/track_editor.h"

#include "app/drive_picker.h"
#include "app/interface_texts.h"
#include "tracks/audio_cd.h"
#include "tracks/track_length.h"
#include "tracks/track_list.h"

#include <algorithm>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

namespace pw {
namespace {

// This message is shown for a length that normalize() refuses, whether it comes from a cell, the
// Length field or Insert.
const QString InvalidLength = QStringLiteral("Invalid input value.  Use escape key to abandon changes");

// Consecutive edits of one track's title and length are one undo step "Track N"; the key lies far
// above the window's keys, which are places in the document.
int trackMergeKey(int row) {
    // 1 << 24 is 16777216, so row 3 gets key 16777219.
    return (1 << 24) + row;
}

// Builds a grey bar with a bold white caption, 177 by 17 pixels at x 260; y places it above the
// group it heads.
QLabel* captionBar(const char* name, QWidget* page, int y) {
    auto* bar = new QLabel(designedCaption(name), page);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setAlignment(Qt::AlignCenter);
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, QColor(128, 128, 128));
    pal.setColor(QPalette::WindowText, Qt::white);
    bar->setPalette(pal);
    QFont f = bar->font();
    f.setBold(true);
    bar->setFont(f);
    bar->setGeometry(260, y, 177, 17);
    return bar;
}

// The caption is looked up by the same name the label is given; only its position is set.
void label(const char* name, QWidget* page, int x, int y) {
    auto* l = new QLabel(designedCaption(name), page);
    l->setObjectName(QString::fromLatin1(name));
    l->move(x, y);
}

} // namespace

TrackEditor::TrackEditor(CoverSession& session, QWidget* page)
    : QObject(page), m_session(session), m_doc(session.document()), m_page(page) {
    // The controls are built before the connections below, which need m_list, m_name and m_length
    // to exist.
    buildControls();
    buildButtons();
    buildOtherGroup();
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] {
        // Selection changes made while the rows are being refilled (m_filling) do not load the
        // fields.
        if (!m_filling) {
            TrackListClick();
        }
    });
    // itemChanged also comes for text changes; printFlagChanged keeps only check box changes in
    // the number column.
    connect(m_list, &QTreeWidget::itemChanged, this, &TrackEditor::printFlagChanged);
    connect(m_list, &TrackListView::cellTyped, this, &TrackEditor::cellTyped);
    // The connection is queued, as in cellTyped, so the row is dropped only after the editor that
    // is closing has let go of it.
    connect(m_list, &TrackListView::newRowAbandoned, m_list, &TrackListView::dropNewRow,
            Qt::QueuedConnection);
    connect(m_list, &TrackListView::moveRequested, this, &TrackEditor::moveTrack);
    connect(m_list, &TrackListView::pasteRequested, this, &TrackEditor::pasteTracks);
    connect(m_list, &TrackListView::removeRequested, this, &TrackEditor::removeTrack);
    // The window lets its cover go before its pages: a cell or field still being edited then commits
    // on its way out, which must not reach a document that is gone.
    connect(&m_session, &QObject::destroyed, this, [this] {
        // Cutting the list's connections and the field filters stops cellTyped and eventFilter
        // from committing as the widgets go.
        m_list->disconnect(this);
        m_name->removeEventFilter(this);
        m_length->removeEventFilter(this);
    });
}

TrackEditor::~TrackEditor() = default;

void TrackEditor::buildControls() {
    m_list = new TrackListView(m_page);
    m_list->setGeometry(4, 8, 241, 364);
    // A refused length is checked here only when the list's delegate is a TrackCellDelegate.
    if (auto* cells = qobject_cast<TrackCellDelegate*>(m_list->itemDelegate())) {
        cells->lengthRefused = [this](const QString& text) {
            // A length that normalize() accepts lets the cell commit. Anything else beeps, queues
            // the message to show after the current event, and returns true to refuse it.
            if (tracklength::normalize(text)) {
                return false;
            }
            QApplication::beep();
            QMetaObject::invokeMethod(
                this, [this] { showError(InvalidLength); }, Qt::QueuedConnection);
            return true;
        };
    }
    label("trackNumberLabel", m_page, 260, 8);
    label("trackNameLabel", m_page, 260, 28);
    label("trackLengthLabel", m_page, 260, 72);
    m_number = new QLineEdit(m_page);
    m_number->setObjectName(QStringLiteral("FlatEdit3"));
    m_number->setGeometry(304, 8, 45, 19);
    // The number field only shows which track the fields hold; CHTrackExecute reads the track from
    // it.
    m_number->setEnabled(false);
    m_name = new QLineEdit(m_page);
    m_name->setObjectName(QStringLiteral("FlatEdit4"));
    m_name->setGeometry(260, 44, 177, 19);
    m_name->setToolTip(QStringLiteral("Title of track"));
    // Any way of writing a length is taken ("3:25", "325", "1:02:03") and shown as "mm:ss".
    m_length = new QLineEdit(m_page);
    m_length->setObjectName(QStringLiteral("FlatMaskEdit1"));
    m_length->setGeometry(304, 68, 45, 19);
    m_length->setToolTip(QStringLiteral("Track length"));
    m_length->setPlaceholderText(QStringLiteral("mm:ss"));
    // The filter handles Escape, Enter, commits on focus-out, and the click-to-select in Length.
    m_name->installEventFilter(this);
    m_length->installEventFilter(this);
    // Once the length is typed into again, it may be refused again.
    connect(m_length, &QLineEdit::textEdited, this, [this] { m_refusalShown = false; });

    // Triggering the action applies the fields as Apply does, but calls CHTrackExecute directly,
    // without the length check in leaveFields.
    auto* change = new QAction(QStringLiteral("ChangeTrack"), m_page);
    change->setObjectName(QStringLiteral("CHTrack"));
    connect(change, &QAction::triggered, this, &TrackEditor::CHTrackExecute);
}

void TrackEditor::buildButtons() {
    struct Def {
        const char* name;
        const char* caption;
        const char* hint;
        QPoint at;
        void (TrackEditor::*command)();
    };
    // Each button is 69 by 25 at its point and runs its command through connectButton, so a field
    // still being edited is applied first.
    const Def defs[] = {
        {"FlatButton17", "Edit", nullptr, {268, 116}, &TrackEditor::TrackListClick},
        {"FlatButton18", "Apply", "Apply changes", {344, 116}, &TrackEditor::CHTrackExecute},
        {"FlatButton3", "Remove", "Remove track", {268, 144}, &TrackEditor::FlatButton3Click},
        {"FlatButton10", "Insert", "Insert track", {344, 144}, &TrackEditor::FlatButton10Click},
        {"FlatButton12", "All", "Select all for print", {268, 200}, &TrackEditor::FlatButton12Click},
        {"FlatButton13", "None", "Select none for print", {344, 200}, &TrackEditor::FlatButton13Click},
        {"FlatButton14", "Invert", "Inversion select", {268, 228}, &TrackEditor::FlatButton14Click},
    };
    captionBar("changeBar", m_page, 92);
    captionBar("selectionBar", m_page, 176);
    for (const Def& d : defs) {
        auto* b = new QPushButton(QString::fromLatin1(d.caption), m_page);
        b->setObjectName(QString::fromLatin1(d.name));
        b->setGeometry(QRect(d.at, QSize(69, 25)));
        if (d.hint) {
            b->setToolTip(QString::fromLatin1(d.hint));
        }
        connectButton(d.name, d.command);
    }
}

void TrackEditor::buildOtherGroup() {
    captionBar("otherBar", m_page, 260);
    label("driveLabel", m_page, 252, 328);
    auto* box = new QComboBox(m_page);
    box->setObjectName(QStringLiteral("FlatComboBox3"));
    box->setGeometry(284, 324, 53, 21);
    box->setToolTip(QStringLiteral("Drive"));
    m_page->findChild<QLabel*>(QStringLiteral("driveLabel"))->setBuddy(box);
    m_drives = new DrivePicker(box);
    m_drives->fill({});
    auto* read = new QPushButton(QStringLiteral("Read Audio CD"), m_page);
    read->setObjectName(QStringLiteral("FlatButton11"));
    read->setGeometry(348, 322, 89, 25);
    connectButton("FlatButton11", &TrackEditor::FlatButton11Click);
}

// A pressed button first leaves the field being edited, as the focus moving to it would.
void TrackEditor::connectButton(const char* name, void (TrackEditor::*command)()) {
    // The button is found by name, so it must already be on the page when this is called.
    auto* b = m_page->findChild<QPushButton*>(QString::fromLatin1(name));
    connect(b, &QPushButton::clicked, this, [this, command] {
        // leaveFields returns false for a refused length, and the command then does not run.
        if (leaveFields()) {
            (this->*command)();
        }
    });
}

QString TrackEditor::chosenDrive() const {
    return m_drives->chosenDrive();
}

int TrackEditor::selectedRow() const {
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    // Only the first selected item counts; with nothing selected the row is -1.
    const int row = selected.isEmpty() ? -1 : m_list->indexOfTopLevelItem(selected.first());
    // A selected row beyond the document's tracks, which is the row still being typed, also gives
    // -1.
    return row < m_doc.tracks.size() ? row : -1;
}

void TrackEditor::edit(const QString& step, const std::function<void(CoverDocument&)>& change, int mergeKey) {
    // The window's view of the change leaves the rows alone: they are drawn here once it is made.
    m_ownEdit = true;
    bool changed = false;
    try {
        // m_ownEdit is cleared on both paths, and the exception is thrown on, so syncTracks and
        // showTracks work again afterwards.
        changed = m_session.edit(step, change, mergeKey);
    } catch (...) {
        m_ownEdit = false;
        throw;
    }
    m_ownEdit = false;
    // The rows are redrawn even when nothing changed, but tracksChanged is sent only for a real
    // change.
    refreshRows();
    if (changed) {
        Q_EMIT tracksChanged();
    }
}

void TrackEditor::refreshRows() {
    // m_filling keeps itemChanged and selection changes from being taken as the user's edits while
    // the rows are set.
    m_filling = true;
    const int n = int(m_doc.tracks.size());
    // A new row still being typed sits after the document's rows; it is left out of the count and
    // left in place.
    const int extra = m_list->newRow() >= 0 ? 1 : 0;
    while (m_list->topLevelItemCount() - extra > n) {
        // Surplus rows are taken from index n, just before the new row, so that row stays last.
        // With 5 items, a new row and n at 3, item 3 goes and the new row becomes item 3.
        delete m_list->takeTopLevelItem(n);
    }
    while (m_list->topLevelItemCount() - extra < n) {
        // Missing rows are inserted before the new row, if there is one.
        m_list->insertTopLevelItem(m_list->topLevelItemCount() - extra, new QTreeWidgetItem);
    }
    for (int i = 0; i < n; ++i) {
        const TrackEntry& t = m_doc.tracks[i];
        QTreeWidgetItem* item = m_list->topLevelItem(i);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable |
                       Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
        item->setText(TrackListView::NumberColumn, QString::number(i + 1));
        item->setCheckState(TrackListView::NumberColumn, t.print ? Qt::Checked : Qt::Unchecked);
        item->setText(TrackListView::TitleColumn, t.title);
        item->setText(TrackListView::LengthColumn, t.length);
        item->setToolTip(TrackListView::TitleColumn, t.displayLine());
    }
    m_filling = false;
}

bool TrackEditor::rowsShowDocument() const {
    const int n = int(m_doc.tracks.size());
    const int extra = m_list->newRow() >= 0 ? 1 : 0;
    // Compares the list with the document, leaving out the number column's text and the tooltips.
    if (m_list->topLevelItemCount() - extra != n) {
        return false;
    }
    for (int i = 0; i < n; ++i) {
        const TrackEntry& t = m_doc.tracks[i];
        const QTreeWidgetItem* item = m_list->topLevelItem(i);
        if (item->text(TrackListView::TitleColumn) != t.title ||
            item->text(TrackListView::LengthColumn) != t.length ||
            (item->checkState(TrackListView::NumberColumn) == Qt::Checked) != t.print) {
            return false;
        }
    }
    return true;
}

void TrackEditor::syncTracks() {
    // Redraws only when the rows differ, so an outside change that leaves the tracks as shown
    // keeps the selection and any new row.
    if (!m_ownEdit && !rowsShowDocument()) {
        showTracks();
    }
}

void TrackEditor::showTracks() {
    if (m_ownEdit) {
        return; // the step under way draws the rows itself once it is done
    }
    m_filling = true;
    // Drops the new row and clears the selection before the rows are refilled; m_filling is set so
    // clearing them does not reload the fields.
    m_list->dropNewRow();
    m_list->setCurrentItem(nullptr);
    m_list->clearSelection();
    m_filling = false;
    refreshRows();
}

void TrackEditor::choosePrint(tracklist::PrintChoice choice) {
    // Works on a copy; when tracklist::choosePrint returns false, no edit is made.
    QList<TrackEntry> tracks = m_doc.tracks;
    if (!tracklist::choosePrint(tracks, choice)) {
        return;
    }
    // The step's name is picked by the choice's value.
    static const char* const names[] = {"Print every track", "Print no track", "Invert the printed tracks"};
    edit(QString::fromLatin1(names[int(choice)]), [tracks](CoverDocument& d) { d.tracks = tracks; });
}

void TrackEditor::printFlagChanged(QTreeWidgetItem* item, int column) {
    const int row = m_list->indexOfTopLevelItem(item);
    // Changes made while filling, changes in other columns, and changes on the new row are
    // ignored.
    if (m_filling || column != TrackListView::NumberColumn || row < 0 || row >= m_doc.tracks.size()) {
        return;
    }
    const bool print = item->checkState(TrackListView::NumberColumn) == Qt::Checked;
    // Only a real change becomes an undo step. It is given no merge key here, unlike title and
    // length edits.
    if (m_doc.tracks[row].print != print) {
        edit(QStringLiteral("Track %1").arg(row + 1),
             [row, print](CoverDocument& d) { d.tracks[row].print = print; });
    }
}

void TrackEditor::showFields(int row) {
    // A row of -1, or the new row, leaves the fields as they are.
    if (row < 0 || row >= m_doc.tracks.size()) {
        return;
    }
    m_number->setText(QString::number(row + 1));
    m_name->setText(m_doc.tracks[row].title);
    m_length->setText(m_doc.tracks[row].length);
    // This is the text Escape in the Length field restores.
    m_lengthBefore = m_length->text();
    m_refusalShown = false;
}

void TrackEditor::TrackListClick() {
    showFields(selectedRow());
}

// The track is the one "No." names, which Show track made the selected one. The length is kept in
// the list's form, whatever way it was typed.
void TrackEditor::CHTrackExecute() {
    if (m_number->text().isEmpty() || m_doc.tracks.isEmpty() || selectedRow() < 0) {
        return;
    }
    // The number field is 1-based: "3" means index 2.
    const int index = m_number->text().toInt() - 1;
    const std::optional<QString> length = tracklength::normalize(m_length->text());
    // A length that normalize() refuses makes no change here; callers that go through leaveFields,
    // and the focus-out filter, refuse it first.
    if (index < 0 || index >= m_doc.tracks.size() || !length) {
        return;
    }
    const QString title = m_name->text();
    const TrackEntry& now = m_doc.tracks[index];
    // Only a real change is recorded, and repeated edits of one track merge into one undo step
    // through its key.
    if (now.title != title || now.length != *length) {
        edit(
            QStringLiteral("Track %1").arg(index + 1),
            [index, title, length](CoverDocument& d) {
                tracklist::applyTrack(d.tracks, index, title, *length);
            },
            trackMergeKey(index));
    }
    // setText clears the Length field's modified flag, as setModified does for the title, so
    // leaveFields does not apply them again.
    m_name->setModified(false);
    m_length->setText(*length);
    m_lengthBefore = m_length->text();
}

// Text typed into the fields while no track is shown in them is a new track.
bool TrackEditor::fieldsHoldNewTrack() const {
    // This holds only when no track is selected and the user has typed in at least one field.
    if (selectedRow() >= 0 || !(m_name->isModified() || m_length->isModified())) {
        return false;
    }
    // A blank title with a length that normalizes to "00:00" counts as empty. A length that
    // normalize() refuses compares unequal, so it counts as typed, and Insert then refuses it.
    return !m_name->text().trimmed().isEmpty() ||
           tracklength::normalize(m_length->text()) != QStringLiteral("00:00");
}

void TrackEditor::FlatButton10Click() {
    // With nothing typed, Insert adds a track through tracklist::insertTrack without reading the
    // fields.
    if (!fieldsHoldNewTrack()) {
        edit(QStringLiteral("Insert track"), [](CoverDocument& d) { tracklist::insertTrack(d.tracks); });
        return;
    }
    const std::optional<QString> length = tracklength::normalize(m_length->text());
    if (!length) {
        refuseLength();
        return;
    }
    // Only an empty title becomes "Track XX"; a title of spaces alone is kept as typed.
    const QString title = m_name->text().isEmpty() ? QStringLiteral("Track XX") : m_name->text();
    edit(QStringLiteral("Insert track"),
         [title, length](CoverDocument& d) { tracklist::appendTrack(d.tracks, title, *length); });
    // Ready for the next one.
    m_number->setText(QString());
    m_name->setText(QString());
    m_length->setText(QString());
    m_lengthBefore.clear();
    // The focus goes back to the title, ready for the next track.
    m_name->setFocus(Qt::OtherFocusReason);
}

void TrackEditor::removeRow(int row) {
    edit(QStringLiteral("Remove track"), [row](CoverDocument& d) { tracklist::removeTrack(d.tracks, row); });
}

void TrackEditor::removeTrack(int row) {
    if (row < 0 || row >= m_doc.tracks.size()) {
        return;
    }
    removeRow(row);
    if (m_doc.tracks.isEmpty()) {
        m_number->setText(QString());
        m_name->setText(QString());
        m_length->setText(QString());
        m_lengthBefore.clear();
        return;
    }
    // Shows the track now at the removed place, or the new last one: removing index 3 of 5 tracks
    // shows index 3 (the old index 4), and removing index 3 of 4 shows index 2.
    const int next = std::min(row, int(m_doc.tracks.size()) - 1);
    m_list->setCurrentItem(m_list->topLevelItem(next), TrackListView::TitleColumn);
    showFields(next);
}

void TrackEditor::FlatButton3Click() {
    const int i = selectedRow();
    if (m_doc.tracks.isEmpty() || i < 0) {
        return;
    }
    // Unlike removeTrack, which the list calls, the button leaves no track selected and clears the
    // fields.
    removeRow(i);
    m_number->setText(QString());
    m_name->setText(QString());
    m_length->setText(QString());
    m_lengthBefore.clear();
    // The selection is cleared under m_filling so that clearing it does not reload the fields.
    m_filling = true;
    m_list->setCurrentItem(nullptr);
    m_list->clearSelection();
    m_filling = false;
}

void TrackEditor::FlatButton12Click() {
    choosePrint(tracklist::PrintChoice::All);
}

void TrackEditor::FlatButton13Click() {
    choosePrint(tracklist::PrintChoice::None);
}

void TrackEditor::FlatButton14Click() {
    choosePrint(tracklist::PrintChoice::Invert);
}

// Reads the drive chosen in the "Drive" box (the default CD drive when none is chosen). The list
// changes only once the disc's tracks are known; a failure leaves it as it was and says why, and a
// list with typed titles is replaced only when the user agrees.
void TrackEditor::FlatButton11Click() {
    QList<TrackEntry> tracks;
    try {
        tracks = readAudioCdTracks(audioCdSource(chosenDrive()), cdOpener);
    } catch (const CdError& e) {
        showError(e.message());
        return;
    }
    // The question is asked only when the list holds typed text; otherwise the disc's tracks
    // replace the list at once.
    if (tracklist::holdsTypedText(m_doc.tracks) &&
        !askToReplaceTypedTracks(int(m_doc.tracks.size()), int(tracks.size()))) {
        return;
    }
    QList<TrackEntry> replacement;
    tracklist::replaceAllTracks(replacement, tracks);
    edit(QStringLiteral("Read Audio CD"), [replacement](CoverDocument& d) { d.tracks = replacement; });
    m_filling = true;
    m_list->setCurrentItem(nullptr);
    m_list->clearSelection();
    m_filling = false;
}

bool TrackEditor::askToReplaceTypedTracks(int typed, int fromDisc) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Platterwise"),
                    QStringLiteral("The track list holds titles or lengths that were typed. Replace its %1 "
                                   "tracks with the %2 tracks of the disc?")
                        .arg(typed)
                        .arg(fromDisc),
                    QMessageBox::NoButton, m_page->window());
    box.setObjectName(QStringLiteral("replaceTracksQuestion"));
    QPushButton* replace = box.addButton(QStringLiteral("&Replace"), QMessageBox::AcceptRole);
    replace->setObjectName(QStringLiteral("replaceTracks"));
    QPushButton* keep = box.addButton(QStringLiteral("&Keep the list"), QMessageBox::RejectRole);
    keep->setObjectName(QStringLiteral("keepTracks"));
    // Keep is both the default and the Escape button, so Enter, Esc or closing the box all return
    // false; only Replace returns true.
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    box.exec();
    return box.clickedButton() == replace;
}

void TrackEditor::moveTrack(int from, int to) {
    QList<TrackEntry> tracks = m_doc.tracks;
    // Works on a copy; when tracklist::moveTrack returns false, nothing is recorded.
    if (!tracklist::moveTrack(tracks, from, to)) {
        return;
    }
    // The step is named for the track's 1-based place before the move.
    edit(QStringLiteral("Move track %1").arg(from + 1), [tracks](CoverDocument& d) { d.tracks = tracks; });
    // The row at index to becomes current.
    m_list->setCurrentItem(m_list->topLevelItem(to), TrackListView::TitleColumn);
}

void TrackEditor::pasteTracks() {
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
    // Splits on CRLF, LF or CR. CRLF is tried first, so it counts as one break, not two.
    const QStringList lines = QGuiApplication::clipboard()->text().split(lineBreak);
    const QModelIndex current = m_list->currentIndex();
    // Pasting starts at the current row, or at row 0 when there is none or the current row is the
    // new row.
    const int start = current.isValid() && current.row() < m_doc.tracks.size() ? current.row() : 0;
    QList<TrackEntry> tracks = m_doc.tracks;
    // When pasteLines reports 0, no undo step is made.
    if (tracklist::pasteLines(tracks, start, lines) == 0) {
        return;
    }
    edit(QStringLiteral("Paste tracks"), [tracks](CoverDocument& d) { d.tracks = tracks; });
    // Reloads the fields from the selected track, which the paste may have changed.
    showFields(selectedRow());
}

// A finished cell: a typed title or length is one step, then the keys move on as a typist expects.
void TrackEditor::cellTyped(int row, int column, const QString& text, TrackListView::Next next) {
    if (row == m_list->newRow()) {
        // A new row is kept only for a non-empty title; a length typed first, or a blank title,
        // drops it.
        if (column != TrackListView::TitleColumn || text.trimmed().isEmpty()) {
            // Nothing typed: the row goes (after the editor that is closing has let go of it).
            QMetaObject::invokeMethod(m_list, &TrackListView::dropNewRow, Qt::QueuedConnection);
            return;
        }
        // keepNewRow comes before edit(), whose refreshRows counts a pending new row apart from
        // the tracks.
        m_list->keepNewRow();
        edit(
            QStringLiteral("Track %1").arg(row + 1),
            [text](CoverDocument& d) { tracklist::appendTrack(d.tracks, text, QStringLiteral("00:00")); },
            trackMergeKey(row));
    } else if (row < 0 || row >= m_doc.tracks.size()) {
        return;
    } else if (column == TrackListView::TitleColumn) {
        if (text != m_doc.tracks[row].title) {
            edit(
                QStringLiteral("Track %1").arg(row + 1),
                [row, text](CoverDocument& d) { d.tracks[row].title = text; }, trackMergeKey(row));
        }
    } else if (column == TrackListView::LengthColumn) {
        const std::optional<QString> length = tracklength::normalize(text);
        if (!length) {
            // A bad length from a cell shows the message later and stops there: the fields are not
            // reloaded and the editing does not move on.
            QMetaObject::invokeMethod(
                this, [this] { showError(InvalidLength); }, Qt::QueuedConnection);
            return;
        }
        if (*length != m_doc.tracks[row].length) {
            edit(
                QStringLiteral("Track %1").arg(row + 1),
                [row, length](CoverDocument& d) { d.tracks[row].length = *length; }, trackMergeKey(row));
        }
    }
    // When the edited row is the selected one, the fields are reloaded to stay in step with it.
    if (selectedRow() == row) {
        showFields(row);
    }
    goOn(row, column, next);
}

void TrackEditor::goOn(int row, int column, TrackListView::Next next) {
    switch (next) {
    case TrackListView::Next::Stay:
        break;
    case TrackListView::Next::Length:
        // Opens the same row's length cell next.
        m_list->editCell(row, TrackListView::LengthColumn);
        break;
    case TrackListView::Next::NextTitle:
        if (row + 1 < m_doc.tracks.size()) {
            m_list->editCell(row + 1, TrackListView::TitleColumn);
        } else {
            // Past the last track a new row is started, so typing runs on down the list.
            m_list->startNewRow();
        }
        break;
    case TrackListView::Next::PreviousField:
        // Going back from a length opens the same row's title; going back from a title opens the
        // previous row's length, and from row 0 nothing.
        if (column == TrackListView::LengthColumn) {
            m_list->editCell(row, TrackListView::TitleColumn);
        } else if (row > 0) {
            m_list->editCell(row - 1, TrackListView::LengthColumn);
        }
        break;
    }
}

bool TrackEditor::leaveFields() {
    // A refused length keeps the user in the field, and the caller's command does not run.
    if (lengthRefused()) {
        return false;
    }
    // Applies only when something was typed, so leaving the fields unchanged makes no undo step.
    if (m_name->isModified() || m_length->isModified()) {
        CHTrackExecute();
    }
    return true;
}

// A changed length that is no length keeps the focus and is refused once per edit.
bool TrackEditor::lengthRefused() {
    if (!m_length->isModified() || tracklength::normalize(m_length->text())) {
        return false;
    }
    return refuseLength();
}

bool TrackEditor::refuseLength() {
    // m_refusalShown limits the beep and message to one per edit. It is cleared when the length is
    // typed into, shown again, or restored by Escape.
    if (!m_refusalShown) {
        m_refusalShown = true;
        QApplication::beep();
        // Queued so the message box opens after the current event (a focus change or a click) has
        // finished; the focus is then put back on Length.
        QMetaObject::invokeMethod(
            this,
            [this] {
                showError(InvalidLength);
                m_length->setFocus(Qt::OtherFocusReason);
            },
            Qt::QueuedConnection);
    }
    // Returns true even when the message was already shown, so the length stays refused.
    return true;
}

void TrackEditor::showError(const QString& message) {
    // When errorHook is set, it takes the message in place of the message box.
    if (errorHook) {
        errorHook(message);
    } else {
        QMessageBox::warning(m_page->window(), QStringLiteral("Platterwise"), message);
    }
}

bool TrackEditor::eventFilter(QObject* watched, QEvent* event) {
    const bool lengthField = watched == m_length;
    if (lengthField && event->type() == QEvent::FocusIn) {
        if (!m_length->isModified()) {
            // Saves the text from before this edit; a field still modified from an earlier focus
            // keeps its older saved text.
            m_lengthBefore = m_length->text();
        }
        // A click into the short Length field takes its whole text, so that typing replaces it.
        m_selectOnPress = static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason;
    } else if (lengthField && event->type() == QEvent::MouseButtonPress && m_selectOnPress) {
        m_selectOnPress = false;
        // Returning true keeps the line edit from handling the press, which would place the cursor
        // and drop the selection.
        m_length->selectAll();
        return true;
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Escape with changes restores the saved length and is swallowed; with no changes it
        // passes on.
        if (lengthField && key == Qt::Key_Escape && m_length->isModified()) {
            m_length->setText(m_lengthBefore);
            m_length->setModified(false);
            m_refusalShown = false;
            return true;
        }
        // Enter keeps the typed track: as a new one when none is shown, else as Apply does.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Enter works from either field and is swallowed, so the field itself does not handle
            // it.
            if (fieldsHoldNewTrack()) {
                FlatButton10Click();
            } else {
                leaveFields();
            }
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching windows or opening a menu does not leave the field.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // A refused length is not applied; refuseLength puts the focus back after its message.
            if (lengthField && lengthRefused()) {
                return false;
            }
            // Any other way of leaving applies both fields, even with nothing changed;
            // CHTrackExecute then records nothing.
            CHTrackExecute();
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace pw
