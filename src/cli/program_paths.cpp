#include "cli/program_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace pw::paths {

QString programDir() {
    return QCoreApplication::applicationDirPath();
}

QString dataDirFor(const QString& programDir) {
    const QString fromEnvironment = qEnvironmentVariable("PLATTERWISE_DATA_DIR");
    if (!fromEnvironment.isEmpty()) {
        return QDir::cleanPath(fromEnvironment);
    }
    return QDir::cleanPath(programDir + QStringLiteral("/../share/platterwise"));
}

QString dataDir() {
    return dataDirFor(programDir());
}

QString dataFile(const QString& relativePath) {
    const QString path = QDir(dataDir()).filePath(relativePath);
    return QFileInfo(path).isFile() ? path : QString();
}

QString userDataDir() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

QStringList configFileCandidatesIn(const QString& programDir, const QString& userDataDir,
                                   const QString& name) {
    QStringList candidates{QDir(programDir).filePath(name)};
    if (!userDataDir.isEmpty()) {
        candidates << QDir(userDataDir).filePath(name);
    }
    return candidates;
}

QStringList configFileCandidates(const QString& name) {
    return configFileCandidatesIn(programDir(), userDataDir(), name);
}

QString findConfigFile(const QString& name) {
    for (const QString& path : configFileCandidates(name)) {
        if (QFileInfo(path).isFile()) {
            return path;
        }
    }
    return {};
}

QString manualIndex() {
    return dataFile(QStringLiteral("manual/index.html"));
}

} // namespace pw::paths
