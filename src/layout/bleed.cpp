// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "layout/bleed.h"

#include "base/error.h"
#include "layout/composition.h"
#include "layout/layout_form.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace pw::bleed {

namespace {

// 96 page pixels per inch divided by 25.4 mm per inch gives about 3.78 page pixels per mm. The 3
// mm maximum is therefore about 11.34 page pixels.
constexpr double PixelsPerMm = 96.0 / 25.4;

// Boxes without a recipe (a plain bitmap or no picture) get no bleed. The bleed goes onto a new
// recipe copied from the old one, which is then shared as const, so other holders of the old
// recipe keep their version unchanged.
void give(LayoutBox& box, QMarginsF margins) {
    const PictureRecipe* recipe = box.picture.recipe();
    if (!recipe) {
        return;
    }
    auto copy = std::make_shared<PictureRecipe>(*recipe);
    // The recipe is drawn stretched to the box: its pixels are the box's in proportion.
    const double kx = double(recipe->size.width()) / std::max(1, box.width);
    const double ky = double(recipe->size.height()) / std::max(1, box.height);
    copy->bleed =
        QMarginsF(margins.left() * kx, margins.top() * ky, margins.right() * kx, margins.bottom() * ky);
    box.picture = BoxPicture(std::shared_ptr<const PictureRecipe>(std::move(copy)));
}

// This is the inverse of give. It widens the box by the recipe's bleed, converted back into page
// pixels. Without a recipe it returns the plain box.
QRectF grown(const LayoutBox& box) {
    const QRectF r(box.left, box.top, box.width, box.height);
    const PictureRecipe* recipe = box.picture.recipe();
    if (!recipe) {
        return r;
    }
    const double kx = double(box.width) / std::max(1, recipe->size.width());
    const double ky = double(box.height) / std::max(1, recipe->size.height());
    const QMarginsF b = recipe->bleed;
    return r.adjusted(-b.left() * kx, -b.top() * ky, b.right() * kx, b.bottom() * ky);
}

// Returns the first box with this name, or null when the page has none.
const LayoutBox* findBox(const TLightRep& page, const char* name) {
    for (const LayoutBox& b : page.boxes()) {
        if (b.name == QLatin1String(name)) {
            return &b;
        }
    }
    return nullptr;
}

// Uses at most six significant digits, so 3 prints as "3" and 0.25 as "0.25".
QString formatMm(double mm) {
    return QString::number(mm, 'g', 6);
}

} // namespace

// NaN fails every comparison, so the explicit isfinite test is what refuses it along with the
// infinities.
void check(double mm) {
    if (!std::isfinite(mm) || mm < 0 || mm > MaxMm) {
        throw ValueError(QStringLiteral("The bleed must lie within 0–%1 mm; %2 mm is outside.")
                             .arg(formatMm(MaxMm), formatMm(mm)));
    }
}

void apply(ComposedPages& pages, double mm) {
    check(mm);
    // A zero bleed leaves every recipe unchanged, without copying any of them.
    if (mm == 0) {
        return;
    }
    const double b = mm * PixelsPerMm;
    TLightRep& page = pages.LightRep1;
    give(page.box(FrontBackBox::LRImage1), QMarginsF(b, b, b, b));
    give(page.box(FrontBackBox::LRImage2), QMarginsF(b, b, b, b));
    // The two spine strips get no bleed on their inner edge: none on the right for LRImage3 and
    // none on the left for LRImage4.
    give(page.box(FrontBackBox::LRImage3), QMarginsF(b, b, 0, b));
    give(page.box(FrontBackBox::LRImage4), QMarginsF(0, b, b, b));
    give(pages.LightRep2.box(InlayBox::LRImage5), QMarginsF(b, b, b, b));
}

// Only the front, back card and inlay boxes are compared; the spine strips are not. Each ordered
// pair is tested, so two sides reaching into each other give two messages.
QStringList overlaps(const TLightRep& page) {
    struct Side {
        const char* box;
        const char* name;
    };
    const Side sides[] = {{"LRImage1", "front"}, {"LRImage2", "back card"}, {"LRImage5", "inlay"}};
    QStringList found;
    for (const Side& from : sides) {
        for (const Side& to : sides) {
            const LayoutBox* a = findBox(page, from.box);
            const LayoutBox* c = findBox(page, to.box);
            if (&from == &to || !a || !c || a->picture.isEmpty() || c->picture.isEmpty()) {
                continue; // a side that is not printed has no cut
            }
            // The grown rectangle of one side is tested against the plain, ungrown box of the
            // other.
            if (grown(*a).intersects(QRectF(c->left, c->top, c->width, c->height))) {
                found << QStringLiteral("The bleed of the %1 reaches into the cut area of the %2.")
                             .arg(QLatin1String(from.name), QLatin1String(to.name));
            }
        }
    }
    return found;
}

} // namespace pw::bleed
