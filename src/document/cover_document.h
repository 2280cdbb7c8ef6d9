// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace pw {

// A Windows colour value 0x00BBGGRR (red in the low byte), as stored in cover files.
using WinColor = std::uint32_t;
constexpr WinColor Black = 0x000000;
constexpr WinColor White = 0xFFFFFF;
constexpr WinColor Silver = 0xC0C0C0;

// Stored as one byte in cover files; a loaded file may hold any byte, which is kept as it is.
using TextAlignment = std::uint8_t;
constexpr TextAlignment AlignLeft = 0;
constexpr TextAlignment AlignRight = 1;
constexpr TextAlignment AlignCentre = 2;

enum class Side { Front = 0, Back = 1, Inlay = 2, Disc = 3 };
// The three paper sides of the case, whose pictures the designed part of a cover file holds.
constexpr std::array<Side, 3> AllSides{Side::Front, Side::Back, Side::Inlay};
// Every side that takes a picture: the case's three and the disc label.
constexpr std::array<Side, 4> PictureSides{Side::Front, Side::Back, Side::Inlay, Side::Disc};
// The side's name on the command line and in the JSON dump: "front", "back", "inlay", "disc".
constexpr const char* sideName(Side side) {
    constexpr const char* names[] = {"front", "back", "inlay", "disc"};
    return names[static_cast<int>(side)];
}

enum class SaveType { Plain = 1, Compressed = 2 };

// The disc label's diameters in whole millimetres: the printed ring and the hole left free.
constexpr int DiscOuterMin = 100;
constexpr int DiscOuterMax = 120;
constexpr int DiscOuterDefault = 117;
constexpr int DiscInnerMin = 15;
constexpr int DiscInnerMax = 46;
constexpr int DiscInnerDefault = 41;

// The text a never saved or loaded document carries as its file name.
inline const QString DefaultUntitledName = QStringLiteral("noname");

// One track of the disc; its number is its 1-based position in the list.
struct TrackEntry {
    QString title;
    QString length;
    bool print = false;

    // "%s (%s)" of title and length, the line the track list and the listing show.
    QString displayLine() const { return title + QStringLiteral(" (") + length + QLatin1Char(')'); }
    bool operator==(const TrackEntry&) const = default;
};

// A track title or length as the cover file's track block can keep it. The block holds one text a
// line, so a line break would split a track in two or leave a pair the reader refuses: every control
// character (C0, DEL, C1) and the Unicode line and paragraph separators become a space, a CR LF pair
// one space. Text from outside (a server, a disc, a JSON or track file) goes through it as it enters.
QString storableTrackText(const QString& text);
// Every title and length of `tracks` made storable; true when one changed.
bool makeTracksStorable(QList<TrackEntry>& tracks);

// How a side's picture is made to fit its box: stretched over it (as designed), scaled to cover it with
// the overflow cropped (Fill), or scaled to lie inside it on the side's colour (Fit).
enum class PictureFit { Stretch = 0, Fill = 1, Fit = 2 };

// A JPEG picture as it was read, kept so that a copy at a smaller size can be decoded straight from it
// (the library's DCT scaling) instead of from the whole decoded picture. `size` is the whole picture's,
// as decodeJpeg makes it; the bytes never change, whatever happens to the file they came from.
struct EncodedPicture {
    QByteArray bytes;
    QSize size;
    QString path; // where they were read from, for messages
};

// Decodes the JPEG at the least DCT scale whose picture is at least `atLeast` in both directions, or
// whole when `atLeast` is empty or no scale gives it. A picture whose data ends early fails with the
// message naming its file; otherwise throws what the JPEG decoder throws.
QImage decodePicture(const EncodedPicture& picture, QSize atLeast = {});

// One side's picture. The side counts as holding a picture exactly when pictureSource is not empty:
// a file path, "//scan", or "x" for a picture read back from a cover file.
struct PictureSlot {
    QString pictureSource;
    QImage image; // the picture as drawn and saved, at its own resolution and pixel format

    // The picture as read before a fit made `image` from it, kept for this run only (cover files store
    // `image`) so that the fit can be changed again. It belongs to `image` only while image's cache key
    // is fittedKey: a path that puts in a new image without knowing of fits (a cover file, a scan)
    // leaves a picture taken as it is.
    QImage original;
    PictureFit fit = PictureFit::Stretch;
    qint64 fittedKey = 0;

    // The JPEG the picture was read from. It belongs to `image` while image's cache key is encodedKey;
    // while `image` is null it stands for a picture not yet decoded in full (a batch run that only draws
    // it decodes the sizes it draws): whatever needs the whole picture calls decodeInFull() first.
    std::shared_ptr<const EncodedPicture> encoded;
    qint64 encodedKey = 0;

    bool present() const { return !pictureSource.isEmpty(); }
    // Whether the picture is held only as its JPEG so far.
    bool deferred() const { return image.isNull() && encoded != nullptr; }
    // The JPEG the side's picture is exactly the decode of, or null.
    const EncodedPicture* drawnFrom() const {
        return encoded && (image.isNull() || image.cacheKey() == encodedKey) ? encoded.get() : nullptr;
    }
    // The whole picture: `image`, decoded from its JPEG first when it is deferred. Throws what the JPEG
    // decoder throws.
    void decodeInFull();
    // The picture's size, known without decoding it.
    QSize pictureSize() const { return deferred() ? encoded->size : image.size(); }
    // The fit that made `image`; Stretch for a picture taken as it is.
    PictureFit currentFit() const {
        return !original.isNull() && !image.isNull() && image.cacheKey() == fittedKey ? fit
                                                                                     : PictureFit::Stretch;
    }
    // The picture `image` was made from: the original while it belongs to image, else image itself.
    const QImage& asRead() const { return currentFit() == PictureFit::Stretch ? image : original; }
    bool operator==(const PictureSlot&) const = default;
    void clear() {
        pictureSource.clear();
        image = QImage();
        original = QImage();
        fit = PictureFit::Stretch;
        fittedKey = 0;
        encoded.reset();
        encodedKey = 0;
    }
};

// The cover project being edited. Member initialisers are the start values the designer shows.
struct CoverDocument {
    QString titleText = QStringLiteral("My DiSc");
    int titleSize = 20;
    bool titleBold = false;
    TextAlignment titleAlignment = AlignCentre;
    WinColor titleColor = Black;
    QString titleFont = QStringLiteral("Arial");

    QString subtitleText = QStringLiteral("My DiSc");
    int subtitleSize = 15;
    bool subtitleBold = false;
    TextAlignment subtitleAlignment = AlignCentre;
    WinColor subtitleColor = Black;
    QString subtitleFont = QStringLiteral("Arial");

    bool frontData = false;
    bool frontBorder = true;
    WinColor frontColor = White;

    bool backData = false;
    bool backPrint = true;
    bool backBorder = false;
    WinColor backColor = White;
    QString backFont = QStringLiteral("Arial");
    bool backBold = false;
    int spineDirection = 1;

    QStringList note;

    bool backTrackList = false;
    bool frontTrackList = false;
    int trackListStyle = 1;

    bool inlayPrint = false;
    bool inlayBorder = false;
    WinColor inlayColor = White;

    // The disc label: a ring of discOuter millimetres across with a hole of discInner, filled with its
    // picture or discColor; discData sets the title above the hole and the subtitle below it.
    int discOuter = DiscOuterDefault;
    int discInner = DiscInnerDefault;
    WinColor discColor = White;
    bool discData = true;
    bool discPrint = false;

    QList<TrackEntry> tracks;
    std::array<PictureSlot, 3> pictures; // the case's sides, in the order of AllSides
    PictureSlot discPicture;             // the disc label's picture

    QString fileName = DefaultUntitledName;
    SaveType saveType = SaveType::Plain;
    QString dataVersion; // format version of the last file loaded; empty when none was

    PictureSlot& picture(Side side) {
        return side == Side::Disc ? discPicture : pictures[static_cast<int>(side)];
    }
    const PictureSlot& picture(Side side) const {
        return side == Side::Disc ? discPicture : pictures[static_cast<int>(side)];
    }
    // Whether the disc label differs from a new cover's: only then does a cover file keep it.
    bool discLabelUsed() const;
    // The disc label's fields back at a new cover's values, its picture cleared.
    void resetDiscLabel();

    // The flat title/length list of the tracks (2n texts for n tracks), as cover files store it.
    QStringList trackTexts() const;
    // Rebuilds the track list from title/length pairs, all print flags off. An odd count takes the
    // complete pairs and then fails with the list's index error.
    void setTrackTexts(const QStringList& texts);

    // The New command's resets; everything it does not name stays as it is.
    void resetForNew(const QString& untitledName);

    bool isUntitled(const QString& untitledName) const { return fileName == untitledName; }
    bool operator==(const CoverDocument&) const = default;
};

// Clamps a point size to the 10..100 range of the size editors.
int clampTextSize(int size);

// The sixteen named colours the colour pickers offer, sorted by name.
struct NamedColor {
    const char* name;
    WinColor value;
};
const std::array<NamedColor, 16>& namedColors();

QColor toQColor(WinColor c);
WinColor fromQColor(const QColor& c);

} // namespace pw
