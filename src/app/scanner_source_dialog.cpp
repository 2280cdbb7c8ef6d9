// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "app/scanner_source_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace pw {

ScannerSourceDialog::ScannerSourceDialog(const QList<ScannerSource>& sources, QWidget* parent)
    : QDialog(parent), m_sources(sources) {
    setObjectName(QStringLiteral("ScannerSources"));
    setWindowTitle(QStringLiteral("Select Source"));
    auto* col = new QVBoxLayout(this);
    auto* caption = new QLabel(QStringLiteral("&Sources:"), this);
    col->addWidget(caption);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("SourceList"));
    caption->setBuddy(m_list);
    for (const ScannerSource& s : sources) {
        // Vendor and model are joined and trimmed, so a source with neither gives an empty label
        // and shows its name twice; vendor "V" with an empty model gives "V (name)".
        const QString label = QStringLiteral("%1 %2").arg(s.vendor, s.model).trimmed();
        auto* item = new QListWidgetItem(
            QStringLiteral("%1 (%2)").arg(label.isEmpty() ? s.name : label, s.name), m_list);
        item->setToolTip(s.type);
    }
    // Makes the first row current so Select works without a click; with no sources the current row
    // stays -1, which choose turns into nothing.
    m_list->setCurrentRow(0);
    col->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Select"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("SelectButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelButton"));
    col->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A double-click accepts the dialog as Select does, and choose then reads the current row.
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    resize(360, 240);
}

std::optional<QString> ScannerSourceDialog::choose(QWidget* parent, const QList<ScannerSource>& sources) {
    ScannerSourceDialog dialog(sources, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    // Rows are added in the order of sources, so the row indexes them directly; the range check
    // covers an empty list, where the row is -1.
    const int row = dialog.m_list->currentRow();
    if (row < 0 || row >= sources.size()) {
        return std::nullopt;
    }
    return sources[row].name;
}

} // namespace pw
