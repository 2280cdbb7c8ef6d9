// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <functional>
#include <QObject>
#include <QStringList>

class QComboBox;
class QWidget;

namespace pw {

// The "Drive" box: the computer's CD drives in the CD library's order and, last, "Disc image ...",
// which lets the user pick a CUE sheet or cdrdao TOC file that then stands for a drive.
class DrivePicker : public QObject {
    Q_OBJECT
public:
    explicit DrivePicker(QComboBox* box);

    // Lists the drives and chooses the first; without a drive nothing is chosen.
    void fill(const QStringList& drives);
    // The device path or disc image path chosen, or an empty text when nothing is.
    QString chosenDrive() const;
    // Adds a disc image (once) before "Disc image ..." and chooses it.
    void chooseImage(const QString& path);

    QComboBox* box() const { return m_box; }

    // Replaces the file dialog of "Disc image ..." (tests); returns the path, empty when cancelled.
    std::function<QString(QWidget* parent)> imageDialogHook;

private:
    void activated(int index);
    QString askForImage();

    QComboBox* m_box;
    int m_lastChoice = -1;
};

} // namespace pw
