// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "document/cover_document.h"

#include "base/error.h"
#include "platform/jpeg_decoder.h"

#include <algorithm>
#include <QColor>
#include <QDir>

namespace pw {

namespace {

// True for C0 controls, DEL, C1 controls and the Unicode line and paragraph separators. Every
// other UTF-16 unit passes, surrogates included, so a surrogate pair is never split.
bool breaksTrackText(char16_t u) {
    return u < 0x20 || (u >= 0x7F && u <= 0x9F) || u == 0x2028 || u == 0x2029;
}

} // namespace

QString storableTrackText(const QString& text) {
    // Text with nothing to replace is returned as it is, without building a new string.
    if (std::none_of(text.begin(), text.end(), [](QChar c) { return breaksTrackText(c.unicode()); })) {
        return text;
    }
    QString clean;
    clean.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (!breaksTrackText(u)) {
            clean += text[i];
        } else if (!(u == u'\n' && i > 0 && text[i - 1] == u'\r')) {
            clean += QLatin1Char(' ');
        }
    }
    return clean;
}

bool makeTracksStorable(QList<TrackEntry>& tracks) {
    bool changed = false;
    for (TrackEntry& t : tracks) {
        // Title and length are cleaned alike, and the print flag is left as it was.
        for (QString* text : {&t.title, &t.length}) {
            QString clean = storableTrackText(*text);
            if (clean != *text) {
                *text = std::move(clean);
                changed = true;
            }
        }
    }
    return changed;
}

QStringList CoverDocument::trackTexts() const {
    QStringList texts;
    texts.reserve(tracks.size() * 2);
    for (const TrackEntry& t : tracks) {
        texts << t.title << t.length;
    }
    return texts;
}

void CoverDocument::setTrackTexts(const QStringList& texts) {
    tracks.clear();
    qsizetype i = 0;
    // Pairs are taken only while both members exist. For 5 texts this builds tracks from 0-1 and
    // 2-3 and stops with i at 4.
    for (; i + 1 < texts.size(); i += 2) {
        tracks.append(TrackEntry{texts[i], texts[i + 1], false});
    }
    // The complete pairs stay in tracks when this throws, so the list is left partly rebuilt.
    if (i < texts.size()) {
        // The pair's length would be read from the index just past the end of the list.
        throw Error(QStringLiteral("List index out of bounds (%1)").arg(texts.size()), "EStringListError");
    }
}

QImage decodePicture(const EncodedPicture& picture, QSize atLeast) {
    try {
        // An empty atLeast decodes the whole picture. Only a truncated JPEG is rethrown with the
        // file's name; any other decoder error passes through unchanged.
        return atLeast.isEmpty() ? decodeJpeg(picture.bytes) : decodeJpegScaled(picture.bytes, atLeast);
    } catch (const JpegTruncated&) {
        throw Error(
            QStringLiteral("The picture file \"%1\" is damaged: its data ends before the picture does.")
                .arg(QDir::toNativeSeparators(picture.path)),
            "EInvalidGraphic");
    }
}

void PictureSlot::decodeInFull() {
    if (!deferred()) {
        return;
    }
    // encodedKey takes the new image's cache key, so drawnFrom() still ties the decoded image to
    // its JPEG.
    image = decodePicture(*encoded);
    encodedKey = image.cacheKey();
}

void CoverDocument::resetForNew(const QString& untitledName) {
    fileName = untitledName;
    titleColor = Black;
    subtitleColor = Black;
    // Only the three case slots are cleared here; resetDiscLabel below clears the disc picture.
    for (PictureSlot& slot : pictures) {
        slot.clear();
    }
    subtitleText = QStringLiteral("Disc");
    titleText = QStringLiteral("Disc");
    frontData = false;
    backData = false;
    note.clear();
    titleFont = subtitleFont = backFont = QStringLiteral("Arial");
    spineDirection = 1;
    tracks.clear();
    frontBorder = backBorder = inlayBorder = false;
    resetDiscLabel();
}

bool CoverDocument::discLabelUsed() const {
    // A default-constructed document supplies a new cover's values, so this check follows the
    // member initialisers of CoverDocument.
    const CoverDocument fresh;
    return discOuter != fresh.discOuter || discInner != fresh.discInner || discColor != fresh.discColor ||
           discData != fresh.discData || discPrint != fresh.discPrint || discPicture.present();
}

void CoverDocument::resetDiscLabel() {
    // Each disc field is copied from a default-constructed document, so it always matches what
    // discLabelUsed compares against.
    const CoverDocument fresh;
    discOuter = fresh.discOuter;
    discInner = fresh.discInner;
    discColor = fresh.discColor;
    discData = fresh.discData;
    discPrint = fresh.discPrint;
    discPicture.clear();
}

int clampTextSize(int size) {
    // For example, 8 becomes 10 and 150 becomes 100.
    return std::clamp(size, 10, 100);
}

const std::array<NamedColor, 16>& namedColors() {
    static const std::array<NamedColor, 16> colors{{
        {"Aqua", 0xFFFF00},
        {"Black", 0x000000},
        {"Blue", 0xFF0000},
        {"Fuchsia", 0xFF00FF},
        {"Green", 0x008000},
        {"Grey", 0x808080},
        {"Lime", 0x00FF00},
        {"Maroon", 0x000080},
        {"Navy", 0x800000},
        {"Olive", 0x008080},
        {"Purple", 0x800080},
        {"Red", 0x0000FF},
        {"Silver", 0xC0C0C0},
        {"Teal", 0x808000},
        {"White", 0xFFFFFF},
        {"Yellow", 0x00FFFF},
    }};
    return colors;
}

QColor toQColor(WinColor c) {
    // Red comes from the low byte, green from the next and blue from the third; the top byte is
    // ignored. For example, 0x0000FF gives pure red.
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

WinColor fromQColor(const QColor& c) {
    // This is the inverse of toQColor: alpha is dropped and the top byte stays zero.
    return WinColor(c.red()) | (WinColor(c.green()) << 8) | (WinColor(c.blue()) << 16);
}

} // namespace pw
