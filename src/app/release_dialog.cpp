// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "app/release_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace pw {

// The list and check boxes are built once and reused, so choose() may be called again on the same
// dialog.
ReleaseDialog::ReleaseDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("ReleaseDialog"));
    setWindowTitle(QStringLiteral("Select release"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("&Releases of this disc:"), this);
    layout->addWidget(label);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("ReleaseList"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setMinimumSize(520, 160);
    // The buddy lets the label's "&R" mnemonic move the focus to the list.
    label->setBuddy(m_list);
    layout->addWidget(m_list);
    // The helper adds each check box under the list in call order and names it, so the boxes can
    // be found by name.
    const auto box = [this, layout](const char* name, const QString& text) {
        auto* b = new QCheckBox(text, this);
        b->setObjectName(QString::fromLatin1(name));
        layout->addWidget(b);
        return b;
    };
    m_title = box("TakeTitle", QStringLiteral("Album &title into the cover's title"));
    m_subtitle = box("TakeSubtitle", QStringLiteral("Album &artist into the subtitle"));
    m_front = box("TakeFront", QStringLiteral("&Front picture from the Cover Art Archive"));
    m_back = box("TakeBack", QStringLiteral("&Back picture from the Cover Art Archive"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName(QStringLiteral("ReleaseButtons"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Activating a release, by double-click or Enter, accepts the dialog just as OK does.
    connect(m_list, &QListWidget::itemActivated, this, &QDialog::accept);
}

std::optional<ReleaseChoice> ReleaseDialog::choose(const QList<ReleaseCandidate>& candidates,
                                                   const DiscLookupOptions& defaults, bool offerPictures) {
    // The list is refilled on every call, one line per candidate in the order given, so a row
    // number is the candidate's index.
    m_list->clear();
    for (const ReleaseCandidate& c : candidates) {
        m_list->addItem(c.line);
    }
    // With no candidates there is no row 0, so no row is current; even OK then yields nullopt.
    m_list->setCurrentRow(0);
    m_title->setChecked(defaults.setTitle);
    m_subtitle->setChecked(defaults.setSubtitle);
    // When pictures are not offered, their boxes are unchecked and hidden, and their results are
    // forced false again after exec, whatever the defaults say.
    m_front->setChecked(offerPictures && defaults.frontPicture);
    m_back->setChecked(offerPictures && defaults.backPicture);
    m_front->setVisible(offerPictures);
    m_back->setVisible(offerPictures);
    m_list->setFocus();
    if (exec() != QDialog::Accepted || m_list->currentRow() < 0) {
        return std::nullopt;
    }
    ReleaseChoice choice;
    choice.release = m_list->currentRow();
    choice.options.setTitle = m_title->isChecked();
    choice.options.setSubtitle = m_subtitle->isChecked();
    choice.options.frontPicture = offerPictures && m_front->isChecked();
    choice.options.backPicture = offerPictures && m_back->isChecked();
    return choice;
}

} // namespace pw
