// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "document/cover_document.h"

#include <QComboBox>

namespace pw {

// A colour picker: the sixteen named colours sorted by name, each with a small colour box, and
// "Custom", which opens the colour dialog and keeps the colour chosen there.
class ColorComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ColorComboBox(QWidget* parent = nullptr);

    WinColor color() const { return m_color; }
    // Shows a value from outside (a loaded file): a named colour selects its entry, any other colour
    // becomes the custom colour. Emits nothing.
    void setColor(WinColor c);

    // Replaces the colour dialog (tests); returns false when cancelled.
    using DialogHook = std::function<bool(QColor& chosen)>;
    void setDialogHook(DialogHook hook) { m_dialogHook = std::move(hook); }

Q_SIGNALS:
    void colorChanged(pw::WinColor color);

private:
    void onActivated(int index);
    void setCustomSwatch(WinColor c);

    WinColor m_color = White;
    WinColor m_custom = White;
    int m_lastIndex = 0;
    DialogHook m_dialogHook;
};

} // namespace pw
