#pragma once

#include <memory>
#include <QIODevice>
#include <QString>

namespace pw {

// A file written in a folder without a name, and given its final name only once it is complete and
// on disk: a save cut short, even by kill -9, leaves nothing beside the target. Where the file system
// cannot make unnamed files, a hidden working file stands in and is removed on failure.
class UnnamedFile {
public:
    // A file that will replace `target` (following a link there, as editors do). Throws FileError
    // naming the target and the system's reason when the folder does not take a new file.
    explicit UnnamedFile(const QString& target);
    ~UnnamedFile();
    UnnamedFile(const UnnamedFile&) = delete;
    UnnamedFile& operator=(const UnnamedFile&) = delete;

    // Where to write: unbuffered and seekable, so a refused write fails at once with its reason.
    QIODevice& device();
    // A path through which the same file can be opened again while it is being written.
    QByteArray reopenPath() const;
    // Whether a write or seek was refused, and the system's reason, such as "No space left on device".
    bool failed() const;
    QString reason() const;

    // Writes out what is buffered, syncs it to disk and gives it the target's name, replacing the file
    // there. Throws FileError naming the target and the reason.
    void commit();

private:
    [[noreturn]] void fail(const QString& reason) const;

    QString m_target;   // as the user named it, for messages
    QByteArray m_final; // the path that is replaced
    QByteArray m_folder;
    QByteArray m_named; // the working file's name where unnamed files are not available
    int m_fd = -1;
    class Device;
    std::unique_ptr<Device> m_device;
};

} // namespace pw
