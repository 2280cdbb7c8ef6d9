// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "base/byte_io.h"
#include "base/error.h"
#include "base/picture_limit.h"
#include "cab_fixture.h"
#include "cover_fixture.h"
#include "document/cover_file.h"
#include "document/cover_format.h"
#include "platform/cabinet.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <QBuffer>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace pw;

namespace {

// The uncompressed cover data for a document. The tests expect data.dat inside a cabinet to hold
// exactly these bytes.
QByteArray plainBytes(const CoverDocument& doc) {
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    writeCoverData(doc, buf);
    return buf.data();
}

// A small document with a title, notes, one track and a 64×48 back picture. Its save type is
// Compressed, so saveCoverFile writes a cabinet.
CoverDocument sampleDocument() {
    CoverDocument d;
    d.titleText = QStringLiteral("Packed");
    d.note = QStringList{QStringLiteral("n1"), QStringLiteral("n2")};
    d.tracks = {TrackEntry{QStringLiteral("A"), QStringLiteral("01:00"), false}};
    QImage img(64, 48, QImage::Format_RGB888);
    img.fill(QColor(10, 200, 30));
    d.picture(Side::Back).image = img;
    d.picture(Side::Back).pictureSource = QStringLiteral("/some.jpg");
    d.saveType = SaveType::Compressed;
    return d;
}

// An empty array when the file cannot be opened, so a missing file compares as empty.
QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A failed QVERIFY here returns only from this helper; the calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A failure, a timeout after 30 seconds or a nonzero exit returns the error output prefixed with
// "FAILED: ", which callers look for at the start.
QString run(const QString& program, const QStringList& args, const QString& dir = {}) {
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(program, args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        return QStringLiteral("FAILED: ") + QString::fromLocal8Bit(p.readAllStandardError());
    }
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

// Everything below a folder, hidden files included.
QStringList contents(const QString& dir) {
    QStringList all;
    // Recurses into subfolders and lists hidden and system entries too, so no leftover escapes the
    // check.
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        all << it.next();
    }
    return all;
}

// Bytes this process has written so far, wherever they went.
qint64 bytesWritten() {
    // The wchar line counts bytes passed to write calls of every kind. The function returns -1
    // when the file or the line is missing.
    QFile f(QStringLiteral("/proc/self/io"));
    if (!f.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith("wchar:")) {
            return line.mid(6).trimmed().toLongLong();
        }
    }
    return -1;
}

// The process's resident memory now and at its peak since resetPeakMemory(), from /proc/self/status.
qint64 statusField(const char* name) {
    // The lines give sizes in kB, so "VmRSS:  12345 kB" yields 12345 × 1024 bytes; -1 when the
    // file or the field is missing.
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) {
        return -1;
    }
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(name)) {
            return line.mid(qsizetype(std::strlen(name))).trimmed().split(' ').value(0).toLongLong() * 1024;
        }
    }
    return -1;
}
qint64 currentMemory() {
    return statusField("VmRSS:");
}
qint64 peakMemory() {
    return statusField("VmHWM:");
}
// Writing 5 to clear_refs resets the peak that VmHWM reports to the present size.
bool resetPeakMemory() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

// Runs an action and returns the message of an Error it throws, or "no error"; other exceptions
// are not caught.
QString errorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Error& e) {
        return e.message();
    }
    return QStringLiteral("no error");
}

// Makes every write past `bytes` fail with EFBIG, as a full disk would, also for root.
class FileSizeLimit {
public:
    // Ignoring SIGXFSZ makes a write past the soft limit fail with EFBIG instead of killing the
    // process. Only the soft limit is lowered.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim = m_old;
        lim.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    // Restores the old limit and signal handler, so later tests write freely.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int);
};

} // namespace

// Each test's own QTemporaryDir also lands inside m_tmp and is removed when the test function
// returns, before cleanup() looks. Whatever remains came from the code under test.
class TestCompressedFile : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp; // stands in for the system's temporary folder, so leftovers show
    QByteArray m_oldTmp;

private Q_SLOTS:
    // TMPDIR is where Qt's temporary paths go on Unix, so every temporary file and folder of the
    // run lands in m_tmp.
    void initTestCase() {
        m_oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
    }
    void cleanupTestCase() { qputenv("TMPDIR", m_oldTmp); }
    // Runs after every test function: the temporary folder must be empty.
    void cleanup() { QCOMPARE(contents(m_tmp.path()), QStringList()); }

    void independentReaderTakesOurCabinet() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cover.plw.comp"));
        const CoverDocument doc = sampleDocument();
        saveCoverFile(doc, path);

        // Cabinet header fields: the folder and file counts at 26 and 28, flags at 30, set ID at
        // 32, the folder's compression at 42 and the file's attributes at 58.
        const QByteArray cab = readAll(path);
        QCOMPARE(cab.left(4), QByteArray("MSCF"));
        QCOMPARE(fixture::u16(1), cab.mid(26, 2)); // one folder
        QCOMPARE(fixture::u16(1), cab.mid(28, 2)); // one file
        QCOMPARE(fixture::u16(0), cab.mid(30, 2)); // no reserved areas
        QCOMPARE(fixture::u16(0), cab.mid(32, 2)); // set ID 0
        QCOMPARE(fixture::u16(1), cab.mid(42, 2)); // MSZIP
        QCOMPARE(int(cab[58]) & 0x40, 0);          // not run after extraction

        // cabextract, an independent reader, must list the single entry data.dat and extract it
        // byte for byte.
        const QString listing = run(QStringLiteral("cabextract"), {QStringLiteral("-l"), path});
        QVERIFY2(listing.contains(QStringLiteral("| data.dat")), qPrintable(listing));
        QVERIFY(!listing.startsWith(QStringLiteral("FAILED")));
        const QString out = dir.filePath(QStringLiteral("out"));
        QVERIFY(!run(QStringLiteral("cabextract"), {QStringLiteral("-q"), QStringLiteral("-d"), out, path})
                     .startsWith(QStringLiteral("FAILED")));
        QCOMPARE(QDir(out).entryList(QDir::Files), QStringList{QStringLiteral("data.dat")});
        QCOMPARE(readAll(out + QStringLiteral("/data.dat")), plainBytes(doc));
        // The extension block with the print flags travels inside data.dat, after the end marker.
        QVERIFY(plainBytes(doc).contains(fixture::i32(999) + QByteArray("PWEX", 4)));
    }

    void compressedFileLoadsWhateverItsName() {
        QTemporaryDir dir;
        // A plain-looking extension on a cabinet: loading goes by the content, not by the name.
        const QString path = dir.filePath(QStringLiteral("looks-plain.pwx"));
        saveCoverFile(sampleDocument(), path);
        CoverDocument back;
        loadCoverFile(back, path);
        // A compressed load marks the document Compressed, so a later save packs it again.
        QCOMPARE(back.saveType, SaveType::Compressed);
        QCOMPARE(back.titleText, QStringLiteral("Packed"));
        QCOMPARE(back.tracks.size(), 1);
        QVERIFY(!back.tracks[0].print); // the file's flag, not the "every track" of a file without one
        QCOMPARE(back.picture(Side::Back).image.pixel(3, 3), qRgb(10, 200, 30));
        QCOMPARE(back.dataVersion, QStringLiteral("0.8"));
    }

    void cabinetFromTheGcabToolLoads() {
        QTemporaryDir dir;
        CoverDocument doc = sampleDocument();
        writeFile(dir.filePath(QStringLiteral("data.dat")), plainBytes(doc));
        // gcab -c -z builds a compressed cabinet. It runs inside dir so the stored name is just
        // data.dat.
        const QString result = run(QStringLiteral("gcab"),
                                   {QStringLiteral("-c"), QStringLiteral("-z"), QStringLiteral("tool.cab"),
                                    QStringLiteral("data.dat")},
                                   dir.path());
        QVERIFY2(!result.startsWith(QStringLiteral("FAILED")), qPrintable(result));
        CoverDocument back;
        loadCoverFile(back, dir.filePath(QStringLiteral("tool.cab")));
        QCOMPARE(back.saveType, SaveType::Compressed);
        QCOMPARE(back.titleText, QStringLiteral("Packed"));
    }

    void unsafeStoredNamesAreNeverWritten_data() {
        QTest::addColumn<QString>("name");
        // Parents with either separator, an absolute path into the watched folder, a backslash
        // root and a drive letter.
        QTest::newRow("parent") << QStringLiteral("../escape.dat");
        QTest::newRow("parent, backslash") << QStringLiteral("..\\escape.dat");
        QTest::newRow("deeper parent") << QStringLiteral("sub/../../escape.dat");
        QTest::newRow("absolute") << QStringLiteral("ABSOLUTE/escape.dat");
        QTest::newRow("backslash root") << QStringLiteral("\\escape.dat");
        QTest::newRow("drive") << QStringLiteral("C:escape.dat");
    }
    void unsafeStoredNamesAreNeverWritten() {
        QFETCH(QString, name);
        QTemporaryDir dir;
        QDir(dir.path()).mkpath(QStringLiteral("a/b"));
        const QString watched = dir.filePath(QStringLiteral("a"));
        // ABSOLUTE becomes the watched folder's absolute path, so an unpacked file would land
        // beside the cabinet's parent.
        name.replace(QStringLiteral("ABSOLUTE"), watched);
        // The name is refused here; pack writes it anyway, so the loader must refuse it by itself.
        QVERIFY(!cabinet::isSafeStoredName(name));

        const QString source = dir.filePath(QStringLiteral("a/b/source.bin"));
        writeFile(source, fixture::coverFile("0.8"));
        const QString cabPath = dir.filePath(QStringLiteral("a/b/evil.pwx"));
        QSaveFile out(cabPath);
        QVERIFY(out.open(QIODevice::WriteOnly));
        cabinet::pack(source, name, out);
        QVERIFY(out.commit());
        // The source is removed so that the check below sees only what loading left.
        QFile::remove(source);

        CoverDocument d;
        QVERIFY_THROWS_EXCEPTION(Error, loadCoverFile(d, cabPath));
        QStringList left = contents(watched);
        left.sort();
        // After the failed load, the watched folder holds only b and the cabinet.
        QCOMPARE(left, (QStringList{watched + QStringLiteral("/b"), cabPath}));
        QVERIFY(!QFile::exists(QStringLiteral("/escape.dat")));
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("escape.dat"))));
    }

    void oddlyEncodedNamesLeaveNothingBehind() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("odd.plw.comp"));
        saveCoverFile(sampleDocument(), path);
        QByteArray cab = readAll(path);
        const qsizetype name = cab.indexOf("data.dat");
        QVERIFY(name > 0);
        // Replaces the first two bytes of the stored name with bytes that are not UTF-8; the load
        // must fail with a FileError.
        cab.replace(name, 2, "\xff\xfe"); // not UTF-8: unpacked under a name QDir cannot remove
        writeFile(path, cab);
        CoverDocument d;
        QVERIFY_THROWS_EXCEPTION(FileError, loadCoverFile(d, path));
        // cleanup() finds the temporary folder empty.
    }

    void safeNamesPass_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << QStringLiteral("data.dat");
        QTest::newRow("subfolder") << QStringLiteral("sub\\data.dat");
        // Two dots inside a name are allowed; only a component that is a parent reference is
        // refused.
        QTest::newRow("dots in a name") << QStringLiteral("..data..dat");
    }
    void safeNamesPass() {
        QFETCH(QString, name);
        QVERIFY(cabinet::isSafeStoredName(name));
    }

    void corruptCabinetFailsWithTheLayersText() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bad.plw.comp"));
        // The signature followed by 60 bytes of 0x7f, which the cabinet library cannot parse.
        writeFile(path, QByteArray("MSCF") + QByteArray(60, '\x7f'));
        CoverDocument d;
        try {
            loadCoverFile(d, path);
            QFAIL("no error");
        } catch (const CabinetError& e) {
            // Our words first, then the library's own text.
            const QString ours =
                QStringLiteral("\"%1\" is not a compressed cover file that can be read: ").arg(path);
            // Our words must be followed by more than two further characters, the library's own
            // text.
            QVERIFY2(e.message().startsWith(ours) && e.message().size() > ours.size() + 2,
                     qPrintable(e.message()));
        }
        // A failed load does not switch the document to Compressed.
        QCOMPARE(d.saveType, SaveType::Plain);
    }

    // Entries may point at the same compressed blocks: a small file could fill the disk if every one
    // were unpacked. Only data.dat is written.
    void entriesSharingBlocksAreNotUnpacked() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bomb.plw.comp"));
        // Forty entries of 1 MB each share one megabyte of zero blocks, in a file under 20 KB.
        constexpr std::uint32_t MB = 1 << 20;
        cabfixture::Cabinet cab;
        cab.blocks = cabfixture::zeroBlocks(MB);
        for (int i = 0; i < 40; ++i) {
            cab.entries << cabfixture::Entry{"copy" + QByteArray::number(i), MB};
        }
        constexpr std::uint32_t DataSize = 64 * 1024;
        // The only entry of the expected name, 64 KB of the same zeros.
        cab.entries << cabfixture::Entry{"data.dat", DataSize};
        writeFile(path, cab.bytes());
        QVERIFY(QFileInfo(path).size() < 20 * 1024);

        CoverDocument d;
        const qint64 before = bytesWritten();
        QVERIFY_THROWS_EXCEPTION(Error, loadCoverFile(d, path)); // zeros are no cover file
        const qint64 written = bytesWritten() - before;
        // At most data.dat's 64 KB plus 4 KB of slack may be written; the 40 copies would have
        // been 40 MB.
        QVERIFY2(written >= 0 && written <= DataSize + 4096, qPrintable(QString::number(written)));
    }

    // A declared size is checked before anything is inflated: against the room of the blocks that
    // follow, and against the largest cover file the picture limit allows. Nothing reaches the disk
    // and the memory stays where it was.
    void oversizedDeclarationsAreRefusedBeforeInflating_data() {
        QTest::addColumn<qint64>("declared");
        QTest::addColumn<qint64>("packed");
        QTest::addColumn<QString>("message");
        // Four blocks hold at most 4 × 32768 bytes, far below the declared 1 GB.
        QTest::newRow("1 GB over four blocks") << (qint64(1) << 30) << qint64(4) * 32768
                                               << QStringLiteral("more than its compressed blocks can hold");
        QTest::newRow("beyond the largest cover file")
            << (qint64(96) << 20) << (qint64(96) << 20) << QStringLiteral("more than a cover file can be");
    }
    void oversizedDeclarationsAreRefusedBeforeInflating() {
        QFETCH(qint64, declared);
        QFETCH(qint64, packed);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.plw.comp"));
        cabfixture::Cabinet cab;
        // The first 64 bytes of a real cover file go to zeroBlocks along with the packed size.
        cab.blocks = cabfixture::zeroBlocks(packed, fixture::coverFile("0.8").left(64));
        cab.entries << cabfixture::Entry{"data.dat", std::uint32_t(declared)};
        writeFile(path, cab.bytes());
        setMaxPicturePixels(1 << 20); // the largest cover file is then 76.2 MB
        CoverDocument d;
        QVERIFY(resetPeakMemory());
        const qint64 before = bytesWritten();
        const QString error = errorOf([&] { loadCoverFile(d, path); });
        const qint64 written = bytesWritten() - before;
        // Growth is the peak since the reset minus the present size; under 8 MB shows that nothing
        // near the declared size was allocated.
        const qint64 grown = peakMemory() - currentMemory();
        // The limit is restored before any check, so a failing check cannot leave it set for later
        // tests.
        setMaxPicturePixels(0);
        QVERIFY2(error.contains(message), qPrintable(error));
        QVERIFY2(written < 4096, qPrintable(QString::number(written)));
        QVERIFY2(grown < (8 << 20), qPrintable(QString::number(grown)));
    }

    // A load ended by SIGKILL at any moment leaves nothing on disk: the cabinet is inflated in memory.
    void killedLoadLeavesNothing_data() {
        QTest::addColumn<int>("delayMs");
        // Kills at several delays so that different stages of a load are caught.
        for (const int ms : {0, 20, 60, 150}) {
            QTest::newRow(qPrintable(QStringLiteral("after %1 ms").arg(ms))) << ms;
        }
    }
    void killedLoadLeavesNothing() {
        QFETCH(int, delayMs);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("large.plw.comp"));
        CoverDocument doc = sampleDocument();
        // A 2000×1500 picture with a pattern that does not compress away, so each load takes long
        // enough to be interrupted.
        QImage picture(2000, 1500, QImage::Format_RGB888);
        for (int y = 0; y < picture.height(); ++y) {
            uchar* line = picture.scanLine(y);
            for (int x = 0; x < picture.width() * 3; ++x) {
                line[x] = uchar((x * 7 + y * 3) ^ (x >> 3));
            }
        }
        doc.picture(Side::Front).image = picture;
        doc.picture(Side::Front).pictureSource = QStringLiteral("x");
        saveCoverFile(doc, path);
        const QString work = dir.filePath(QStringLiteral("work"));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("work")));
        // The child loads the file in a loop inside the work folder, so any file it leaves under a
        // relative name shows there. If chdir fails, it exits with status 1.
        const pid_t child = ::fork();
        if (child == 0) {
            if (::chdir(QFile::encodeName(work).constData()) == 0) {
                for (;;) {
                    CoverDocument back;
                    loadCoverFile(back, path);
                }
            }
            ::_exit(1);
        }
        QVERIFY(child > 0);
        // 200 ms lets the first loads finish; the extra delay moves the kill to different points
        // within a load.
        QThread::msleep(200 + delayMs); // the first loads are done, one is under way
        ::kill(child, SIGKILL);
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        // The child must have died of SIGKILL, not exited on its own.
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        // Neither the work folder nor the test folder may hold anything the load wrote.
        QCOMPARE(contents(work), QStringList());
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("large.plw.comp"), QStringLiteral("work")}));
        // cleanup() finds the temporary folder empty.
    }

    // Our cabinets, of every size around the 32 KB block, listed and extracted byte for byte by two
    // independent readers and read back by the library.
    void packedBlocksReadBackEverywhere_data() {
        QTest::addColumn<qint64>("size");
        QTest::newRow("one byte") << qint64(1);
        // One block exactly, one byte more (2 blocks), and 40 blocks and 123 bytes (41 blocks).
        QTest::newRow("one block") << qint64(32768);
        QTest::newRow("one block and a byte") << qint64(32769);
        QTest::newRow("many blocks") << qint64(40 * 32768 + 123);
    }
    void packedBlocksReadBackEverywhere() {
        QFETCH(qint64, size);
        QTemporaryDir dir;
        QByteArray plain(size, Qt::Uninitialized);
        // Half noise, half runs: both stored and compressed deflate blocks occur.
        for (qint64 i = 0; i < size; ++i) {
            // Alternating 4 KB stretches of random bytes and of runs that change every 700 bytes.
            plain[i] = (i / 4096) % 2 ? char(QRandomGenerator::global()->generate()) : char(i / 700);
        }
        const QString source = dir.filePath(QStringLiteral("source.bin"));
        writeFile(source, plain);
        const QString cabPath = dir.filePath(QStringLiteral("ours.cab"));
        {
            QSaveFile out(cabPath);
            QVERIFY(out.open(QIODevice::WriteOnly));
            cabinet::pack(source, QStringLiteral("data.dat"), out);
            // commit puts the cabinet under its name only once it is complete.
            QVERIFY(out.commit());
        }
        const QByteArray cab = readAll(cabPath);
        // Byte 8 holds the cabinet's whole size and byte 40 its block count; for example, 32769
        // bytes give (32769 + 32767) / 32768 = 2.
        QCOMPARE(qint64(getU32(cab.constData() + 8)), qint64(cab.size()));
        QCOMPARE(getU16(cab.constData() + 40), std::uint16_t((size + 32767) / 32768));

        const QString listing = run(QStringLiteral("gcab"), {QStringLiteral("-l"), cabPath});
        QVERIFY2(listing.contains(QStringLiteral("data.dat")), qPrintable(listing));
        const QString byGcab = dir.filePath(QStringLiteral("gcab"));
        QDir(dir.path()).mkdir(QStringLiteral("gcab"));
        // gcab extracts into its working folder, which must exist first.
        const QString extracted = run(QStringLiteral("gcab"), {QStringLiteral("-x"), cabPath}, byGcab);
        QVERIFY2(!extracted.startsWith(QStringLiteral("FAILED")), qPrintable(extracted));
        QCOMPARE(readAll(byGcab + QStringLiteral("/data.dat")), plain);
        const QString byCabextract = dir.filePath(QStringLiteral("cabextract"));
        // cabextract -t checks every block and reports OK when they are whole.
        const QString test = run(QStringLiteral("cabextract"), {QStringLiteral("-t"), cabPath});
        QVERIFY2(!test.startsWith(QStringLiteral("FAILED")) && test.contains(QStringLiteral("OK")),
                 qPrintable(test));
        QVERIFY(!run(QStringLiteral("cabextract"),
                     {QStringLiteral("-q"), QStringLiteral("-d"), byCabextract, cabPath})
                     .startsWith(QStringLiteral("FAILED")));
        QCOMPARE(readAll(byCabextract + QStringLiteral("/data.dat")), plain);

        // The library reads the entry into memory with the expected size, and must return the same
        // bytes.
        const auto unpacked = cabinet::unpackToMemory(cabPath, QStringLiteral("data.dat"), size);
        QVERIFY(unpacked);
        QCOMPARE(unpacked->bytes(), plain);
    }

    // A block whose checksum field is 0 has no checksum.
    void blocksWithoutChecksumLoad_data() {
        QTest::addColumn<bool>("zero");
        QTest::newRow("checksums") << false;
        QTest::newRow("no checksums") << true;
    }
    void blocksWithoutChecksumLoad() {
        QFETCH(bool, zero);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sums.plw.comp"));
        const QByteArray plain = plainBytes(sampleDocument());
        cabfixture::Cabinet cab;
        // The plain cover data is cut into blocks of at most 32768 bytes, one entry over all of
        // them.
        for (qsizetype at = 0; at < plain.size(); at += 32768) {
            cab.blocks << plain.mid(at, 32768);
        }
        cab.entries << cabfixture::Entry{"data.dat", std::uint32_t(plain.size())};
        cab.zeroChecksums = zero;
        writeFile(path, cab.bytes());
        CoverDocument back;
        loadCoverFile(back, path);
        QCOMPARE(back.titleText, QStringLiteral("Packed"));
        QCOMPARE(back.saveType, SaveType::Compressed);
    }

    void cabinetSetsAreRefused_data() {
        QTest::addColumn<int>("flags");
        // Header flag 1 marks a cabinet continuing a previous one, and flag 2 one continuing in
        // the next.
        QTest::newRow("continues a previous cabinet") << 1;
        QTest::newRow("continues in a next cabinet") << 2;
    }
    void cabinetSetsAreRefused() {
        QFETCH(int, flags);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("part.plw.comp"));
        cabfixture::Cabinet cab;
        cab.blocks = cabfixture::zeroBlocks(1000);
        cab.entries << cabfixture::Entry{"data.dat", 1000};
        cab.flags = std::uint16_t(flags);
        writeFile(path, cab.bytes());
        CoverDocument d;
        const QString message = errorOf([&] { loadCoverFile(d, path); });
        QVERIFY2(message.contains(QStringLiteral("cabinet sets spanning several files are not supported")),
                 qPrintable(message));
    }

    // Nothing waits on a pipe or reads a device: such names are refused before they are opened.
    void onlyRegularFilesAreOpened_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("named pipe") << QStringLiteral("fifo");
        QTest::newRow("socket") << QStringLiteral("socket");
        QTest::newRow("folder") << QStringLiteral("folder");
        QTest::newRow("device") << QStringLiteral("device");
    }
    void onlyRegularFilesAreOpened() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("odd.pwx"));
        int sock = -1;
        if (kind == QStringLiteral("fifo")) {
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == QStringLiteral("socket")) {
            // A Unix socket bound to the path creates a socket file under that name; its path must
            // fit in sun_path.
            sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            const QByteArray p = QFile::encodeName(path);
            QVERIFY(p.size() < qsizetype(sizeof addr.sun_path));
            std::memcpy(addr.sun_path, p.constData(), size_t(p.size()));
            QCOMPARE(::bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        } else if (kind == QStringLiteral("folder")) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("odd.pwx")));
        } else {
            // /dev/zero is a character device whose reads never run out.
            path = QStringLiteral("/dev/zero");
        }
        CoverDocument d;
        const QString message = errorOf([&] { loadCoverFile(d, path); });
        if (sock >= 0) {
            ::close(sock);
        }
        // The exact message, for every kind: the check happens before any open, so a pipe never
        // blocks the load.
        QCOMPARE(message, QStringLiteral("\"%1\" is not a regular file.").arg(path));
    }

    // A name whose bytes were not valid text reaches the program with U+FFFD in their place (so Qt's
    // file dialogs give it); it is refused, never used for a file of another name.
    void namesThatAreNotTextAreRefused() {
        QTemporaryDir dir;
        const QByteArray folder = QFile::encodeName(dir.path());
        // The name holds byte 0xFE, which is not valid text; a raw open creates it.
        const int fd = ::open((folder + "/o\xfe.pwx").constData(), O_CREAT | O_WRONLY, 0644);
        QVERIFY(fd >= 0);
        ::close(fd);
        // Qt decodes the bad byte as U+FFFD, as a file dialog would pass it on.
        const QString decoded = QFile::decodeName(folder + "/o\xfe.pwx");
        QVERIFY(decoded.contains(QChar(QChar::ReplacementCharacter)));
        CoverDocument d;
        const QString load = errorOf([&] { loadCoverFile(d, decoded); });
        const QString save = errorOf([&] { saveCoverFile(d, decoded); });
        // Both loading and saving must refuse the decoded name.
        for (const QString& message : {load, save}) {
            QVERIFY2(message.contains(QLatin1String("is not valid text in the system's encoding")),
                     qPrintable(message));
        }
        // Nothing else was written (counted by the bytes of the names, which Qt cannot list here).
        int names = 0;
        if (DIR* listing = ::opendir(folder.constData())) {
            while (const dirent* e = ::readdir(listing)) {
                // Counts every entry except the dot entries; only the file made above may be
                // there.
                names += std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0;
            }
            ::closedir(listing);
        }
        ::unlink((folder + "/o\xfe.pwx").constData());
        QCOMPARE(names, 1);
        // An existing file whose name really holds U+FFFD is its own.
        const QString real = dir.filePath(QStringLiteral("r\uFFFD.pwx"));
        QFile(real).open(QIODevice::WriteOnly);
        saveCoverFile(d, real);
        loadCoverFile(d, real);
    }

    void emptyNameIsAClearError() {
        CoverDocument d;
        QCOMPARE(errorOf([&] { loadCoverFile(d, QString()); }), QStringLiteral("No file name was given."));
        QCOMPARE(errorOf([&] { saveCoverFile(d, QString()); }), QStringLiteral("No file name was given."));
    }

    // While a save runs, nothing but the old file has a name in the folder: a save killed at any
    // moment leaves no working file behind. The old file's permissions stay.
    void saveWritesWithoutANameUntilDone() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.plw.comp"));
        // The old file is 0640 and holds "old"; both must survive until the save is done.
        writeFile(path, "old");
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadGroup));
        CoverDocument doc = sampleDocument();
        // 700×700 random bytes do not compress, so the save is long enough to report progress
        // several times.
        QImage noise(700, 700, QImage::Format_RGB888);
        for (int y = 0; y < noise.height(); ++y) {
            uchar* line = noise.scanLine(y);
            for (int x = 0; x < noise.width() * 3; ++x) {
                line[x] = uchar(QRandomGenerator::global()->generate());
            }
        }
        doc.picture(Side::Front).image = noise;
        doc.picture(Side::Front).pictureSource = QStringLiteral("x");
        int calls = 0;
        // At each progress call, the folder must still show only the old name, and that file must
        // still hold the old bytes.
        saveCoverFile(doc, path, [&](qint64) {
            ++calls;
            QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList{QStringLiteral("big.plw.comp")});
            QCOMPARE(readAll(path), QByteArray("old"));
        });
        QVERIFY(calls > 0);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("big.plw.comp")});
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        // The new file keeps the old file's 0640 permissions.
        QCOMPARE(st.st_mode & 0777, 0640u);
        CoverDocument back;
        loadCoverFile(back, path);
        // The picture must read back unchanged after the save replaced the file.
        QCOMPARE(back.picture(Side::Front).image.convertToFormat(QImage::Format_RGB888), noise);
    }

    // The library's GLib warnings (here about bytes left after a block's compressed stream) are part
    // of the error, never lines on standard error.
    void libraryWarningsStayOffStandardError() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("junk.plw.comp"));
        cabfixture::Cabinet cab;
        cab.blocks = cabfixture::zeroBlocks(1000);
        cab.entries << cabfixture::Entry{"data.dat", 1000};
        // Bytes after the blocks' compressed stream make the library warn.
        cab.trailingJunk = "junk";
        writeFile(path, cab.bytes());
        const QString log = dir.filePath(QStringLiteral("stderr"));
        // Standard error is sent to a file for the load and then restored, so any line the library
        // printed would show in the log.
        const int saved = ::dup(2);
        const int file = ::open(QFile::encodeName(log).constData(), O_CREAT | O_WRONLY | O_TRUNC, 0600);
        ::dup2(file, 2);
        ::close(file);
        CoverDocument d;
        const QString message = errorOf([&] { loadCoverFile(d, path); });
        ::dup2(saved, 2);
        ::close(saved);
        // The log must be empty; the warning's text must instead appear in the error message.
        QCOMPARE(readAll(log), QByteArray());
        QVERIFY2(message.startsWith(QStringLiteral("The compressed data in \"%1\" is damaged: ").arg(path)) &&
                     message.contains(QStringLiteral("runtime check failed")),
                 qPrintable(message));
    }

    void failedSaveKeepsTheOldFile_data() {
        QTest::addColumn<int>("saveType");
        QTest::newRow("plain") << int(SaveType::Plain);
        QTest::newRow("compressed") << int(SaveType::Compressed);
    }
    void failedSaveKeepsTheOldFile() {
        QFETCH(int, saveType);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("keep.pwx"));
        const QByteArray old = QByteArray("old content that must survive");
        writeFile(path, old);
        CoverDocument d = sampleDocument();
        d.saveType = SaveType(saveType);
        QString message;
        {
            // The 4096-byte limit is lifted when the block ends, before any check, so a failing
            // check cannot leave the process limited.
            FileSizeLimit limit(4096);
            message = errorOf([&] { saveCoverFile(d, path); });
        }
        // The file and the system's reason, as for a full disk.
        QCOMPARE(message, QStringLiteral("Cannot save file \"%1\". %2")
                              .arg(path, QString::fromLocal8Bit(std::strerror(EFBIG))));
        QCOMPARE(readAll(path), old);
        // The old file keeps its bytes, and no working file is left beside it.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("keep.pwx")});
    }

    void saveIntoAVanishedFolderFails_data() {
        QTest::addColumn<QString>("relative");
        // A folder that does not exist, and a path that runs through a regular file.
        QTest::newRow("folder gone") << QStringLiteral("gone/x.pwx");
        QTest::newRow("through a file") << QStringLiteral("file/x.pwx");
    }
    void saveIntoAVanishedFolderFails() {
        QFETCH(QString, relative);
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("file")), "x");
        // Both save types must fail with a FileError.
        for (SaveType type : {SaveType::Plain, SaveType::Compressed}) {
            CoverDocument d;
            d.saveType = type;
            QVERIFY_THROWS_EXCEPTION(FileError, saveCoverFile(d, dir.filePath(relative)));
        }
        // Neither kind of save may create anything in the folder.
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("file")});
    }
};

QTEST_GUILESS_MAIN(TestCompressedFile)
#include "test_compressed_file.moc"
