// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "app/locale_setup.h"

#include "cli/program_paths.h"
#include "base/error.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

namespace pw {

namespace {

// A language file holds a few hundred short texts: anything far larger is not one.
constexpr qint64 MaxLanguageFileSize = 1 << 20;

} // namespace

// The translator is parented to `app`, so it lasts as long as the application. When no qtbase file
// for the locale's languages is found, it is deleted at once and never installed.
bool installQtTranslations(QCoreApplication& app, const QLocale& locale) {
    auto* translator = new QTranslator(&app);
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

QString localeLanguageFile() {
    const QDir data(paths::dataDir());
    // Candidates are tried in the order localeLanguageFileNames gives them. The first that is a
    // regular file wins, so a folder with that name is passed over.
    for (const QString& name : paths::localeLanguageFileNames(paths::messagesLocaleName())) {
        if (QFileInfo(data.filePath(name)).isFile()) {
            return data.filePath(name);
        }
    }
    return {};
}

std::optional<StringTable> loadInterfaceLanguage() {
    QStringList folders{paths::programDir()};
    folders << paths::configDirs() << paths::userDataDir();
    // removeDuplicates keeps the first occurrence, so a configuration folder that is also the
    // program's folder is searched once, at its earlier place. Empty entries are skipped, and the
    // first folder with a readable table ends the search.
    folders.removeDuplicates();
    for (const QString& folder : folders) {
        if (!folder.isEmpty()) {
            if (std::optional<StringTable> table = StringTable::loadFromFolder(folder)) {
                return table;
            }
        }
    }
    const QString path = localeLanguageFile();
    QFile file(path);
    // A file over 1 << 20 = 1048576 bytes is refused before reading. The read is capped at the
    // same size.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > MaxLanguageFileSize) {
        return std::nullopt;
    }
    try {
        return StringTable::fromText(file.read(MaxLanguageFileSize));
    } catch (const Error&) {
        return std::nullopt;
    }
}

} // namespace pw
