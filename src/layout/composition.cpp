// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "layout/composition.h"

#include "layout/bleed.h"
#include "layout/box_picture.h"
#include "layout/layout_form.h"
#include "layout/spine_text.h"
#include "layout/track_listing.h"

#include <QPainter>

namespace pw {

namespace {

// Each spine strip is this many page pixels wide: the left strip starts at the back box's left
// edge and the right one at back.width − 22, so both lie inside the back box, e.g. a back 500 wide
// puts the right strip at 478.
constexpr int SpineWidth = 22;

// A composed picture is kept as the recipe it is drawn from; each output draws it at its own resolution.
BoxPicture drawPicture(std::shared_ptr<PictureRecipe> recipe) {
    // Once the recipe is held as const it is not changed again, so composeSpines adds texts to a
    // copy of a recipe rather than to the one a box already holds.
    return BoxPicture(std::shared_ptr<const PictureRecipe>(std::move(recipe)));
}

// A plain colour recipe of the given size; the border, texts, marks and bleed keep their defaults.
std::shared_ptr<PictureRecipe> fillRecipe(QSize size, WinColor color) {
    auto r = std::make_shared<PictureRecipe>();
    r->kind = PictureRecipe::Kind::Fill;
    r->size = size;
    r->fill = toQColor(color);
    return r;
}

// A present slot gives a Picture recipe of the box's size, and an absent one a Fill of the side's
// colour, so the box is never left without a picture here.
void composePictureBox(LayoutBox& box, const PictureSlot& slot, WinColor color, bool border) {
    const QSize size(box.width, box.height);
    if (slot.present()) {
        auto r = std::make_shared<PictureRecipe>();
        r->kind = PictureRecipe::Kind::Picture;
        r->size = size;
        r->source = slot.image;
        // A deferred slot also hands over its JPEG, which a drawing decodes when `source` is null.
        if (slot.deferred()) {
            r->encoded = slot.encoded;
        }
        r->border = border;
        box.picture = drawPicture(std::move(r));
    } else {
        box.picture = drawPicture(fillRecipe(size, color));
    }
}

// The "B" toggle of the title or subtitle page decides the weight: on bold, off regular.
void setTitleBox(LayoutBox& box, const QString& text, const QString& font, int size, bool bold,
                 WinColor color, TextAlignment alignment) {
    // Only the font, alignment, text and height are set; the box keeps its designed left, top and
    // width.
    box.font.color = toQColor(color);
    box.font.size = size;
    box.font.bold = bold;
    box.font.name = font;
    box.alignment = boxAlignment(alignment);
    box.text = text;
    // The box is the font size plus 45 page pixels tall, e.g. size 24 gives 69; discTextBoxes
    // sizes the disc's text boxes the same way.
    box.height = size + 45;
}

} // namespace

// Any stored alignment other than right or centre falls to Left.
BoxAlignment boxAlignment(TextAlignment a) {
    switch (a) {
    case AlignRight:
        return BoxAlignment::Right;
    case AlignCentre:
        return BoxAlignment::Centre;
    default:
        return BoxAlignment::Left;
    }
}

// "Album" with subtitle "Live" gives "Album - Live", and with an empty subtitle just "Album"; an
// empty title with a subtitle still keeps the " - " before it.
QString Composition::spineText(const CoverDocument& doc) {
    if (doc.subtitleText.isEmpty()) {
        return doc.titleText;
    }
    return QStringLiteral("%1 - %2").arg(doc.titleText, doc.subtitleText);
}

// A fresh TForm2 on each call, its two pages moved out; everything after them keeps its empty or
// false value, and LightRep3 starts as a blank page until compose builds the disc sheet.
ComposedPages designedPages() {
    TForm2 designed;
    return ComposedPages{std::move(designed.LightRep1), std::move(designed.LightRep2), std::nullopt, false, {}, {}, false,
                         TLightRep(QStringLiteral("LightRep3"))};
}

ComposedPages Composition::compose(const CoverDocument& doc, double bleedMm) {
    bleed::check(bleedMm);
    ComposedPages pages = designedPages();
    pages.inlayPrint = doc.inlayPrint;
    TLightRep& page = pages.LightRep1;
    const QString spine = spineText(doc);

    // These texts are cleared first so that a switched-off option leaves nothing from the designed
    // layout.
    for (FrontBackBox b : {FrontBackBox::LRItem13, FrontBackBox::LRItem14, FrontBackBox::Listing, FrontBackBox::Listing2}) {
        page.box(b).text.clear();
    }
    LayoutBox& listing = page.box(FrontBackBox::Listing);
    LayoutBox& listing2 = page.box(FrontBackBox::Listing2);
    listing.font.name = doc.backFont;
    listing2.font.name = doc.backFont;
    // Style 2 uses one wide column (517); any other style starts at 257, and composeListing widens
    // it to 517 when the second column ends up empty.
    listing.width = doc.trackListStyle == 2 ? 517 : 257;

    LayoutBox& back = page.box(FrontBackBox::LRImage2);
    composePictureBox(page.box(FrontBackBox::LRImage1), doc.picture(Side::Front), doc.frontColor, doc.frontBorder);
    if (doc.frontData) {
        composeTitles(page, doc);
    }

    // The spine strips are reset on every run and sized from the back box: full height, 22 wide.
    LayoutBox& left = page.box(FrontBackBox::LRImage3);
    LayoutBox& right = page.box(FrontBackBox::LRImage4);
    left.picture = BoxPicture();
    right.picture = BoxPicture();
    right.left = back.width - SpineWidth;
    right.width = SpineWidth;
    right.height = back.height;
    left.left = 0;
    left.width = SpineWidth;
    left.height = back.height;

    // The listing boxes stay at 580 unless composeListing runs and moves them to 28 and 288.
    listing.left = 580;
    listing2.left = 580;
    if (doc.backTrackList) {
        composeListing(pages, doc);
    }

    const PictureSlot& backSlot = doc.picture(Side::Back);
    composePictureBox(back, backSlot, doc.backColor, doc.backBorder);
    // The strips get the back colour when the back has no picture or its data is on; otherwise
    // they stay empty.
    const bool strips = !backSlot.present() || doc.backData;
    if (strips) {
        // Both strips share one BoxPicture, so its bitmap would be drawn once for both.
        const BoxPicture strip =
            drawPicture(fillRecipe(QSize(left.width, left.height), doc.backColor));
        left.picture = strip;
        right.picture = strip;
    }

    LayoutBox& mark = page.box(FrontBackBox::LRItem1);
    if (doc.backPrint) {
        mark.text = QStringLiteral("|");
    } else {
        // With the back not printed, its picture, the strips and every mark are emptied, and the
        // loop below copies the empty mark text to the seven mark boxes.
        back.picture = BoxPicture();
        left.picture = BoxPicture();
        right.picture = BoxPicture();
        mark.text.clear();
    }
    for (FrontBackBox b : {FrontBackBox::LRItem2, FrontBackBox::LRItem3, FrontBackBox::LRItem4, FrontBackBox::LRItem9,
                           FrontBackBox::LRItem10, FrontBackBox::LRItem11, FrontBackBox::LRItem12}) {
        page.box(b).text = mark.text;
    }

    // Spine texts need strips with pictures, which exist here since backData makes `strips` true.
    if (doc.backData && doc.backPrint) {
        composeSpines(page, doc, spine);
    }

    composePictureBox(pages.LightRep2.box(InlayBox::LRImage5), doc.picture(Side::Inlay), doc.inlayColor,
                      doc.inlayBorder);
    // The fit is measured after every cover text box has been set.
    pages.textFit = measureTextFit(doc, page);
    pages.disc = DiscLabel::fromDocument(doc);
    pages.discPrint = doc.discPrint;
    // The preview's disc page is built on A4 with the cut line, whether or not the disc is
    // printed.
    pages.LightRep3 = discSheetPage(pages.disc, traySheet(), Paper::A4, true);
    if (doc.discPrint) {
        measureDiscTextFit(pages.disc, pages.textFit);
    }
    // The bleed is applied last, once every recipe it widens exists.
    bleed::apply(pages, bleedMm);
    return pages;
}

void Composition::composeTitles(TLightRep& page, const CoverDocument& doc) {
    LayoutBox& title = page.box(FrontBackBox::LRItem13);
    LayoutBox& subtitle = page.box(FrontBackBox::LRItem14);
    setTitleBox(title, doc.titleText, doc.titleFont, doc.titleSize, doc.titleBold, doc.titleColor,
                doc.titleAlignment);
    // The subtitle sits directly under the title, whose height setTitleBox has just set.
    subtitle.top = title.top + title.height;
    setTitleBox(subtitle, doc.subtitleText, doc.subtitleFont, doc.subtitleSize, doc.subtitleBold,
                doc.subtitleColor, doc.subtitleAlignment);
}

void Composition::composeListing(ComposedPages& pages, const CoverDocument& doc) {
    QStringList lines;
    for (const TrackEntry& t : doc.tracks) {
        lines << t.displayLine();
    }
    // `listing` is set only here, so it stays empty when the track list is off.
    pages.listing = lines;
    TLightRep& page = pages.LightRep1;
    LayoutBox& listing = page.box(FrontBackBox::Listing);
    LayoutBox& listing2 = page.box(FrontBackBox::Listing2);
    listing.left = 28;
    listing2.left = 288;
    const QFont font = listingFont(listing.font.name);
    // assignListing splits the tracks over the two boxes by their heights, each line's height
    // measured in the listing font.
    const ListingColumns cols = assignListing(
        doc.tracks, doc.trackListStyle, [&font](const QString& line) { return GetTextHeight(font, line); },
        listing.height, listing2.height);
    listing.text += cols.first;
    listing2.text += cols.second;
    if (listing2.text.isEmpty()) {
        listing.width = 517;
    }
}

void Composition::composeSpines(TLightRep& page, const CoverDocument& doc, const QString& text) {
    const SpineAngles angles = spineAngles(doc.spineDirection);
    const std::pair<FrontBackBox, int> strips[2] = {{FrontBackBox::LRImage3, angles.left},
                                                    {FrontBackBox::LRImage4, angles.right}};
    for (const auto& [id, angle] : strips) {
        LayoutBox& box = page.box(id);
        if (box.picture.isEmpty() || !box.picture.recipe()) {
            continue;
        }
        // The strips share one recipe, so each gets its own copy; adding to the shared one would
        // give both strips both texts.
        auto recipe = std::make_shared<PictureRecipe>(*box.picture.recipe());
        // The offsets and size keep their defaults (1, 1 and 8).
        SpineText t;
        t.text = text;
        t.angle = angle;
        t.color = toQColor(doc.subtitleColor);
        t.face = doc.backFont;
        t.bold = doc.backBold;
        recipe->texts.push_back(t);
        box.picture = drawPicture(std::move(recipe));
    }
}

} // namespace pw
