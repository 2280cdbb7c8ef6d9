// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace pw {

// A file mapped read-only for a reader that goes through it once. The pages the reader is done with
// are let go, so a large file never sits in the process's memory whole: only the page cache, which
// the system can reclaim, holds it. Should another program shorten the file while it is mapped, the
// pages past its new end read as zeros instead of ending the program (the system's SIGBUS), and
// changedWhileRead() says so.
class MappedFile {
public:
    // Opens `path`; throws FileError naming `shownName` when it cannot be opened.
    MappedFile(const QString& path, const QString& shownName);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    // True when part of the mapping was found cut off by the file being shortened meanwhile: what was
    // read is not the file, and the reader must not be believed.
    bool changedWhileRead() const;

    // False for a file that cannot be mapped: an empty one, or one on a file system without mapping.
    bool isMapped() const { return m_data != nullptr; }
    // The whole file as it lies in memory (no copy); empty when it is not mapped.
    QByteArray bytes() const;
    // The reader is done with [begin, end): their pages leave the process's resident set (they come
    // back from the file should they be read again).
    void release(const char* begin, const char* end);

    QFile& file() { return m_file; }

private:
    QFile m_file;
    const char* m_data = nullptr;
    qint64 m_size = 0;
    int m_guard = -1; // the slot watching this mapping, or -1
};

} // namespace pw
