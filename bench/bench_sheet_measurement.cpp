// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// Measuring a 300 dpi grey scan of an A4 test sheet (askew on a grey glass, blurred and noised), beside
// its floor measured in the same run: one pass over the scan's pixels counting the dark ones, which any
// measurement must do at least once. min / median / max of repeated runs; the target is
// 0.5 s for the measurement.
//   bench_sheet_measurement [ROUNDS]
#include "layout/sheet_measurement.h"
#include "tests/layout/synthetic_scan.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <QGuiApplication>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The floor: every pixel of the scan read once, the dark ones counted.
qint64 floorPass(const QImage& scan) {
    const QImage grey = scan.convertToFormat(QImage::Format_Grayscale8);
    qint64 dark = 0;
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* row = grey.constScanLine(y);
        int inRow = 0;
        for (int x = 0; x < grey.width(); ++x) {
            inRow += row[x] < 128 ? 1 : 0;
        }
        dark += inRow;
    }
    return dark;
}

void report(const char* what, std::vector<double> ms) {
    std::sort(ms.begin(), ms.end());
    std::printf("%-34s %8.1f / %8.1f / %8.1f ms\n", what, ms.front(), ms[ms.size() / 2], ms.back());
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    using namespace pw::test;
    // An A4 scanner's glass (216 × 297 mm) would leave no room above the sheet; a little larger one.
    const ScanSetup setup{300, 1.5, {8, 6}, {222, 306}, 80, 1, 3};
    const QImage scan = scanOf(printedSheet(pw::Paper::A4, {}, {1.004, 0.997, 1.0, -0.6, 0}, 300), setup);
    std::printf("scan %d × %d pixels (%.1f MP), %d rounds\n", scan.width(), scan.height(),
                scan.width() * double(scan.height()) / 1e6, rounds);
    const QImage colour = scan.convertToFormat(QImage::Format_RGB32); // as a colour scan file reads
    std::vector<double> measure, measureColour, floor, ratio;
    qint64 sink = 0;
    for (int r = 0; r < rounds; ++r) {
        auto start = Clock::now();
        sink += floorPass(scan);
        floor.push_back(msSince(start));
        start = Clock::now();
        const pw::SheetMeasurement m = pw::measureTestSheet(scan, 300);
        measure.push_back(msSince(start));
        ratio.push_back(measure.back() / floor.back());
        sink += qint64(m.correction.sx);
        start = Clock::now();
        sink += qint64(pw::measureTestSheet(colour, 300).correction.sy);
        measureColour.push_back(msSince(start));
    }
    report("measureTestSheet", measure);
    report("measureTestSheet, colour scan", measureColour);
    report("floor (one pass over the pixels)", floor);
    std::sort(ratio.begin(), ratio.end());
    std::printf("%-34s %8.2f / %8.2f / %8.2f\n", "ratio per round", ratio.front(), ratio[ratio.size() / 2],
                ratio.back());
    std::sort(measureColour.begin(), measureColour.end());
    std::printf("target 500 ms: slowest median %s (%lld)\n",
                measureColour[measureColour.size() / 2] <= 500 ? "met" : "MISSED",
                static_cast<long long>(sink % 2));
    return 0;
}
