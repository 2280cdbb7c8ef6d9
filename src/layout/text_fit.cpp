// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "layout/text_fit.h"

#include "layout/composition.h"
#include "layout/flowing_text.h"
#include "layout/font_mapping.h"
#include "layout/light_rep.h"
#include "layout/spine_text.h"
#include "layout/track_listing.h"

#include <cmath>
#include <QFontMetrics>
#include <QFontMetricsF>

namespace pw {

namespace {

// The scale of a 600-dpi printer, where the cover is meant to be read.
constexpr double PrintScale = 600.0 / 96.0;
constexpr int SpineFontSize = 8; // DrawSpineText's size value, as composition passes it
constexpr qsizetype ExcerptLength = 11;

int dev(double v) {
    return int(std::trunc(v * PrintScale));
}

// The characters wholly inside the window [from, to] of the text's reading direction, the text
// starting at 0; the rest is lost at the start or the end. `advance(n)` is the width of the first n
// characters.
template <typename Advance>
std::optional<TextCut> cutToWindow(const QString& text, double from, double to, Advance advance) {
    constexpr double Slack = 0.01;
    const qsizetype n = text.size();
    qsizetype first = 0;
    while (first < n && advance(first) < from - Slack) {
        ++first;
    }
    qsizetype end = n;
    while (end > first && advance(end) > to + Slack) {
        --end;
    }
    // A surrogate pair stays whole on either side of a cut.
    if (first > 0 && first < n && text[first].isLowSurrogate()) {
        ++first;
    }
    if (end > first && end < n && text[end].isLowSurrogate()) {
        --end;
    }
    if (first == 0 && end == n) {
        return std::nullopt;
    }
    TextCut cut;
    cut.lostStart = text.left(first);
    cut.kept = text.mid(first, end - first);
    cut.lostEnd = text.mid(end);
    return cut;
}

// A title or subtitle box of the front: one line, clipped to the box (Part of the renderer's text box
// rules: the rectangle runs to right − 1 and bottom − 1, the text is centred vertically).
std::optional<TextCut> measureTitle(const QString& text, const LayoutBox& box, const QString& face, int size,
                                    TextAlignment alignment) {
    return measureLineInBox(text, QRect(37 + box.left, 37 + box.top, box.width, size + 45), face, size,
                            box.font.bold, alignment);
}

// The spine text in a strip as tall as the back card: its characters run from y 6 + w up to y 6 when
// it reads upwards (90°) and from y 6 down to y 6 + w when it reads downwards (270°).
std::optional<TextCut> measureSpine(const QString& text, const CoverDocument& doc, int stripHeight) {
    if (text.isEmpty()) {
        return std::nullopt;
    }
    const QFontMetrics m(layoutFont(doc.backFont.left(31), SpineFontSize * 2, doc.backBold));
    const int w = m.horizontalAdvance(text);
    const auto advance = [&](qsizetype k) { return double(m.horizontalAdvance(text.left(k))); };
    const SpineAngles angles = spineAngles(doc.spineDirection);
    std::optional<TextCut> up;
    std::optional<TextCut> down;
    for (int angle : {angles.left, angles.right}) {
        if (angle <= 90) {
            up = cutToWindow(text, w + 6.0 - stripHeight, w + 6.0, advance);
        } else {
            down = cutToWindow(text, -6.0, stripHeight - 6.0, advance);
        }
    }
    if (!up && !down) {
        return std::nullopt;
    }
    TextCut cut;
    cut.lostStart = up ? up->lostStart : QString();
    cut.lostEnd = down ? down->lostEnd : QString();
    cut.kept = text.mid(cut.lostStart.size(), text.size() - cut.lostStart.size() - cut.lostEnd.size());
    return cut;
}

// The number of entries of a column that its box does not show whole: entries whose characters the
// flowing text leaves out, or whose last line reaches below the box's bottom.
int entriesCutOff(const QString& text, const QList<qsizetype>& ends, const LayoutBox& box, int width) {
    if (ends.isEmpty()) {
        return 0;
    }
    const QFont font = layoutFont(box.font.name, pointsToPixels(box.font.size, 1.0), box.font.bold);
    const QFontMetrics m(font);
    const QRect rect(box.left, box.top, width - 1, box.height - 1);
    const FlowSpacing spacing{box.charSpace, box.wordSpace, font.pixelSize() + box.leading, box.wordWrap};
    const std::vector<PlacedChar> placed = layoutFlowingText(text, m, rect, spacing);
    const int bottom = rect.top() + rect.height();

    // Every character but the spaces and line breaks that end tokens is set, in the order of the text.
    int cut = 0;
    size_t index = 0; // of the next placed character
    qsizetype pos = 0;
    for (qsizetype end : ends) {
        bool whole = true;
        for (; pos < end; ++pos) {
            const QChar c = text[pos];
            if (c == QLatin1Char(' ') || (c == QLatin1Char('\r') && pos + 1 < end && text[pos + 1] == QLatin1Char('\n'))) {
                pos += c == QLatin1Char('\r') ? 1 : 0;
                continue;
            }
            if (c.isLowSurrogate() && pos > 0 && text[pos - 1].isHighSurrogate()) {
                continue; // set with its high surrogate
            }
            if (index >= placed.size() || placed[index].pos.y() + font.pixelSize() > bottom) {
                whole = false;
            }
            ++index;
        }
        cut += whole ? 0 : 1;
    }
    return cut;
}

int measureListing(const CoverDocument& doc, const TLightRep& page) {
    LayoutBox first = page.box(FrontBackBox::Listing);
    LayoutBox second = page.box(FrontBackBox::Listing2);
    first.font.name = second.font.name = doc.backFont;
    const QFont font = listingFont(doc.backFont);
    const ListingColumns cols = assignListing(
        doc.tracks, doc.trackListStyle, [&font](const QString& line) { return GetTextHeight(font, line); },
        first.height, second.height);
    const int firstWidth = doc.trackListStyle == 2 || cols.second.isEmpty() ? 517 : 257;
    return cols.leftOut + entriesCutOff(cols.first, cols.firstEnds, first, firstWidth) +
           entriesCutOff(cols.second, cols.secondEnds, second, second.width);
}

QString quoted(const QString& s) {
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QString cutWarning(const std::optional<TextCut>& cut, const QString& what, const QString& box) {
    if (!cut) {
        return {};
    }
    if (cut->lostStart.isEmpty() && cut->lostEnd.isEmpty()) {
        return QStringLiteral("The %1 is too tall for its box: its top and bottom are cut.").arg(what);
    }
    QString s = QStringLiteral("The %1 does not fit its %2: %3").arg(what, box, quoted(cut->excerpt()));
    if (cut->tooTall) {
        s += QStringLiteral(", and its top and bottom are cut");
    }
    return s + QLatin1Char('.');
}

} // namespace

std::optional<TextCut> measureLineInBox(const QString& text, const QRect& box, const QString& face, int size,
                                        bool bold, TextAlignment alignment) {
    if (text.isEmpty()) {
        return std::nullopt;
    }
    const QFont font = layoutFont(face, pointsToPixels(size, PrintScale), bold);
    const QFontMetricsF m(font);
    const double left = dev(box.left());
    const double width = dev(box.left() + box.width() - 1) - left;
    const double top = dev(box.top());
    const double height = dev(box.top() + box.height() - 1) - top;
    const double w = m.horizontalAdvance(text);
    double start = 0; // where the text begins, from the box's left edge
    if (alignment == AlignRight) {
        start = width - w;
    } else if (alignment == AlignCentre) {
        start = (width - w) / 2;
    }
    std::optional<TextCut> cut =
        cutToWindow(text, -start, width - start, [&](qsizetype k) { return m.horizontalAdvance(text.left(k)); });
    // The ink of the line, centred on the box as the line's height is.
    const double y = (height - m.height()) / 2;
    const QRectF ink = m.tightBoundingRect(text).translated(0, y + m.ascent());
    if (ink.top() < -0.5 || ink.bottom() > height + 0.5) {
        if (!cut) {
            cut = TextCut{{}, text, {}, false};
        }
        cut->tooTall = true;
    }
    return cut;
}

QString TextCut::excerpt() const {
    const QChar ellipsis(0x2026);
    const auto head = [&](const QString& s) {
        return s.size() > ExcerptLength ? s.left(ExcerptLength) + ellipsis : s;
    };
    const auto tail = [&](const QString& s) {
        return s.size() > ExcerptLength ? ellipsis + s.right(ExcerptLength) : s;
    };
    if (lostStart.isEmpty() && lostEnd.isEmpty()) {
        return kept;
    }
    if (lostStart.isEmpty()) {
        return tail(kept) + QLatin1Char('|') + head(lostEnd);
    }
    if (lostEnd.isEmpty()) {
        return tail(lostStart) + QLatin1Char('|') + head(kept);
    }
    const QString middle =
        kept.size() > 2 * ExcerptLength ? kept.left(ExcerptLength) + ellipsis + kept.right(ExcerptLength) : kept;
    return tail(lostStart) + QLatin1Char('|') + middle + QLatin1Char('|') + head(lostEnd);
}

QString TextFit::titleWarning() const {
    return cutWarning(title, QStringLiteral("title"), QStringLiteral("box"));
}

QString TextFit::subtitleWarning() const {
    return cutWarning(subtitle, QStringLiteral("subtitle"), QStringLiteral("box"));
}

QString TextFit::spineWarning() const {
    return cutWarning(spine, QStringLiteral("spine text"), QStringLiteral("strips"));
}

QString TextFit::listingWarning() const {
    if (listingLeftOut == 0) {
        return {};
    }
    return listingLeftOut == 1 ? QStringLiteral("1 track does not fit in the track listing.")
                               : QStringLiteral("%1 tracks do not fit in the track listing.").arg(listingLeftOut);
}

QString TextFit::discTitleWarning() const {
    return cutWarning(discTitle, QStringLiteral("title on the disc label"), QStringLiteral("place on the ring"));
}

QString TextFit::discSubtitleWarning() const {
    return cutWarning(discSubtitle, QStringLiteral("subtitle on the disc label"),
                      QStringLiteral("place on the ring"));
}

QStringList TextFit::warnings() const {
    QStringList out;
    for (const QString& w : {titleWarning(), subtitleWarning(), spineWarning(), listingWarning(),
                             discTitleWarning(), discSubtitleWarning()}) {
        if (!w.isEmpty()) {
            out << w;
        }
    }
    return out;
}

TextFit measureTextFit(const CoverDocument& doc, const TLightRep& page) {
    TextFit fit;
    if (doc.frontData) {
        fit.title = measureTitle(doc.titleText, page.box(FrontBackBox::LRItem13), doc.titleFont,
                                 doc.titleSize, doc.titleAlignment);
        LayoutBox subtitleBox = page.box(FrontBackBox::LRItem14);
        subtitleBox.top = page.box(FrontBackBox::LRItem13).top + doc.titleSize + 45;
        fit.subtitle = measureTitle(doc.subtitleText, subtitleBox, doc.subtitleFont, doc.subtitleSize,
                                    doc.subtitleAlignment);
    }
    if (doc.backData && doc.backPrint) {
        fit.spine = measureSpine(Composition::spineText(doc), doc, page.box(FrontBackBox::LRImage2).height);
    }
    if (doc.backTrackList) {
        fit.listingLeftOut = measureListing(doc, page);
    }
    return fit;
}

} // namespace pw
