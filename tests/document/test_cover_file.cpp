// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "base/error.h"
#include "cover_fixture.h"
#include "document/cover_file.h"
#include "document/cover_format.h"
#include "document/mapped_file.h"

#include <cstdio>
#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

using namespace pw;
using namespace fixture;

namespace {

// The extension block after the end marker, built from its documented bytes; the checksum is zlib's.
QByteArray entry(const char* tag, const QByteArray& data) {
    return QByteArray(tag, 4) + i32(int(data.size())) + data;
}
QByteArray extensionBlock(const QByteArray& entries, std::int32_t version = 1) {
    const QByteArray body = i32(version) + entries;
    const auto crc =
        std::uint32_t(::crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size())));
    return QByteArray("PWEX", 4) + i32(int(body.size() + 4)) + body + i32(std::int32_t(crc));
}

QByteArray saved(const CoverDocument& doc) {
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    writeCoverData(doc, buf);
    return buf.data();
}

// A document whose every value differs from what the fixtures store.
CoverDocument before() {
    CoverDocument d;
    d.note = QStringList{QStringLiteral("kept note")};
    d.tracks = {TrackEntry{QStringLiteral("Kept"), QStringLiteral("09:09"), true}};
    d.titleFont = d.subtitleFont = d.backFont = QStringLiteral("Kept Font");
    d.titleBold = true;
    d.spineDirection = 4;
    d.trackListStyle = 1;
    d.inlayColor = 0xABCDEF;
    d.inlayBorder = false;
    d.frontBorder = false;
    d.picture(Side::Inlay).pictureSource = QStringLiteral("/kept.bmp");
    d.picture(Side::Inlay).image = QImage(3, 3, QImage::Format_RGB32);
    d.picture(Side::Front).pictureSource = QStringLiteral("/front.bmp");
    d.picture(Side::Front).image = QImage(5, 5, QImage::Format_RGB32);
    return d;
}

QImage picture(QImage::Format format, int w, int h) {
    QImage img(w, h, format);
    if (format == QImage::Format_Indexed8 || format == QImage::Format_Mono) {
        const int colors = format == QImage::Format_Mono ? 2 : (w > 8 ? 200 : 12);
        QList<QRgb> table;
        for (int i = 0; i < colors; ++i) {
            table << qRgb(i * 7 % 256, 255 - i, i * 3 % 256);
        }
        img.setColorTable(table);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                img.setPixel(x, y, uint((x * 3 + y * 5) % colors));
            }
        }
        return img;
    }
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            img.setPixel(x, y, qRgba(x * 40 % 256, y * 30 % 256, (x + y) * 20 % 256, 100 + x));
        }
    }
    return img;
}

} // namespace

class TestCoverFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A mapped file that another program shortens meanwhile reads as zeros past its new end and says
    // so, instead of the program ending on SIGBUS; an untouched one reads as it is.
    void fileShortenedWhileMapped_data() {
        QTest::addColumn<qint64>("cutTo"); // -1: left alone
        QTest::newRow("left alone") << qint64(-1);
        QTest::newRow("cut inside the first page") << qint64(100);
        QTest::newRow("emptied") << qint64(0);
    }
    void fileShortenedWhileMapped() {
        QFETCH(qint64, cutTo);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cut.pwx"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(3 * 65536 + 7, 'x'));
        f.close();
        MappedFile mapped(path, path);
        QVERIFY(mapped.isMapped());
        if (cutTo >= 0) {
            QCOMPARE(::truncate(QFile::encodeName(path).constData(), off_t(cutTo)), 0);
        }
        const QByteArray bytes = mapped.bytes();
        const qint64 xs = bytes.count('x');
        QCOMPARE(xs + bytes.count('\0'), bytes.size());
        QCOMPARE(xs, cutTo >= 0 ? cutTo : bytes.size());
        QCOMPARE(mapped.changedWhileRead(), cutTo >= 0);
    }

    void newDocumentSavesTo940Bytes() {
        CoverDocument d;
        d.resetForNew(QStringLiteral("noname"));
        const QByteArray f = saved(d);
        QCOMPARE(f.size(), 940);
        QCOMPARE(f.left(13), QByteArray("\x03PLW\x03"
                                        "0.8",
                                        8) +
                                 i32(100) + char(3));
        QCOMPARE(f.mid(13, 4), i32(540));
        QCOMPARE(f.mid(557, 4), i32(307));
        QCOMPARE(f.mid(868, 4), i32(8));
        QCOMPARE(f.mid(880, 4), i32(8));
        QCOMPARE(f.mid(892), i32(0) + i32(0) + (i32(200) + i32(0) + i32(300)).repeated(3) + i32(999));
    }

    void writerLaysOutRecordsByteForByte() {
        CoverDocument d;
        d.titleText = QStringLiteral("Stored title");
        d.subtitleText = QStringLiteral("Stored sub");
        d.titleAlignment = AlignLeft;
        d.subtitleAlignment = AlignRight;
        d.frontData = d.backData = true;
        d.titleColor = 0x0000FF;
        d.subtitleColor = 0x00FF00;
        d.titleSize = 35;
        d.subtitleSize = 100;
        d.frontColor = 0x112233;
        d.backColor = 0x445566;
        d.titleFont = QStringLiteral("Times");
        d.subtitleFont = QStringLiteral("Courier New");
        d.backFont = QStringLiteral("Verdana");
        d.titleBold = d.backBold = true;
        d.spineDirection = 3;
        d.trackListStyle = 2;
        d.frontTrackList = d.backTrackList = true;
        d.inlayColor = 0x010203;
        d.inlayPrint = d.frontBorder = d.backBorder = d.inlayBorder = true;
        d.note = QStringList{QStringLiteral("line one"), QStringLiteral("line two")};
        d.tracks = {TrackEntry{QStringLiteral("Intro"), QStringLiteral("01:02"), true}};

        QByteArray a = recordA();
        a.replace(0, 256, fixed("Stored title", 255));
        a.replace(256, 256, fixed("Stored sub", 255));
        a.replace(528, 4, i32(100));
        QByteArray b = recordB();
        b.replace(0, 101, fixed("Times", 100));
        const QByteArray expected = QByteArray("\x03PLW\x03"
                                               "0.8",
                                               8) +
                                    i32(100) + char(3) + block(a) + block(b) +
                                    block(i32(2) + char(1) + char(1) + QByteArray(2, '\0')) +
                                    block(recordD()) + block("line one\r\nline two\r\n") +
                                    block("Intro\r\n01:02\r\n") + (i32(200) + i32(0) + i32(300)).repeated(3) +
                                    i32(999);
        QCOMPARE(saved(d), expected);
    }

    void longTextsAreCut() {
        CoverDocument d;
        d.titleText = QString(300, QLatin1Char('t'));
        d.backFont = QString(150, QLatin1Char('f'));
        const QByteArray f = saved(d);
        QCOMPARE(f.mid(17, 256), fixed(QByteArray(255, 't'), 255));
        QCOMPARE(f.mid(561 + 202, 101), fixed(QByteArray(100, 'f'), 100));
        CoverDocument back;
        readCoverData(back, f);
        QCOMPARE(back.titleText, QString(255, QLatin1Char('t')));
        QCOMPARE(back.backFont, QString(100, QLatin1Char('f')));
    }

    void roundTripKeepsEveryStoredField_data() {
        QTest::addColumn<int>("format");
        QTest::newRow("24-bit") << int(QImage::Format_RGB888);
        QTest::newRow("32-bit decoded") << int(QImage::Format_RGB32);
        QTest::newRow("with alpha") << int(QImage::Format_ARGB32);
        QTest::newRow("indexed 8") << int(QImage::Format_Indexed8);
        QTest::newRow("mono") << int(QImage::Format_Mono);
    }
    void roundTripKeepsEveryStoredField() {
        QFETCH(int, format);
        CoverDocument d = before();
        d.titleText = QStringLiteral("Ünïcode title");
        d.subtitleAlignment = 7; // a byte no button shows is kept
        d.titleSize = 45;
        d.subtitleSize = 10;
        d.frontData = d.backTrackList = d.inlayPrint = d.inlayBorder = true;
        d.trackListStyle = 2;
        d.spineDirection = 2;
        d.backColor = 0x00FFFFFF;
        d.note = QStringList{QStringLiteral("a"), QString(), QStringLiteral("c")};
        d.tracks = {TrackEntry{QStringLiteral("One"), QStringLiteral(" 4:05"), false},
                    TrackEntry{QString(), QStringLiteral("  :  "), false}};
        const auto fmt = QImage::Format(format);
        d.picture(Side::Front).image = picture(fmt, 13, 7);
        d.picture(Side::Back).clear();
        d.picture(Side::Inlay).image = picture(fmt, 33, 2);

        CoverDocument back;
        readCoverData(back, saved(d));

        CoverDocument expected = d;
        expected.dataVersion = QStringLiteral("0.8");
        for (Side s : AllSides) {
            if (expected.picture(s).present()) {
                expected.picture(s).pictureSource = QStringLiteral("x");
            }
        }
        for (Side s : AllSides) {
            QCOMPARE(back.picture(s).pictureSource, expected.picture(s).pictureSource);
            const QImage& want = expected.picture(s).image;
            const QImage& got = back.picture(s).image;
            QCOMPARE(got.size(), want.size());
            for (int y = 0; y < want.height(); ++y) {
                for (int x = 0; x < want.width(); ++x) {
                    const QRgb w = want.pixel(x, y);
                    const QRgb g = got.pixel(x, y);
                    QCOMPARE(qRgb(qRed(g), qGreen(g), qBlue(g)), qRgb(qRed(w), qGreen(w), qBlue(w)));
                    if (want.hasAlphaChannel()) {
                        QCOMPARE(qAlpha(g), qAlpha(w));
                    }
                }
            }
            back.picture(s).image = expected.picture(s).image;
        }
        QCOMPARE(back.tracks, expected.tracks);
        QCOMPARE(back.note, expected.note);
        // What survives a save and a load byte for byte is the file itself.
        QCOMPARE(saved(back), saved(expected));
    }

    void readsEachVersionWithItsParts_data() {
        QTest::addColumn<QByteArray>("version");
        for (const char* v : {"0.2", "0.3", "0.4", "0.5", "0.7", "0.8"}) {
            QTest::newRow(v) << QByteArray(v);
        }
    }
    void readsEachVersionWithItsParts() {
        QFETCH(QByteArray, version);
        Parts parts;
        parts.back = bmp24();
        parts.inlay = bmp24();
        CoverDocument d = before();
        readCoverData(d, coverFile(version, parts));
        const CoverDocument old = before();

        QCOMPARE(d.dataVersion, QString::fromLatin1(version));
        // Front block of length 0 empties the front; back holds the bitmap read back with source "x".
        QVERIFY(!d.picture(Side::Front).present());
        QCOMPARE(d.picture(Side::Back).pictureSource, QStringLiteral("x"));
        QCOMPARE(d.picture(Side::Back).image.pixel(0, 1), qRgb(255, 0, 0));
        QCOMPARE(d.picture(Side::Back).image.pixel(0, 0), qRgb(0, 0, 255));

        if (version == "0.2") {
            QCOMPARE(d.titleText, QStringLiteral("Old title"));
            QCOMPARE(d.subtitleText, QStringLiteral("Old sub"));
            QCOMPARE(d.titleSize, 10); // 5 clamped
            QCOMPARE(d.subtitleSize, 15);
            QCOMPARE(d.titleAlignment, AlignCentre);
            QCOMPARE(d.subtitleAlignment, AlignCentre);
            QVERIFY(d.frontData && !d.backData);
            QCOMPARE(d.titleFont, old.titleFont);
        } else {
            QCOMPARE(d.titleText, QStringLiteral("Stored title"));
            QCOMPARE(d.titleSize, 35);
            QCOMPARE(d.subtitleSize, 100); // 150 clamped
            QCOMPARE(d.titleAlignment, AlignLeft);
            QCOMPARE(d.subtitleAlignment, AlignRight);
            QCOMPARE(d.frontColor, WinColor(0x112233));
            QCOMPARE(d.backColor, WinColor(0x445566));
        }
        const bool hasB = version >= "0.5";
        if (hasB) {
            QCOMPARE(d.titleFont, QStringLiteral("Times"));
            QCOMPARE(d.subtitleFont, QStringLiteral("Courier New"));
            QVERIFY(d.titleBold && !d.subtitleBold && d.backBold);
            QCOMPARE(d.spineDirection, 3);
        } else if (version != "0.2") {
            QCOMPARE(d.titleFont, QStringLiteral("Arial"));
            QCOMPARE(d.backFont, QStringLiteral("Arial"));
            QCOMPARE(d.spineDirection, old.spineDirection);
        }
        const QStringList storedNote{QStringLiteral("line one"), QStringLiteral("line two")};
        QCOMPARE(d.note, version >= "0.4" ? storedNote : old.note);
        if (version >= "0.7") {
            QCOMPARE(d.tracks.size(), 2);
            // A file without the extension block prints every track.
            QCOMPARE(d.tracks[1], (TrackEntry{QStringLiteral("Outro"), QStringLiteral("10:11"), true}));
            QCOMPARE(d.trackListStyle, 2);
            QVERIFY(d.frontTrackList && d.backTrackList);
        } else {
            QCOMPARE(d.tracks, old.tracks);
            QCOMPARE(d.trackListStyle, old.trackListStyle);
        }
        if (version == "0.8") {
            QCOMPARE(d.inlayColor, WinColor(0x010203));
            QVERIFY(d.inlayPrint && d.frontBorder && d.backBorder && d.inlayBorder);
            QCOMPARE(d.picture(Side::Inlay).pictureSource, QStringLiteral("x"));
        } else {
            QCOMPARE(d.inlayColor, old.inlayColor);
            QCOMPARE(d.frontBorder, old.frontBorder);
            QCOMPARE(d.picture(Side::Inlay).pictureSource, old.picture(Side::Inlay).pictureSource);
        }
    }

    // The print flags survive a save and a load; the designed bytes up to the end marker are the same
    // as without them.
    void printFlagsRoundTrip_data() {
        QTest::addColumn<QString>("flags"); // x printed, - not
        QTest::newRow("mixed") << "x--x-";
        QTest::newRow("none") << "---";
        QTest::newRow("all") << "xx";
    }
    void printFlagsRoundTrip() {
        QFETCH(QString, flags);
        CoverDocument d;
        QByteArray flagBytes = i32(int(flags.size()));
        QByteArray texts;
        for (int i = 0; i < flags.size(); ++i) {
            const bool print = flags[i] == QLatin1Char('x');
            d.tracks.append(TrackEntry{QStringLiteral("T%1").arg(i), QStringLiteral("0%1:00").arg(i), print});
            flagBytes += char(print ? 1 : 0);
            texts += QStringLiteral("T%1\r\n0%1:00\r\n").arg(i).toLatin1();
        }
        Parts p;
        p.recordA = saved(d).mid(17, 540);
        p.recordB = saved(d).mid(561, 307);
        p.recordC = saved(d).mid(872, 8);
        p.recordD = saved(d).mid(884, 8);
        p.note.clear();
        p.tracks = texts;
        const bool allPrinted = !flags.contains(QLatin1Char('-'));
        QCOMPARE(saved(d), coverFile("0.8", p) +
                               (allPrinted ? QByteArray() : extensionBlock(entry("TPRT", flagBytes))));

        CoverDocument back;
        QStringList notes;
        readCoverData(back, saved(d), {}, &notes);
        QCOMPARE(back.tracks, d.tracks);
        QCOMPARE(notes, QStringList());
    }

    // A file loaded and saved again comes back as it was: one of the designed layout (no block, every
    // track printed) and one whose block leaves tracks out of the listing.
    void loadedFileSavesBackByteForByte_data() {
        Parts clean;
        // Values the reader keeps as they are: no junk after the texts, sizes within 10..100.
        clean.recordA = fixed("Stored title", 255) + fixed("Stored sub", 255) + recordA().mid(512, 16) +
                        i32(50) + recordA().mid(532);
        clean.recordB = fixed("Times", 100) + recordB().mid(101);
        clean.recordC = i32(2) + char(1) + char(1) + QByteArray(2, '\0');
        Parts pictured = clean;
        pictured.back = bmp24();
        Parts noTracks = clean;
        noTracks.tracks.clear();
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("designed, tracks") << coverFile("0.8", clean);
        QTest::newRow("designed, picture") << coverFile("0.8", pictured);
        QTest::newRow("designed, no tracks") << coverFile("0.8", noTracks);
        QTest::newRow("first track unticked")
            << coverFile("0.8", clean) + extensionBlock(entry("TPRT", i32(2) + char(0) + char(1)));
        QTest::newRow("none ticked") << coverFile("0.8", clean) +
                                            extensionBlock(entry("TPRT", i32(2) + char(0) + char(0)));
    }
    void loadedFileSavesBackByteForByte() {
        QFETCH(QByteArray, file);
        CoverDocument d;
        QStringList notes;
        readCoverData(d, file, {}, &notes);
        QCOMPARE(notes, QStringList());
        const QByteArray again = saved(d);
        qsizetype at = 0;
        while (at < again.size() && at < file.size() && again[at] == file[at]) {
            ++at;
        }
        QVERIFY2(again == file,
                 qPrintable(QStringLiteral("%1 bytes saved, %2 loaded; they differ from offset %3")
                                .arg(again.size())
                                .arg(file.size())
                                .arg(at)));
    }

    // A block this program cannot take whole is passed over with a note: the designed data loads
    // as before and every track is printed, as in a file without the block.
    void unusableBlockIsIgnored_data() {
        const QByteArray flags = entry("TPRT", i32(2) + char(0) + char(1));
        QByteArray badCrc = extensionBlock(flags);
        badCrc[badCrc.size() - 1] = char(badCrc[badCrc.size() - 1] ^ 1);
        QByteArray overrun = extensionBlock(flags);
        overrun.replace(4, 4, i32(500));
        QByteArray cutEntry = extensionBlock(QByteArray("TPRT", 4) + i32(40) + i32(2));
        QTest::addColumn<QByteArray>("tail");
        QTest::addColumn<QString>("note"); // part of the note; empty: none
        QTest::newRow("no block") << QByteArray() << "";
        QTest::newRow("other bytes") << QByteArray("junk") << "4 unknown bytes follow";
        QTest::newRow("wrong checksum") << badCrc << "checksum";
        QTest::newRow("length past the end") << overrun << "runs past the end";
        QTest::newRow("cut short") << extensionBlock(flags).left(20) << "runs past the end";
        QTest::newRow("bytes after it") << extensionBlock(flags) + "x"
                                        << "bytes follow it";
        QTest::newRow("other version") << extensionBlock(flags, 2) << "version 2";
        QTest::newRow("entry past the block") << cutEntry << "\"TPRT\" runs past the block";
        QTest::newRow("flags for other tracks")
            << extensionBlock(entry("TPRT", i32(3) + QByteArray(3, '\0'))) << "track print flags";
    }
    void unusableBlockIsIgnored() {
        QFETCH(QByteArray, tail);
        QFETCH(QString, note);
        const QByteArray designed = coverFile("0.8");
        CoverDocument plain = before();
        readCoverData(plain, designed);
        CoverDocument d = before();
        QStringList notes;
        readCoverData(d, designed + tail, {}, &notes);
        QVERIFY(d == plain);
        QCOMPARE(d.tracks.size(), 2);
        QVERIFY(d.tracks[0].print && d.tracks[1].print);
        QCOMPARE(notes.size(), note.isEmpty() ? 0 : 1);
        if (!note.isEmpty()) {
            QVERIFY2(notes[0].contains(note), qPrintable(notes[0]));
        }
    }

    // Entries of later versions of the program are skipped; the ones this program knows still count.
    void unknownEntriesAreSkipped() {
        const QByteArray tail = extensionBlock(entry("ZZZZ", "later") +
                                               entry("TPRT", i32(2) + char(0) + char(1)) + entry("YYYY", {}));
        CoverDocument d;
        QStringList notes;
        readCoverData(d, coverFile("0.8") + tail, {}, &notes);
        QCOMPARE(d.tracks.size(), 2);
        QVERIFY(!d.tracks[0].print);
        QVERIFY(d.tracks[1].print);
        QCOMPARE(notes, QStringList());
    }

    // Flags belong to the tracks of the file: with no track text the list and its flags stay as they were.
    void flagsWithoutTracksKeepTheList() {
        Parts p;
        p.tracks.clear();
        CoverDocument d = before();
        d.tracks[0].print = false;
        QStringList notes;
        readCoverData(d, coverFile("0.8", p) + extensionBlock(entry("TPRT", i32(1) + char(1))), {}, &notes);
        QCOMPARE(d.tracks, (QList<TrackEntry>{{QStringLiteral("Kept"), QStringLiteral("09:09"), false}}));
        QCOMPARE(notes.size(), 1);
    }

    // A title or length holding a line break would split into two texts and come back as another
    // list, or as an odd count the reader refuses: the save fails and the old file stays as it was.
    void trackBlockThatWouldNotReadBackIsNotWritten_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("length");
        QTest::addColumn<QString>("message");
        QTest::newRow("LF in a title") << "A\nB"
                                       << "01:00"
                                       << "The title of track 2 holds a line break";
        QTest::newRow("CR LF in a title") << "A\r\nB"
                                          << "01:00"
                                          << "The title of track 2 holds a line break";
        QTest::newRow("two in a title") << "A\nB\nC"
                                        << "01:00"
                                        << "The title of track 2 holds a line break";
        QTest::newRow("CR in a length") << "A"
                                        << "01\r:00"
                                        << "The length of track 2 holds a line break";
    }
    void trackBlockThatWouldNotReadBackIsNotWritten() {
        QFETCH(QString, title);
        QFETCH(QString, length);
        QFETCH(QString, message);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cover.pwx"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        CoverDocument d;
        d.tracks = {TrackEntry{QStringLiteral("One"), QStringLiteral("02:00"), true},
                    TrackEntry{title, length, true}};
        try {
            saveCoverFile(d, path);
            QFAIL("saved");
        } catch (const FileError& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("cover.pwx")});
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("old"));
    }

    // Whatever a title or length held as it came in, once made storable it saves to bytes that read
    // back as the same list.
    void storableTracksReadBackTheSame_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("line breaks") << "A\r\nB\nC\rD";
        QTest::newRow("terminal controls") << QStringLiteral("\u001b]0;title\u0007\u001b[2J\u009b");
        QTest::newRow("separators") << QStringLiteral("A\u2028B\u2029C\u0085");
        QTest::newRow("empty") << "";
        QTest::newRow("spaces only") << "   ";
        QTest::newRow("NUL") << QString(2, QChar(0));
    }
    void storableTracksReadBackTheSame() {
        QFETCH(QString, text);
        CoverDocument d;
        d.tracks = {TrackEntry{text, text, true},
                    TrackEntry{QStringLiteral("x") + text, text + QStringLiteral("y"), false}};
        makeTracksStorable(d.tracks);
        CoverDocument back;
        QStringList notes;
        readCoverData(back, saved(d), {}, &notes);
        QCOMPARE(back.tracks, d.tracks);
        QCOMPARE(notes, QStringList());
    }

    // An extension entry of a gigabyte (a sparse file of a few kilobytes on disk) is looked at where it
    // lies in the mapped file and never copied: the load runs within the address space the mapping
    // itself needs and half a gigabyte more. A "TPRT" count that does not fit the tracks read is passed
    // over before anything is taken from the entry.
    void hugeEntriesAreNotCopied_data() {
        QTest::addColumn<QByteArray>("tag");
        QTest::addColumn<bool>("flags");
        QTest::addColumn<QString>("note");
        QTest::newRow("unknown entry of 1 GB") << QByteArray("ZZZZ") << false << "";
        QTest::newRow("TPRT of 10^9 flags") << QByteArray("TPRT") << true << "track print flags";
    }
    void hugeEntriesAreNotCopied() {
        QFETCH(QByteArray, tag);
        QFETCH(bool, flags);
        QFETCH(QString, note);
        constexpr qint64 Huge = 1'000'000'000;
        const QByteArray entryHead = tag + i32(std::int32_t(flags ? Huge + 4 : Huge)) +
                                     (flags ? i32(std::int32_t(Huge)) : QByteArray());
        const QByteArray body = i32(1) + entryHead;
        // The checksum of the body and then `Huge` zero bytes, from the checksum of a million zeros.
        const QByteArray million(1'000'000, '\0');
        const uLong zeros =
            ::crc32(0, reinterpret_cast<const Bytef*>(million.constData()), uInt(million.size()));
        uLong crc = ::crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()));
        for (qint64 done = 0; done < Huge; done += million.size()) {
            crc = ::crc32_combine(crc, zeros, million.size());
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("huge.pwx"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(coverFile("0.8") + "PWEX" + i32(std::int32_t(body.size() + Huge + 4)) + body);
        QVERIFY(f.seek(f.pos() + Huge));
        f.write(i32(std::int32_t(std::uint32_t(crc))));
        f.close();

        // The child runs the load under the limit and says by its exit code what happened.
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            long pages = 0;
            if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
                if (std::fscanf(statm, "%ld", &pages) != 1) {
                    pages = 0;
                }
                std::fclose(statm);
            }
            const rlim_t limit =
                rlim_t(pages) * rlim_t(::sysconf(_SC_PAGESIZE)) + rlim_t(Huge) + (rlim_t(512) << 20);
            const rlimit as{limit, limit};
            ::setrlimit(RLIMIT_AS, &as);
            int code = 0;
            try {
                CoverDocument d;
                QStringList notes;
                loadCoverFile(d, path, &notes);
                const bool noted = notes.size() == 1 && !note.isEmpty() && notes[0].contains(note);
                code = d.tracks.size() == 2 && (notes.isEmpty() ? note.isEmpty() : noted) ? 0 : 1;
            } catch (const std::bad_alloc&) {
                code = 3;
            } catch (...) {
                code = 2;
            }
            ::_exit(code);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status));
        QCOMPARE(WEXITSTATUS(status), 0);
    }

    void oddValuesFollowTheReaderRules_data() {
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("expectedDirection");
        QTest::addColumn<int>("expectedStyle");
        QTest::newRow("in range") << 4 << 1 << 4 << 1;
        QTest::newRow("direction 0, style 3") << 0 << 3 << 1 << 2;
        QTest::newRow("direction 9, style -1") << 9 << -1 << 1 << 2;
    }
    void oddValuesFollowTheReaderRules() {
        QFETCH(int, direction);
        QFETCH(int, style);
        Parts p;
        p.recordB = recordB();
        p.recordB[306] = char(direction);
        p.recordC = i32(style) + QByteArray(4, '\0');
        p.note.clear(); // length 0: the note stays
        p.tracks.clear();
        CoverDocument d = before();
        d.trackListStyle = 2;
        d.spineDirection = 2;
        readCoverData(d, coverFile("0.8", p));
        QTEST(d.spineDirection, "expectedDirection");
        QTEST(d.trackListStyle, "expectedStyle");
        QCOMPARE(d.note, before().note);
        QCOMPARE(d.tracks, before().tracks);
    }

    void negativeBlockLengthsLeaveWhatWasThere() {
        QByteArray f = coverFile("0.8");
        // Replace the note block (at 892) with a length of -5 and no text.
        const int noteLen = int(Parts{}.note.size());
        f.replace(892, 4 + noteLen, i32(-5));
        CoverDocument d = before();
        readCoverData(d, f);
        QCOMPARE(d.note, before().note);
        QCOMPARE(d.tracks.size(), 2);
    }

    void recordLengthsOtherThanTheLayout_data() {
        QTest::addColumn<int>("storedLength");
        QTest::addColumn<QString>("expectedTitle");
        QTest::newRow("longer: extra bytes skipped") << 600 << QStringLiteral("Stored title");
        QTest::newRow("shorter: the rest stays") << 100 << QStringLiteral("Stored title");
        QTest::newRow("zero: nothing read") << 0 << QStringLiteral("My DiSc");
    }
    void recordLengthsOtherThanTheLayout() {
        QFETCH(int, storedLength);
        QByteArray a = recordA().left(storedLength);
        a += QByteArray(std::max(0, storedLength - 540), 'Z');
        QByteArray f = coverFile("0.3");
        f.replace(13, 4 + 540, i32(storedLength) + a);
        CoverDocument d;
        d.subtitleSize = 33;
        readCoverData(d, f);
        QTEST(d.titleText, "expectedTitle");
        // A short record leaves the fields past its end as the document had them.
        QCOMPARE(d.subtitleSize, storedLength >= 532 ? 100 : 33);
    }

    void errorsCarryTheirTexts_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("message");
        const QByteArray good = coverFile("0.8");
        const qsizetype pictures = good.size() - 4 - 36; // start of the front picture block
        auto patched = [&](qsizetype at, const QByteArray& with) {
            QByteArray f = good;
            f.replace(at, with.size(), with);
            return f;
        };
        QTest::newRow("magic") << patched(0, "\x03PLX")
                               << QByteArray("No right file format for Platterwise.");
        QTest::newRow("empty file") << QByteArray() << QByteArray("No right file format for Platterwise.");
        QTest::newRow("unknown version")
            << patched(4, "\x03"
                          "0.6")
            << QByteArray("Unknown cover file version \"0.6\"; this program reads versions 0.2 "
                          "to 0.8.");
        QTest::newRow("header marker") << patched(8, i32(101)) << QByteArray("No file header.");
        for (int k = 0; k < 3; ++k) {
            const QByteArray n = QByteArray::number(k + 1);
            QTest::newRow("no bitmap " + n)
                << patched(pictures + 12 * k, i32(201)) << QByteArray("NO BITMAP " + n);
            QTest::newRow("end bitmap " + n)
                << patched(pictures + 12 * k + 8, i32(301)) << QByteArray("FAIL END BITMAP " + n);
        }
        QTest::newRow("end marker") << patched(good.size() - 4, i32(998))
                                    << QByteArray("I CANNOT FIND END OF FILE");
        QTest::newRow("truncated") << good.left(good.size() - 2) << QByteArray("I CANNOT FIND END OF FILE");
        QTest::newRow("note past the end") << patched(892, i32(1 << 30)) << QByteArray("Stream read error");
        QTest::newRow("huge picture length")
            << patched(pictures + 4, i32(0x7FFFFFF0)) << QByteArray("Stream read error");
        Parts bad;
        bad.front = "BMnot a bitmap at all, but long enough to have headers";
        QTest::newRow("bad bitmap") << coverFile("0.8", bad) << QByteArray("Bitmap image is not valid");
        Parts odd;
        odd.tracks = "One\r\n01:00\r\nTwo\r\n";
        QTest::newRow("odd track text")
            << coverFile("0.8", odd) << QByteArray("List index out of bounds (3)");
    }
    void errorsCarryTheirTexts() {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, message);
        CoverDocument d;
        try {
            readCoverData(d, file);
            QFAIL("no error");
        } catch (const Error& e) {
            QCOMPARE(e.message(), QString::fromUtf8(message));
        }
        // The same from a file on disk, which is read through its mapping (an empty one is not mapped).
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("c.pwx"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
        f.close();
        try {
            loadCoverFile(d, path);
            QFAIL("no error from the file");
        } catch (const Error& e) {
            QCOMPARE(e.message(), QString::fromUtf8(message));
        }
    }

    // Several megabytes of rows whose length is no multiple of a page: the pages let go behind the
    // reader are shared with rows still to come, which must read back whole.
    void largePictureLoadsFromTheFileRowForRow() {
        QImage img(1001, 1700, QImage::Format_BGR888);
        for (int y = 0; y < img.height(); ++y) {
            uchar* line = img.scanLine(y);
            for (int i = 0; i < img.width() * 3; ++i) {
                line[i] = uchar(i * 7 + y * 13);
            }
        }
        CoverDocument d;
        d.picture(Side::Back).image = img;
        d.picture(Side::Back).pictureSource = QStringLiteral("/b.bmp");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("big.pwx"));
        saveCoverFile(d, path);
        CoverDocument back;
        loadCoverFile(back, path);
        const QImage& got = back.picture(Side::Back).image;
        QCOMPARE(got.size(), img.size());
        for (int y = 0; y < img.height(); ++y) {
            QVERIFY2(std::memcmp(got.constScanLine(y), img.constScanLine(y), size_t(img.width()) * 3) == 0,
                     qPrintable(QStringLiteral("row %1").arg(y)));
        }
    }

    void failedLoadLeavesDocumentAsItWas() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bad.pwx"));
        Parts p;
        p.back = "BMbroken";
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(coverFile("0.8", p)); // the note, tracks and front read before the bad back picture
        f.close();
        CoverDocument d = before();
        QVERIFY_THROWS_EXCEPTION(Error, loadCoverFile(d, path));
        const CoverDocument old = before();
        QCOMPARE(d.note, old.note);
        QCOMPARE(d.tracks, old.tracks);
        QCOMPARE(d.picture(Side::Front).pictureSource, old.picture(Side::Front).pictureSource);
        QCOMPARE(d.titleText, old.titleText);
        QVERIFY(d.dataVersion.isEmpty());
    }

    void missingFileFailsWithTheSystemText() {
        CoverDocument d;
        try {
            loadCoverFile(d, QStringLiteral("/nonexistent/x.pwx"));
            QFAIL("no error");
        } catch (const FileError& e) {
            QVERIFY(e.message().startsWith(QStringLiteral("Cannot open file \"/nonexistent/x.pwx\".")));
        }
    }

    void plainSaveReplacesTheTargetAndLoads() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("cover.pwx"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(5000, 'o'));
        old.close();
        CoverDocument d;
        d.titleText = QStringLiteral("Saved");
        saveCoverFile(d, path);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("cover.pwx")});
        CoverDocument back;
        loadCoverFile(back, path);
        QCOMPARE(back.titleText, QStringLiteral("Saved"));
        QCOMPARE(back.saveType, SaveType::Plain);
    }
};

QTEST_GUILESS_MAIN(TestCoverFile)
#include "test_cover_file.moc"
