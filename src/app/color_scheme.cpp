// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "app/color_scheme.h"

#include "app/command_icons.h"
#include "app/user_settings.h"

#include <QAction>
#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace pw::scheme {

namespace {

// What the program started with, kept at the first switch so that leaving Dark restores it.
struct StartScheme {
    QString styleName;
    bool kept = false;
    bool dark = false;
};

// A function-local static, so the whole process shares one state, created on first use.
StartScheme& start() {
    static StartScheme s;
    return s;
}

} // namespace

QPalette darkPalette() {
    QPalette p;
    const QColor window(0x35, 0x35, 0x35), base(0x2a, 0x2a, 0x2a), text(0xee, 0xee, 0xee);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, QColor(0x31, 0x31, 0x31));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, QColor(0xff, 0x6b, 0x6b));
    p.setColor(QPalette::Light, QColor(0x4a, 0x4a, 0x4a));
    p.setColor(QPalette::Midlight, QColor(0x40, 0x40, 0x40));
    p.setColor(QPalette::Mid, QColor(0x28, 0x28, 0x28));
    p.setColor(QPalette::Dark, QColor(0x20, 0x20, 0x20));
    p.setColor(QPalette::Shadow, QColor(0x14, 0x14, 0x14));
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Link, QColor(0x6e, 0xb4, 0xff));
    p.setColor(QPalette::LinkVisited, QColor(0xb4, 0x9b, 0xff));
    p.setColor(QPalette::PlaceholderText, QColor(0x99, 0x99, 0x99));
    // Disabled text turns grey, and disabled Base takes the window colour so that disabled fields
    // blend into the background.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    }
    p.setColor(QPalette::Disabled, QPalette::Base, window);
    return p;
}

// Does nothing when the requested state is already in effect. The style name is captured only on
// the first real switch, which is always to Dark because the state starts as not dark, so the name
// stored is the one the program started with.
void useDark(bool dark) {
    StartScheme& s = start();
    if (dark == s.dark) {
        return;
    }
    if (!s.kept) {
        s.styleName = QApplication::style()->name();
        s.kept = true;
    }
    s.dark = dark;
    if (dark) {
        // Fusion draws with the application palette, so the dark colours below take effect
        // whatever the platform style is.
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setPalette(darkPalette());
        return;
    }
    // The original style is created again by its stored name.
    QApplication::setStyle(QStyleFactory::create(s.styleName));
    // No role set: every colour comes from the style and the platform theme again, so the desktop's
    // light or dark colours are followed as before.
    QApplication::setPalette(QPalette());
}

// Reports the last state applied; false until Dark is first switched on.
bool isDark() {
    return start().dark;
}

QAction* makeDarkAction(QObject* parent) {
    auto* action = new QAction(QStringLiteral("&Dark"), parent);
    action->setObjectName(QStringLiteral("Dark1"));
    action->setIcon(icons::ownCommandIcon(QStringLiteral("view-dark")));
    action->setCheckable(true);
    action->setToolTip(QStringLiteral("Dark colours, whatever the desktop uses"));
    // The check and the first useDark run before the toggled connection exists, so applying the
    // stored setting at startup does not write it back.
    action->setChecked(settings::darkColors());
    useDark(action->isChecked());
    QObject::connect(action, &QAction::toggled, action, [](bool on) {
        useDark(on);
        settings::setDarkColors(on);
    });
    return action;
}

} // namespace pw::scheme
