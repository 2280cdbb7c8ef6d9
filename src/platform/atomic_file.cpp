// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "platform/atomic_file.h"

#include "base/error.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <limits>
#include <mutex>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace pw {

namespace {

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray folderOf(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0) {
        return ".";
    }
    return slash == 0 ? QByteArray("/") : path.left(slash);
}

constexpr char WorkingPrefix[] = ".platterwise-";
constexpr char WorkingSuffix[] = ".tmp";

// A hidden name in `folder` that nothing has yet: ".platterwise-PID-XXXXXXXX.tmp", the process that
// writes it in its name, so that one left by a process that was killed can be known and removed.
QByteArray workingName(const QByteArray& folder) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray name = folder + '/' + WorkingPrefix + QByteArray::number(qint64(::getpid())) + '-';
    for (int i = 0; i < 8; ++i) {
        name += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    }
    return name + WorkingSuffix;
}

// The process a working file name belongs to, or 0 for any other name.
pid_t workingFileOwner(const QByteArray& name) {
    if (!name.startsWith(WorkingPrefix) || !name.endsWith(WorkingSuffix)) {
        return 0;
    }
    const QByteArray middle =
        name.mid(qsizetype(std::strlen(WorkingPrefix)),
                 name.size() - qsizetype(std::strlen(WorkingPrefix) + std::strlen(WorkingSuffix)));
    const qsizetype dash = middle.indexOf('-');
    if (dash <= 0 || middle.size() - dash - 1 != 8) {
        return 0;
    }
    bool ok = false;
    const qint64 pid = middle.left(dash).toLongLong(&ok);
    return ok && pid > 0 && pid <= std::numeric_limits<pid_t>::max() ? pid_t(pid) : 0;
}

// Removes, once a run for each folder, the working files that processes of this user left there when
// they were killed between naming a complete file and renaming it over its target. A file whose process
// still runs (or whose number another process now has) stays.
void removeStaleWorkingFiles(const QByteArray& folder) {
    static std::mutex mutex;
    static QSet<QByteArray> swept;
    {
        const std::lock_guard lock(mutex);
        if (swept.contains(folder)) {
            return;
        }
        swept.insert(folder);
    }
    DIR* dir = ::opendir(folder.constData());
    if (!dir) {
        return;
    }
    const int dirFd = ::dirfd(dir);
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t owner = workingFileOwner(QByteArray(entry->d_name));
        if (owner == 0 || owner == ::getpid() || ::kill(owner, 0) == 0 || errno != ESRCH) {
            continue;
        }
        struct stat st {};
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
            st.st_uid == ::geteuid()) {
            ::unlinkat(dirFd, entry->d_name, 0);
        }
    }
    ::closedir(dir);
}

// The file a write through `path` lands on: the end of its chain of symbolic links (where a missing
// file is created). 0 and the path, or the system's error number: ELOOP for a loop.
std::pair<int, QByteArray> endOfLinks(QByteArray path) {
    for (int hops = 0; hops <= 40; ++hops) {
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0) {
            return {errno == ENOENT ? 0 : errno, path};
        }
        if (!S_ISLNK(st.st_mode)) {
            return {0, path};
        }
        QByteArray target(4096, '\0');
        const ssize_t n = ::readlink(path.constData(), target.data(), size_t(target.size()));
        if (n < 0 || n >= target.size()) {
            return {n < 0 ? errno : ENAMETOOLONG, path};
        }
        target.truncate(n);
        path = target.startsWith('/') ? target : folderOf(path) + '/' + target;
    }
    return {ELOOP, path};
}

// The umask, read once: reading it means setting it, which is not safe while other threads create files.
mode_t processUmask() {
    static const mode_t mask = [] {
        const mode_t m = ::umask(0);
        ::umask(m);
        return m;
    }();
    return mask;
}

// Writes all of `n` bytes; 0, or the system's error number.
int writeAll(int fd, const char* data, qint64 n) {
    qint64 done = 0;
    while (done < n) {
        const ssize_t w = ::write(fd, data + done, size_t(n - done));
        if (w < 0 && errno == EINTR) {
            continue;
        }
        if (w <= 0) {
            return w < 0 ? errno : EIO;
        }
        done += w;
    }
    return 0;
}

// The hidden working files of writes in progress, for the signal handler: plain bytes, written before
// a slot is marked ready.
struct WorkingSlot {
    std::atomic<bool> taken{false};
    std::atomic<bool> ready{false};
    char path[4096] = {};
};
WorkingSlot g_working[8];

int rememberWorkingFile(const QByteArray& path) {
    if (path.size() >= qsizetype(sizeof g_working[0].path)) {
        return -1;
    }
    for (int i = 0; i < int(std::size(g_working)); ++i) {
        bool expected = false;
        if (g_working[i].taken.compare_exchange_strong(expected, true)) {
            std::memcpy(g_working[i].path, path.constData(), size_t(path.size()) + 1);
            g_working[i].ready.store(true);
            return i;
        }
    }
    return -1;
}

void forgetWorkingFile(int slot) {
    if (slot >= 0) {
        g_working[slot].ready.store(false);
        g_working[slot].taken.store(false);
    }
}

} // namespace

void removeWorkingFilesNow() noexcept {
    for (WorkingSlot& slot : g_working) {
        if (slot.ready.load()) {
            ::unlink(slot.path);
        }
    }
}

// Writes straight to the descriptor and keeps the system's reason when a write is refused.
class AtomicFile::Device : public QIODevice {
public:
    explicit Device(int fd) : m_fd(fd) { open(QIODevice::WriteOnly | QIODevice::Unbuffered); }

    bool isSequential() const override { return false; }
    qint64 size() const override {
        struct stat st {};
        return ::fstat(m_fd, &st) == 0 ? qint64(st.st_size) : 0;
    }
    bool seek(qint64 pos) override {
        if (!QIODevice::seek(pos)) {
            return false;
        }
        if (::lseek(m_fd, off_t(pos), SEEK_SET) < 0) {
            refuse(errno);
            return false;
        }
        return true;
    }
    int error() const { return m_error; }
    void refuse(int error) {
        if (m_error == 0) {
            m_error = error;
            setErrorString(systemReason(error));
        }
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 n) override {
        if (m_error != 0) {
            return -1; // the file is already incomplete
        }
        if (const int e = writeAll(m_fd, data, n)) {
            refuse(e);
            return -1;
        }
        return n;
    }

private:
    int m_fd;
    int m_error = 0;
};

AtomicFile::AtomicFile(const QString& target) : m_target(target) {
    if (target.isEmpty()) {
        throw FileError(QStringLiteral("No file name was given."));
    }
    // Written through: the file the link names changes, the link stays. A loop of links is refused,
    // not replaced.
    const auto [linkError, end] = endOfLinks(QFile::encodeName(target));
    if (linkError != 0) {
        fail(systemReason(linkError));
    }
    m_final = end;
    struct stat st {};
    if (::stat(m_final.constData(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            throw FileError(QStringLiteral("Cannot save file \"%1\". It is not a regular file.").arg(target));
        }
        // A file nobody may write is protected even from those whom the system lets through.
        if (::access(m_final.constData(), W_OK) != 0) {
            fail(systemReason(errno));
        }
        if ((st.st_mode & 0222) == 0) {
            fail(systemReason(EACCES));
        }
    }
    m_folder = folderOf(m_final);
    removeStaleWorkingFiles(m_folder);
    m_fd = ::open(m_folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (m_fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
            m_named = workingName(m_folder);
            m_fd = ::open(m_named.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
            if (m_fd < 0 && errno != EEXIST) {
                break;
            }
        }
        if (m_fd < 0) {
            m_named.clear();
        } else {
            m_slot = rememberWorkingFile(m_named);
        }
    }
    if (m_fd < 0) {
        throw FileError(QStringLiteral("Cannot create file \"%1\". %2").arg(target, systemReason(errno)));
    }
    m_device = std::make_unique<Device>(m_fd);
}

AtomicFile::~AtomicFile() {
    m_device.reset();
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    if (!m_named.isEmpty()) {
        ::unlink(m_named.constData());
    }
    forgetWorkingFile(m_slot);
}

QByteArray AtomicFile::reopenPath() const {
    return m_named.isEmpty() ? "/proc/self/fd/" + QByteArray::number(m_fd) : m_named;
}

QIODevice& AtomicFile::device() {
    return *m_device;
}

bool AtomicFile::failed() const {
    return m_device->error() != 0;
}

QString AtomicFile::reason() const {
    return m_device->errorString();
}

void AtomicFile::fail(const QString& reason) const {
    throw FileError(QStringLiteral("Cannot save file \"%1\". %2").arg(m_target, reason));
}

void AtomicFile::writeByName(const std::function<void(const QString& name)>& produce) {
    int pipeEnds[2];
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        fail(systemReason(errno));
    }
    std::atomic<int> writeError{0};
    // Drains the pipe to its end whatever happens, so the library never waits on a full pipe.
    std::thread copier([&, in = pipeEnds[0]] {
        char buffer[65536];
        for (;;) {
            const ssize_t n = ::read(in, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                break;
            }
            if (writeError.load() == 0) {
                if (const int e = writeAll(m_fd, buffer, n)) {
                    writeError.store(e);
                }
            }
        }
    });
    std::exception_ptr thrown;
    try {
        produce(QStringLiteral("/proc/self/fd/%1").arg(pipeEnds[1]));
    } catch (...) {
        thrown = std::current_exception();
    }
    ::close(pipeEnds[1]); // the library has closed its own end; the copier now sees the end
    copier.join();
    ::close(pipeEnds[0]);
    if (const int e = writeError.load()) {
        m_device->refuse(e);
        fail(systemReason(e));
    }
    if (thrown) {
        std::rethrow_exception(thrown);
    }
}

void AtomicFile::commit() {
    if (failed()) {
        fail(reason());
    }
    // The old file's permissions stay; a new file gets the usual ones.
    struct stat old {};
    const mode_t mode =
        ::stat(m_final.constData(), &old) == 0 ? (old.st_mode & 07777) : (0666 & ~processUmask());
    if (::fchmod(m_fd, mode) != 0 || ::fsync(m_fd) != 0) {
        fail(systemReason(errno));
    }
    if (m_named.isEmpty()) {
        const QByteArray self = reopenPath();
        for (int attempt = 0; attempt < 100 && m_named.isEmpty(); ++attempt) {
            const QByteArray name = workingName(m_folder);
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
                m_named = name;
                m_slot = rememberWorkingFile(m_named);
            } else if (errno != EEXIST) {
                fail(systemReason(errno));
            }
        }
    }
    if (::rename(m_named.constData(), m_final.constData()) != 0) {
        fail(systemReason(errno));
    }
    m_named.clear();
    forgetWorkingFile(m_slot);
    m_slot = -1;
    // The new name itself on disk too.
    const int folder = ::open(m_folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

void writeFileAtomically(const QString& target, const std::function<void(QIODevice& device)>& write) {
    AtomicFile file(target);
    try {
        write(file.device());
    } catch (const Error&) {
        if (file.failed()) {
            file.fail(file.reason());
        }
        throw;
    }
    file.commit();
}

} // namespace pw
