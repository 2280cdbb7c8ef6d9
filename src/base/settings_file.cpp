// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "base/settings_file.h"

#include "base/regular_file.h"

namespace pw {

namespace {
// Names the folder and the file; the same word as the program's other folders of the user.
const QString& settingsName() {
    static const QString name = QStringLiteral("Platterwise");
    return name;
}
} // namespace

QSettings userSettings() {
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, settingsName(), settingsName());
}

bool userSettingsUsable() {
    static const bool safe = settingsFilesAreSafe(settingsName(), settingsName());
    return safe;
}

} // namespace pw
