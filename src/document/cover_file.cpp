// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "document/cover_file.h"

#include "base/error.h"
#include "base/regular_file.h"
#include "document/cover_format.h"
#include "document/mapped_file.h"
#include "platform/cabinet.h"
#include "platform/atomic_file.h"

#include <optional>
#include <QDir>
#include <QFile>
#include <QFileInfo>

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

} // namespace

void loadCoverFile(CoverDocument& doc, const QString& path, QStringList* notes) {
    CoverDocument work = doc;
    QStringList passedOver;
    requireRegularFile(path);
    if (cabinet::isCabinet(path)) {
        // Inflated in memory, nothing on disk: the pages the reader is done with are let go as it goes.
        const auto unpacked = cabinet::unpackToMemory(path, StoredName, largestCoverFileSize());
        if (!unpacked) {
            cannotOpen(StoredName,
                       QStringLiteral("The compressed cover file holds no \"%1\".").arg(StoredName));
        }
        work.saveType = SaveType::Compressed;
        readCoverData(
            work, unpacked->bytes(),
            [&unpacked](const char* begin, const char* end) { unpacked->release(begin, end); }, &passedOver);
    } else {
        readCoverFile(work, path, path, passedOver);
    }
    doc = std::move(work);
    if (notes) {
        *notes += passedOver;
    }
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
