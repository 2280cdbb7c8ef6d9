// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// The JSON dump read back: every field set from its dump form, all or nothing.
#include "base/error.h"
#include "document/document_fields.h"
#include "document/document_json.h"

#include <QtTest>

using namespace pw;

namespace {

// Stands in for the picture reader: a 4 × 3 picture for any name but "missing.jpg".
PictureSlot fakePicture(const QString& path) {
    // Names ending in missing.jpg throw FileError, which gives the tests a failing picture load.
    if (path.endsWith(QLatin1String("missing.jpg"))) {
        throw FileError(QStringLiteral("Cannot open file \"%1\".").arg(path));
    }
    // Every other name gives the same red 4 × 3 picture, with the path kept as its source.
    QImage image(4, 3, QImage::Format_RGB888);
    image.fill(Qt::red);
    PictureSlot slot;
    slot.pictureSource = path;
    slot.image = image;
    return slot;
}

// Sets fields of each kind the dump handles: text with non-ASCII letters and quotes, numbers,
// flags, colours, a note with an empty line, tracks, the save type and a back picture.
CoverDocument edited() {
    CoverDocument d;
    d.titleText = QStringLiteral("Kůň \"quoted\"");
    d.titleSize = 35;
    d.titleBold = true;
    d.titleAlignment = AlignLeft;
    d.subtitleColor = 0x123456;
    d.subtitleFont = QStringLiteral("DejaVu Sans");
    d.frontBorder = false;
    d.backPrint = false;
    d.spineDirection = 3;
    d.note = QStringList{QStringLiteral("one"), QString(), QStringLiteral("three")};
    d.backTrackList = true;
    d.trackListStyle = 2;
    d.inlayPrint = true;
    d.inlayColor = 0xC0C0C0;
    d.saveType = SaveType::Compressed;
    d.tracks = {{QStringLiteral("A"), QStringLiteral("01:00"), true},
                {QStringLiteral("B"), QStringLiteral(" 5:30"), false}};
    d.picture(Side::Back) = fakePicture(QStringLiteral("/pictures/back.jpg"));
    return d;
}

} // namespace

class TestDocumentJson : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The dump of one document applied to another gives the same dump, but for where it came from.
    void dumpReadBackGivesTheSameDump() {
        const CoverDocument source = edited();
        const QByteArray json = documentToJson(source);
        CoverDocument target;
        // Target has a front picture that source lacks, so matching dumps prove the apply clears
        // it.
        target.picture(Side::Front) = fakePicture(QStringLiteral("/pictures/front.jpg"));
        applyDocumentJson(target, json, fakePicture);
        // fileName is not taken from the JSON. It stays at a new document's value and is then
        // copied across so the dumps can be compared.
        QCOMPARE(target.fileName, CoverDocument{}.fileName);
        target.fileName = source.fileName;
        QCOMPARE(documentToJson(target), json);
        QCOMPARE(target.tracks, source.tracks);
    }

    void leftOutKeysKeepTheirValues() {
        CoverDocument doc = edited();
        // Only titleText and the two pictures are given: front loads through the reader, null
        // clears back, and every other field keeps its edited value.
        applyDocumentJson(doc, "{\"titleText\": \"New\", \"pictures\": {\"front\": {\"path\": \"/p/f.jpg\"}, \"back\": null}}",
                          fakePicture);
        CoverDocument expected = edited();
        expected.titleText = QStringLiteral("New");
        expected.picture(Side::Front) = fakePicture(QStringLiteral("/p/f.jpg"));
        expected.picture(Side::Back).clear();
        QCOMPARE(doc, expected);
    }

    // A value the --set range refuses is still taken when it is the document's own (from a loaded file).
    void ownValueOutOfRangeIsTaken() {
        CoverDocument doc;
        doc.titleAlignment = 7;
        applyDocumentJson(doc, documentToJson(doc), fakePicture);
        QCOMPARE(int(doc.titleAlignment), 7);
    }

    void errorsNameTheKeyAndChangeNothing_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown key") << QByteArray("{\"titleText\": \"x\", \"colour\": 1}")
                                     << "The JSON key \"colour\" is no document field.";
        QTest::newRow("wrong type") << QByteArray("{\"titleText\": \"x\", \"titleSize\": \"20\"}")
                                    << "The JSON key \"titleSize\" holds \"20\": expected a whole number from 10 to 100.";
        QTest::newRow("out of range") << QByteArray("{\"titleText\": \"x\", \"spineDirection\": 5}")
                                      << "The JSON key \"spineDirection\" holds 5: expected a whole number from 1 to 4.";
        QTest::newRow("not whole") << QByteArray("{\"titleSize\": 20.5}")
                                   << "The JSON key \"titleSize\" holds 20.5: expected a whole number from 10 to 100.";
        QTest::newRow("colour too large") << QByteArray("{\"backColor\": 16777216}")
                                          << "The JSON key \"backColor\" holds 16777216: expected a whole number from 0 to 16777215.";
        QTest::newRow("flag as number") << QByteArray("{\"frontData\": 1}")
                                        << "The JSON key \"frontData\" holds 1: expected true or false.";
        QTest::newRow("note as text") << QByteArray("{\"note\": \"a\"}")
                                      << "The JSON key \"note\" holds \"a\": expected an array of strings, one a line.";
        QTest::newRow("save type") << QByteArray("{\"saveType\": 3}")
                                   << "The JSON key \"saveType\": expected 1 (plain) or 2 (compressed).";
        QTest::newRow("track length") << QByteArray("{\"tracks\": [{\"title\": \"A\"}, {\"title\": \"B\", \"length\": 3}]}")
                                      << "The JSON key \"tracks[1].length\": expected a string.";
        QTest::newRow("track key") << QByteArray("{\"tracks\": [{\"title\": \"A\", \"lenght\": \"01:00\"}]}")
                                   << "The JSON key \"tracks[0].lenght\" is no track field (title, length, print).";
        QTest::newRow("scanned picture") << QByteArray("{\"pictures\": {\"front\": {\"source\": \"//scan\"}}}")
                                         << "The JSON key \"pictures.front\": expected \"path\" naming a picture file "
                                            "(\"//scan\" names none).";
        QTest::newRow("side") << QByteArray("{\"pictures\": {\"spine\": null}}")
                              << "The JSON key \"pictures.spine\" is no side (front, back, inlay, disc).";
        // titleText and back are valid and come before the failing front. The document must still
        // equal edited() afterwards, so nothing is applied until every key passes.
        QTest::newRow("missing picture after good values")
            << QByteArray("{\"titleText\": \"x\", \"pictures\": {\"back\": null, \"front\": {\"path\": \"/p/missing.jpg\"}}}")
            << "The JSON key \"pictures.front\": Cannot open file \"/p/missing.jpg\".";
        QTest::newRow("not an object") << QByteArray("[1]")
                                       << "The JSON is not valid: expected one object of document fields.";
        // A parse error reports the parser's message and the byte offset.
        QTest::newRow("not JSON") << QByteArray("{\"titleText\": }")
                                  << "The JSON is not valid: object is missing after a comma at byte 15.";
    }
    void errorsNameTheKeyAndChangeNothing() {
        QFETCH(QByteArray, json);
        QFETCH(QString, message);
        // Only ValueError is caught, so the FileError from the picture reader must reach the
        // caller as a ValueError, with the key prefixed to its message.
        CoverDocument doc = edited();
        try {
            applyDocumentJson(doc, json, fakePicture);
            QFAIL("no error");
        } catch (const ValueError& e) {
            QCOMPARE(e.message(), message);
        }
        // All or nothing: after any error the document equals edited() in every field.
        QCOMPARE(doc, edited());
    }
};

QTEST_GUILESS_MAIN(TestDocumentJson)
#include "test_document_json.moc"
