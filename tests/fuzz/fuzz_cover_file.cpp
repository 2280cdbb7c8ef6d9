// Feeds arbitrary bytes to the cover file reader and, when they look like a cabinet, to the whole
// loader with its cabinet layer. Any crash, sanitizer report or exception other than the program's
// own errors is a fault.
#include "document/cover_document.h"
#include "document/cover_file.h"
#include "document/cover_format.h"
#include "base/error.h"

#include <cstdint>
#include <cstring>
#include <QFile>
#include <QTemporaryDir>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    pw::CoverDocument doc;
    try {
        pw::readCoverData(doc, bytes);
    } catch (const pw::Error&) {
    }
    if (size >= 4 && std::memcmp(data, "MSCF", 4) == 0) {
        static QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("input.plw.comp"));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            f.write(bytes);
            f.close();
            try {
                pw::loadCoverFile(doc, path);
            } catch (const pw::Error&) {
            }
        }
    }
    return 0;
}
