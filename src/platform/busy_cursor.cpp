#include "platform/busy_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace pw {

BusyCursor::BusyCursor() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        m_shown = true;
    }
}

BusyCursor::~BusyCursor() {
    if (m_shown) {
        QGuiApplication::restoreOverrideCursor();
    }
}

} // namespace pw
