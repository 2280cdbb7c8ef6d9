// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "app/album_dialog.h"

#include <QListWidget>
#include <QPushButton>

namespace pw {

// Fills one reusable list dialog with the caller's lines, runs it modally and maps the outcome to
// a row index; the list is cleared and refilled on every call, so no earlier lookup's lines or
// selection carry over.
TForm5::TForm5(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form5"));
    setWindowTitle(QStringLiteral("Select album"));
    setFixedSize(356, 195);
    move(262, 313);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ListBox1"));
    m_list->setGeometry(8, 8, 265, 177);
    m_list->setFrameShape(QFrame::Box);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setSortingEnabled(false);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setGeometry(280, 8, 65, 25);
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Button2"));
    cancel->setGeometry(280, 36, 65, 25);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<int> TForm5::chooseAlbum(const QStringList& lines) {
    m_list->clear();
    m_list->addItems(lines);
    // No row starts current or selected, so OK pressed without a pick yields nothing rather than
    // row 0.
    m_list->setCurrentRow(-1);
    m_list->clearSelection();
    if (exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    const QList<QListWidgetItem*> chosen = m_list->selectedItems();
    if (chosen.isEmpty()) {
        return std::nullopt;
    }
    // Single selection leaves at most one item; its row is the index into the given lines, so the
    // third line gives 2.
    return m_list->row(chosen.front());
}

} // namespace pw
