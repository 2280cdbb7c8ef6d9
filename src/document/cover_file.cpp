// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "document/cover_file.h"

#include "base/error.h"
#include "base/regular_file.h"
#include "document/cover_format.h"
#include "document/mapped_file.h"
#include "platform/cabinet.h"
#include "platform/atomic_file.h"

#include <atomic>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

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

// The unpack folder of the load in progress, for removal when a signal ends the program. Written
// before the folder is used and read only by the signal handler, so it is plain bytes.
char g_unpackPath[4096];
std::atomic<bool> g_unpackActive{false};

// Reads the cover file straight from its mapping: the records are read in place and each picture's
// rows are copied once, into the picture, with the pages behind the reader let go as it goes.
void readCoverFile(CoverDocument& work, const QString& path, const QString& shownName, QStringList& notes) {
    MappedFile file(path, shownName);
    if (!file.isMapped()) {
        readCoverData(work, readCoverBytes(file.file()), {}, &notes);
        return;
    }
    // A file shortened by another program while it is read yields zeros past its new end: whatever the
    // reader made of them, the load fails as a changed file.
    try {
        readCoverData(
            work, file.bytes(), [&file](const char* begin, const char* end) { file.release(begin, end); },
            &notes);
    } catch (const Error&) {
        if (!file.changedWhileRead()) {
            throw;
        }
    }
    if (file.changedWhileRead()) {
        throw ReadError(
            QStringLiteral("The file \"%1\" was changed by another program while it was being read.")
                .arg(QDir::toNativeSeparators(shownName)));
    }
}

// A private folder for unpacking, removed with all it holds. The cabinet names the files in it, and
// QDir cannot delete a name that is not valid in the local encoding, so the removal goes by bytes.
class UnpackFolder {
public:
    UnpackFolder() {
        m_dir.setAutoRemove(false);
        const QByteArray path = QFile::encodeName(m_dir.path());
        if (m_dir.isValid() && path.size() < qsizetype(sizeof g_unpackPath)) {
            std::memcpy(g_unpackPath, path.constData(), size_t(path.size()) + 1);
            g_unpackActive = true;
        }
    }
    ~UnpackFolder() {
        // Still registered while it is removed: a signal meanwhile removes what is left.
        if (m_dir.isValid()) {
            std::error_code ignored;
            std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(m_dir.path()).toStdString()),
                                        ignored);
        }
        g_unpackActive = false;
    }
    UnpackFolder(const UnpackFolder&) = delete;
    UnpackFolder& operator=(const UnpackFolder&) = delete;

    const QTemporaryDir& dir() const { return m_dir; }

private:
    QTemporaryDir m_dir;
};

} // namespace

void loadCoverFile(CoverDocument& doc, const QString& path, QStringList* notes) {
    CoverDocument work = doc;
    QStringList passedOver;
    requireRegularFile(path);
    if (cabinet::isCabinet(path)) {
        // A private folder of our own: nothing of an earlier load, and no links planted by others.
        UnpackFolder folder;
        if (!folder.dir().isValid()) {
            throw FileError(
                QStringLiteral("Cannot create a working folder. %1").arg(folder.dir().errorString()));
        }
        const bool found = cabinet::unpackFile(path, StoredName, folder.dir().path());
        const QString unpacked = folder.dir().filePath(StoredName);
        if (!found || !QFileInfo(unpacked).isFile()) {
            cannotOpen(StoredName,
                       QStringLiteral("The compressed cover file holds no \"%1\".").arg(StoredName));
        }
        work.saveType = SaveType::Compressed;
        readCoverFile(work, unpacked, StoredName, passedOver);
    } else {
        readCoverFile(work, path, path, passedOver);
    }
    doc = std::move(work);
    if (notes) {
        *notes += passedOver;
    }
}

void removeUnpackFolderNow() noexcept {
    if (!g_unpackActive) {
        return;
    }
    // Only what a signal handler may call: the folder holds the unpacked files and no subfolder.
    const int dir = ::open(g_unpackPath, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        alignas(8) char buffer[4096];
        for (;;) {
            const long n = ::syscall(SYS_getdents64, dir, buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            for (long at = 0; at < n;) {
                const auto* entry = reinterpret_cast<const dirent64*>(buffer + at);
                const char* name = entry->d_name;
                if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0) {
                    ::unlinkat(dir, name, 0);
                }
                at += entry->d_reclen;
            }
        }
        ::close(dir);
    }
    ::rmdir(g_unpackPath);
}

void saveCoverFile(const CoverDocument& doc, const QString& path, const SaveProgress& progress) {
    requireNameOfItsOwn(path);
    AtomicFile out(path);
    std::optional<AtomicFile> plain;
    // A refused write: say which file and why, in the system's words where it gave them.
    const auto failed = [&](const Error& e) {
        QString reason = e.message();
        if (plain && plain->failed()) {
            reason = plain->reason();
        } else if (out.failed()) {
            reason = out.reason();
        }
        return FileError(
            QStringLiteral("Cannot save file \"%1\". %2").arg(QDir::toNativeSeparators(path), reason));
    };
    try {
        if (doc.saveType == SaveType::Compressed) {
            // The plain cover file is packed from a file of its own, without a name, beside the target.
            plain.emplace(path);
            writeCoverData(doc, plain->device());
            cabinet::pack(QFile::decodeName(plain->reopenPath()), StoredName, out.device(), progress);
        } else {
            writeCoverData(doc, out.device());
        }
    } catch (const FileError& e) {
        throw failed(e);
    } catch (const CabinetError& e) {
        throw failed(e);
    }
    out.commit();
}

} // namespace pw
