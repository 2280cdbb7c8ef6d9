// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "app/track_list_view.h"
#include "document/cover_document.h"
#include "platform/cd_device.h"
#include "session/cover_session.h"
#include "tracks/track_list.h"

#include <functional>
#include <QObject>

class QLineEdit;
class QWidget;

namespace pw {

class DrivePicker;

// The "Track data" page: the track list `TrackList` (number with the print check box, title and
// length in columns, edited in place), the one-track editor beside it ("No.", "Name", "Length"),
// the print selection buttons, the "Drive" box and "Read Audio CD". The page never writes the
// document itself: every change is one named step of the cover session ("Track 3", "Insert track"
// ...: one undo step), and the list is then drawn again from the document.
class TrackEditor : public QObject {
    Q_OBJECT
public:
    TrackEditor(CoverSession& session, QWidget* page);
    ~TrackEditor() override;

    QWidget* page() const { return m_page; }
    TrackListView* list() const { return m_list; }
    DrivePicker& drives() { return *m_drives; }
    // The drive or disc image chosen in the "Drive" box; empty when nothing is chosen.
    QString chosenDrive() const;

    // Shows the document's tracks again after a whole-list change made elsewhere (New, Load, CDDB
    // titles): no line is selected and the editor fields keep what they show.
    void showTracks();
    // Shows the document's tracks when the list does not show them already (after an undo or redo);
    // a list that matches keeps its selection.
    void syncTracks();

    void TrackListClick();    // Show track (also "Edit")
    void CHTrackExecute();    // Apply
    void FlatButton10Click(); // Insert
    void FlatButton3Click();  // Remove
    void FlatButton12Click(); // All
    void FlatButton13Click(); // None
    void FlatButton14Click(); // Invert
    void FlatButton11Click(); // Read Audio CD

    // Moves a track (Alt+Up/Alt+Down, drag); numbers follow.
    void moveTrack(int from, int to);
    // Sets titles (and lengths) from the clipboard's lines, from the current track on.
    void pasteTracks();
    // Removes a track from the list's keys or menu; the track that takes its place becomes the
    // selected one, so that Delete can go on.
    void removeTrack(int row);

    // Replaces the warning box for the page's errors (tests).
    std::function<void(const QString& message)> errorHook;
    // How "Read Audio CD" reaches the disc (tests give a scripted one).
    CdDeviceOpener cdOpener = openCdDevice;

Q_SIGNALS:
    // After every change of the document's tracks made on this page.
    void tracksChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void buildButtons();
    void buildOtherGroup();
    void connectButton(const char* name, void (TrackEditor::*command)());
    int selectedRow() const;
    // One step of the session; the list is then drawn again.
    void edit(const QString& step, const std::function<void(CoverDocument&)>& change, int mergeKey = 0);
    // Draws the rows from the document, keeping the rows that stay (and so the selection).
    void refreshRows();
    bool rowsShowDocument() const;
    void showFields(int row);
    void choosePrint(tracklist::PrintChoice choice);
    void printFlagChanged(QTreeWidgetItem* item, int column);
    void cellTyped(int row, int column, const QString& text, TrackListView::Next next);
    void goOn(int row, int column, TrackListView::Next next);
    // Leaves the editor fields as a pressed button does: false when the length is refused.
    bool leaveFields();
    bool lengthRefused();
    bool fieldsHoldNewTrack() const;
    // The designed message for a Length field that holds no length, once per edit; always true.
    bool refuseLength();
    void showError(const QString& message);
    bool askToReplaceTypedTracks(int typed, int fromDisc);
    void removeRow(int row);

    CoverSession& m_session;
    const CoverDocument& m_doc; // the session's document
    QWidget* m_page;
    TrackListView* m_list = nullptr;
    QLineEdit* m_number = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_length = nullptr;
    QString m_lengthBefore;
    bool m_refusalShown = false;
    bool m_selectOnPress = false;
    bool m_filling = false;
    bool m_ownEdit = false;
    DrivePicker* m_drives = nullptr;
};

} // namespace pw
