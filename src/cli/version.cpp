#include "cli/version.h"

#include "cli/file_version_record.h"

#include <QFile>
#include <QFileInfo>

namespace pw {

QString versionText() {
    return QStringLiteral("%1.%2.%3 Build %4")
        .arg(PW_VERSION_MAJOR)
        .arg(PW_VERSION_MINOR)
        .arg(PW_VERSION_RELEASE)
        .arg(PW_VERSION_BUILD);
}

QString FileVersionText(const QString& fileName) {
    if (!QFileInfo(fileName).isFile()) {
        return {}; // absent, a folder, a device or a pipe
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0) {
        return {};
    }
    // Mapped, not read: the reader touches only the headers and the record.
    const uchar* bytes = file.map(0, file.size());
    if (!bytes) {
        return {};
    }
    return FileVersionRecord::read(QByteArrayView(bytes, file.size())).text();
}

} // namespace pw
