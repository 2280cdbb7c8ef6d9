// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "disc_image_fixture.h"
#include "tracks/audio_cd.h"
#include "tracks/cd_info.h"

#include <discid/discid.h>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

using namespace pw;
using pw::test::writeCueImage;

namespace {

// A disc whose every answer is given, for failures no image can produce.
class ScriptedDisc : public CdDevice {
public:
    // Disc addresses in frames of tracks 1 to n, in order.
    QList<int> starts;
    int lead = 0;
    // Tracks are numbered from 1, so the default of 0 makes no track fail.
    int failingStart = 0; // a track whose start cannot be read
    bool countFails = false;

    int trackCount() override {
        if (countFails) {
            throw CdError(QStringLiteral("no count"));
        }
        return int(starts.size());
    }
    int trackStart(int track) override {
        if (track == failingStart) {
            throw CdError(QStringLiteral("no start"));
        }
        // Track numbers are 1-based, so track 1 reads starts[0].
        return starts.at(track - 1);
    }
    int leadOut() override { return lead; }
};

CdDeviceOpener openerFor(const ScriptedDisc& disc) {
    // The lambda copies the disc, and each open gets its own copy, so changes made to the original
    // after this call do not reach it.
    return [disc](const QString&) { return std::make_unique<ScriptedDisc>(disc); };
}

// discid_put takes the lead-out at index 0, then the track offsets, for tracks 1 to count. The id
// is uppercased to compare with DiscIdText(); a failed put ends the whole test run through qFatal.
QString freedbIdByLibdiscid(const QList<int>& starts, int leadOut) {
    QList<int> offsets{leadOut};
    offsets += starts;
    DiscId* d = discid_new();
    if (!discid_put(d, 1, int(starts.size()), offsets.data())) {
        qFatal("discid_put: %s", discid_get_error_msg(d));
    }
    const QString id = QString::fromLatin1(discid_get_freedb_id(d)).toUpper();
    discid_free(d);
    return id;
}

} // namespace

class TestCdInfo : public QObject {
    Q_OBJECT
    QTemporaryDir tmp;
    QDir dir() const { return QDir(tmp.path()); }

private Q_SLOTS:
    void msfConversions() {
        // 75 frames make a second, so frame 150 is 0:02:00.
        QCOMPARE(FramesToMsf(150), (TMsf{0, 2, 0}));
        // 1 × 4500 + 2 × 75 + 3 = 4653.
        QCOMPARE(MsfToFrames(TMsf{1, 2, 3}), 4653);
        // The lowest byte holds the minutes, the next the seconds, the third the frames.
        QCOMPARE(UnpackMsf(0x00030201), (TMsf{1, 2, 3}));
        // Minutes are not capped at 99: 4294967295 = 954437 × 4500 + 795, and 795 = 10 × 75 + 45.
        QCOMPARE(FramesToMsf(4294967295u), (TMsf{954437, 10, 45}));
        // Round trips across the frame and second boundaries (74/75, 4499/4500) up to 359999,
        // which is 79:59:74.
        for (std::uint32_t f : {0u, 74u, 75u, 4499u, 4500u, 359999u}) {
            QCOMPARE(MsfToFrames(FramesToMsf(f)), std::int64_t(f));
        }
    }

    void fourTrackDisc() {
        // The sheet writes these addresses less 150, since the data file starts after the
        // two-second pregap.
        const QString cue = writeCueImage(dir(), QStringLiteral("four"), {150, 23262, 52860, 72230}, 93350);
        TCDInfo cd;
        cd.Open(cue);
        QCOMPARE(cd.TrackCount(), 4);
        QCOMPARE(cd.TrackPosition(1), (TMsf{0, 2, 0}));
        QCOMPARE(MsfToFrames(cd.TrackPosition(2)), 23262);
        QCOMPARE(MsfToFrames(cd.TrackPosition(3)), 52860);
        QCOMPARE(MsfToFrames(cd.TrackPosition(4)), 72230);
        // 23262 − 150 = 23112 frames = 5 × 4500 + 8 × 75 + 12.
        QCOMPARE(cd.TrackLength(1), (TMsf{5, 8, 12}));
        QCOMPARE(MsfToFrames(cd.TrackLength(4)), 93350 - 72230);
        // Seconds from track 1 to the lead-out, truncated: (93350 − 150) / 75 = 1242.67 gives
        // 1242.
        QCOMPARE(cd.PlayingSeconds(), 1242);
        // Low byte 04 is the track count, 0x04DA = 1242 the playing seconds, and 0x23 = 35 the sum
        // of the digits of the start seconds 2, 310, 704 and 963 (2 + 4 + 11 + 18).
        QCOMPARE(cd.DiscId(), 0x2304DA04u);
        QCOMPARE(cd.DiscIdText(), QStringLiteral("2304DA04"));
    }

    void twelveTrackImageReadsAsNumberedTracks() {
        // Lengths in frames; 4:05:74 shows "04:05", frames dropped, not rounded.
        const QList<int> lengths{18449, 20000, 15075, 30000, 13574, 22222,
                                 9000,  27000, 18000, 4500,  75,    33333};
        // Each start is the previous start plus that track's length; the lead-out adds the last
        // length.
        QList<int> starts{150};
        for (int i = 0; i + 1 < lengths.size(); ++i) {
            starts.append(starts.last() + lengths[i]);
        }
        const QString cue =
            writeCueImage(dir(), QStringLiteral("twelve"), starts, starts.last() + lengths.last());
        const QList<TrackEntry> tracks = readAudioCdTracks(cue);
        QCOMPARE(tracks.size(), 12);
        // 18449 frames are 245.99 seconds and show as 04:05; 75 frames show as 00:01.
        const QStringList expected{"04:05", "04:26", "03:21", "06:40", "03:00", "04:56",
                                   "02:00", "06:00", "04:00", "01:00", "00:01", "07:24"};
        for (int i = 0; i < 12; ++i) {
            QCOMPARE(tracks[i].title, QStringLiteral("Track %1").arg(i + 1, 2, 10, QLatin1Char('0')));
            QCOMPARE(tracks[i].length, expected[i]);
            QVERIFY(tracks[i].print);
        }
    }

    // The disc id against libdiscid's freedb id, on discs of 1 to 99 tracks written as images.
    void discIdAgreesWithLibdiscid() {
        // A fixed seed makes every run build the same discs. The first three discs take the
        // extreme counts 1, 99 and 2, and every fourth disc starts at 182, so the sheet gets an
        // INDEX 00 pregap.
        QRandomGenerator random(20261216);
        for (int disc = 0; disc < 36; ++disc) {
            const int count = disc < 3 ? QList<int>{1, 99, 2}[disc] : random.bounded(1, 100);
            QList<int> starts{disc % 4 == 3 ? 182 : 150};
            for (int k = 1; k < count; ++k) {
                // The upper bound of a step shrinks as the count grows, keeping each disc under
                // 100 minutes: with 99 tracks a step stays below 4000 frames, so 98 steps plus a
                // lead-out gap under 30000 end below about 422000 frames.
                starts.append(starts.last() + random.bounded(75, 40000 / (1 + count / 10)));
            }
            const int leadOut = starts.last() + random.bounded(75, 30000);
            const QString name = QStringLiteral("gen%1").arg(disc);
            TCDInfo cd;
            cd.Open(writeCueImage(dir(), name, starts, leadOut));
            QCOMPARE(cd.TrackCount(), count);
            QCOMPARE(cd.DiscIdText(), freedbIdByLibdiscid(starts, leadOut));
            // Each data file is removed once checked, so the 36 images do not pile up in the
            // shared folder.
            QFile::remove(dir().filePath(name + QStringLiteral(".bin")));
        }
    }

    // The sheet's FILE line decides the data file, not the sheet's own name.
    void fileLineNamesTheDataFile_data() {
        QTest::addColumn<QString>("fileLine");
        QTest::newRow("as written") << "Data File.bin";
        QTest::newRow("Windows path, other case") << "C:\\Rips\\DATA FILE.BIN";
    }
    void fileLineNamesTheDataFile() {
        QFETCH(QString, fileLine);
        QTemporaryDir here;
        const QDir sub(here.path());
        // The real data file covers 60000 frames, 800 seconds.
        const QString cue =
            writeCueImage(sub, QStringLiteral("album"), {150, 30150}, 60150, QStringLiteral("Data File.bin"));
        QFile sheet(cue);
        QVERIFY(sheet.open(QIODevice::ReadOnly));
        // Only the name on the FILE line changes; the sheet itself keeps the name "album".
        const QString text =
            QString::fromLatin1(sheet.readAll()).replace(QStringLiteral("Data File.bin"), fileLine);
        sheet.close();
        pw::test::writeText(cue, text);
        // The library on its own would read this one.
        pw::test::writeSparseFile(sub.filePath(QStringLiteral("album.bin")), 100 * pw::test::SectorBytes);
        TCDInfo cd;
        cd.Open(cue);
        // 800 = (60150 − 150) / 75, reachable only through "Data File.bin", so the test expects
        // the Windows path to be resolved by its base name, with case ignored.
        QCOMPARE(cd.PlayingSeconds(), 800);
    }

    void tocImageReadsFilesBesideIt() {
        QDir sub(dir().filePath(QStringLiteral("toc")));
        QVERIFY(sub.mkpath(QStringLiteral(".")));
        // 45000 sectors match the two tracks exactly: 4 minutes (18000 frames) plus 6 minutes
        // (27000 frames).
        pw::test::writeSparseFile(sub.filePath(QStringLiteral("audio.bin")), 45000 * pw::test::SectorBytes);
        const QString toc = sub.filePath(QStringLiteral("disc.toc"));
        pw::test::writeText(toc,
                            QStringLiteral("CD_DA\n// two tracks\nTRACK AUDIO\nFILE \"audio.bin\" 0 "
                                           "04:00:00\nTRACK AUDIO\nFILE \"audio.bin\" 04:00:00 06:00:00\n"));
        TCDInfo cd;
        cd.Open(toc);
        QCOMPARE(cd.TrackCount(), 2);
        // Track 2 starts 4 minutes into the file, after the 150-frame offset: 150 + 18000.
        QCOMPARE(MsfToFrames(cd.TrackPosition(2)), 150 + 240 * 75);
        QCOMPARE(cd.PlayingSeconds(), 600);
    }

    void brokenSourcesFail_data() {
        QTest::addColumn<QString>("cueText");
        // Negative sizes: -1 writes no file, -2 makes x.bin a FIFO.
        QTest::addColumn<qint64>("binSize"); // -1: no BIN file
        QTest::addColumn<QString>("message");
        const QString two = QStringLiteral("FILE \"x.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n"
                                           "  TRACK 02 AUDIO\n    INDEX 01 02:00:00\n");
        QTest::newRow("missing BIN") << two << qint64(-1) << "x.bin\" of the disc image";
        // 100 sectors end long before track 2 starts at 02:00, which is frame 9000.
        QTest::newRow("short BIN") << two << 100 * pw::test::SectorBytes << "is shorter than the tracks";
        QTest::newRow("bad address") << QStringLiteral(
                                            "FILE \"x.bin\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 "
                                            "00:99:00\n")
                                     << 9000 * pw::test::SectorBytes << "Invalid MSF string 00:99:00";
        QTest::newRow("no data file")
            << QStringLiteral("hello\n") << 9000 * pw::test::SectorBytes << "names no data file";
        QTest::newRow("unknown keyword") << QStringLiteral("FILE \"x.bin\" BINARY\nBOGUS\n")
                                         << 9000 * pw::test::SectorBytes << "unrecognized keyword: BOGUS";
        // Hostile sheets: a device or a pipe as data file, a sheet too large to be one.
        QTest::newRow("FILE naming a device")
            << QStringLiteral("FILE \"/dev/zero\" BINARY\n  TRACK 01 AUDIO\n    INDEX 01 00:00:00\n") << qint64(-1)
            << "is not a regular file";
        QTest::newRow("FILE naming a FIFO") << two << qint64(-2) << "is not a regular file";
        QTest::newRow("a line of over a megabyte")
            << QStringLiteral("FILE \"x.bin\" BINARY\nREM ") + QString(1100000, QLatin1Char('x')) + QStringLiteral("\n")
            << 9000 * pw::test::SectorBytes << "too large for a disc image's sheet";
        QTest::newRow("two data files")
            << two + QStringLiteral("FILE \"y.bin\" BINARY\n  TRACK 03 AUDIO\n    INDEX 01 00:00:00\n")
            << 9000 * pw::test::SectorBytes << "names 2 data files";
    }
    void brokenSourcesFail() {
        QFETCH(QString, cueText);
        QFETCH(qint64, binSize);
        QFETCH(QString, message);
        QTemporaryDir here;
        const QString cue = QDir(here.path()).filePath(QStringLiteral("broken.cue"));
        pw::test::writeText(cue, cueText);
        if (binSize >= 0) {
            pw::test::writeSparseFile(QDir(here.path()).filePath(QStringLiteral("x.bin")), binSize);
        } else if (binSize == -2) {
            // A FIFO would block a plain open; the error "is not a regular file" is expected
            // instead of a hang.
            QCOMPARE(::mkfifo(QFile::encodeName(QDir(here.path()).filePath(QStringLiteral("x.bin"))).constData(), 0600), 0);
        }
        TCDInfo cd;
        try {
            cd.Open(cue);
            QFAIL("opened");
        } catch (const CdError& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
            // An error that names a path starting with the temp folder plus "/qt" must name this
            // case's own folder.
            QVERIFY2(!e.message().contains(QDir::tempPath() + QStringLiteral("/qt")) ||
                         e.message().contains(here.path()),
                     qPrintable(e.message()));
        }
    }

    // Sheets no disc could have made: more tracks than a disc holds, tracks out of order or on one
    // address, indexes running backwards. The reader gives tracks of a sound length ("mm:ss") or an
    // error that names what is wrong, never a crash or a hang.
    void impossibleSheetsGiveTracksOrAnError_data() {
        QTest::addColumn<QString>("cueText");
        QTest::addColumn<int>("tracks");     // read, when no error is expected
        QTest::addColumn<QString>("message"); // part of the error
        auto track = [](int n, const QString& indexes) {
            return QStringLiteral("  TRACK %1 AUDIO\n").arg(n, 2, 10, QLatin1Char('0')) + indexes;
        };
        auto index = [](int n, int frames) {
            return QStringLiteral("    INDEX %1 %2\n").arg(n, 2, 10, QLatin1Char('0')).arg(pw::test::msfText(frames));
        };
        const QString head = QStringLiteral("FILE \"x.bin\" BINARY\n");
        QString hundred = head;
        for (int n = 1; n <= 100; ++n) {
            // 100 tracks, 750 frames (10 seconds) apart; the hundredth is one more than the 99 the
            // reader allows.
            hundred += track(n, index(1, (n - 1) * 750));
        }
        QTest::newRow("100 tracks") << hundred << 0 << "Track number out of range 1 to 99, got 100";
        QTest::newRow("second track before the first")
            << head + track(1, index(1, 9000)) + track(2, index(1, 4500)) + track(3, index(1, 13500)) << 0
            << "Track 2 of the disc image \"%1\" does not start after track 1.";
        QTest::newRow("two tracks on one address")
            << head + track(1, index(1, 0)) + track(2, index(1, 4500)) + track(3, index(1, 4500)) << 0
            << "Track 3 of the disc image \"%1\" does not start after track 2.";
        // An INDEX 00 after INDEX 01 is taken, and all three tracks are read.
        QTest::newRow("index 00 after index 01")
            << head + track(1, index(1, 0)) + track(2, index(1, 4500) + index(0, 6000)) + track(3, index(1, 9000))
            << 3 << QString();
        // Pregaps and starts overlapping across tracks still give two tracks.
        QTest::newRow("index 01 of the next track inside the pregap of this one")
            << head + track(1, index(0, 3000) + index(1, 6000)) + track(2, index(0, 4500) + index(1, 7500)) << 2
            << QString();
        QTest::newRow("last track past the data file")
            << head + track(1, index(1, 0)) + track(2, index(1, 99000)) << 0 << "is shorter than the tracks";
    }
    void impossibleSheetsGiveTracksOrAnError() {
        QFETCH(QString, cueText);
        QFETCH(int, tracks);
        QFETCH(QString, message);
        QTemporaryDir here;
        const QString cue = QDir(here.path()).filePath(QStringLiteral("odd.cue"));
        pw::test::writeText(cue, cueText);
        pw::test::writeSparseFile(QDir(here.path()).filePath(QStringLiteral("x.bin")), 80000 * pw::test::SectorBytes);
        try {
            const QList<TrackEntry> read = readAudioCdTracks(cue);
            QVERIFY2(message.isEmpty(), "read without an error");
            QCOMPARE(read.size(), tracks);
            // At least two digits of minutes, and seconds from 00 to 59.
            static const QRegularExpression length(QStringLiteral("^\\d\\d+:[0-5]\\d$"));
            for (const TrackEntry& t : read) {
                QVERIFY2(length.match(t.length).hasMatch(), qPrintable(t.title + QLatin1Char(' ') + t.length));
            }
        } catch (const CdError& e) {
            QVERIFY2(!message.isEmpty(), qPrintable(e.message()));
            QVERIFY2(e.message().contains(message.contains(QLatin1String("%1")) ? message.arg(cue) : message),
                     qPrintable(e.message()));
        }
    }

    void sourcesThatAreNoDisc_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing sheet") << dir().filePath(QStringLiteral("none.cue")) << "does not exist";
        QTest::newRow("missing drive") << QStringLiteral("/dev/no-such-drive") << "Can't get file status";
        // A device that is no CD drive answers the track count with 255.
        QTest::newRow("not a drive") << QStringLiteral("/dev/null") << "CDROMREADTOCHDR";
    }
    void sourcesThatAreNoDisc() {
        QFETCH(QString, source);
        QFETCH(QString, message);
        try {
            readAudioCdTracks(source);
            QFAIL("read");
        } catch (const CdError& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
    }

    void unreadableLengthShowsZero() {
        ScriptedDisc disc;
        // Each track is 4500 frames, one minute.
        disc.starts = {150, 4650, 9150};
        disc.lead = 13650;
        // A length is the next start (or the lead-out) less this start, so the unreadable start of
        // track 3 zeroes both track 2 and track 3, while track 1 still reads 01:00.
        disc.failingStart = 3;
        const QList<TrackEntry> tracks = readAudioCdTracks(QStringLiteral("x"), openerFor(disc));
        QCOMPARE(tracks.size(), 3);
        QCOMPARE(tracks[0].length, QStringLiteral("01:00"));
        QCOMPARE(tracks[1].length, QStringLiteral("00:00"));
        QCOMPARE(tracks[2].length, QStringLiteral("00:00"));
    }

    void unreadableCountFails() {
        ScriptedDisc disc;
        disc.countFails = true;
        // The count is needed before any track can be read, so its failure fails the whole read.
        QVERIFY_THROWS_EXCEPTION(CdError, readAudioCdTracks(QStringLiteral("x"), openerFor(disc)));
        TCDInfo closed;
        // A TCDInfo never opened throws instead of answering with a count.
        QVERIFY_THROWS_EXCEPTION(CdError, closed.TrackCount());
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestCdInfo)
#include "test_cd_info.moc"
