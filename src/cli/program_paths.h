#pragma once

#include <QString>
#include <QStringList>

namespace pw {

// Where the program finds its files. The program's folder is the folder of the executable; its data
// (manual, pictures, default lists) lie in share/platterwise beside the bin/ folder, so the same
// executable works from the build folder, from /usr/local and from a package.
namespace paths {

// The folder of the running executable, without a trailing separator.
QString programDir();

// The data folder: $PLATTERWISE_DATA_DIR when set, otherwise "../share/platterwise" from the program's
// folder (the build folder stages its data there too). The folder need not exist.
QString dataDir();
QString dataDirFor(const QString& programDir);

// dataDir()/relativePath when that file exists, otherwise an empty text.
QString dataFile(const QString& relativePath);

// The user's data folder (QStandardPaths::AppDataLocation, e.g. ~/.local/share/Platterwise); it may
// not exist yet.
QString userDataDir();

// The places a configuration file such as "cddb.cfg" or "language.txt" is looked for, in order: the
// program's folder, then the user's data folder.
QStringList configFileCandidates(const QString& name);
QStringList configFileCandidatesIn(const QString& programDir, const QString& userDataDir,
                                   const QString& name);

// The first of configFileCandidates(name) that exists as a file, or an empty text.
QString findConfigFile(const QString& name);

// The start page of the installed HTML manual, or an empty text when it is not there.
QString manualIndex();

} // namespace paths
} // namespace pw
