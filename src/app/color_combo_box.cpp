// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "app/color_combo_box.h"

#include <QColorDialog>
#include <QPixmap>

namespace pw {
namespace {

QIcon swatch(WinColor c) {
    QPixmap pm(12, 12);
    pm.fill(toQColor(c));
    return QIcon(pm);
}

} // namespace

// Entries follow namedColors order and carry the colour value as data; the last entry, Custom, has
// no data and its icon shows m_custom. setColor here selects White without emitting anything.
ColorComboBox::ColorComboBox(QWidget* parent) : QComboBox(parent) {
    for (const NamedColor& nc : namedColors()) {
        addItem(swatch(nc.value), QString::fromLatin1(nc.name), QVariant::fromValue(uint(nc.value)));
    }
    addItem(swatch(m_custom), QStringLiteral("Custom"));
    setColor(White);
    connect(this, &QComboBox::activated, this, &ColorComboBox::onActivated);
}

void ColorComboBox::setColor(WinColor c) {
    m_color = c;
    // The loop stops before Custom, which has no data; the first named entry equal to the colour
    // wins.
    for (int i = 0; i < count() - 1; ++i) {
        if (itemData(i).toUInt() == c) {
            setCurrentIndex(i);
            m_lastIndex = i;
            return;
        }
    }
    setCustomSwatch(c);
    setCurrentIndex(count() - 1);
    m_lastIndex = count() - 1;
}

void ColorComboBox::setCustomSwatch(WinColor c) {
    m_custom = c;
    setItemIcon(count() - 1, swatch(c));
}

// Runs only on the user's choices, never on setColor. Custom opens the hook or the colour dialog
// starting from the last custom colour; a cancel puts back the previous entry and emits nothing,
// while a confirmed choice emits even if the colour has not changed.
void ColorComboBox::onActivated(int index) {
    if (index == count() - 1) {
        QColor chosen = toQColor(m_custom);
        bool ok = false;
        if (m_dialogHook) {
            ok = m_dialogHook(chosen);
        } else {
            const QColor c = QColorDialog::getColor(chosen, this);
            ok = c.isValid();
            chosen = c;
        }
        if (!ok) {
            setCurrentIndex(m_lastIndex);
            return;
        }
        setCustomSwatch(fromQColor(chosen));
        m_color = m_custom;
    } else {
        m_color = WinColor(itemData(index).toUInt());
    }
    m_lastIndex = index;
    Q_EMIT colorChanged(m_color);
}

} // namespace pw
