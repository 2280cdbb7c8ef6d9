#pragma once

#include "document/cover_document.h"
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
    TrackEditor(CoverDocument& doc, QWidget* page, QListWidget* trackList);
    ~TrackEditor() override;

    QWidget* page() const { return m_page; }
    DrivePicker& drives() { return *m_drives; }
    // The drive or disc image chosen in the "Drive" box; empty when nothing is chosen.
    QString chosenDrive() const;

    // Shows the document's tracks again after a whole-list operation (New, Load, reading a CD,
    // CDDB titles): no line is selected and the editor fields keep what they show.
    void showTracks();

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

    CoverDocument& m_doc;
    QWidget* m_page;
    QListWidget* m_list;
    QLineEdit* m_number = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_length = nullptr;
    QString m_lengthBefore;
    bool m_refusalShown = false;
    bool m_filling = false;
    DrivePicker* m_drives = nullptr;
};

} // namespace pw
