// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

// Scans of the printer test sheet made without a printer or a scanner: the sheet rendered at the scan's
// resolution as a printer would put it on the paper (scaled, moved, turned), laid on a darker glass at
// an offset and an angle, blurred and noised like a scanner's picture.
#include "layout/page_renderer.h"
#include "layout/test_sheet.h"

#include <cmath>
#include <QPainter>
#include <random>

namespace pw::test {

// What a printer does to the sheet, about the paper's corner: x ↦ scale·x + offset (mm), turned by
// `turnDegrees` (clockwise) about the corner.
struct PrinterDistortion {
    double scaleX = 1.0;
    double scaleY = 1.0;
    double offsetX = 0.0;
    double offsetY = 0.0;
    double turnDegrees = 0.0;
};

struct ScanSetup {
    double dpi = 300.0;
    double angleDegrees = 0.0;    // the sheet on the glass, clockwise, about its corner
    QPointF cornerMm{20.0, 15.0}; // where the sheet's corner lies on the glass
    QSizeF glassMm{250.0, 330.0};
    int background = 110; // grey level of the open lid
    int blurPasses = 0;   // 3 × 3 box blurs
    int noise = 0;        // ± grey levels, evenly spread
};

inline double pixelsPerMm(double dpi) {
    return dpi / 25.4;
}

// The paper as it comes out of the printer, at the scan's resolution.
inline QImage printedSheet(Paper paper, const Calibration& printedWith, const PrinterDistortion& printer,
                           double dpi) {
    const QSizeF mm = pageSizeOf(paper).size(QPageSize::Millimeter);
    const double ppmm = pixelsPerMm(dpi);
    QImage sheet(int(std::lround(mm.width() * ppmm)), int(std::lround(mm.height() * ppmm)),
                 QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(printer.offsetX * ppmm, printer.offsetY * ppmm);
    p.rotate(printer.turnDegrees);
    p.scale(printer.scaleX, printer.scaleY);
    PageRenderer::render(p, testsheet::build(paper, printedWith), dpi / 96.0, {}, nullptr, printedWith);
    return sheet;
}

// A picture of the paper on the scanner's glass.
inline QImage scanOf(const QImage& paperImage, const ScanSetup& setup, unsigned seed = 1) {
    const double ppmm = pixelsPerMm(setup.dpi);
    QImage glass(int(std::lround(setup.glassMm.width() * ppmm)),
                 int(std::lround(setup.glassMm.height() * ppmm)), QImage::Format_Grayscale8);
    glass.fill(QColor(setup.background, setup.background, setup.background));
    {
        QPainter p(&glass);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.translate(setup.cornerMm.x() * ppmm, setup.cornerMm.y() * ppmm);
        p.rotate(setup.angleDegrees);
        p.drawImage(QPointF(0, 0), paperImage);
    }
    const int w = glass.width(), h = glass.height();
    for (int pass = 0; pass < setup.blurPasses; ++pass) {
        const QImage source = glass.copy();
        for (int y = 1; y + 1 < h; ++y) {
            uchar* out = glass.scanLine(y);
            for (int x = 1; x + 1 < w; ++x) {
                int sum = 0;
                for (int dy = -1; dy <= 1; ++dy) {
                    const uchar* in = source.constScanLine(y + dy);
                    sum += in[x - 1] + in[x] + in[x + 1];
                }
                out[x] = uchar((sum + 4) / 9);
            }
        }
    }
    if (setup.noise > 0) {
        std::mt19937 random(seed);
        std::uniform_int_distribution<int> spread(-setup.noise, setup.noise);
        for (int y = 0; y < h; ++y) {
            uchar* row = glass.scanLine(y);
            for (int x = 0; x < w; ++x) {
                row[x] = uchar(std::clamp(row[x] + spread(random), 0, 255));
            }
        }
    }
    const int dpm = int(std::lround(setup.dpi / 0.0254));
    glass.setDotsPerMeterX(dpm);
    glass.setDotsPerMeterY(dpm);
    return glass;
}

// The correction that makes that printer true, for a sheet printed with `printedWith`.
inline Calibration expectedCorrection(const Calibration& printedWith, const PrinterDistortion& printer) {
    return Calibration::fromSheetMap(printedWith, printer.scaleX * printedWith.sx / 100.0,
                                     printer.offsetX + printer.scaleX * printedWith.dx,
                                     printer.scaleY * printedWith.sy / 100.0,
                                     printer.offsetY + printer.scaleY * printedWith.dy);
}

} // namespace pw::test
