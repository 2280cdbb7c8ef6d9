#include "document/cover_file.h"

#include "base/error.h"
#include "document/cover_format.h"
#include "document/mapped_file.h"
#include "platform/cabinet.h"

#include <filesystem>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTemporaryFile>

namespace pw {

namespace {

const QString StoredName = QStringLiteral("data.dat");

[[noreturn]] void cannotOpen(const QString& name, const QString& reason) {
    throw FileError(
        QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(name), reason));
}

// The whole file read into memory, for a file that cannot be mapped; one which does not start like
// a cover file stops after its first bytes (the reader then names the fault without reading more).
QByteArray readCoverBytes(QFile& f) {
    QByteArray bytes = f.read(4);
    if (bytes == QByteArray("\x03PLW", 4)) {
        bytes += f.readAll();
    }
    if (f.error() != QFileDevice::NoError) {
        throw ReadError();
    }
    return bytes;
}

// Reads the cover file straight from its mapping: the records are read in place and each picture's
// rows are copied once, into the picture, with the pages behind the reader let go as it goes.
void readCoverFile(CoverDocument& work, const QString& path, const QString& shownName) {
    MappedFile file(path, shownName);
    if (!file.isMapped()) {
        readCoverData(work, readCoverBytes(file.file()));
        return;
    }
    readCoverData(work, file.bytes(),
                  [&file](const char* begin, const char* end) { file.release(begin, end); });
}

// A private folder for unpacking, removed with all it holds. The cabinet names the files in it, and
// QDir cannot delete a name that is not valid in the local encoding, so the removal goes by bytes.
class UnpackFolder {
public:
    UnpackFolder() { m_dir.setAutoRemove(false); }
    ~UnpackFolder() {
        if (m_dir.isValid()) {
            std::error_code ignored;
            std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(m_dir.path()).toStdString()),
                                        ignored);
        }
    }
    UnpackFolder(const UnpackFolder&) = delete;
    UnpackFolder& operator=(const UnpackFolder&) = delete;

    const QTemporaryDir& dir() const { return m_dir; }

private:
    QTemporaryDir m_dir;
};

} // namespace

void loadCoverFile(CoverDocument& doc, const QString& path) {
    CoverDocument work = doc;
    if (cabinet::isCabinet(path)) {
        // A private folder of our own: nothing of an earlier load, and no links planted by others.
        UnpackFolder folder;
        if (!folder.dir().isValid()) {
            throw FileError(
                QStringLiteral("Cannot create a working folder. %1").arg(folder.dir().errorString()));
        }
        cabinet::unpack(path, folder.dir().path());
        const QString unpacked = folder.dir().filePath(StoredName);
        if (!QFileInfo(unpacked).isFile()) {
            cannotOpen(StoredName,
                       QStringLiteral("The compressed cover file holds no \"%1\".").arg(StoredName));
        }
        work.saveType = SaveType::Compressed;
        readCoverFile(work, unpacked, StoredName);
    } else {
        readCoverFile(work, path, path);
    }
    doc = std::move(work);
}

void saveCoverFile(const CoverDocument& doc, const QString& path, const SaveProgress& progress) {
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) {
        throw FileError(QStringLiteral("Cannot create file \"%1\". %2")
                            .arg(QDir::toNativeSeparators(path), out.errorString()));
    }
    if (doc.saveType == SaveType::Compressed) {
        QTemporaryFile plain(
            QFileInfo(path).absoluteDir().filePath(QStringLiteral(".platterwise-XXXXXX.tmp")));
        if (!plain.open()) {
            throw FileError(QStringLiteral("Cannot create a working file. %1").arg(plain.errorString()));
        }
        writeCoverData(doc, plain);
        if (!plain.flush()) {
            throw FileError(QStringLiteral("Stream write error"));
        }
        cabinet::pack(plain.fileName(), StoredName, out, progress);
    } else {
        writeCoverData(doc, out);
    }
    // commit() does not notice a failure of its own last flush, so flush here where it can be seen.
    if (!out.flush() || !out.commit()) {
        throw FileError(QStringLiteral("Cannot save file \"%1\". %2")
                            .arg(QDir::toNativeSeparators(path), out.errorString()));
    }
}

} // namespace pw
