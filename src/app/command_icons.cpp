// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "app/command_icons.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPalette>

namespace pw::icons {
namespace {

const QString AppId = QStringLiteral("org.platterwise.Platterwise");
constexpr int WindowIconSizes[] = {16, 24, 32, 48, 64};

// One of our own drawings in two inks: the light drawing for light colours, the dark one (commands-dark/,
// its dark inks made light) while the program's colours are dark. Chosen each time it is drawn, so a
// switch of the colours (View > Dark, or the desktop's) redraws every icon to match.
class SchemeIconEngine : public QIconEngine {
public:
    explicit SchemeIconEngine(const QString& name)
        : m_light(QStringLiteral(":/icons/commands/%1.png").arg(name)),
          m_dark(QStringLiteral(":/icons/commands-dark/%1.png").arg(name)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        current().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return current().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return current().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return current().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return current().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new SchemeIconEngine(*this); }
    QString key() const override { return QStringLiteral("PlatterwiseScheme"); }

private:
    const QIcon& current() const {
        const bool dark = QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
        return dark ? m_dark : m_light;
    }

    QIcon m_light;
    QIcon m_dark;
};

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
    return QIcon(new SchemeIconEngine(ownName));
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
