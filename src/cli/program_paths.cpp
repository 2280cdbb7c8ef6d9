// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "cli/program_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <unistd.h>

namespace pw::paths {

namespace {

// The user's folders of the program, named as the settings file's folder (~/.config/Platterwise).
const QString AppFolder = QStringLiteral("Platterwise");

// An XDG base directory variable counts only when it holds an absolute path.
QString xdgVariable(const char* name) {
    // An unset, empty or relative value gives an empty text, so the caller falls back to its
    // default; "/home/u/state/" becomes "/home/u/state".
    const QString value = qEnvironmentVariable(name);
    return QDir::isAbsolutePath(value) ? QDir::cleanPath(value) : QString();
}

// Root may write anywhere: for root a folder counts as writable only when one of its write bits is set.
bool writableByPermissions(const QFileInfo& info) {
    // Anyone but root gets QFileInfo's own answer.
    if (::geteuid() != 0) {
        return info.isWritable();
    }
    // For root a folder of mode 0555 counts as not writable, though root could write into it.
    return (info.permissions() & (QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther)) != 0;
}

} // namespace

QString programDir() {
    return QCoreApplication::applicationDirPath();
}

bool isInstalledFolder(const QString& dir) {
    // A relative dir is resolved against the current folder before it is compared.
    const QString clean = QDir::cleanPath(QDir(dir).absolutePath());
    for (const char* system : {"/usr", "/bin", "/sbin", "/opt", "/snap", "/app"}) {
        const QString root = QString::fromLatin1(system);
        // The separator keeps "/optional" from matching "/opt", while "/opt" itself and "/opt/pw"
        // match.
        if (clean == root || clean.startsWith(root + QLatin1Char('/'))) {
            return true;
        }
    }
    const QFileInfo info(clean);
    // A missing path, or one that is not a folder, also counts as installed.
    return !info.isDir() || !info.isWritable() || !writableByPermissions(info);
}

bool programIsInstalled() {
    return isInstalledFolder(programDir());
}

QString dataDirFor(const QString& programDir) {
    // An empty value counts as unset; a set value is only cleaned, not checked or made absolute.
    const QString fromEnvironment = qEnvironmentVariable("PLATTERWISE_DATA_DIR");
    if (!fromEnvironment.isEmpty()) {
        return QDir::cleanPath(fromEnvironment);
    }
    // A program in /usr/local/bin gives /usr/local/share/platterwise.
    return QDir::cleanPath(programDir + QStringLiteral("/../share/platterwise"));
}

QString dataDir() {
    return dataDirFor(programDir());
}

QString dataFile(const QString& relativePath) {
    const QString path = QDir(dataDir()).filePath(relativePath);
    // A folder or a missing entry at that path both give an empty text.
    return QFileInfo(path).isFile() ? path : QString();
}

QString userDataDir() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QString userStateDir() {
    // Test mode ignores XDG_STATE_HOME, so tests never touch the user's real state folder.
    if (QStandardPaths::isTestModeEnabled()) {
        return QDir::home().filePath(QStringLiteral(".qttest/state/") + AppFolder);
    }
    QString base = xdgVariable("XDG_STATE_HOME");
    if (base.isEmpty()) {
        base = QDir::home().filePath(QStringLiteral(".local/state"));
    }
    return QDir(base).filePath(AppFolder);
}

QStringList configDirs() {
    // Qt's own list follows XDG_CONFIG_HOME and XDG_CONFIG_DIRS (and its test mode).
    QStringList dirs;
    for (const QString& base : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation)) {
        const QString dir = QDir(base).filePath(AppFolder);
        // The same base listed twice, for example in both XDG variables, is kept only at its first
        // place.
        if (!dirs.contains(dir)) {
            dirs << dir;
        }
    }
    return dirs;
}

QStringList configFileCandidatesIn(const QString& programDir, const QStringList& configDirs,
                                   const QString& userDataDir, const QString& name) {
    // The program's folder always comes first; removeDuplicates keeps each path's first place, so
    // that order holds.
    QStringList candidates{QDir(programDir).filePath(name)};
    for (const QString& dir : configDirs) {
        candidates << QDir(dir).filePath(name);
    }
    // Skipped when empty, since filePath would otherwise yield the bare name, relative to the
    // current folder.
    if (!userDataDir.isEmpty()) {
        candidates << QDir(userDataDir).filePath(name);
    }
    candidates.removeDuplicates();
    return candidates;
}

QStringList configFileCandidates(const QString& name) {
    return configFileCandidatesIn(programDir(), configDirs(), userDataDir(), name);
}

QString findConfigFile(const QString& name) {
    for (const QString& path : configFileCandidates(name)) {
        if (QFileInfo(path).isFile()) {
            return path;
        }
    }
    return {};
}

QString findServerList() {
    const QString name = QStringLiteral("cddb_srv.txt");
    // A relative name, so it is looked up in the current working folder.
    if (QFileInfo(name).isFile()) {
        return name;
    }
    const QStringList candidates = configFileCandidates(name);
    // mid(1) drops the first candidate, which is the program's folder.
    for (const QString& path : candidates.mid(1)) { // the program's folder is not the designed place
        if (QFileInfo(path).isFile()) {
            return path;
        }
    }
    return {};
}

QStringList crashLogCandidatesFor(const QString& programDir, bool installed, const QString& stateDir) {
    const QString name = QStringLiteral("dumperror.log");
    QStringList candidates;
    // A program run from its own folder tries its folder first, then the state folder.
    if (!installed) {
        candidates << QDir(programDir).filePath(name);
    }
    candidates << QDir(stateDir).filePath(name);
    return candidates;
}

QStringList crashLogCandidates() {
    return crashLogCandidatesFor(programDir(), programIsInstalled(), userStateDir());
}

QStringList localeLanguageFileNames(const QString& localeName) {
    QString name = localeName;
    // The modifier is cut first, then the encoding: "de_DE@euro" and "cs_CZ.UTF-8" become "de_DE"
    // and "cs_CZ".
    name.truncate(name.indexOf(QLatin1Char('@')) < 0 ? name.size() : name.indexOf(QLatin1Char('@')));
    name.truncate(name.indexOf(QLatin1Char('.')) < 0 ? name.size() : name.indexOf(QLatin1Char('.')));
    // Only two or three small letters with an optional territory pass, so "C", "POSIX" and any
    // name holding "/" or ".." give no file names.
    static const QRegularExpression valid(QStringLiteral("^[a-z]{2,3}(_[A-Z]{2})?$"));
    if (!valid.match(name).hasMatch()) {
        return {}; // "C", "POSIX", or anything that could lead out of the folder
    }
    QStringList names{QStringLiteral("language.%1.txt").arg(name)};
    // For "cs_CZ" the cut is at 2, adding "language.cs.txt" after "language.cs_CZ.txt".
    if (const qsizetype cut = name.indexOf(QLatin1Char('_')); cut > 0) {
        names << QStringLiteral("language.%1.txt").arg(name.left(cut));
    }
    return names;
}

QString messagesLocaleName() {
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString value = qEnvironmentVariable(variable);
        // A variable set to an empty value is passed over like an unset one.
        if (!value.isEmpty()) {
            return value;
        }
    }
    return {};
}

QString manualIndex() {
    return dataFile(QStringLiteral("manual/index.html"));
}

} // namespace pw::paths
