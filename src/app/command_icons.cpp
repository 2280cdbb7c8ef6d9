// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "app/command_icons.h"

namespace pw::icons {
namespace {

const QString AppId = QStringLiteral("org.platterwise.Platterwise");
constexpr int WindowIconSizes[] = {16, 24, 32, 48, 64};

} // namespace

// Whether the desktop names an icon theme of its own. Without one Qt falls back to plain "hicolor",
// which holds application icons, not command icons: looking there (which costs the theme's first
// reading at start-up) cannot find anything better than our own.
bool desktopHasIconTheme() {
    static const bool has = [] {
        const QString theme = QIcon::themeName();
        return !theme.isEmpty() && theme != QLatin1String("hicolor");
    }();
    return has;
}

QIcon ownCommandIcon(const QString& ownName) {
    // Qt adds the "@2x" drawing by itself on a screen that needs it.
    return QIcon(QStringLiteral(":/icons/commands/%1.png").arg(ownName));
}

QIcon commandIcon(const QString& themeName, const QString& ownName) {
    if (themeName.isEmpty() || !desktopHasIconTheme()) {
        return ownCommandIcon(ownName);
    }
    return QIcon::fromTheme(themeName, ownCommandIcon(ownName));
}

QIcon applicationIcon() {
    // The sizes window managers draw a window's icon at (title bar, task switcher); launchers and docks
    // take the larger ones from the installed icon theme through the desktop entry.
    QIcon own;
    for (int size : WindowIconSizes) {
        own.addFile(QStringLiteral(":/icons/app/%1/%2.png").arg(size).arg(AppId), QSize(size, size));
    }
    return desktopHasIconTheme() ? QIcon::fromTheme(AppId, own) : own;
}

} // namespace pw::icons
