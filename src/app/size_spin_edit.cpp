// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "app/size_spin_edit.h"

#include "document/cover_document.h"

namespace pw {

SizeSpinEdit::SizeSpinEdit(QWidget* parent) : QSpinBox(parent) {
    setRange(10, 100);
    setSingleStep(5);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

QValidator::State SizeSpinEdit::validate(QString& input, int& pos) const {
    Q_UNUSED(pos);
    bool ok = false;
    const int v = input.trimmed().toInt(&ok);
    if (ok && v >= 10 && v <= 100) {
        return QValidator::Acceptable;
    }
    // Anything may be typed; leaving the field settles it (fixup).
    return QValidator::Intermediate;
}

void SizeSpinEdit::fixup(QString& input) const {
    bool ok = false;
    const int v = input.trimmed().toInt(&ok);
    input = QString::number(ok ? clampTextSize(v) : 10);
}

} // namespace pw
