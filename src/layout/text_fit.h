// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "document/cover_document.h"

#include <optional>
#include <QRect>
#include <QString>
#include <QStringList>

namespace pw {

class TLightRep;

// What a box cuts off of one text: the characters lost before and after what it shows, and whether
// the text is taller than the box.
struct TextCut {
    QString lostStart;
    QString kept;
    QString lostEnd;
    bool tooTall = false;

    // A short piece of the text around the cuts, "|" marking the box's edge: "… will not f|it".
    QString excerpt() const;
    bool operator==(const TextCut&) const = default;
};

// What of a cover's texts does not fit the boxes that print them. Nothing is drawn for it on the page;
// the designer flags the fields and the command line warns.
struct TextFit {
    std::optional<TextCut> title;    // only while the title is on the front ("front data")
    std::optional<TextCut> subtitle; // the same
    std::optional<TextCut> spine;    // lostStart: lost in a strip read upwards; lostEnd: downwards
    int listingLeftOut = 0;          // listed tracks left out or cut off at a column's bottom
    std::optional<TextCut> discTitle;    // only while the disc label carries them ("discData")
    std::optional<TextCut> discSubtitle; // the same

    bool fits() const {
        return !title && !subtitle && !spine && listingLeftOut == 0 && !discTitle && !discSubtitle;
    }
    // One sentence per text that is cut.
    QString titleWarning() const;
    QString subtitleWarning() const;
    QString spineWarning() const;
    QString listingWarning() const;
    QString discTitleWarning() const;
    QString discSubtitleWarning() const;
    QStringList warnings() const;
    bool operator==(const TextFit&) const = default;
};

// Measures the document's title, subtitle, spine text and track listing against the boxes of the
// front-and-back page (their places as laid out; the sizes that composition gives them follow from
// the document), as the renderer sets them on a 600-dpi printer. The listing counts tracks that
// style 1 leaves out and tracks whose lines fall, wholly or partly, below a column's bottom.
TextFit measureTextFit(const CoverDocument& doc, const TLightRep& page);

// One line of text in a single-line text box whose place on the sheet is `box` (page pixels from the
// sheet's corner, right and bottom exclusive), centred vertically, as a 600-dpi printer sets it.
std::optional<TextCut> measureLineInBox(const QString& text, const QRect& box, const QString& face, int size,
                                        bool bold, TextAlignment alignment);

} // namespace pw
