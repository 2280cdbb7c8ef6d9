// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "cli/cli_qt_options.h"

#include <QSet>

namespace pw::cli {

// Arguments shorter than two characters, arguments without a leading '-', and "--" are kept. Other
// names are matched after one or two dashes and any "=value" are stripped. A name in withValue is
// dropped together with the next argument when no value is attached. A name in alone is dropped
// only without "=value", so "-reverse=1" is kept. For example, {"-style","Fusion","x.pwx"} gives
// {"x.pwx"}.
QStringList withoutQtOptions(const QStringList& args) {
    // The options QGuiApplication and QApplication take for themselves (and those of the X11 platform).
    static const QSet<QString> withValue{
        QStringLiteral("style"),        QStringLiteral("stylesheet"),          QStringLiteral("platform"),
        QStringLiteral("platformpluginpath"), QStringLiteral("platformtheme"), QStringLiteral("plugin"),
        QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowicon"),      QStringLiteral("qwindowtitle"),
        QStringLiteral("session"),      QStringLiteral("display"),             QStringLiteral("geometry"),
        QStringLiteral("title"),        QStringLiteral("name"),                QStringLiteral("visual")};
    static const QSet<QString> alone{QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                                     QStringLiteral("nograb"), QStringLiteral("dograb"), QStringLiteral("sync")};
    QStringList own;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a.size() < 2 || a.front() != QLatin1Char('-') || a == QLatin1String("--")) {
            own << a;
            continue;
        }
        QString name = a.mid(a.startsWith(QLatin1String("--")) ? 2 : 1);
        const qsizetype eq = name.indexOf(QLatin1Char('='));
        const bool valueAttached = eq >= 0;
        if (valueAttached) {
            name.truncate(eq);
        }
        if (withValue.contains(name)) {
            if (!valueAttached) {
                // When this is the last argument, i passes the end and the loop simply stops.
                ++i; // its value
            }
        } else if (!(alone.contains(name) && !valueAttached)) {
            own << a;
        }
    }
    return own;
}

} // namespace pw::cli
