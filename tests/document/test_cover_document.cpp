// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "base/error.h"
#include "document/cover_document.h"
#include "document/cover_file_name.h"
#include "document/document_fields.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace pw;

// Qt Test cases for CoverDocument: resetting for a new cover, track text pairing and cleaning, the
// JSON dump of start values, setting fields from text, and naming files by save type.
class TestCoverDocument : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Sets every field that resetForNew touches, and every field it must leave alone, to values
    // unlike the defaults, so that each check below proves which group a field belongs to.
    void newResetsWhatItResetsAndKeepsTheRest() {
        CoverDocument d;
        d.fileName = QStringLiteral("/tmp/a.pwx");
        d.titleSize = 55;
        d.subtitleBold = true;
        d.titleAlignment = AlignLeft;
        d.titleColor = 0x123456;
        d.frontColor = 0x0000FF;
        d.backPrint = false;
        d.inlayPrint = true;
        d.backTrackList = true;
        d.trackListStyle = 2;
        d.saveType = SaveType::Compressed;
        d.dataVersion = QStringLiteral("0.7");
        d.note = QStringList{QStringLiteral("x")};
        d.tracks = {TrackEntry{QStringLiteral("A"), QStringLiteral("01:00"), true}};
        d.picture(Side::Inlay).pictureSource = QStringLiteral("/p.jpg");
        d.spineDirection = 3;
        d.frontBorder = d.backBorder = d.inlayBorder = true;
        d.titleFont = QStringLiteral("Courier");

        // Reset to the given name; the text, colour, font, spine, note, track, picture and border
        // fields go back to their fresh values, while sizes, alignment, print options, save type
        // and data version survive.
        d.resetForNew(QStringLiteral("noname"));

        QCOMPARE(d.fileName, QStringLiteral("noname"));
        QCOMPARE(d.titleText, QStringLiteral("Disc"));
        QCOMPARE(d.subtitleText, QStringLiteral("Disc"));
        QCOMPARE(d.titleColor, Black);
        QCOMPARE(d.titleFont, QStringLiteral("Arial"));
        QCOMPARE(d.spineDirection, 1);
        QVERIFY(d.note.isEmpty());
        QVERIFY(d.tracks.isEmpty());
        QVERIFY(!d.picture(Side::Inlay).present());
        QVERIFY(!d.frontBorder && !d.backBorder && !d.inlayBorder);
        // Kept by New.
        QCOMPARE(d.titleSize, 55);
        QVERIFY(d.subtitleBold);
        QCOMPARE(d.titleAlignment, AlignLeft);
        QCOMPARE(d.frontColor, WinColor(0x0000FF));
        QVERIFY(!d.backPrint);
        QVERIFY(d.inlayPrint);
        QVERIFY(d.backTrackList);
        QCOMPARE(d.trackListStyle, 2);
        QCOMPARE(d.saveType, SaveType::Compressed);
        QCOMPARE(d.dataVersion, QStringLiteral("0.7"));
    }

    // setTrackTexts reads a flat list as alternating title and length, so four strings give two
    // tracks, and trackTexts flattens them back to four.
    void trackTextsPairUp() {
        CoverDocument d;
        d.setTrackTexts({QStringLiteral("One"), QStringLiteral("01:00"), QString(), QStringLiteral(" 5:30")});
        QCOMPARE(d.tracks.size(), 2);
        // The second track has an empty title, so its display line is a space followed by the
        // length in parentheses, with the length's own leading space kept.
        QCOMPARE(d.tracks[1].displayLine(), QStringLiteral(" ( 5:30)"));
        QCOMPARE(d.trackTexts().size(), 4);
    }

    // With three strings the first title and length pair is stored before the missing length at
    // index 3 raises an Error, so the document keeps one track rather than none.
    void oddTrackTextKeepsCompletePairsThenFails() {
        CoverDocument d;
        try {
            d.setTrackTexts({QStringLiteral("One"), QStringLiteral("01:00"), QStringLiteral("Two")});
            QFAIL("no error");
        } catch (const Error& e) {
            QCOMPARE(e.message(), QStringLiteral("List index out of bounds (3)"));
        }
        QCOMPARE(d.tracks.size(), 1);
    }

    // A title or length from anywhere becomes one the track block keeps as one line: every control
    // character and line separator a space, a CR LF pair one; everything else as it was.
    void storableTrackText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain") << "Blue Moon (live)"
                               << "Blue Moon (live)";
        QTest::newRow("LF") << "A\nB"
                            << "A B";
        QTest::newRow("CR LF") << "A\r\nB"
                               << "A B";
        // Only CR followed by LF merges into one space; LF then CR are two separate breaks, so
        // "A\n\rB" becomes "A  B".
        QTest::newRow("LF CR") << "A\n\rB"
                               << "A  B";
        QTest::newRow("two line breaks") << "A\nB\nC"
                                         << "A B C";
        QTest::newRow("tab") << "A\tB"
                             << "A B";
        // Escape and bell are control characters and become spaces, while the printable "]0;x"
        // between them stays.
        QTest::newRow("escape and bell") << "\x1b]0;x\x07"
                                         << " ]0;x ";
        QTest::newRow("C1 next line") << QStringLiteral("A\u0085B") << "A B";
        // Unicode line and paragraph separators count as line breaks too, so the trailing U+2029
        // becomes a trailing space.
        QTest::newRow("line separator") << QStringLiteral("A\u2028B\u2029") << "A B ";
        QTest::newRow("NUL") << QString(QChar(0)) + QStringLiteral("x") << " x";
        QTest::newRow("accents and symbols") << QStringLiteral("Dvořák – €") << QStringLiteral("Dvořák – €");
    }
    // Besides the free function, makeTracksStorable must clean both title and length of each entry
    // in place and return true only when something changed, so the plain and accented rows must
    // return false.
    void storableTrackText() {
        QFETCH(QString, text);
        QFETCH(QString, stored);
        QCOMPARE(pw::storableTrackText(text), stored);
        QList<TrackEntry> tracks{TrackEntry{text, text, true}};
        QCOMPARE(makeTracksStorable(tracks), text != stored);
        QCOMPARE(tracks.front(), (TrackEntry{stored, stored, true}));
    }

    void dumpOfStartValues() {
        // A default-constructed CoverDocument is dumped to JSON, so these values are the
        // document's start values, not those of resetForNew.
        const QJsonObject o = QJsonDocument::fromJson(documentToJson(CoverDocument{})).object();
        QCOMPARE(o.value(QStringLiteral("fileName")).toString(), QStringLiteral("noname"));
        QCOMPARE(o.value(QStringLiteral("saveType")).toInt(), 1);
        // A document never loaded or saved has no data version, and the dump writes it as JSON
        // null rather than an empty string.
        QVERIFY(o.value(QStringLiteral("dataVersion")).isNull());
        QCOMPARE(o.value(QStringLiteral("titleText")).toString(), QStringLiteral("My DiSc"));
        QCOMPARE(o.value(QStringLiteral("titleSize")).toInt(), 20);
        QCOMPARE(o.value(QStringLiteral("subtitleSize")).toInt(), 15);
        QCOMPARE(o.value(QStringLiteral("titleAlignment")).toInt(), 2);
        QCOMPARE(o.value(QStringLiteral("frontBorder")).toBool(), true);
        QCOMPARE(o.value(QStringLiteral("backPrint")).toBool(), true);
        QCOMPARE(o.value(QStringLiteral("frontColor")).toInteger(), 16777215);
        QCOMPARE(o.value(QStringLiteral("spineDirection")).toInt(), 1);
        QCOMPARE(o.value(QStringLiteral("trackListStyle")).toInt(), 1);
        QCOMPARE(o.value(QStringLiteral("note")).toArray().size(), 0);
        QCOMPARE(o.value(QStringLiteral("tracks")).toArray().size(), 0);
        const QJsonObject pics = o.value(QStringLiteral("pictures")).toObject();
        // Absent pictures appear as null under their side's name inside the pictures object.
        QVERIFY(pics.value(QStringLiteral("front")).isNull());
        QVERIFY(pics.value(QStringLiteral("inlay")).isNull());
        // The top level holds three keys, one per entry of documentFieldNames, and two more, so a
        // key added to the dump without a matching name list entry, or the reverse, changes the
        // count and fails here.
        QCOMPARE(o.keys().size(), 3 + documentFieldNames().size() + 2);
    }

    // Each row names a field, the text given to it, whether it is accepted, and the accepted
    // value's JSON form.
    void setField_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("expectedJson");
        QTest::newRow("size") << "titleSize"
                              << "35" << true << "35";
        // Sizes have a lower bound: 35 is accepted while 9 is rejected.
        QTest::newRow("size low") << "titleSize"
                                  << "9" << false << "";
        QTest::newRow("size text") << "subtitleSize"
                                   << "big" << false << "";
        QTest::newRow("flag true") << "backData"
                                   << "true" << true << "true";
        // Flags accept "true" and "0" but not "yes".
        QTest::newRow("flag 0") << "backPrint"
                                << "0" << true << "false";
        QTest::newRow("flag bad") << "backPrint"
                                  << "yes" << false << "";
        // Hex colours are written #RRGGBB but stored with red in the low byte: #FF0000 becomes
        // 0x0000FF, which is 255, and #0000ff becomes 0xFF0000, which is 16711680.
        QTest::newRow("colour hex") << "backColor"
                                    << "#FF0000" << true << "255";
        QTest::newRow("colour hex blue") << "backColor"
                                         << "#0000ff" << true << "16711680";
        QTest::newRow("colour dec") << "inlayColor"
                                    << "65280" << true << "65280";
        // 16777216 is 0x1000000, one past the largest 24-bit colour, so it is rejected;
        // three-digit hex is not accepted either.
        QTest::newRow("colour big") << "inlayColor"
                                    << "16777216" << false << "";
        QTest::newRow("colour short hex") << "inlayColor"
                                          << "#FFF" << false << "";
        QTest::newRow("direction") << "spineDirection"
                                   << "4" << true << "4";
        QTest::newRow("direction 5") << "spineDirection"
                                     << "5" << false << "";
        QTest::newRow("style 3") << "trackListStyle"
                                 << "3" << false << "";
        QTest::newRow("alignment") << "titleAlignment"
                                   << "1" << true << "1";
        // The value holds a backslash followed by n, which setDocumentField splits into two note
        // lines.
        QTest::newRow("note") << "note"
                              << "a\\nb" << true << "[\"a\",\"b\"]";
        QTest::newRow("text") << "titleText"
                              << "Hello" << true << "\"Hello\"";
    }

    // A rejected value must throw ValueError whose message names the field, and must leave the
    // whole JSON dump byte for byte as it was.
    void setField() {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(bool, ok);
        QFETCH(QString, expectedJson);
        CoverDocument d;
        const QByteArray before = documentToJson(d);
        try {
            setDocumentField(d, field, value);
            QVERIFY(ok);
        } catch (const ValueError& e) {
            QVERIFY2(!ok, qPrintable(e.message()));
            QVERIFY(e.message().contains(field));
            QCOMPARE(documentToJson(d), before);
            return;
        }
        const QJsonObject o = QJsonDocument::fromJson(documentToJson(d)).object();
        // QJsonDocument only serialises arrays and objects, so the single value is wrapped in a
        // one-element array and the brackets stripped: 35 gives "[35]", then "35".
        const QByteArray got = QJsonDocument(QJsonArray{o.value(field)}).toJson(QJsonDocument::Compact);
        QCOMPARE(QString::fromUtf8(got.mid(1, got.size() - 2)), expectedJson);
    }

    // The save dialog's file type gives the name the extension of its kind, so that the Open dialog
    // lists the file saved.
    void fileTypeGivesTheNameItsExtension_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("compressed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("pwx to compressed") << "/home/u/x.pwx" << true << "/home/u/x.plw.comp";
        QTest::newRow("plw to compressed") << "x.plw" << true << "x.plw.comp";
        // A lone .comp is widened to .plw.comp, so every compressed name ends the same way.
        QTest::newRow("comp to compressed") << "x.comp" << true << "x.plw.comp";
        QTest::newRow("compressed stays") << "x.plw.comp" << true << "x.plw.comp";
        // Known extensions match regardless of case, and the replacement is written in lower case.
        QTest::newRow("capitals") << "X.PWX" << true << "X.plw.comp";
        QTest::newRow("bare name") << "x" << true << "x";
        QTest::newRow("other extension") << "x.cover" << true << "x.cover";
        // Only the last path part is looked at, so a dotted folder name is left alone, and a name
        // that is nothing but ".pwx" counts as having no extension.
        QTest::newRow("dotted folder") << "/a.pwx/x" << true << "/a.pwx/x";
        QTest::newRow("only an extension") << "/a/.pwx" << true << "/a/.pwx";
        QTest::newRow("compressed to plain") << "x.plw.comp" << false << "x.plw";
        QTest::newRow("comp to plain") << "x.comp" << false << "x.plw";
        QTest::newRow("pwx stays plain") << "x.pwx" << false << "x.pwx";
        QTest::newRow("plw stays plain") << "x.plw" << false << "x.plw";
        // Stacked known extensions are replaced as a whole: "x.plw.pwx" saved plain keeps only
        // ".pwx".
        QTest::newRow("two extensions, plain") << "x.plw.pwx" << false << "x.pwx";
        QTest::newRow("two extensions, compressed") << "x.pwx.plw" << true << "x.plw.comp";
    }
    void fileTypeGivesTheNameItsExtension() {
        QFETCH(QString, name);
        QFETCH(bool, compressed);
        QFETCH(QString, expected);
        QCOMPARE(coverFileNameForType(name, compressed ? SaveType::Compressed : SaveType::Plain), expected);
    }
};

// Runs the tests without creating a GUI application.
QTEST_GUILESS_MAIN(TestCoverDocument)
#include "test_cover_document.moc"
