// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "app/application.h"

#include "app/command_icons.h"
#include "base/error.h"

#include <cstdio>

namespace pw {

// Sets up the application's identity and icon, and wraps every event delivery in notify so that a
// thrown exception becomes a call to handleException instead of leaving the event loop.
// handleException passes the error to the installed hook, or prints its type name and message to
// standard error when none is set.
PlatterwiseApplication::PlatterwiseApplication(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Platterwise"));
    setDesktopFileName(QStringLiteral("org.platterwise.Platterwise"));
    setWindowIcon(icons::applicationIcon());
}

PlatterwiseApplication* PlatterwiseApplication::instance() {
    return qobject_cast<PlatterwiseApplication*>(QCoreApplication::instance());
}

bool PlatterwiseApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        handleException(receiver, e);
    } catch (...) {
        handleException(receiver, Error(QStringLiteral("Unknown error")));
    }
    // After an exception the event counts as not handled.
    return false;
}

void PlatterwiseApplication::handleException(QObject* sender, const std::exception& error) {
    if (m_hook) {
        m_hook(sender, error);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", errorTypeName(error), qPrintable(errorMessage(error)));
}

} // namespace pw
