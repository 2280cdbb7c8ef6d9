// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "cli/cli_pipes.h"

#include "base/regular_file.h"
#include "document/cover_file.h"

#include <cerrno>
#include <fcntl.h>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

namespace pw::cli {

namespace {

// "-" stands for standard input or standard output in every function below, and isPipe never
// treats it as a pipe, so it is compared before any stat call.
const QString Standard = QStringLiteral("-");

// Collects standard input in 64 KiB pieces until a read returns 0 for end of input; a negative
// count throws with QFile's error text. Unlike readPipe, no size limit applies here.
QByteArray readStandardInput() {
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly)) {
        throw FileError(QStringLiteral("Cannot read standard input. %1").arg(in.errorString()));
    }
    QByteArray bytes;
    char buffer[65536];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0) {
            throw FileError(QStringLiteral("Cannot read standard input. %1").arg(in.errorString()));
        }
        if (n == 0) {
            break;
        }
        bytes.append(buffer, n);
    }
    return bytes;
}

// Every byte of the file to file descriptor 1, or an error naming the system's reason.
void copyToStandardOutput(const QString& file) {
    // Pieces go to descriptor 1 through ::write, not through any buffered stream, which is why
    // writeOutput flushes job.out before calling this.
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        throw FileError(QStringLiteral("Cannot open file \"%1\". %2").arg(file, in.errorString()));
    }
    char buffer[65536];
    qint64 n = 0;
    while ((n = in.read(buffer, sizeof buffer)) > 0) {
        const char* p = buffer;
        // Handles short writes: ::write may take fewer bytes than asked, so p advances and n
        // shrinks until the piece is done, and EINTR retries the same piece. For example, a
        // 65536-byte piece whose first write takes 40000 leaves 25536 for the next call.
        while (n > 0) {
            const ssize_t written = ::write(STDOUT_FILENO, p, size_t(n));
            if (written < 0) {
                if (errno == EINTR) {
                    continue;
                }
                throw FileError(QStringLiteral("Cannot write to standard output. %1").arg(qt_error_string(errno)));
            }
            p += written;
            n -= written;
        }
    }
    // After the loop n is 0 at end of file, or negative after a read error; only the negative case
    // throws.
    if (n < 0) {
        throw FileError(QStringLiteral("Cannot read file \"%1\". %2").arg(file, in.errorString()));
    }
}

// Reads a pipe to its end, `sink` taking each piece; more than `maxBytes` is an error naming the limit.
// The pipe is opened without waiting for a writer: one that no program writes into (a FIFO nobody
// feeds) ends at once, and is refused as it was before pipes were read.
void readPipe(const QString& path, qint64 maxBytes, const std::function<void(const char*, qint64)>& sink) {
    // O_NONBLOCK lets open return at once on a FIFO with no writer instead of blocking, O_CLOEXEC
    // keeps the descriptor out of child processes, and O_NOCTTY stops a terminal from becoming the
    // controlling terminal.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        throw FileError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, qt_error_string(errno)));
    }
    // The guard closes fd on every exit, including the throws below and any exception that sink
    // throws.
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    // A writer that is there may take its time: from here on the reads wait for its data.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    char buffer[65536];
    qint64 total = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            throw FileError(QStringLiteral("Cannot read file \"%1\". %2").arg(path, qt_error_string(errno)));
        }
        // An end of data before any byte arrived is refused rather than returned as empty input.
        if (n == 0 && total == 0) {
            throw FileError(
                QStringLiteral("\"%1\" is not a regular file, and no data came through it.").arg(path));
        }
        if (n == 0) {
            return;
        }
        total += n;
        // The limit is checked before sink is called, so a piece that crosses it is never passed
        // on. The message divides by 1 MiB in integers, so a limit of 256 * 1024 * 1024 reports
        // 256.
        if (total > maxBytes) {
            throw FileError(
                QStringLiteral("\"%1\" carries more than %2 MB, more than Platterwise reads from it.")
                    .arg(path)
                    .arg(maxBytes / (1024 * 1024)));
        }
        sink(buffer, n);
    }
}

} // namespace

// stat follows symbolic links, so a link to a FIFO counts as a pipe; a path stat cannot reach
// gives false instead of an error.
bool isPipe(const QString& path) {
    struct stat st {};
    return path != Standard && ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// Standard input and pipes have no folder of their own, so they resolve against the current
// folder; any other path, whether or not it exists, uses its absolute parent folder.
QDir inputBaseDir(const QString& path) {
    return path == Standard || isPipe(path) ? QDir::current() : QFileInfo(path).absoluteDir();
}

// For a path that is not a pipe, the object only keeps the path and owns nothing, and m_dir stays
// null. For a pipe, the contents are copied to "input" in a new temporary folder, and m_path
// points to that copy. The folder and the copy are removed when the object is destroyed.
ReadableFile::ReadableFile(const QString& path, qint64 maxBytes) : m_path(path) {
    if (!isPipe(path)) {
        return;
    }
    m_dir = std::make_unique<QTemporaryDir>();
    if (!m_dir->isValid()) {
        throw FileError(QStringLiteral("Cannot create a working folder. %1").arg(m_dir->errorString()));
    }
    m_path = m_dir->filePath(QStringLiteral("input"));
    QFile copy(m_path);
    if (!copy.open(QIODevice::WriteOnly)) {
        throw FileError(QStringLiteral("Cannot create file \"%1\". %2").arg(m_path, copy.errorString()));
    }
    // Each piece is written as it arrives, so the pipe's data is never held whole in memory; a
    // failed write throws from inside readPipe, whose guard still closes the descriptor.
    readPipe(path, maxBytes, [&copy, this](const char* data, qint64 n) {
        if (copy.write(data, n) != n) {
            throw FileError(QStringLiteral("Cannot write file \"%1\". %2").arg(m_path, copy.errorString()));
        }
    });
    // The flush makes the bytes reach the file before any reader opens path(); copy itself closes
    // when the constructor returns.
    if (!copy.flush()) {
        throw FileError(QStringLiteral("Cannot write file \"%1\". %2").arg(m_path, copy.errorString()));
    }
}

// "-" is handled before requireNameOfItsOwn, and pipes are read through readPipe under the
// MaxStreamedTextBytes cap; only other paths reach requireRegularFile and readAll.
QByteArray readInputFile(const QString& path) {
    if (path == Standard) {
        return readStandardInput();
    }
    requireNameOfItsOwn(path);
    if (isPipe(path)) {
        QByteArray bytes;
        readPipe(path, MaxStreamedTextBytes, [&bytes](const char* data, qint64 n) { bytes.append(data, n); });
        return bytes;
    }
    requireRegularFile(path);
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        throw FileError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, f.errorString()));
    }
    const QByteArray bytes = f.readAll();
    // readAll returns whatever it got even when a read fails, so the device's error state is
    // checked afterwards.
    if (f.error() != QFileDevice::NoError) {
        throw FileError(QStringLiteral("Cannot read file \"%1\". %2").arg(path, f.errorString()));
    }
    return bytes;
}

// Any path other than "-", a pipe included, goes straight to session.load.
void loadCoverFileOrInput(BatchJob& job, const QString& path) {
    if (path != Standard) {
        job.require(job.session.load(path));
        return;
    }
    // The reader maps a regular file: the bytes go to a working file first.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("input.pwx"));
    QFile out(file);
    const QByteArray bytes = readStandardInput();
    if (!dir.isValid() || !out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.flush()) {
        throw FileError(QStringLiteral("Cannot create file \"%1\". %2").arg(file, out.errorString()));
    }
    out.close();
    job.require(job.session.load(file));
    // The session's file is set back to "-" so that it does not name the working copy, which dir
    // removes when this function returns.
    job.session.setFile(Standard, SaveType::Plain);
}

// Readers and writers of "-" are gathered separately. FILE as "-" together with --tracks - gives
// two readers and a usage error. --dump and --measure-test-sheet always count as writers, but a
// clash is only reported when an output option names "-": --dump with --save-as - fails, while
// --dump alone passes.
void checkStandardStreams(const QCommandLineParser& parser) {
    QStringList readers;
    const QStringList files = parser.positionalArguments();
    // Only the first positional argument counts as FILE.
    if (!files.isEmpty() && files.front() == Standard) {
        readers << QStringLiteral("FILE");
    }
    QStringList writers;
    for (const char* option : {"dump", "measure-test-sheet"}) {
        if (parser.isSet(QLatin1String(option))) {
            writers << QStringLiteral("--") + QLatin1String(option);
        }
    }
    bool piped = false;
    for (const char* option : {"tracks", "apply-json", "merge"}) {
        if (parser.values(QLatin1String(option)).contains(Standard)) {
            readers << QStringLiteral("--") + QLatin1String(option);
        }
    }
    for (const char* option : {"export-pdf", "export-png", "save-as"}) {
        if (parser.values(QLatin1String(option)).contains(Standard)) {
            writers << QStringLiteral("--") + QLatin1String(option) + QStringLiteral(" -");
            piped = true;
        }
    }
    if (readers.size() > 1) {
        throw UsageError(QStringLiteral("Standard input can be read once, but %1 all read it.")
                             .arg(readers.join(QStringLiteral(", "))));
    }
    if (piped && writers.size() > 1) {
        throw UsageError(QStringLiteral("Only one output can go to standard output, but %1 all write there.")
                             .arg(writers.join(QStringLiteral(", "))));
    }
    // piped is set only after something is appended to writers, so front() always has an entry
    // here.
    if (piped && parser.isSet(QStringLiteral("merge"))) {
        throw UsageError(QStringLiteral("With --merge every cover is written to a file of its own; %1 cannot be "
                                        "used.")
                             .arg(writers.front()));
    }
}

// Output to "-" goes to a working file named "output", so that write always gets a real path.
// job.out is flushed before the copied bytes go to descriptor 1.
void writeOutput(BatchJob& job, const QString& path, const std::function<void(const QString& file)>& write) {
    if (path != Standard) {
        write(path);
        return;
    }
    QTemporaryDir dir;
    if (!dir.isValid()) {
        throw FileError(QStringLiteral("Cannot create a working folder. %1").arg(dir.errorString()));
    }
    const QString file = dir.filePath(QStringLiteral("output"));
    write(file);
    job.out.flush();
    copyToStandardOutput(file);
}

} // namespace pw::cli
