// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "cover_fixture.h"
#include "document/cover_format.h"
#include "document/document_fields.h"

#include <QBuffer>
#include <QtTest>
#include <zlib.h>

using namespace pw;
using namespace fixture;

namespace {

// Builds one tagged entry: the four tag bytes, the payload length written with i32, then the
// payload. i32 writes four bytes, so a 10-byte payload makes an 18-byte entry.
QByteArray entry(const char* tag, const QByteArray& data) {
    return QByteArray(tag, 4) + i32(int(data.size())) + data;
}
// Wraps entries the way the reader expects an extension block: the tag "PWEX", a length, a body
// that starts with i32(1) and holds the entries, then a CRC-32 of that body.
QByteArray extensionBlock(const QByteArray& entries) {
    const QByteArray body = i32(1) + entries;
    // zlib's crc32 with a start value of 0 covers only the body, so the tag and the length field
    // are outside the checksum.
    const auto crc =
        std::uint32_t(::crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size())));
    // The length counts the body plus the four CRC bytes, but not the tag or the length field
    // itself.
    return QByteArray("PWEX", 4) + i32(int(body.size() + 4)) + body + i32(std::int32_t(crc));
}

// The label's entry as docs/file-format.md lays it out.
QByteArray discEntry(int outer, int inner, std::uint32_t color, char data, char print,
                     const QByteArray& bmp) {
    // The payload is outer, inner and colour as i32, one byte each for the data and print flags,
    // then the bitmap's size and bytes. With an empty bitmap that is 4+4+4+1+1+4 = 18 bytes and no
    // picture.
    return entry("DISC", i32(outer) + i32(inner) + i32(std::int32_t(color)) + data + print +
                             i32(int(bmp.size())) + bmp);
}

// Saves into an in-memory buffer so tests can compare the exact bytes of a saved file without
// touching disk.
QByteArray saved(const CoverDocument& doc) {
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    writeCoverData(doc, buf);
    return buf.data();
}

// A label with every field and a picture set, for tests that need the whole entry written and
// read.
CoverDocument withLabel() {
    CoverDocument d;
    d.discOuter = 118;
    d.discInner = 22;
    d.discColor = 0x123456;
    d.discData = false;
    d.discPrint = true;
    QImage img(7, 5, QImage::Format_RGB888);
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            // The gradient stays within 0..255 at every pixel: at x=6, y=4 it gives (180, 200,
            // 176). This gives the round trip distinct pixels to compare.
            img.setPixelColor(x, y, QColor(x * 30, y * 50, 200 - x * y));
        }
    }
    d.discPicture.image = img;
    d.discPicture.pictureSource = QStringLiteral("/pictures/disc.jpg");
    return d;
}

// Compares the five label fields but only whether a picture is present. Pixels and picture source
// are checked separately where a test needs them.
bool sameLabel(const CoverDocument& a, const CoverDocument& b) {
    return a.discOuter == b.discOuter && a.discInner == b.discInner && a.discColor == b.discColor &&
           a.discData == b.discData && a.discPrint == b.discPrint &&
           a.discPicture.present() == b.discPicture.present();
}

} // namespace

class TestDiscLabelFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A cover that leaves the label as it starts writes nothing for it.
    void untouchedLabelWritesNothing() {
        CoverDocument d;
        // A new cover saves to 940 bytes. Setting discOuter adds the label entry, and putting it
        // back to DiscOuterDefault gives 940 again, so the size depends on the values, not on
        // whether they were ever edited.
        QCOMPARE(saved(d).size(), 940);
        d.discOuter = 100;
        QVERIFY(saved(d).size() > 940);
        d.discOuter = DiscOuterDefault;
        QCOMPARE(saved(d).size(), 940);
    }

    // Each row changes one label field, given as the text setDocumentField parses, for example
    // "#ff8000" for the colour.
    void everyFieldAndThePictureComeBack_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::newRow("discOuter") << "discOuter"
                                   << "100";
        QTest::newRow("discInner") << "discInner"
                                   << "15";
        QTest::newRow("discColor") << "discColor"
                                   << "#ff8000";
        QTest::newRow("discData") << "discData"
                                  << "false";
        QTest::newRow("discPrint") << "discPrint"
                                   << "true";
    }
    void everyFieldAndThePictureComeBack() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        CoverDocument d;
        setDocumentField(d, field, value);
        CoverDocument back;
        back.discOuter = 111; // a label of the cover open before does not stay
        QStringList notes;
        // Notes collects anything the reader reports. A clean round trip must leave it empty.
        readCoverData(back, saved(d), {}, &notes);
        QVERIFY(sameLabel(back, d));
        QCOMPARE(notes, QStringList());

        // The second half does not depend on the row: it round-trips the whole label with its
        // picture.
        const CoverDocument full = withLabel();
        CoverDocument again;
        readCoverData(again, saved(full), {}, &notes);
        QVERIFY(sameLabel(again, full));
        // The picture source does not come back as the saved path; the reader gives "x".
        QCOMPARE(again.discPicture.pictureSource, QStringLiteral("x"));
        // The read image may come back in another format, so it is converted before the
        // pixel-exact comparison.
        QCOMPARE(again.discPicture.image.convertToFormat(QImage::Format_RGB888), full.discPicture.image);
        QCOMPARE(notes, QStringList());
    }

    // The designed part is the same bytes with or without a label; the label is one entry after it.
    void designedPartIsUnchanged() {
        CoverDocument plain;
        plain.titleText = QStringLiteral("Same");
        plain.tracks = {TrackEntry{QStringLiteral("One"), QStringLiteral("01:00"), true}};
        CoverDocument labelled = withLabel();
        labelled.titleText = plain.titleText;
        labelled.tracks = plain.tracks;
        const QByteArray a = saved(plain); // every track printed, no label: no extension block at all
        const QByteArray b = saved(labelled);
        QVERIFY(!a.contains("PWEX"));
        // Everything the plain cover writes must come first, unchanged, in the labelled save.
        const qsizetype end = a.size();
        QCOMPARE(b.left(end), a);
        QVERIFY(b.indexOf("DISC", end) > end);
        // The entry holds the documented bytes (the picture as a bitmap file).
        const qsizetype at = b.indexOf("DISC", end);
        // at+8 skips the tag and the length. The 14 bytes are outer 118, inner 22, the colour,
        // data false as 0 and print true as 1.
        QCOMPARE(b.mid(at + 8, 14), i32(118) + i32(22) + i32(0x123456) + char(0) + char(1));
        // 8 + 14 + 4 bytes of bitmap size puts the bitmap at at+26, and it starts with the "BM"
        // signature.
        QCOMPARE(b.mid(at + 26, 2), QByteArray("BM"));
    }

    void entryWrittenByHandIsRead() {
        CoverDocument d;
        // coverFile("0.8") gives a cover without extensions; the hand-built block is appended
        // after it.
        readCoverData(d, coverFile("0.8") + extensionBlock(discEntry(105, 30, 0x00FF00, 1, 1, bmp24())));
        QCOMPARE(d.discOuter, 105);
        QCOMPARE(d.discInner, 30);
        QCOMPARE(d.discColor, WinColor(0x00FF00));
        QVERIFY(d.discData && d.discPrint);
        // bmp24() is a 2×2 picture whose pixel (0, 1) is red.
        QCOMPARE(d.discPicture.image.size(), QSize(2, 2));
        QCOMPARE(d.discPicture.image.pixelColor(0, 1), QColor(Qt::red));
    }

    // A damaged label entry: the cover loads without the label, and a note says so.
    void damagedEntryLoadsWithoutTheLabel_data() {
        QTest::addColumn<QByteArray>("label");
        QByteArray cutBitmap = bmp24();
        cutBitmap.chop(10);
        QTest::newRow("outer too large") << discEntry(121, 41, 0, 1, 0, {});
        QTest::newRow("inner too small") << discEntry(117, 14, 0, 1, 0, {});
        QTest::newRow("colour above 24 bits") << discEntry(117, 41, 0x01000000, 1, 0, {});
        QTest::newRow("flag neither 0 nor 1") << discEntry(117, 41, 0, 2, 0, {});
        QTest::newRow("picture is no bitmap") << discEntry(117, 41, 0, 1, 0, QByteArray(60, 'x'));
        // The size field matches the cut length, so only the bitmap's own content is short.
        QTest::newRow("picture cut short") << discEntry(117, 41, 0, 1, 0, cutBitmap);
        QTest::newRow("entry cut short") << entry("DISC", i32(117) + i32(41));
        // Valid fields and an empty picture, followed by one extra byte that is not part of any
        // field.
        QTest::newRow("bytes after the picture")
            << entry("DISC", i32(117) + i32(41) + i32(0) + char(1) + char(0) + i32(0) + "x");
    }
    void damagedEntryLoadsWithoutTheLabel() {
        QFETCH(QByteArray, label);
        // A valid TPRT entry ahead of the bad label, with print flags 0 and 1 for two tracks,
        // shows that one bad entry does not discard the others.
        const QByteArray tracks = entry("TPRT", i32(2) + char(0) + char(1));
        // Starting from a full label shows that the label is reset to a new cover's, not left as
        // it was.
        CoverDocument d = withLabel();
        QStringList notes;
        readCoverData(d, coverFile("0.8") + extensionBlock(tracks + label), {}, &notes);
        QVERIFY(sameLabel(d, CoverDocument()));
        QVERIFY(d.discPicture.image.isNull());
        QVERIFY(!d.tracks[0].print && d.tracks[1].print); // the other entries still count
        // Exactly one note, naming the disc label.
        QCOMPARE(notes.size(), 1);
        QVERIFY2(notes[0].contains(QLatin1String("disc label")), qPrintable(notes[0]));
    }

    // The label belongs to the file: one without the entry has the label a new cover has.
    void fileWithoutTheEntryHasTheNewLabel() {
        // The label already set must give way to a new cover's label when the file has no DISC
        // entry.
        CoverDocument d = withLabel();
        QStringList notes;
        readCoverData(d, coverFile("0.8"), {}, &notes);
        QVERIFY(sameLabel(d, CoverDocument()));
        QCOMPARE(notes, QStringList());
    }
};

QTEST_GUILESS_MAIN(TestDiscLabelFile)
#include "test_disc_label_file.moc"
