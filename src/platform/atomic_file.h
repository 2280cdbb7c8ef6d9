// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <functional>
#include <memory>
#include <QIODevice>
#include <QString>

namespace pw {

// The one way the program writes a file the user named (cover files, PDF, PNG). The new content goes
// into a file without a name in the target's folder (O_TMPFILE) and is given the target's name only
// once it is complete and on disk: a write cut short, even by kill -9, leaves nothing beside the
// target, and the old file stays byte for byte until the new one replaces it. Where the file system
// cannot make unnamed files, a hidden working file stands in; it is removed on failure and, through
// removeWorkingFilesNow(), when a signal ends the program.
//
// A link as target is written through: the link stays and the file it names changes. A file the user
// may not write (no write permission, or none at all for anyone) and anything but a regular file are
// refused before anything is written. A new file gets the permissions the umask allows; a replaced
// one keeps its own.
class AtomicFile {
public:
    // Throws FileError naming the target and the system's reason when the target may not be replaced
    // or its folder does not take a new file.
    explicit AtomicFile(const QString& target);
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Where to write: unbuffered and seekable, so a refused write fails at once with its reason.
    QIODevice& device();
    // A path through which the same file can be opened again while it is being written.
    QByteArray reopenPath() const;
    // Whether a write or seek was refused, and the system's reason, such as "No space left on device".
    bool failed() const;
    QString reason() const;

    // For a library that writes only to a file it opens by name and does not report failed writes:
    // `produce` is given a name to write (a pipe), whose bytes are written here by a thread of ours
    // with every write checked. Throws FileError with the system's reason when a write was refused,
    // otherwise passes on what `produce` threw.
    void writeByName(const std::function<void(const QString& name)>& produce);

    // Syncs the file to disk and gives it the target's name, replacing the file there. Throws
    // FileError naming the target and the reason.
    void commit();

    // Throws FileError "Cannot save file "TARGET". REASON".
    [[noreturn]] void fail(const QString& reason) const;

private:
    QString m_target;   // as the user named it, for messages
    QByteArray m_final; // the path that is replaced
    QByteArray m_folder;
    QByteArray m_named; // the working file's name where unnamed files are not available
    int m_fd = -1;
    int m_slot = -1; // the signal handler's record of m_named, or -1
    class Device;
    std::unique_ptr<Device> m_device;
};

// Writes a whole file through an AtomicFile: `write` fills the device; the file replaces the target
// only when `write` returned and every write succeeded. A refused write is reported with the system's
// reason even when `write` failed because of it.
void writeFileAtomically(const QString& target, const std::function<void(QIODevice& device)>& write);

// Removes the hidden working files of writes in progress; only what a signal handler may call.
void removeWorkingFilesNow() noexcept;

} // namespace pw
