// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "app/drive_picker.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace pw {
namespace {

// PathRole is Qt::UserRole, the role that addItem's data argument fills, so currentData(PathRole)
// returns the path given to addItem. ImageEntryRole is set only on the "Disc image ..." entry.
constexpr int PathRole = Qt::UserRole;
constexpr int ImageEntryRole = Qt::UserRole + 1;

} // namespace

// The box is the picker's parent, so the picker is deleted with it. A non-editable box only offers
// the listed entries.
DrivePicker::DrivePicker(QComboBox* box) : QObject(box), m_box(box) {
    m_box->setEditable(false);
    m_box->view()->setMinimumWidth(220);
    connect(m_box, &QComboBox::activated, this, &DrivePicker::activated);
}

// Each drive shows only its file name ("/dev/sr0" shows "sr0"), with the full path as its data and
// tooltip. The image entry has no path, and with no drives the index is -1, so chosenDrive() is
// empty in both cases.
void DrivePicker::fill(const QStringList& drives) {
    m_box->clear();
    for (const QString& drive : drives) {
        m_box->addItem(QFileInfo(drive).fileName(), drive);
        m_box->setItemData(m_box->count() - 1, drive, Qt::ToolTipRole);
    }
    m_box->addItem(QStringLiteral("Disc image ..."));
    m_box->setItemData(m_box->count() - 1, true, ImageEntryRole);
    m_box->setCurrentIndex(drives.isEmpty() ? -1 : 0);
    m_lastChoice = m_box->currentIndex();
}

QString DrivePicker::chosenDrive() const {
    return m_box->currentData(PathRole).toString();
}

// Looks the image up by absolute path, so picking the same file through a relative and an absolute
// path adds only one entry.
void DrivePicker::chooseImage(const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    int index = m_box->findData(absolute, PathRole);
    if (index < 0) {
        index = m_box->count() - 1; // before "Disc image ..."
        m_box->insertItem(index, QFileInfo(absolute).fileName(), absolute);
        m_box->setItemData(index, absolute, Qt::ToolTipRole);
    }
    m_box->setCurrentIndex(index);
    m_lastChoice = index;
}

// Only user choices arrive here. An ordinary entry becomes the choice to return to. The image
// entry is never left selected: the box goes back to m_lastChoice before the dialog opens, so a
// cancelled dialog changes nothing.
void DrivePicker::activated(int index) {
    if (!m_box->itemData(index, ImageEntryRole).toBool()) {
        m_lastChoice = index;
        return;
    }
    // The entry only opens the dialog; a cancelled dialog leaves the earlier choice.
    m_box->setCurrentIndex(m_lastChoice);
    const QString path = askForImage();
    if (!path.isEmpty()) {
        chooseImage(path);
    }
}

// Tests set the hook to answer without a real file dialog.
QString DrivePicker::askForImage() {
    if (imageDialogHook) {
        return imageDialogHook(m_box);
    }
    return QFileDialog::getOpenFileName(m_box->window(), QStringLiteral("Disc image"), QDir::currentPath(),
                                        QStringLiteral("Disc images (*.cue *.toc);;All files (*)"));
}

} // namespace pw
