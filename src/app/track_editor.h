#pragma once

#include "document/cover_document.h"
#include "session/cover_session.h"
#include "platform/cd_device.h"
#include "tracks/track_list.h"

#include <functional>
#include <QObject>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QWidget;

namespace pw {

class DrivePicker;

// The "Track data" page: the track list with its check boxes, the one-track editor ("No.", "Name",
// "Length"), the print selection buttons, the "Drive" box and "Read Audio CD". The document's
// tracks are the one store; the list shows one line "%s (%s)" per track, kept in step after every
// operation.
class TrackEditor : public QObject {
    Q_OBJECT
public:
    TrackEditor(CoverSession& session, QWidget* page, QListWidget* trackList);
    ~TrackEditor() override;

    QWidget* page() const { return m_page; }
    DrivePicker& drives() { return *m_drives; }
    // The drive or disc image chosen in the "Drive" box; empty when nothing is chosen.
    QString chosenDrive() const;

    // Shows the document's tracks again after a whole-list operation (New, Load, reading a CD,
    // CDDB titles): no line is selected and the editor fields keep what they show.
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
    void showFlags();
    void choosePrint(tracklist::PrintChoice choice);
    void printFlagChanged(QListWidgetItem* item);
    // Leaves the editor fields as a pressed button does: false when the length is refused.
    bool leaveFields();
    bool lengthRefused();
    void showError(const QString& message);
    const QList<TrackEntry>& tracks() const { return m_session.document().tracks; }
    // Changes the track list as one undo step; true when it changed.
    bool changeTracks(const QString& stepName, const std::function<void(QList<TrackEntry>&)>& change);

    CoverSession& m_session;
    QWidget* m_page;
    QListWidget* m_list;
    QLineEdit* m_number = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_length = nullptr;
    QString m_lengthBefore;
    bool m_refusalShown = false;
    bool m_filling = false;
    bool m_editing = false; // a change of this page is being made
    DrivePicker* m_drives = nullptr;
};

} // namespace pw
