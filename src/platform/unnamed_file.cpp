/*
 * Writes a file beside its target and names it only at commit. The constructor opens an unnamed
 * O_TMPFILE in the target's folder, or a randomly named hidden file where that is refused. Device
 * writes straight to the descriptor and keeps the errno of any refusal. commit() sets permissions,
 * fsyncs, names an unnamed file, then renames it over the target.
 */
#include "platform/unnamed_file.h"

#include "base/error.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <QFileInfo>
#include <QRandomGenerator>
#include <sys/stat.h>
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

// A hidden name in `folder` that nothing has yet.
QByteArray workingName(const QByteArray& folder) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray name = folder + "/.platterwise-";
    for (int i = 0; i < 8; ++i) {
        // sizeof counts the terminating NUL, hence the -1: each of the 8 characters is one of the
        // 62 letters and digits.
        name += letters[QRandomGenerator::global()->bounded(int(sizeof letters - 1))];
    }
    return name + ".tmp";
}

mode_t currentUmask() {
    // The mask can only be read by setting it, so it is set to 0 and put straight back.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

// Writes straight to the descriptor and keeps the system's reason when a write is refused.
class UnnamedFile::Device : public QIODevice {
public:
    // Unbuffered, so each QIODevice::write reaches writeData at once and a refusal shows up in
    // that same call.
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

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 n) override {
        qint64 done = 0;
        while (done < n) {
            // write may take fewer bytes than asked; the loop goes on from where it stopped,
            // retries on EINTR and treats a zero-byte write as EIO.
            const ssize_t w = ::write(m_fd, data + done, size_t(n - done));
            if (w < 0 && errno == EINTR) {
                continue;
            }
            if (w <= 0) {
                refuse(w < 0 ? errno : EIO);
                return -1;
            }
            done += w;
        }
        return done;
    }

private:
    void refuse(int error) {
        m_error = error;
        setErrorString(systemReason(error));
    }
    int m_fd;
    int m_error = 0;
};

UnnamedFile::UnnamedFile(const QString& target) : m_target(target) {
    if (target.isEmpty()) {
        throw FileError(QStringLiteral("No file name was given."));
    }
    m_final = QFile::encodeName(target);
    const QFileInfo info(target);
    // A link is resolved so that rename replaces the file it points at, not the link itself.
    if (info.isSymLink() && info.exists()) {
        m_final = QFile::encodeName(info.canonicalFilePath());
    }
    m_folder = folderOf(m_final);
    m_fd = ::open(m_folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    // These errors mean there is no O_TMPFILE here; up to 100 random names are tried, going on
    // only while a name already exists.
    if (m_fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        for (int attempt = 0; attempt < 100 && m_fd < 0; ++attempt) {
            m_named = workingName(m_folder);
            m_fd = ::open(m_named.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
            if (m_fd < 0 && errno != EEXIST) {
                break;
            }
        }
        if (m_fd < 0) {
            // The last name tried may belong to another file; clearing it keeps the destructor
            // from unlinking it.
            m_named.clear();
        }
    }
    if (m_fd < 0) {
        throw FileError(QStringLiteral("Cannot create file \"%1\". %2").arg(target, systemReason(errno)));
    }
    m_device = std::make_unique<Device>(m_fd);
}

UnnamedFile::~UnnamedFile() {
    m_device.reset();
    if (m_fd >= 0) {
        ::close(m_fd);
    }
    if (!m_named.isEmpty()) {
        ::unlink(m_named.constData());
    }
}

QByteArray UnnamedFile::reopenPath() const {
    return m_named.isEmpty() ? "/proc/self/fd/" + QByteArray::number(m_fd) : m_named;
}

QIODevice& UnnamedFile::device() {
    return *m_device;
}

bool UnnamedFile::failed() const {
    return m_device->error() != 0;
}

QString UnnamedFile::reason() const {
    return m_device->errorString();
}

void UnnamedFile::fail(const QString& reason) const {
    throw FileError(QStringLiteral("Cannot save file \"%1\". %2").arg(m_target, reason));
}

void UnnamedFile::commit() {
    if (failed()) {
        fail(reason());
    }
    // The old file's permissions stay; a new file gets the usual ones.
    struct stat old {};
    const mode_t mode =
        ::stat(m_final.constData(), &old) == 0 ? (old.st_mode & 07777) : (0666 & ~currentUmask());
    // fsync comes before naming, so the file under the final name is complete on disk.
    if (::fchmod(m_fd, mode) != 0 || ::fsync(m_fd) != 0) {
        fail(systemReason(errno));
    }
    if (m_named.isEmpty()) {
        const QByteArray self = reopenPath();
        for (int attempt = 0; attempt < 100 && m_named.isEmpty(); ++attempt) {
            const QByteArray name = workingName(m_folder);
            // An unnamed file has no path to rename; linkat on /proc/self/fd/N with
            // AT_SYMLINK_FOLLOW gives it a hidden name first.
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0) {
                m_named = name;
            } else if (errno != EEXIST) {
                fail(systemReason(errno));
            }
        }
    }
    if (::rename(m_named.constData(), m_final.constData()) != 0) {
        fail(systemReason(errno));
    }
    // After rename the hidden name is gone; clearing it stops the destructor from unlinking that
    // name.
    m_named.clear();
}

} // namespace pw
