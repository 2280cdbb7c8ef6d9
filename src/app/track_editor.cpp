#include "app/track_editor.h"

#include "app/drive_picker.h"
#include "app/interface_texts.h"
#include "tracks/audio_cd.h"
#include "tracks/track_list.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

namespace pw {
namespace {

const QString InvalidLength = QStringLiteral("Invalid input value.  Use escape key to abandon changes");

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

void label(const char* name, QWidget* page, int x, int y) {
    auto* l = new QLabel(designedCaption(name), page);
    l->setObjectName(QString::fromLatin1(name));
    l->move(x, y);
}

} // namespace

TrackEditor::TrackEditor(CoverSession& session, QWidget* page, QListWidget* trackList)
    : QObject(page), m_session(session), m_page(page), m_list(trackList) {
    buildControls();
    buildButtons();
    buildOtherGroup();
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_filling) {
            TrackListClick();
        }
    });
    connect(m_list, &QListWidget::itemChanged, this, &TrackEditor::printFlagChanged);
}

TrackEditor::~TrackEditor() = default;

void TrackEditor::buildControls() {
    label("trackNumberLabel", m_page, 260, 8);
    label("trackNameLabel", m_page, 260, 28);
    label("trackLengthLabel", m_page, 260, 72);
    m_number = new QLineEdit(m_page);
    m_number->setObjectName(QStringLiteral("FlatEdit3"));
    m_number->setGeometry(304, 8, 45, 19);
    m_number->setEnabled(false);
    m_name = new QLineEdit(m_page);
    m_name->setObjectName(QStringLiteral("FlatEdit4"));
    m_name->setGeometry(260, 44, 177, 19);
    m_name->setToolTip(QStringLiteral("Title of track"));
    m_length = new QLineEdit(m_page);
    m_length->setObjectName(QStringLiteral("FlatMaskEdit1"));
    m_length->setGeometry(304, 68, 45, 19);
    m_length->setToolTip(QStringLiteral("Track length"));
    // An optional digit, a required digit, a colon, two required digits; blanks read as spaces.
    m_length->setInputMask(QStringLiteral("09:99; "));
    m_length->setText(QString());
    m_name->installEventFilter(this);
    m_length->installEventFilter(this);
    connect(m_length, &QLineEdit::textEdited, this, [this] { m_refusalShown = false; });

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
    auto* b = m_page->findChild<QPushButton*>(QString::fromLatin1(name));
    connect(b, &QPushButton::clicked, this, [this, command] {
        if (leaveFields()) {
            (this->*command)();
        }
    });
}

QString TrackEditor::chosenDrive() const {
    return m_drives->chosenDrive();
}

int TrackEditor::selectedRow() const {
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? -1 : m_list->row(selected.first());
}

bool TrackEditor::changeTracks(const QString& stepName,
                               const std::function<void(QList<TrackEntry>&)>& change) {
    // The list is brought in step by the caller, not by the window's view of the change.
    m_editing = true;
    bool changed = false;
    try {
        changed = m_session.edit(stepName, [&](CoverDocument& d) { change(d.tracks); });
    } catch (...) {
        m_editing = false;
        throw;
    }
    m_editing = false;
    if (changed) {
        Q_EMIT tracksChanged();
    }
    return changed;
}

void TrackEditor::syncTracks() {
    if (m_editing) {
        return;
    }
    bool same = m_list->count() == tracks().size();
    for (int i = 0; same && i < m_list->count(); ++i) {
        const QListWidgetItem* item = m_list->item(i);
        same = item->text() == tracks()[i].displayLine() &&
               (item->checkState() == Qt::Checked) == tracks()[i].print;
    }
    if (!same) {
        showTracks();
    }
}

void TrackEditor::showTracks() {
    m_filling = true;
    m_list->clear();
    for (const TrackEntry& t : tracks()) {
        auto* item = new QListWidgetItem(t.displayLine(), m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(t.print ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
}

void TrackEditor::choosePrint(tracklist::PrintChoice choice) {
    if (changeTracks(QStringLiteral("Print choice"),
                     [choice](QList<TrackEntry>& list) { tracklist::choosePrint(list, choice); })) {
        showFlags();
    }
}

void TrackEditor::showFlags() {
    m_filling = true;
    for (int i = 0; i < m_list->count() && i < tracks().size(); ++i) {
        m_list->item(i)->setCheckState(tracks()[i].print ? Qt::Checked : Qt::Unchecked);
    }
    m_filling = false;
}

void TrackEditor::printFlagChanged(QListWidgetItem* item) {
    const int row = m_list->row(item);
    if (m_filling || row < 0 || row >= tracks().size()) {
        return;
    }
    const bool print = item->checkState() == Qt::Checked;
    changeTracks(QStringLiteral("Track %1").arg(row + 1), [row, print](QList<TrackEntry>& list) { list[row].print = print; });
}

void TrackEditor::TrackListClick() {
    const int i = selectedRow();
    if (i < 0 || i >= tracks().size()) {
        return;
    }
    m_number->setText(QString::number(i + 1));
    m_name->setText(tracks()[i].title);
    m_length->setText(tracks()[i].length);
    m_lengthBefore = m_length->displayText();
    m_refusalShown = false;
}

// The track is the one "No." names, which Show track made the selected one; its line is rewritten
// so that the list never shows what the track does not hold.
void TrackEditor::CHTrackExecute() {
    if (m_number->text().isEmpty() || tracks().isEmpty() || selectedRow() < 0) {
        return;
    }
    const int index = m_number->text().toInt() - 1;
    if (index < 0 || index >= tracks().size() || index >= m_list->count()) {
        return;
    }
    const QString name = m_name->text();
    const QString length = m_length->displayText();
    changeTracks(QStringLiteral("Track %1").arg(index + 1), [&](QList<TrackEntry>& list) {
        tracklist::applyTrack(list, index, name, length);
    });
    m_list->item(index)->setText(tracks()[index].displayLine());
    m_name->setModified(false);
    m_length->setModified(false);
    m_lengthBefore = m_length->displayText();
}

void TrackEditor::FlatButton10Click() {
    m_filling = true;
    changeTracks(QStringLiteral("Track %1").arg(tracks().size() + 1),
                 [](QList<TrackEntry>& list) { tracklist::insertTrack(list); });
    const TrackEntry& t = tracks().last();
    auto* item = new QListWidgetItem(t.displayLine(), m_list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
    m_filling = false;
}

void TrackEditor::FlatButton3Click() {
    const int i = selectedRow();
    if (tracks().isEmpty() || i < 0 || i >= tracks().size()) {
        return;
    }
    m_filling = true;
    const bool removed = changeTracks(QStringLiteral("Track %1").arg(i + 1),
                                      [i](QList<TrackEntry>& list) { tracklist::removeTrack(list, i); });
    m_filling = false;
    if (!removed) {
        return;
    }
    // setText, unlike clear, leaves the fields unmodified: an emptied Length is not an edit to refuse.
    m_number->setText(QString());
    m_name->setText(QString());
    m_length->setText(QString());
    m_lengthBefore = m_length->displayText();
    m_filling = true;
    delete m_list->takeItem(i);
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
// changes only once the disc's tracks are known; a failure leaves it as it was and says why.
void TrackEditor::FlatButton11Click() {
    QList<TrackEntry> tracks;
    try {
        tracks = readAudioCdTracks(audioCdSource(chosenDrive()), cdOpener);
    } catch (const CdError& e) {
        showError(e.message());
        return;
    }
    changeTracks(QStringLiteral("Read Audio CD"),
                 [&tracks](QList<TrackEntry>& list) { tracklist::replaceAllTracks(list, tracks); });
    showTracks();
}

bool TrackEditor::leaveFields() {
    if (lengthRefused()) {
        return false;
    }
    if (m_name->isModified() || m_length->isModified()) {
        CHTrackExecute();
    }
    return true;
}

// A changed length with an empty required digit keeps the focus and is refused once per edit.
bool TrackEditor::lengthRefused() {
    if (!m_length->isModified() || m_length->hasAcceptableInput()) {
        return false;
    }
    if (!m_refusalShown) {
        m_refusalShown = true;
        QApplication::beep();
        QMetaObject::invokeMethod(
            this,
            [this] {
                showError(InvalidLength);
                m_length->setFocus(Qt::OtherFocusReason);
            },
            Qt::QueuedConnection);
    }
    return true;
}

void TrackEditor::showError(const QString& message) {
    if (errorHook) {
        errorHook(message);
    } else {
        QMessageBox::warning(m_page->window(), QStringLiteral("Platterwise"), message);
    }
}

bool TrackEditor::eventFilter(QObject* watched, QEvent* event) {
    const bool lengthField = watched == m_length;
    if (lengthField && event->type() == QEvent::FocusIn && !m_length->isModified()) {
        m_lengthBefore = m_length->displayText();
    } else if (lengthField && event->type() == QEvent::KeyPress &&
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && m_length->isModified()) {
        m_length->setText(m_lengthBefore);
        m_length->setModified(false);
        m_refusalShown = false;
        return true;
    } else if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Switching windows or opening a menu does not leave the field.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (lengthField && lengthRefused()) {
                return false;
            }
            CHTrackExecute();
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace pw
