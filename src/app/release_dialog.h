// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "tracks/disc_lookup.h"

#include <optional>
#include <QDialog>

class QCheckBox;
class QLabel;
class QListWidget;

namespace pw {

// "Select release": the releases a title lookup offers, one line each, with what to take besides the
// track titles. Driven by the keyboard alone: the list has the focus with the first release chosen,
// Enter is OK, Escape is Cancel, and each check box has its mnemonic.
class ReleaseDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReleaseDialog(QWidget* parent = nullptr);

    // Shows the candidates with the options set as given; the pictures' check boxes only when
    // `offerPictures`. The choice, or nothing for Cancel.
    std::optional<ReleaseChoice> choose(const QList<ReleaseCandidate>& candidates, const DiscLookupOptions& defaults,
                                        bool offerPictures);

    QListWidget* releaseList() const { return m_list; }

private:
    QListWidget* m_list = nullptr;
    QCheckBox* m_title = nullptr;
    QCheckBox* m_subtitle = nullptr;
    QCheckBox* m_front = nullptr;
    QCheckBox* m_back = nullptr;
};

} // namespace pw
