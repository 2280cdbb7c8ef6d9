// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <QSpinBox>

namespace pw {

// The point size editor: 10 to 100 in steps of 5; a text that is not a number counts as 10.
class SizeSpinEdit : public QSpinBox {
    Q_OBJECT
public:
    explicit SizeSpinEdit(QWidget* parent = nullptr);

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;
};

} // namespace pw
