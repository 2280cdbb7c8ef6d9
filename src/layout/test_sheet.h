// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "layout/calibration.h"
#include "layout/composition.h"
#include "layout/light_rep.h"
#include "layout/paper.h"

namespace pw {

// The printer test sheet: millimetre rulers along the top and left edges measured from the sheet's
// corner, a 100 mm line across and one down crossing each other, the front's outline and crop marks
// where a cover's front prints, and the instructions. It is a page like the cover pages and goes the
// same way to the printer or a PDF, so it lands where a cover would.
namespace testsheet {

// Where the two 100 mm lines lie on the sheet, in mm from its corner.
constexpr double CrossCentreX = 90.0;
constexpr double CrossCentreY = 200.0;
constexpr double LineLength = 100.0;
constexpr double MarkWidth = 0.2; // of every ruler tick and line

// The page for a sheet of that paper; `inEffect` is the calibration the sheet will be printed with,
// which the sheet names so that its measurements can be read against it.
TLightRep build(Paper paper, const Calibration& inEffect);
// The same sheet as the one page of a print job (no inlay sheet), for the printer and the PDF path.
ComposedPages pages(Paper paper, const Calibration& inEffect);

} // namespace testsheet
} // namespace pw
