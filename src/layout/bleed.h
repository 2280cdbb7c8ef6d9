// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <QStringList>

namespace pw {

struct ComposedPages;
class TLightRep;

// The bleed: how far the pictures and colour fills of the three sides reach beyond their cut lines,
// so that a cut a little off leaves no white edge. Crop marks, outlines, text and everything else stay
// where they are.
namespace bleed {

constexpr double MaxMm = 3.0;

// Throws ValueError naming the limit for a bleed outside 0–3 mm.
void check(double mm);

// Gives the composed front, back card, spine strips and inlay that bleed: every side of a cover, and
// the outer side, top and bottom of each spine strip (their inner side lies on the back card).
void apply(ComposedPages& pages, double mm);

// What a bleed on the page runs into: one message for each printed side whose bleed reaches into
// another side's cut area. Empty when it reaches nothing.
QStringList overlaps(const TLightRep& page);

} // namespace bleed
} // namespace pw
