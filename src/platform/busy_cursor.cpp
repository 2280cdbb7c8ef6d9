// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "platform/busy_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace pw {

BusyCursor::BusyCursor() {
    // The cursor is overridden only when the running application is a GUI one; otherwise m_shown
    // stays false.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        m_shown = true;
    }
}

BusyCursor::~BusyCursor() {
    // Restoring only what this object pushed keeps Qt's override-cursor stack balanced.
    if (m_shown) {
        QGuiApplication::restoreOverrideCursor();
    }
}

} // namespace pw
