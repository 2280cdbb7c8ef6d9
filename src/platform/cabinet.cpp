// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "platform/cabinet.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <memory>
#include <mutex>
#include <QFile>
#include <QThread>
#include <sys/mman.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#include "base/byte_io.h"

// GLib after Qt: QT_NO_KEYWORDS keeps Qt's macros out of GLib's member names.
#include <libgcab.h>

namespace pw::cabinet {

namespace {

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

// The memory the system can hand out without swapping, or -1 when it does not say.
qint64 availableMemory() {
    QFile f(QStringLiteral("/proc/meminfo"));
    if (!f.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("MemAvailable:")) {
            return line.mid(13).trimmed().split(' ').value(0).toLongLong() * 1024;
        }
    }
    return -1;
}

QString megabytes(qint64 bytes) {
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1) + QStringLiteral(" MB");
}

constexpr qint64 BlockSize = 32768;

// How many uncompressed bytes the cabinet's data blocks can hold at most: 32 KB a block, as MSZIP
// defines it, over every folder the header lists.
qint64 roomInBlocks(int fd, const char* header) {
    qint64 at = HeaderSize;
    int folderExtra = 0;
    if (getU16(header + 30) & ReservePresent) {
        char reserve[4];
        if (!readFixed(fd, at, reserve, 4)) {
            return 0;
        }
        folderExtra = std::uint8_t(reserve[2]);
        at += 4 + getU16(reserve);
    }
    qint64 blocks = 0;
    for (std::uint16_t f = 0, folders = getU16(header + 26); f < folders; ++f) {
        char entry[8];
        if (!readFixed(fd, at, entry, 8)) {
            break;
        }
        blocks += getU16(entry + 4);
        at += 8 + folderExtra;
    }
    return blocks * BlockSize;
}

// Chooses the one entry to inflate and checks its declared size before anything is inflated.
struct EntryChoice {
    QString storedName;
    qint64 blockRoom = 0;
    qint64 maxSize = 0;
    GCabFile* file = nullptr;
    QString refusal;
};

gboolean chooseEntry(GCabFile* file, gpointer data) {
    auto* choice = static_cast<EntryChoice*>(data);
    const QString name = QString::fromUtf8(gcab_file_get_name(file));
    if (choice->file || !choice->refusal.isEmpty() ||
        name.compare(choice->storedName, Qt::CaseInsensitive) != 0) {
        return FALSE;
    }
    const qint64 size = gcab_file_get_size(file);
    if (size > choice->blockRoom) {
        choice->refusal = QStringLiteral("\"%1\" declares %2, more than its compressed blocks can hold (%3)")
                              .arg(name, megabytes(size), megabytes(choice->blockRoom));
        return FALSE;
    }
    if (size > choice->maxSize) {
        choice->refusal = QStringLiteral("\"%1\" declares %2, more than a cover file can be (%3)")
                              .arg(name, megabytes(size), megabytes(choice->maxSize));
        return FALSE;
    }
    const qint64 available = availableMemory();
    if (available >= 0 && size > available) {
        choice->refusal = QStringLiteral("\"%1\" unpacks to %2, and the system has %3 of memory available")
                              .arg(name, megabytes(size), megabytes(available));
        return FALSE;
    }
    choice->file = file;
    return TRUE;
}

// ---- writing: MSZIP blocks deflated on every core, written in order ----

void putU16At(QByteArray& bytes, qsizetype at, std::uint16_t v) {
    bytes[at] = char(v & 0xFF);
    bytes[at + 1] = char(v >> 8);
}
void putU32At(QByteArray& bytes, qsizetype at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = char((v >> (8 * i)) & 0xFF);
    }
}

// One data block as it is written: its 8-byte header, "CK" and a raw deflate stream of its own.
struct PackedBlock {
    QByteArray bytes;
    bool ready = false;
};

// Deflates block `index` of the source into `out`; false with `reason` when it cannot be read.
bool packBlock(z_stream& z, int fd, qint64 size, qint64 index, QByteArray& out, QString& reason) {
    const qint64 at = index * BlockSize;
    const qint64 n = std::min(BlockSize, size - at);
    QByteArray plain(n, Qt::Uninitialized);
    qint64 got = 0;
    while (got < n) {
        const ssize_t r = ::pread(fd, plain.data() + got, size_t(n - got), off_t(at + got));
        if (r < 0 && errno == EINTR) {
            continue;
        }
        if (r <= 0) {
            reason = r < 0 ? QString::fromLocal8Bit(std::strerror(errno))
                           : QStringLiteral("The file to pack was shortened while it was read.");
            return false;
        }
        got += r;
    }
    deflateReset(&z);
    out.resize(10 + qsizetype(deflateBound(&z, uLong(n))));
    out[8] = 'C';
    out[9] = 'K';
    z.next_in = reinterpret_cast<Bytef*>(plain.data());
    z.avail_in = uInt(n);
    z.next_out = reinterpret_cast<Bytef*>(out.data() + 10);
    z.avail_out = uInt(out.size() - 10);
    if (deflate(&z, Z_FINISH) != Z_STREAM_END) {
        reason = QStringLiteral("The compressor failed.");
        return false;
    }
    const qsizetype packed = 2 + qsizetype(z.total_out);
    out.resize(8 + packed);
    putU16At(out, 4, std::uint16_t(packed));
    putU16At(out, 6, std::uint16_t(n));
    putU32At(out, 0, checksum(out.constData() + 4, 4, checksum(out.constData() + 8, packed, 0)));
    return true;
}

// Deflates the blocks on worker threads, a bounded number ahead of the one written next.
class BlockPacker {
public:
    BlockPacker(int fd, qint64 size, qint64 blocks) : m_fd(fd), m_size(size), m_blocks(blocks) {
        const int threads = std::clamp(QThread::idealThreadCount(), 1, 8);
        m_window.resize(size_t(threads) * 16);
        for (int i = 0; i < threads && i < blocks; ++i) {
            m_threads.emplace_back([this] { work(); });
        }
    }
    ~BlockPacker() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        for (std::thread& t : m_threads) {
            t.join();
        }
    }
    BlockPacker(const BlockPacker&) = delete;
    BlockPacker& operator=(const BlockPacker&) = delete;

    // Block `index` once it is deflated, in the order of the blocks; throws when a worker failed.
    QByteArray take(qint64 index) {
        std::unique_lock lock(m_mutex);
        PackedBlock& slot = m_window[size_t(index) % m_window.size()];
        m_changed.wait(lock, [&] { return slot.ready || !m_failure.isEmpty(); });
        if (!m_failure.isEmpty()) {
            throw CabinetError(m_failure);
        }
        QByteArray bytes = std::move(slot.bytes);
        slot.ready = false;
        m_taken = index + 1;
        lock.unlock();
        m_changed.notify_all();
        return bytes;
    }

private:
    void work() {
        z_stream z{};
        if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            fail(QStringLiteral("The compressor could not be started."));
            return;
        }
        QByteArray out;
        QString reason;
        for (;;) {
            qint64 index = 0;
            {
                std::unique_lock lock(m_mutex);
                m_changed.wait(lock, [&] {
                    return m_stop || m_next >= m_blocks || m_next < m_taken + qint64(m_window.size());
                });
                if (m_stop || m_next >= m_blocks) {
                    break;
                }
                index = m_next++;
            }
            if (!packBlock(z, m_fd, m_size, index, out, reason)) {
                fail(reason);
                break;
            }
            {
                std::lock_guard lock(m_mutex);
                PackedBlock& slot = m_window[size_t(index) % m_window.size()];
                slot.bytes = std::move(out);
                slot.ready = true;
            }
            m_changed.notify_all();
            out = QByteArray();
        }
        deflateEnd(&z);
    }
    void fail(const QString& reason) {
        {
            std::lock_guard lock(m_mutex);
            if (m_failure.isEmpty()) {
                m_failure = reason;
            }
        }
        m_changed.notify_all();
    }

    const int m_fd;
    const qint64 m_size;
    const qint64 m_blocks;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<PackedBlock> m_window;
    qint64 m_next = 0;  // the next block a worker takes
    qint64 m_taken = 0; // blocks handed to the writer
    bool m_stop = false;
    QString m_failure;
    std::vector<std::thread> m_threads;
};

// The date and time of now, as the cabinet's file entry records them.
std::pair<std::uint16_t, std::uint16_t> dosDateTime() {
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    const int year = std::clamp(t.tm_year + 1900, 1980, 2107);
    return {std::uint16_t(((year - 1980) << 9) | ((t.tm_mon + 1) << 5) | t.tm_mday),
            std::uint16_t((t.tm_hour << 11) | (t.tm_min << 5) | (t.tm_sec / 2))};
}

void writeAll(QIODevice& out, const QByteArray& bytes) {
    if (out.write(bytes) != bytes.size()) {
        throw CabinetError(out.errorString());
    }
}

} // namespace

bool isCabinet(const QString& path) {
    const auto fd = openRegularFile(path);
    return readAt(fd->get(), 0, 4) == QByteArrayLiteral("MSCF");
}

void pack(int sourceFd, qint64 size, const QString& storedName, QIODevice& out,
          const PackProgress& progress) {
    const qint64 blocks = (size + BlockSize - 1) / BlockSize;
    if (size < 0 || blocks > 0xFFFF) {
        throw CabinetError(QStringLiteral("A cabinet holds at most %1; the file to pack is %2.")
                               .arg(megabytes(0xFFFF * BlockSize), megabytes(size)));
    }
    const QByteArray name = storedName.toUtf8();
    constexpr qint64 FilesAt = HeaderSize + 8;
    constexpr std::uint16_t Archive = 0x20;
    constexpr std::uint16_t NameIsUtf8 = 0x80;
    QByteArray head(FilesAt + 16, '\0');
    std::memcpy(head.data(), "MSCF", 4);
    putU32At(head, 16, std::uint32_t(FilesAt));
    head[24] = 3; // format version 1.3
    head[25] = 1;
    putU16At(head, 26, 1); // one folder
    putU16At(head, 28, 1); // one file
    putU32At(head, HeaderSize, std::uint32_t(FilesAt + 16 + name.size() + 1));
    putU16At(head, HeaderSize + 4, std::uint16_t(blocks));
    putU16At(head, HeaderSize + 6, 1); // MSZIP
    putU32At(head, FilesAt, std::uint32_t(size));
    const auto [date, time] = dosDateTime();
    putU16At(head, FilesAt + 10, date);
    putU16At(head, FilesAt + 12, time);
    const bool ascii = std::all_of(name.begin(), name.end(), [](char c) { return std::uint8_t(c) < 0x80; });
    putU16At(head, FilesAt + 14, ascii ? Archive : Archive | NameIsUtf8);
    head += name;
    head += '\0';

    const qint64 start = out.pos();
    writeAll(out, head);
    qint64 written = head.size();
    qint64 reported = 0;
    constexpr qint64 ReportStep = 1 << 20;
    {
        BlockPacker packer(sourceFd, size, blocks);
        for (qint64 i = 0; i < blocks; ++i) {
            const QByteArray block = packer.take(i);
            writeAll(out, block);
            written += block.size();
            if (progress && written - reported >= ReportStep) {
                reported = written;
                progress(written);
            }
        }
    }
    QByteArray total(4, '\0');
    putU32At(total, 0, std::uint32_t(written));
    if (!out.seek(start + 8)) {
        throw CabinetError(out.errorString());
    }
    writeAll(out, total);
    if (!out.seek(start + written)) {
        throw CabinetError(out.errorString());
    }
}

void pack(const QString& sourcePath, const QString& storedName, QIODevice& out,
          const PackProgress& progress) {
    const auto fd = openRegularFile(sourcePath);
    struct stat st {};
    if (::fstat(fd->get(), &st) != 0) {
        cannotOpen(sourcePath, QString::fromLocal8Bit(std::strerror(errno)));
    }
    pack(fd->get(), qint64(st.st_size), storedName, out, progress);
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

UnpackedFile::UnpackedFile(void* bytes) : m_bytes(bytes) {}

UnpackedFile::~UnpackedFile() {
    g_bytes_unref(static_cast<GBytes*>(m_bytes));
}

QByteArray UnpackedFile::bytes() const {
    gsize size = 0;
    const auto* data = static_cast<const char*>(g_bytes_get_data(static_cast<GBytes*>(m_bytes), &size));
    return QByteArray::fromRawData(data, qsizetype(size));
}

void UnpackedFile::release(const char* begin, const char* end) {
    // Only the whole pages inside the span: the bytes around it may still be read, and the
    // allocator's own records lie before the data.
    static const auto page = std::uintptr_t(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) & ~(page - 1);
    const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(end) & ~(page - 1);
    if (last > first) {
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_DONTNEED);
    }
}

std::unique_ptr<UnpackedFile> unpackToMemory(const QString& cabinetPath, const QString& storedName,
                                             qint64 maxSize) {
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
    EntryChoice choice{storedName, roomInBlocks(fd->get(), header), maxSize, nullptr, {}};
    // No folder: the library inflates the chosen entry into memory of its own.
    const bool done =
        gcab_cabinet_extract(cab.get(), nullptr, chooseEntry, nullptr, &choice, nullptr, err.out());
    if (!choice.refusal.isEmpty()) {
        throw CabinetError(QStringLiteral("%1: %2.").arg(what, choice.refusal));
    }
    if (!done) {
        throw CabinetError(
            QStringLiteral("The compressed data in \"%1\" is damaged: %2.").arg(cabinetPath, err.text()));
    }
    if (!choice.file) {
        return nullptr;
    }
    GBytes* bytes = gcab_file_get_bytes(choice.file);
    if (!bytes) {
        throw CabinetError(QStringLiteral("The compressed data in \"%1\" is damaged.").arg(cabinetPath));
    }
    return std::make_unique<UnpackedFile>(g_bytes_ref(bytes));
}

} // namespace pw::cabinet
