// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "platform/cabinet.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <QFile>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "base/byte_io.h"

// GLib after Qt: QT_NO_KEYWORDS keeps Qt's macros out of GLib's member names.
#include <libgcab.h>

namespace pw::cabinet {

namespace {

// ---- a seekable GOutputStream over a QIODevice, so the cabinet lands in a QSaveFile ----

struct DeviceStream {
    GOutputStream parent_instance;
    QIODevice* device;
    const PackProgress* progress;
    qint64 reported;
};

struct DeviceStreamClass {
    GOutputStreamClass parent_class;
};

void device_stream_seekable_init(GSeekableIface* iface);

G_DEFINE_TYPE_WITH_CODE(DeviceStream, device_stream, G_TYPE_OUTPUT_STREAM,
                        G_IMPLEMENT_INTERFACE(G_TYPE_SEEKABLE, device_stream_seekable_init))

DeviceStream* asDeviceStream(gpointer p) {
    return reinterpret_cast<DeviceStream*>(p);
}

void setDeviceError(GError** error, QIODevice* device) {
    g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_FAILED, device->errorString().toUtf8().constData());
}

gssize device_stream_write(GOutputStream* stream, const void* buffer, gsize count, GCancellable*,
                           GError** error) {
    DeviceStream* self = asDeviceStream(stream);
    const qint64 n = self->device->write(static_cast<const char*>(buffer), qint64(count));
    if (n < 0) {
        setDeviceError(error, self->device);
        return -1;
    }
    constexpr qint64 ReportStep = 1 << 20;
    const qint64 pos = self->device->pos();
    if (self->progress && *self->progress && pos - self->reported >= ReportStep) {
        self->reported = pos;
        (*self->progress)(pos);
    }
    return gssize(n);
}

goffset device_stream_tell(GSeekable* seekable) {
    return asDeviceStream(seekable)->device->pos();
}
gboolean device_stream_can_seek(GSeekable*) {
    return TRUE;
}
gboolean device_stream_can_truncate(GSeekable*) {
    return FALSE;
}

gboolean device_stream_seek(GSeekable* seekable, goffset offset, GSeekType type, GCancellable*,
                            GError** error) {
    QIODevice* device = asDeviceStream(seekable)->device;
    qint64 target = offset;
    if (type == G_SEEK_CUR) {
        target += device->pos();
    } else if (type == G_SEEK_END) {
        target += device->size();
    }
    if (target < 0 || !device->seek(target)) {
        setDeviceError(error, device);
        return FALSE;
    }
    return TRUE;
}

gboolean device_stream_truncate(GSeekable*, goffset, GCancellable*, GError** error) {
    g_set_error_literal(error, G_IO_ERROR, G_IO_ERROR_NOT_SUPPORTED, "Cannot truncate");
    return FALSE;
}

void device_stream_seekable_init(GSeekableIface* iface) {
    iface->tell = device_stream_tell;
    iface->can_seek = device_stream_can_seek;
    iface->seek = device_stream_seek;
    iface->can_truncate = device_stream_can_truncate;
    iface->truncate_fn = device_stream_truncate;
}

void device_stream_class_init(DeviceStreamClass* klass) {
    G_OUTPUT_STREAM_CLASS(klass)->write_fn = device_stream_write;
}

void device_stream_init(DeviceStream* self) {
    self->device = nullptr;
    self->progress = nullptr;
    self->reported = 0;
}

// ---- ownership of GLib objects ----

struct GObjectDeleter {
    void operator()(gpointer p) const {
        if (p) {
            g_object_unref(p);
        }
    }
};
template <typename T> using GPtr = std::unique_ptr<T, GObjectDeleter>;

// While a cabinet operation runs, the library's GLib warnings are collected here instead of going to
// standard error; they are added to the error the operation ends with.
class LogCapture {
public:
    LogCapture() { m_previous = g_log_set_default_handler(&LogCapture::handle, this); }
    ~LogCapture() { g_log_set_default_handler(m_previous, nullptr); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const QStringList& messages() const { return m_messages; }

private:
    static void handle(const gchar*, GLogLevelFlags level, const gchar* message, gpointer self) {
        auto* capture = static_cast<LogCapture*>(self);
        if ((level & (G_LOG_LEVEL_ERROR | G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING)) &&
            capture->m_messages.size() < 8) {
            capture->m_messages << QString::fromUtf8(message ? message : "").trimmed();
        }
    }
    GLogFunc m_previous;
    QStringList m_messages;
};

struct GErrorHolder {
    GError* error = nullptr;
    LogCapture log;
    ~GErrorHolder() { g_clear_error(&error); }
    GError** out() { return &error; }
    // The library's own text and any warnings it logged on the way.
    QString text() const {
        QStringList parts;
        if (error) {
            parts << QString::fromUtf8(error->message);
        }
        parts << log.messages();
        return parts.isEmpty() ? QStringLiteral("cabinet error") : parts.join(QStringLiteral("; "));
    }
};

// A file descriptor closed on every path.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return m_fd; }
    // A path that opens this very file again, whatever happens to its name meanwhile.
    QByteArray procPath() const { return "/proc/self/fd/" + QByteArray::number(m_fd); }

private:
    int m_fd;
};

[[noreturn]] void cannotOpen(const QString& path, const QString& reason) {
    throw FileError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason));
}

// Opens for reading without waiting for the writer of a pipe, and refuses anything but a regular file.
std::unique_ptr<Descriptor> openRegularFile(const QString& path) {
    if (path.isEmpty()) {
        throw FileError(QStringLiteral("No file name was given."));
    }
    auto fd = std::make_unique<Descriptor>(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd->get() < 0) {
        cannotOpen(path, QString::fromLocal8Bit(std::strerror(errno)));
    }
    struct stat st {};
    if (::fstat(fd->get(), &st) != 0) {
        cannotOpen(path, QString::fromLocal8Bit(std::strerror(errno)));
    }
    if (!S_ISREG(st.st_mode)) {
        throw FileError(QStringLiteral("\"%1\" is not a regular file.").arg(path));
    }
    return fd;
}

// Up to `n` bytes at `offset`; fewer at the end of the file.
QByteArray readAt(int fd, qint64 offset, qint64 n) {
    QByteArray bytes(n, '\0');
    qint64 got = 0;
    while (got < n) {
        const ssize_t r = ::pread(fd, bytes.data() + got, size_t(n - got), off_t(offset + got));
        if (r < 0 && errno == EINTR) {
            continue;
        }
        if (r <= 0) {
            break;
        }
        got += r;
    }
    bytes.truncate(got);
    return bytes;
}

// Exactly `n` bytes at `offset` into `out`; false at the end of the file.
bool readFixed(int fd, qint64 offset, char* out, qint64 n) {
    const QByteArray bytes = readAt(fd, offset, n);
    if (bytes.size() != n) {
        return false;
    }
    std::memcpy(out, bytes.constData(), size_t(n));
    return true;
}

constexpr int HeaderSize = 36;
constexpr std::uint16_t PreviousCabinet = 0x0001;
constexpr std::uint16_t NextCabinet = 0x0002;
constexpr std::uint16_t ReservePresent = 0x0004;

// The checksum of a data block as the cabinet format defines it: the block's 32-bit little-endian words
// combined by exclusive or, a last partial word read with its first byte highest.
std::uint32_t checksum(const char* p, qint64 n, std::uint32_t seed) {
    std::uint32_t sum = seed;
    qint64 i = 0;
    for (; i + 4 <= n; i += 4) {
        sum ^= getU32(p + i);
    }
    std::uint32_t last = 0;
    for (; i < n; ++i) {
        last = (last << 8) | std::uint8_t(p[i]);
    }
    return sum ^ last;
}

// A data block whose checksum field is zero has no checksum, but the library checks every block. Where
// such blocks occur, the cabinet is handed over from memory with their checksums filled in; otherwise
// it returns an empty array and the file is read as it is.
QByteArray withChecksumsFilledIn(int fd, const char* header) {
    const std::uint16_t folders = getU16(header + 26);
    if (getU16(header + 30) & ReservePresent) {
        return {};
    }
    QByteArray whole;
    for (std::uint16_t f = 0; f < folders; ++f) {
        char entry[8];
        if (!readFixed(fd, HeaderSize + qint64(f) * 8, entry, 8)) {
            break;
        }
        qint64 pos = getU32(entry);
        for (std::uint16_t b = 0, blocks = getU16(entry + 4); b < blocks; ++b) {
            char block[8];
            if (!readFixed(fd, pos, block, 8)) {
                break;
            }
            const qint64 dataSize = getU16(block + 4);
            if (getU32(block) == 0) {
                if (whole.isEmpty()) {
                    whole = readAt(fd, 0, qint64(::lseek(fd, 0, SEEK_END)));
                }
                if (pos + 8 + dataSize <= whole.size()) {
                    const char* p = whole.constData() + pos;
                    putU32(whole.data() + pos, checksum(p + 4, 4, checksum(p + 8, dataSize, 0)));
                }
            }
            pos += 8 + dataSize;
        }
    }
    return whole;
}

// The space a file written into `folder` may take: what its file system has free, and no more than
// the process may write into one file.
qint64 roomIn(const QString& folder) {
    qint64 room = std::numeric_limits<qint64>::max();
    struct statvfs fs {};
    if (::statvfs(QFile::encodeName(folder).constData(), &fs) == 0) {
        room = qint64(fs.f_bavail) * qint64(fs.f_frsize);
    }
    rlimit limit{};
    if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        room = std::min(room, qint64(limit.rlim_cur));
    }
    return room;
}

QString megabytes(qint64 bytes) {
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

// Chooses the one entry to unpack and checks its size before anything is written.
struct EntryChoice {
    QString storedName;
    QString folder;
    bool found = false;
    QString refusal;
};

gboolean chooseEntry(GCabFile* file, gpointer data) {
    auto* choice = static_cast<EntryChoice*>(data);
    const QString name = QString::fromUtf8(gcab_file_get_name(file));
    if (choice->found || name.compare(choice->storedName, Qt::CaseInsensitive) != 0) {
        return FALSE;
    }
    choice->found = true;
    const qint64 size = gcab_file_get_size(file);
    const qint64 room = roomIn(choice->folder);
    if (size > room) {
        choice->refusal =
            QStringLiteral("it unpacks to %1, and the temporary folder \"%2\" has room for %3 only")
                .arg(megabytes(size), choice->folder, megabytes(room));
        return FALSE;
    }
    gcab_file_set_extract_name(file, choice->storedName.toUtf8().constData());
    return TRUE;
}

QByteArray localPath(const QString& path) {
    return QFile::encodeName(path);
}

} // namespace

bool isCabinet(const QString& path) {
    const auto fd = openRegularFile(path);
    return readAt(fd->get(), 0, 4) == QByteArrayLiteral("MSCF");
}

void pack(const QString& sourcePath, const QString& storedName, QIODevice& out,
          const PackProgress& progress) {
    GErrorHolder err;
    GPtr<GFile> source(g_file_new_for_path(localPath(sourcePath).constData()));
    GPtr<GCabFile> file(gcab_file_new_with_file(storedName.toUtf8().constData(), source.get()));
    GPtr<GCabFolder> folder(gcab_folder_new(GCAB_COMPRESSION_MSZIP));
    if (!gcab_folder_add_file(folder.get(), file.get(), FALSE, nullptr, err.out())) {
        throw CabinetError(err.text());
    }
    gcab_file_set_attributes(file.get(),
                             gcab_file_get_attributes(file.get()) & ~guint32(GCAB_FILE_ATTRIBUTE_EXEC));
    GPtr<GCabCabinet> cab(gcab_cabinet_new());
    if (!gcab_cabinet_add_folder(cab.get(), folder.get(), err.out())) {
        throw CabinetError(err.text());
    }
    GPtr<DeviceStream> stream(asDeviceStream(g_object_new(device_stream_get_type(), nullptr)));
    stream->device = &out;
    stream->progress = &progress;
    if (!gcab_cabinet_write_simple(cab.get(), G_OUTPUT_STREAM(stream.get()), nullptr, nullptr, nullptr,
                                   err.out())) {
        throw CabinetError(err.text());
    }
    if (!out.seek(out.size())) {
        throw CabinetError(out.errorString());
    }
}

bool isSafeStoredName(const QString& name) {
    if (name.isEmpty() || name.contains(QLatin1Char(':')) || name.startsWith(QLatin1Char('/')) ||
        name.startsWith(QLatin1Char('\\'))) {
        return false;
    }
    const QStringList parts =
        QString(name).replace(QLatin1Char('\\'), QLatin1Char('/')).split(QLatin1Char('/'));
    return !parts.contains(QStringLiteral(".."));
}

bool unpackFile(const QString& cabinetPath, const QString& storedName, const QString& folder) {
    const auto fd = openRegularFile(cabinetPath);
    char header[HeaderSize];
    const bool complete = readFixed(fd->get(), 0, header, HeaderSize);
    const QString what =
        QStringLiteral("\"%1\" is not a compressed cover file that can be read").arg(cabinetPath);
    if (!complete || std::memcmp(header, "MSCF", 4) != 0) {
        throw CabinetError(what + QStringLiteral(": the cabinet header is incomplete."));
    }
    if (getU16(header + 30) & (PreviousCabinet | NextCabinet)) {
        throw CabinetError(what + QStringLiteral(": cabinet sets spanning several files are not supported."));
    }
    GErrorHolder err;
    const QByteArray patched = withChecksumsFilledIn(fd->get(), header);
    GPtr<GInputStream> in;
    if (!patched.isEmpty()) {
        in.reset(g_memory_input_stream_new_from_data(patched.constData(), patched.size(), nullptr));
    } else {
        GPtr<GFile> cabFile(g_file_new_for_path(fd->procPath().constData()));
        in.reset(G_INPUT_STREAM(g_file_read(cabFile.get(), nullptr, err.out())));
        if (!in) {
            cannotOpen(cabinetPath, err.text());
        }
    }
    GPtr<GCabCabinet> cab(gcab_cabinet_new());
    if (!gcab_cabinet_load(cab.get(), in.get(), nullptr, err.out())) {
        throw CabinetError(QStringLiteral("%1: %2.").arg(what, err.text()));
    }
    EntryChoice choice{storedName, folder, false, {}};
    GPtr<GFile> target(g_file_new_for_path(localPath(folder).constData()));
    const bool done =
        gcab_cabinet_extract(cab.get(), target.get(), chooseEntry, nullptr, &choice, nullptr, err.out());
    if (!choice.refusal.isEmpty()) {
        throw CabinetError(QStringLiteral("%1: %2.").arg(what, choice.refusal));
    }
    if (!done) {
        throw CabinetError(
            QStringLiteral("The compressed data in \"%1\" is damaged: %2.").arg(cabinetPath, err.text()));
    }
    return choice.found;
}

} // namespace pw::cabinet
