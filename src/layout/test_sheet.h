// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "layout/calibration.h"
#include "layout/composition.h"
#include "layout/light_rep.h"
#include "layout/paper.h"

#include <array>
#include <optional>
#include <QPointF>
#include <vector>

namespace pw {

// The printer test sheet: millimetre rulers along the top and left edges measured from the sheet's
// corner, a 100 mm line across and one down crossing each other, the front's outline and crop marks
// where a cover's front prints, and the instructions. For measuring a scan of it, four filled square
// targets at the corners of a 166 × 117 mm rectangle, and between the lower two a row of cells that
// says which calibration the sheet was printed with. It is a page like the cover pages and goes the
// same way to the printer or a PDF, so it lands where a cover would.
namespace testsheet {

// Where the two 100 mm lines lie on the sheet, in mm from its corner.
constexpr double CrossCentreX = 90.0;
constexpr double CrossCentreY = 200.0;
constexpr double LineLength = 100.0;
constexpr double MarkWidth = 0.2; // of every ruler tick and line

// The targets' centres, in mm from the sheet's corner: well inside both papers and any printer's
// margins, clear of every other mark.
constexpr double TargetLeft = 22.0;
constexpr double TargetRight = 188.0;
constexpr double TargetTop = 145.0;
constexpr double TargetBottom = 262.0;
constexpr double TargetSide = 6.0;
// The code row: cells every CellPitch mm along the line of the lower targets, the first one's centre
// at FirstCellX; a filled square of CellSide mm is a one. A one, 64 bits of the calibration (dx, dy in
// thousandths of a mm, sx − 100 and sy − 100 in thousandths of a per cent, each 16 bits two's
// complement, most significant first), an 8-bit check and a one.
constexpr int CodeCells = 74;
constexpr double CellPitch = 2.0;
constexpr double FirstCellX = 32.0;
constexpr double CellSide = 1.4;

// The targets' centres: top-left, top-right, bottom-left, bottom-right.
std::array<QPointF, 4> targetCentres();
// The centre of code cell i on the sheet, in mm.
QPointF codeCellCentre(int i);
// The cells that say `printedWith` (true: filled), and the calibration read back from cells; nothing
// when the frame or the check does not hold.
std::vector<bool> codeCells(const Calibration& printedWith);
std::optional<Calibration> decodeCells(const std::vector<bool>& cells);

// The page for a sheet of that paper; `inEffect` is the calibration the sheet will be printed with,
// which the sheet names so that its measurements can be read against it.
TLightRep build(Paper paper, const Calibration& inEffect);
// The same sheet as the one page of a print job (no inlay sheet), for the printer and the PDF path.
ComposedPages pages(Paper paper, const Calibration& inEffect);

} // namespace testsheet
} // namespace pw
