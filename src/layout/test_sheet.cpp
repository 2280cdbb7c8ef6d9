// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "layout/test_sheet.h"

#include "layout/layout_form.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

namespace pw::testsheet {

namespace {

constexpr double PixelsPerMm = 96.0 / 25.4;
// Boxes are placed relative to the area, so every item placed by its sheet position subtracts this
// offset.
const QPoint AreaPosition{37, 37};

double px(double mm) {
    return mm * PixelsPerMm;
}

// A black band from (x0, y0) to (x1, y1) mm of the sheet.
QRectF band(double x0, double y0, double x1, double y1) {
    return QRectF(QPointF(px(x0), px(y0)), QPointF(px(x1), px(y1)));
}

QSizeF sheetMm(Paper paper) {
    return pageSizeOf(paper).size(QPageSize::Millimeter);
}

// Ticks every millimetre from the sheet's edge, longer every 5 and 10 mm.
double tickLength(int mm) {
    // 10 comes before 5, so 20 gives 8.0 mm, 15 gives 6.5 mm and 7 gives 5.0 mm.
    return mm % 10 == 0 ? 8.0 : mm % 5 == 0 ? 6.5 : 5.0;
}

// 8-bit check of the code row's data: CRC-8 (polynomial 0x07) started at 0xFF, so that a row of
// empty cells never checks.
std::uint8_t codeCheck(const std::array<std::uint8_t, 8>& data) {
    std::uint8_t crc = 0xFF;
    for (std::uint8_t byte : data) {
        crc ^= byte;
        for (int bit = 0; bit < 8; ++bit) {
            // Shifts most significant bit first and folds in the polynomial whenever the top bit
            // falls out.
            crc = std::uint8_t((crc & 0x80) ? (crc << 1) ^ 0x07 : crc << 1);
        }
    }
    return crc;
}

std::array<std::int16_t, 4> codeValues(const Calibration& c) {
    auto thousandths = [](double v) {
        // Clamping to ±32767 keeps each value inside int16_t. Example: dx 0.25 mm gives 250, and
        // sx 100.5 % gives 500 after the 100 is taken off.
        return std::int16_t(std::clamp(std::lround(v * 1000.0), -32767L, 32767L));
    };
    return {thousandths(c.dx), thousandths(c.dy), thousandths(c.sx - 100.0), thousandths(c.sy - 100.0)};
}

std::vector<QRectF> measuringMarks(const Calibration& printedWith) {
    // The four targets come first, then a CellSide square for each true cell; false cells print
    // nothing, so a zero is a gap at its cell's centre.
    std::vector<QRectF> marks;
    const double half = TargetSide / 2;
    for (QPointF t : targetCentres()) {
        marks.push_back(band(t.x() - half, t.y() - half, t.x() + half, t.y() + half));
    }
    const std::vector<bool> cells = codeCells(printedWith);
    for (int i = 0; i < CodeCells; ++i) {
        if (cells[std::size_t(i)]) {
            const QPointF c = codeCellCentre(i);
            marks.push_back(
                band(c.x() - CellSide / 2, c.y() - CellSide / 2, c.x() + CellSide / 2, c.y() + CellSide / 2));
        }
    }
    return marks;
}

std::vector<QRectF> rulerAndCrossMarks(QSizeF sheet) {
    std::vector<QRectF> marks;
    const double half = MarkWidth / 2;
    // Ticks run from 1 mm up to just under the sheet's width, so none is drawn on the paper's edge
    // itself. On a 210 mm sheet that is 1…209.
    for (int x = 1; x < sheet.width(); ++x) {
        marks.push_back(band(x - half, 0, x + half, tickLength(x)));
    }
    for (int y = 1; y < sheet.height(); ++y) {
        marks.push_back(band(0, y - half, tickLength(y), y + half));
    }
    // The lines run exactly 100 mm, their end bars inside that length.
    const double x0 = CrossCentreX - LineLength / 2, x1 = CrossCentreX + LineLength / 2;
    const double y0 = CrossCentreY - LineLength / 2, y1 = CrossCentreY + LineLength / 2;
    marks.push_back(band(x0, CrossCentreY - half, x1, CrossCentreY + half));
    marks.push_back(band(x0, CrossCentreY - 5, x0 + MarkWidth, CrossCentreY + 5));
    marks.push_back(band(x1 - MarkWidth, CrossCentreY - 5, x1, CrossCentreY + 5));
    marks.push_back(band(CrossCentreX - half, y0, CrossCentreX + half, y1));
    marks.push_back(band(CrossCentreX - 5, y0, CrossCentreX + 5, y0 + MarkWidth));
    marks.push_back(band(CrossCentreX - 5, y1 - MarkWidth, CrossCentreX + 5, y1));
    return marks;
}

// A text box placed by its sheet position in mm (the box's corner), sized in mm.
LayoutBox label(const QString& name, const QString& text, double xMm, double yMm, double wMm, double hMm,
                int points, BoxAlignment alignment = BoxAlignment::Centre) {
    LayoutBox b;
    b.name = name;
    b.kind = BoxKind::Text;
    // The position is rounded before the area offset is taken off. Example: 10 mm → 37.8 px → 38,
    // minus 37 gives 1.
    b.left = int(std::lround(px(xMm))) - AreaPosition.x();
    b.top = int(std::lround(px(yMm))) - AreaPosition.y();
    b.width = int(std::lround(px(wMm)));
    b.height = int(std::lround(px(hMm)));
    b.text = text;
    b.alignment = alignment;
    b.layout = BoxLayout::Top;
    b.font = BoxFont{QStringLiteral("Arial"), points, false, Qt::black};
    return b;
}

QString instructions(const Calibration& inEffect) {
    // The expected A and B come from the front's corner, with one decimal.
    const QString corner = QStringLiteral("%1 mm").arg(frontCornerXmm(), 0, 'f', 1);
    const QString top = QStringLiteral("%1 mm").arg(frontCornerYmm(), 0, 'f', 1);
    return QStringLiteral("Platterwise printer test sheet\n\n"
                          "Print at 100 % (not \"fit to page\"). The square is the front cover's outline, "
                          "the rulers count millimetres from the sheet's corner.\n\n"
                          "A  from the paper's left edge to the square's left edge (should be %1)\n"
                          "B  from the paper's top edge to the square's top edge (should be %2)\n"
                          "C  the length of the line across below (should be 100 mm)\n"
                          "D  the length of the line down below (should be 100 mm)\n\n"
                          "Measure A, B, C and D with a ruler and enter them in Printer calibration "
                          "(File > Printer calibration ...), or scan this sheet and let the dialog "
                          "measure the scan (the four black squares and the row of dots are for that).\n\n"
                          "Printed with calibration: %3")
        .arg(corner, top, inEffect.isIdentity() ? QStringLiteral("none") : inEffect.toString());
}

} // namespace

std::array<QPointF, 4> targetCentres() {
    // This order (top-left, top-right, bottom-left, bottom-right) is the one
    // SheetMeasurement::targets uses.
    return {QPointF(TargetLeft, TargetTop), QPointF(TargetRight, TargetTop),
            QPointF(TargetLeft, TargetBottom), QPointF(TargetRight, TargetBottom)};
}

QPointF codeCellCentre(int i) {
    // Cell 0 lies at x 32 and cell 73 at x 178, so with 1.4 mm cells the row stays clear of the 6
    // mm targets at 22 and 188.
    return QPointF(FirstCellX + CellPitch * i, TargetBottom);
}

std::vector<bool> codeCells(const Calibration& printedWith) {
    std::array<std::uint8_t, 8> data{};
    const auto values = codeValues(printedWith);
    for (std::size_t v = 0; v < values.size(); ++v) {
        // The cast to uint16_t keeps a negative value's two's-complement bits. Each value then
        // goes in as high byte, then low byte.
        const auto u = std::uint16_t(values[v]);
        data[2 * v] = std::uint8_t(u >> 8);
        data[2 * v + 1] = std::uint8_t(u & 0xFF);
    }
    std::vector<bool> cells;
    cells.reserve(CodeCells);
    // The frame is a leading one, 64 data bits, 8 check bits and a trailing one: 1 + 64 + 8 + 1 =
    // 74 = CodeCells.
    cells.push_back(true);
    auto putByte = [&cells](std::uint8_t byte) {
        for (int bit = 7; bit >= 0; --bit) {
            cells.push_back(((byte >> bit) & 1) != 0);
        }
    };
    for (std::uint8_t byte : data) {
        putByte(byte);
    }
    putByte(codeCheck(data));
    cells.push_back(true);
    return cells;
}

std::optional<Calibration> decodeCells(const std::vector<bool>& cells) {
    // Any count other than CodeCells, or an empty frame cell at either end, means the row was not
    // read right.
    if (cells.size() != std::size_t(CodeCells) || !cells.front() || !cells.back()) {
        return std::nullopt;
    }
    auto byteAt = [&cells](int index) {
        std::uint8_t byte = 0;
        for (int bit = 0; bit < 8; ++bit) {
            // Byte index i starts after the leading frame cell, most significant bit first; index
            // 8 is the check byte in cells 65…72.
            byte = std::uint8_t((byte << 1) | (cells[std::size_t(1 + 8 * index + bit)] ? 1 : 0));
        }
        return byte;
    };
    std::array<std::uint8_t, 8> data{};
    for (int i = 0; i < 8; ++i) {
        data[std::size_t(i)] = byteAt(i);
    }
    if (byteAt(8) != codeCheck(data)) {
        return std::nullopt;
    }
    auto value = [&data](int v) {
        // The two bytes are rejoined as a signed 16-bit value and divided by 1000. Example: 500 in
        // the third pair gives sx 100.5.
        return std::int16_t(std::uint16_t((data[std::size_t(2 * v)] << 8) | data[std::size_t(2 * v + 1)])) /
               1000.0;
    };
    Calibration c{value(0), value(1), 100.0 + value(2), 100.0 + value(3)};
    try {
        // A row that passes the check but holds values calibration refuses is treated like an
        // unreadable row, not passed on as an error.
        c.validate();
    } catch (const CalibrationError&) {
        return std::nullopt;
    }
    return c;
}

TLightRep build(Paper paper, const Calibration& inEffect) {
    const QSizeF sheet = sheetMm(paper);
    TLightRep page(QStringLiteral("TestSheet"));
    page.Title = QStringLiteral("Platterwise test sheet");
    page.areaName = QStringLiteral("TestSheetArea");
    page.areaPosition = AreaPosition;
    page.areaSize = QSize(720, 1060);

    // The front as the cover page has it: its box with a white fill in its black outline, and its four
    // crop marks, taken from the layout itself so that they cannot drift apart.
    const TForm2 layout;
    // A default TForm2 supplies the cover page's own front box and crop marks, so the sheet copies
    // them rather than repeating their geometry.
    LayoutBox front = layout.LightRep1.box(FrontBackBox::LRImage1);
    auto outline = std::make_shared<PictureRecipe>();
    outline->kind = PictureRecipe::Kind::Fill;
    // The fill picture is sized to the front box so it covers exactly that box.
    outline->size = QSize(front.width, front.height);
    front.picture = BoxPicture(std::shared_ptr<const PictureRecipe>(std::move(outline)));
    page.addBox(front);
    for (FrontBackBox mark :
         {FrontBackBox::LRItem5, FrontBackBox::LRItem6, FrontBackBox::LRItem7, FrontBackBox::LRItem8}) {
        page.addBox(layout.LightRep1.box(mark));
    }

    LayoutBox marks;
    marks.name = QStringLiteral("TestSheetMarks");
    marks.kind = BoxKind::Picture;
    marks.stretch = true;
    // The negative area offset puts this picture's corner at the sheet's corner. Rounding the size
    // up makes it reach the sheet's far edges.
    marks.left = -AreaPosition.x();
    marks.top = -AreaPosition.y();
    marks.width = int(std::ceil(px(sheet.width())));
    marks.height = int(std::ceil(px(sheet.height())));
    auto recipe = std::make_shared<PictureRecipe>();
    recipe->kind = PictureRecipe::Kind::Marks;
    recipe->size = QSize(marks.width, marks.height);
    recipe->marks = rulerAndCrossMarks(sheet);
    for (const QRectF& m : measuringMarks(inEffect)) {
        recipe->marks.push_back(m);
    }
    marks.picture = BoxPicture(std::shared_ptr<const PictureRecipe>(std::move(recipe)));
    page.addBox(marks);

    // A 6 mm label starting 3 mm before each ten centres its number over the tick. Labels stop 2
    // mm short of the paper's edge.
    for (int x = 10; x < sheet.width() - 2; x += 10) {
        page.addBox(label(QStringLiteral("TopRuler%1").arg(x), QString::number(x), x - 3, 8.2, 6, 3, 6));
    }
    for (int y = 20; y < sheet.height() - 2; y += 10) { // 10 would meet the top ruler's
        // Left labels start 10.4 mm in, just past the longest 8 mm ticks.
        page.addBox(label(QStringLiteral("LeftRuler%1").arg(y), QString::number(y), 10.4, y - 1.2, 6, 3, 6,
                          BoxAlignment::Left));
    }
    page.addBox(label(QStringLiteral("LineC"), QStringLiteral("C: 100 mm"), CrossCentreX + 15,
                      CrossCentreY - 6, 30, 4, 8, BoxAlignment::Left));
    page.addBox(label(QStringLiteral("LineD"), QStringLiteral("D: 100 mm"), CrossCentreX + 2,
                      CrossCentreY - LineLength / 2 + 8, 30, 4, 8, BoxAlignment::Left));

    // The instructions sit 8 mm right of and 10 mm below the front's corner, inside the front
    // outline, and wrap within 104 mm.
    LayoutBox text = label(QStringLiteral("Instructions"), instructions(inEffect), frontCornerXmm() + 8,
                           frontCornerYmm() + 10, 104, 100, 9, BoxAlignment::Left);
    text.wordWrap = true;
    page.addBox(text);
    return page;
}

ComposedPages pages(Paper paper, const Calibration& inEffect) {
    ComposedPages sheet;
    sheet.LightRep1 = build(paper, inEffect);
    // The test sheet is the job's only page, so no inlay sheet is printed.
    sheet.inlayPrint = false;
    return sheet;
}

} // namespace pw::testsheet
