// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "app/user_settings.h"

#include "app/main_window.h"
#include "app/print_command.h"
#include "base/settings_file.h"
#include "layout/bleed.h"

#include <QComboBox>
#include <QFileInfo>

namespace pw::settings {
namespace {

// Each call opens a fresh QSettings on the user file; a write made through a temporary is saved
// when that object is destroyed.
QSettings store() {
    return userSettings();
}

// A settings file that is a pipe, a device or far too large is left alone: the window comes up with
// the defaults and nothing is remembered.
bool usable() {
    return userSettingsUsable();
}

QString folderKey(FolderKind kind) {
    return kind == FolderKind::Covers ? QStringLiteral("folders/covers") : QStringLiteral("folders/pictures");
}

// A stored index is applied only if it converts to an int within the picker's current range; for
// example, a stored 5 on a picker of 3 items leaves the picker as it is.
void restorePicker(QComboBox* picker, const QVariant& index) {
    bool ok = false;
    const int i = index.toInt(&ok);
    if (ok && i >= 0 && i < picker->count()) {
        picker->setCurrentIndex(i);
    }
}

} // namespace

QString lastFolder(FolderKind kind) {
    if (!usable()) {
        return {};
    }
    const QString folder = store().value(folderKey(kind)).toString();
    // A folder deleted since it was stored reads as empty text, so the dialog opens wherever it
    // opens by default.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}

void rememberFolder(FolderKind kind, const QString& chosenFile) {
    if (!chosenFile.isEmpty() && usable()) {
        // Only the folder is kept: a chosen "/a/b/c.pwc" stores "/a/b".
        store().setValue(folderKey(kind), QFileInfo(chosenFile).absolutePath());
    }
}

double bleedMm() {
    if (!usable()) {
        return 0.0;
    }
    bool ok = false;
    const double mm = store().value(QStringLiteral("print/bleedMm")).toDouble(&ok);
    // Text that is not a number, zero, a negative value or anything above bleed::MaxMm reads as 0,
    // which means no bleed.
    return ok && mm > 0 && mm <= bleed::MaxMm ? mm : 0.0;
}

void rememberBleed(double mm) {
    if (!usable()) {
        return;
    }
    // The value is stored unchecked; bleedMm filters it when it is read back.
    store().setValue(QStringLiteral("print/bleedMm"), mm);
}

void saveWindow(const TForm1& form) {
    if (!usable()) {
        return;
    }
    // One QSettings object holds all three values, which are written together when it goes out of
    // scope.
    QSettings s = store();
    s.setValue(QStringLiteral("window/geometry"), form.saveGeometry());
    s.setValue(QStringLiteral("preview/view"), form.viewPicker()->currentIndex());
    s.setValue(QStringLiteral("preview/zoom"), form.zoomPicker()->currentIndex());
}

void restoreWindow(TForm1& form) {
    if (!usable()) {
        return;
    }
    const QSettings s = store();
    const QByteArray geometry = s.value(QStringLiteral("window/geometry")).toByteArray();
    // On the first run there is no geometry, so the window keeps its default size and place.
    if (!geometry.isEmpty()) {
        form.restoreGeometry(geometry);
    }
    restorePicker(form.viewPicker(), s.value(QStringLiteral("preview/view")));
    restorePicker(form.zoomPicker(), s.value(QStringLiteral("preview/zoom")));
    // The stored bleed goes straight to the print command, so the form's print command must exist
    // before restoreWindow runs.
    form.printCommand().setBleed(bleedMm());
}

bool livePreview() {
    // With no stored value, the default of false applies, so Live starts off.
    return store().value(QStringLiteral("preview/live"), false).toBool();
}

void setLivePreview(bool on) {
    store().setValue(QStringLiteral("preview/live"), on);
}

bool darkColors() {
    return store().value(QStringLiteral("view/dark"), false).toBool();
}

void setDarkColors(bool on) {
    store().setValue(QStringLiteral("view/dark"), on);
}

QStringList recentCovers() {
    return store().value(QStringLiteral("recent/covers")).toStringList();
}

void setRecentCovers(const QStringList& paths) {
    store().setValue(QStringLiteral("recent/covers"), paths);
}

std::optional<SaveType> lastSaveType() {
    // A missing key reads 0, and any number that is neither Plain's nor Compressed's value gives
    // no type.
    const int type = store().value(QStringLiteral("folders/saveType"), 0).toInt();
    if (type == int(SaveType::Plain) || type == int(SaveType::Compressed)) {
        return SaveType(type);
    }
    return std::nullopt;
}

void rememberSaveType(SaveType type) {
    store().setValue(QStringLiteral("folders/saveType"), int(type));
}

} // namespace pw::settings
