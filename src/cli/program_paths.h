// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <QString>
#include <QStringList>

namespace pw {

// Where the program finds its files. The program's folder is the folder of the executable; its data
// (manual, pictures, default lists) lie in share/platterwise beside the bin/ folder, so the same
// executable works from the build folder, from /usr/local and from a package.
//
// A program run from a folder of its own (an unpacked archive, the build folder) keeps everything
// beside itself, as it always did. An installed program never writes into its folder: what it writes
// goes to the user's folders of the XDG base directory rules, and its configuration is also read from
// there and from the system's configuration folders.
namespace paths {

// The folder of the running executable, without a trailing separator.
QString programDir();

// True when `dir` is not the user's to write: a system folder (/usr, /bin, /sbin, /opt, /snap, /app
// and everything below them), or a folder whose permissions do not let this user write into it. The
// permission bits decide even for root, who could write anyway: a folder made read-only is meant so.
bool isInstalledFolder(const QString& dir);
bool programIsInstalled();

// The data folder: $PLATTERWISE_DATA_DIR when set, otherwise "../share/platterwise" from the program's
// folder (the build folder stages its data there too). The folder need not exist.
QString dataDir();
QString dataDirFor(const QString& programDir);

// dataDir()/relativePath when that file exists, otherwise an empty text.
QString dataFile(const QString& relativePath);

// The user's data folder (QStandardPaths::AppDataLocation, e.g. ~/.local/share/Platterwise); it may
// not exist yet. Read for configuration files put there by earlier versions.
QString userDataDir();

// The user's state folder: $XDG_STATE_HOME/Platterwise, by default ~/.local/state/Platterwise (in Qt's
// test mode ~/.qttest/state/Platterwise). It may not exist yet.
QString userStateDir();

// The configuration folders after the program's folder, in order: $XDG_CONFIG_HOME/Platterwise
// (~/.config/Platterwise, beside the settings file), then Platterwise in each of $XDG_CONFIG_DIRS
// (/etc/xdg/Platterwise).
QStringList configDirs();

// The places a configuration file such as "cddb.cfg" or "language.txt" is looked for, in order: the
// program's folder, the configuration folders, then the user's data folder.
QStringList configFileCandidates(const QString& name);
QStringList configFileCandidatesIn(const QString& programDir, const QStringList& configDirs,
                                   const QString& userDataDir, const QString& name);

// The first of configFileCandidates(name) that exists as a file, or an empty text.
QString findConfigFile(const QString& name);

// The server list "cddb_srv.txt": in the current folder, as designed, or else in the configuration
// places. An empty text when there is none.
QString findServerList();

// Where the crash log "dumperror.log" is appended, in order of trying: the program's folder, then the
// state folder; only the state folder for an installed program.
QStringList crashLogCandidates();
QStringList crashLogCandidatesFor(const QString& programDir, bool installed, const QString& stateDir);

// The names of the language files for a locale name such as "cs_CZ.UTF-8" or "de_DE@euro", most
// specific first: "language.cs_CZ.txt", "language.cs.txt". None for "C", "POSIX" or an empty name.
QStringList localeLanguageFileNames(const QString& localeName);

// The locale that names the messages' language: LC_ALL, else LC_MESSAGES, else LANG.
QString messagesLocaleName();

// The start page of the installed HTML manual, or an empty text when it is not there.
QString manualIndex();

} // namespace paths
} // namespace pw
