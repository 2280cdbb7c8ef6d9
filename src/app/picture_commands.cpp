// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "app/picture_commands.h"

#include "app/acquire_dialog.h"
#include "app/main_window.h"
#include "app/user_settings.h"
#include "app/recent_covers.h"
#include "cli/string_table.h"
#include "pictures/picture_fit.h"
#include "pictures/picture_reader.h"
#include "pictures/picture_slots.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>

namespace pw {

namespace {

// Object names of each side's picture box and fit choice, indexed by `int(side)` in `attach` and
// `showFit`.
const char* const BoxNames[3] = {"bmp_front", "bmp_back", "bmp_inlay"};
const char* const FitNames[3] = {"fit_front", "fit_back", "fit_inlay"};

// Takes picture files dropped on a side's picture box.
class DropTarget : public QObject {
public:
    // The filter is parented to the box it watches, so it goes away with that box. `commands` must
    // outlive it.
    DropTarget(PictureCommands& commands, Side side, QObject* parent)
        : QObject(parent), m_commands(commands), m_side(side) {}

protected:
    // Accepting DragEnter is what lets Qt deliver the later Drop. Returning true keeps the label
    // from handling the event itself. Several files, a non-local URL or a cover file fall through
    // to the default, which does not consume them.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::DragEnter) {
            auto* e = static_cast<QDragEnterEvent*>(event);
            if (!droppedFile(e->mimeData()).isEmpty()) {
                e->acceptProposedAction();
                return true;
            }
        } else if (event->type() == QEvent::Drop) {
            auto* e = static_cast<QDropEvent*>(event);
            const QString path = droppedFile(e->mimeData());
            if (!path.isEmpty()) {
                e->acceptProposedAction();
                m_commands.loadInto(m_side, path);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    // A cover file is left to the window, which opens it.
    static QString droppedFile(const QMimeData* mime) {
        // Exactly one local file is taken. Dropping two files returns empty, so the drag is
        // refused.
        if (!mime || !mime->hasUrls() || mime->urls().size() != 1 || !mime->urls().front().isLocalFile()) {
            return {};
        }
        const QString path = mime->urls().front().toLocalFile();
        return recent::isCoverFileName(path) ? QString() : path;
    }

    PictureCommands& m_commands;
    Side m_side;
};

} // namespace

PictureCommands::PictureCommands(TForm1& form) : m_form(form) {}

// Controls not found on the form by name are skipped silently. Each handler is a member-function
// pointer captured by value. The connections use the form as context, so they end when the form is
// destroyed.
void PictureCommands::attach() {
    struct Button {
        const char* name;
        void (PictureCommands::*handler)();
    };
    const Button buttons[] = {
        {"FlatButton4", &PictureCommands::BitBtn2Click},
        {"FlatButton5", &PictureCommands::BitBtn3Click},
        {"FlatButton19", &PictureCommands::FlatButton19Click},
        {"FlatButton7", &PictureCommands::FlatButton7Click},
        {"FlatButton8", &PictureCommands::FlatButton8Click},
        {"FlatButton20", &PictureCommands::FlatButton20Click},
        {"scan_front", &PictureCommands::scan_frontClick},
        {"scan_back", &PictureCommands::scan_backClick},
        {"scan_inlay", &PictureCommands::scan_inlayClick},
    };
    for (const Button& b : buttons) {
        if (auto* button = m_form.findChild<QPushButton*>(QString::fromLatin1(b.name))) {
            QObject::connect(button, &QPushButton::clicked, &m_form, [this, h = b.handler] { (this->*h)(); });
        }
    }
    for (Side side : AllSides) {
        if (auto* box = m_form.findChild<QLabel*>(QString::fromLatin1(BoxNames[int(side)]))) {
            box->setAcceptDrops(true);
            box->installEventFilter(new DropTarget(*this, side, box));
        }
        if (auto* fit = m_form.findChild<QComboBox*>(QString::fromLatin1(FitNames[int(side)]))) {
            // `activated` fires only on a user's choice, not on `setCurrentIndex`, so `showFit`
            // does not loop back into `chooseFit`. The combo's item order must match
            // `PictureFit`'s order, because the index is cast straight to it.
            QObject::connect(fit, &QComboBox::activated, &m_form, [this, side](int index) {
                chooseFit(side, PictureFit(index));
            });
        }
    }
}

namespace {

// Names the undo step for each edit. `Side::Inlay`, and any value not listed, fall through to
// "Inlay picture".
QString pictureStep(Side side) {
    switch (side) {
    case Side::Front:
        return QStringLiteral("Front picture");
    case Side::Back:
        return QStringLiteral("Back picture");
    case Side::Disc:
        return QStringLiteral("Disc picture");
    case Side::Inlay:
        break;
    }
    return QStringLiteral("Inlay picture");
}

} // namespace

void PictureCommands::chooseFit(Side side, PictureFit fit) {
    const PictureSlot& slot = m_form.document().picture(side);
    // Without a picture the stored fit is compared; with one, `currentFit()` is compared. Choosing
    // the fit already in effect makes no edit, so no empty undo step appears.
    if ((slot.image.isNull() ? slot.fit : slot.currentFit()) == fit) {
        return;
    }
    // The step label is, for example, "Back picture fit".
    m_form.session().edit(pictureStep(side) + QStringLiteral(" fit"),
                          [side, fit](CoverDocument& d) { setPictureFit(d, side, fit); });
}

void PictureCommands::showFit(Side side) {
    if (auto* box = m_form.findChild<QComboBox*>(QString::fromLatin1(FitNames[int(side)]))) {
        const PictureSlot& slot = m_form.document().picture(side);
        // Uses the same rule as `chooseFit`, so the box shows exactly the value that `chooseFit`
        // compares against.
        box->setCurrentIndex(int(slot.image.isNull() ? slot.fit : slot.currentFit()));
    }
}

QStringList PictureCommands::pictureFilters() {
    QStringList filters{QStringLiteral("All (*.jpg *.jpeg *.bmp)"), QStringLiteral("JPEG Image File (*.jpg)"),
                        QStringLiteral("JPEG Image File (*.jpeg)"), QStringLiteral("Bitmaps (*.bmp)")};
    // Any further patterns form one extra filter, joined by spaces. For example, two patterns p1
    // and p2 give "Other pictures (p1 p2)".
    const QStringList others = otherPicturePatterns();
    if (!others.isEmpty()) {
        filters << QStringLiteral("Other pictures (%1)").arg(others.join(QLatin1Char(' ')));
    }
    return filters;
}

QString PictureCommands::showPictureDialog() {
    QFileDialog dialog(&m_form);
    dialog.setObjectName(QStringLiteral("OpenPictureDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name need not exist: reading it then fails and says so.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(pictureFilters());
    // The "All" filter is preselected. The list is built a second time here.
    dialog.selectNameFilter(pictureFilters().front());
    if (const QString folder = settings::lastFolder(settings::FolderKind::Pictures); !folder.isEmpty()) {
        dialog.setDirectory(folder);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    // The folder is remembered only when the dialog was accepted with a file.
    settings::rememberFolder(settings::FolderKind::Pictures, dialog.selectedFiles().front());
    return dialog.selectedFiles().front();
}

void PictureCommands::showError(const QString& text) {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), text, QMessageBox::Ok, &m_form);
    box.setObjectName(QStringLiteral("PictureError"));
    box.exec();
}


void PictureCommands::loadInto(Side side, const QString& path) {
    try {
        // Any `std::exception` from reading is caught and not rethrown. Its text goes to
        // `showReadError` when that is set, otherwise to the error box.
        m_form.session().edit(pictureStep(side), [&](CoverDocument& d) { loadPictureFile(d, side, path); });
    } catch (const std::exception& e) {
        const QString text = pictureErrorText(e);
        if (showReadError) {
            showReadError(text);
        } else {
            showError(text);
        }
        return;
    }
}

void PictureCommands::LoadPicture(QChar letter) {
    // A letter that `sideFromLetter` does not map does nothing, and no dialog opens.
    const std::optional<Side> side = sideFromLetter(letter);
    if (!side) {
        return;
    }
    // An empty path, from a cancelled dialog or the test hook, loads nothing.
    const QString path = askPicturePath ? askPicturePath() : showPictureDialog();
    if (!path.isEmpty()) {
        loadInto(*side, path);
    }
}

void PictureCommands::clearSide(Side side) {
    m_form.session().edit(pictureStep(side), [side](CoverDocument& d) { clearPicture(d, side); });
    // The form is repainted after the edit so the cleared side shows at once.
    m_form.update();
}

bool PictureCommands::ScanPicture(QChar letter) {
    const std::optional<Side> side = sideFromLetter(letter);
    if (!side) {
        return false;
    }
    TForm6 dialog(&m_form);
    // When acquisition is unavailable, only the front tab's Scan button is disabled, whichever
    // side was asked for, and false is returned.
    if (!dialog.hasAcquisition()) {
        if (auto* scanFront = m_form.findChild<QPushButton*>(QStringLiteral("scan_front"))) {
            scanFront->setEnabled(false);
        }
        return false;
    }
    // Texts are applied only when the window has an interface language set.
    if (const StringTable* texts = m_form.interfaceLanguage()) {
        dialog.applyLanguage(*texts);
    }
    // A cancelled dialog or an empty bitmap makes no edit, but the call still returns true.
    if (dialog.exec() == QDialog::Accepted && !dialog.bitmap().isNull()) {
        // The image is copied out of the dialog before the edit, and the edit lambda reads this
        // copy by reference.
        const QImage scanned = dialog.bitmap();
        m_form.session().edit(pictureStep(*side),
                              [&](CoverDocument& d) { setScannedPicture(d, *side, scanned); });
    }
    return true;
}

// The preview area is repainted whether or not a picture was loaded.
void PictureCommands::BitBtn2Click() {
    LoadPicture(QLatin1Char('F'));
    m_form.previewArea()->update();
}
void PictureCommands::BitBtn3Click() {
    LoadPicture(QLatin1Char('B'));
    m_form.previewArea()->update();
}
void PictureCommands::FlatButton19Click() {
    LoadPicture(QLatin1Char('I'));
    m_form.previewArea()->update();
}
void PictureCommands::FlatButton7Click() {
    clearSide(Side::Front);
}
void PictureCommands::FlatButton8Click() {
    clearSide(Side::Back);
}
void PictureCommands::FlatButton20Click() {
    clearSide(Side::Inlay);
}
void PictureCommands::scan_frontClick() {
    ScanPicture(QLatin1Char('F'));
}
void PictureCommands::scan_backClick() {
    ScanPicture(QLatin1Char('B'));
}
void PictureCommands::scan_inlayClick() {
    ScanPicture(QLatin1Char('I'));
}

} // namespace pw
