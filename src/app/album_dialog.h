// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <optional>
#include <QDialog>
#include <QStringList>

class QListWidget;

namespace pw {

// "Select album": the match lines of a CDDB query to choose one album from. Created once with the main
// window and reused by every lookup.
class TForm5 : public QDialog {
    Q_OBJECT
public:
    explicit TForm5(QWidget* parent = nullptr);

    QListWidget* ListBox1() const { return m_list; }
    // Shows the lines, none selected, and waits for OK or Cancel. The chosen line's index, or nothing
    // for Cancel (the frame's close button included) and for OK without a selection.
    std::optional<int> chooseAlbum(const QStringList& lines);

private:
    QListWidget* m_list = nullptr;
};

} // namespace pw
