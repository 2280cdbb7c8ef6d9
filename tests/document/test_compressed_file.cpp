#include "cover_fixture.h"
#include "document/cover_file.h"
#include "document/cover_format.h"
#include "base/error.h"
#include "platform/cabinet.h"

#include <csignal>
#include <QBuffer>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/resource.h>

using namespace pw;

namespace {

QByteArray plainBytes(const CoverDocument& doc) {
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    writeCoverData(doc, buf);
    return buf.data();
}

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

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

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
    QDirIterator it(dir, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        all << it.next();
    }
    return all;
}

// Makes every write past `bytes` fail with EFBIG, as a full disk would, also for root.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim = m_old;
        lim.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int);
};

} // namespace

class TestCompressedFile : public QObject {
    Q_OBJECT
    QTemporaryDir m_tmp; // stands in for the system's temporary folder, so leftovers show
    QByteArray m_oldTmp;

private Q_SLOTS:
    void initTestCase() {
        m_oldTmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(m_tmp.path()));
    }
    void cleanupTestCase() { qputenv("TMPDIR", m_oldTmp); }
    void cleanup() { QCOMPARE(contents(m_tmp.path()), QStringList()); }

    void independentReaderTakesOurCabinet() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cover.plw.comp"));
        const CoverDocument doc = sampleDocument();
        saveCoverFile(doc, path);

        const QByteArray cab = readAll(path);
        QCOMPARE(cab.left(4), QByteArray("MSCF"));
        QCOMPARE(fixture::u16(1), cab.mid(26, 2)); // one folder
        QCOMPARE(fixture::u16(1), cab.mid(28, 2)); // one file
        QCOMPARE(fixture::u16(0), cab.mid(30, 2)); // no reserved areas
        QCOMPARE(fixture::u16(0), cab.mid(32, 2)); // set ID 0
        QCOMPARE(fixture::u16(1), cab.mid(42, 2)); // MSZIP
        QCOMPARE(int(cab[58]) & 0x40, 0);          // not run after extraction

        const QString listing = run(QStringLiteral("cabextract"), {QStringLiteral("-l"), path});
        QVERIFY2(listing.contains(QStringLiteral("| data.dat")), qPrintable(listing));
        QVERIFY(!listing.startsWith(QStringLiteral("FAILED")));
        const QString out = dir.filePath(QStringLiteral("out"));
        QVERIFY(!run(QStringLiteral("cabextract"), {QStringLiteral("-q"), QStringLiteral("-d"), out, path})
                     .startsWith(QStringLiteral("FAILED")));
        QCOMPARE(QDir(out).entryList(QDir::Files), QStringList{QStringLiteral("data.dat")});
        QCOMPARE(readAll(out + QStringLiteral("/data.dat")), plainBytes(doc));
    }

    void compressedFileLoadsWhateverItsName() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("looks-plain.pwx"));
        saveCoverFile(sampleDocument(), path);
        CoverDocument back;
        loadCoverFile(back, path);
        QCOMPARE(back.saveType, SaveType::Compressed);
        QCOMPARE(back.titleText, QStringLiteral("Packed"));
        QCOMPARE(back.tracks.size(), 1);
        QCOMPARE(back.picture(Side::Back).image.pixel(3, 3), qRgb(10, 200, 30));
        QCOMPARE(back.dataVersion, QStringLiteral("0.8"));
    }

    void cabinetFromTheGcabToolLoads() {
        QTemporaryDir dir;
        CoverDocument doc = sampleDocument();
        writeFile(dir.filePath(QStringLiteral("data.dat")), plainBytes(doc));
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
        name.replace(QStringLiteral("ABSOLUTE"), watched);
        QVERIFY(!cabinet::isSafeStoredName(name));

        const QString source = dir.filePath(QStringLiteral("a/b/source.bin"));
        writeFile(source, fixture::coverFile("0.8"));
        const QString cabPath = dir.filePath(QStringLiteral("a/b/evil.pwx"));
        QSaveFile out(cabPath);
        QVERIFY(out.open(QIODevice::WriteOnly));
        cabinet::pack(source, name, out);
        QVERIFY(out.commit());
        QFile::remove(source);

        CoverDocument d;
        QVERIFY_THROWS_EXCEPTION(Error, loadCoverFile(d, cabPath));
        QStringList left = contents(watched);
        left.sort();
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
        QTest::newRow("dots in a name") << QStringLiteral("..data..dat");
    }
    void safeNamesPass() {
        QFETCH(QString, name);
        QVERIFY(cabinet::isSafeStoredName(name));
    }

    void corruptCabinetFailsWithTheLayersText() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bad.plw.comp"));
        writeFile(path, QByteArray("MSCF") + QByteArray(60, '\x7f'));
        CoverDocument d;
        try {
            loadCoverFile(d, path);
            QFAIL("no error");
        } catch (const CabinetError& e) {
            QVERIFY(!e.message().isEmpty());
        }
        QCOMPARE(d.saveType, SaveType::Plain);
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
        {
            FileSizeLimit limit(4096);
            QVERIFY_THROWS_EXCEPTION(FileError, saveCoverFile(d, path));
        }
        QCOMPARE(readAll(path), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("keep.pwx")});
    }

    void saveIntoAVanishedFolderFails_data() {
        QTest::addColumn<QString>("relative");
        QTest::newRow("folder gone") << QStringLiteral("gone/x.pwx");
        QTest::newRow("through a file") << QStringLiteral("file/x.pwx");
    }
    void saveIntoAVanishedFolderFails() {
        QFETCH(QString, relative);
        QTemporaryDir dir;
        writeFile(dir.filePath(QStringLiteral("file")), "x");
        for (SaveType type : {SaveType::Plain, SaveType::Compressed}) {
            CoverDocument d;
            d.saveType = type;
            QVERIFY_THROWS_EXCEPTION(FileError, saveCoverFile(d, dir.filePath(relative)));
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("file")});
    }
};

QTEST_GUILESS_MAIN(TestCompressedFile)
#include "test_compressed_file.moc"
