#include "document/cover_file.h"

#include "document/error.h"

namespace pw {

void loadCoverFile(CoverDocument& doc, const QString& path) {
    Q_UNUSED(doc);
    Q_UNUSED(path);
    throw Error(QStringLiteral("No right file format for Platterwise."));
}

void saveCoverFile(const CoverDocument& doc, const QString& path) {
    Q_UNUSED(doc);
    Q_UNUSED(path);
    throw FileError(QStringLiteral("Cannot save yet"));
}

} // namespace pw
