// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "layout/sheet_measurement.h"

#include "base/regular_file.h"
#include "layout/scan_analysis.h"
#include "layout/test_sheet.h"
#include "pictures/picture_density.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <vector>

namespace pw {

namespace {

namespace sheetscan {

using namespace scan;

constexpr double MmPerInch = 25.4;
// A 1200 dpi colour scan of a sheet, stored without compression, is about 420 MB.
constexpr qint64 MaxScanFileBytes = qint64(512) << 20;

const QString NoEdges = QStringLiteral(
    "The sheet's edges cannot be found in the scan. Scan with the lid open or with a dark sheet behind the "
    "paper, and leave a few millimetres of that background beside the sheet's top and left edges.");
const QString NoCode = QStringLiteral(
    "The row of dots between the lower black squares cannot be read (it says which calibration the sheet was "
    "printed with): it is cut off, covered or smudged. Print a new test sheet and scan it.");
const QString NoSheet = QStringLiteral(
    "The scan holds no test sheet that can be measured. Print a test sheet (File > Print test sheet ...) and "
    "scan it at 100 %.");

// A frame on the paper: the origin at one of its corners, unit vectors along its two edges, in pixels.
struct Frame {
    QPointF origin;
    QPointF ex;
    QPointF ey;
    double pixelsPerMm;

    QPointF toPaper(QPointF p) const {
        const QPointF d = p - origin;
        const double det = ex.x() * ey.y() - ex.y() * ey.x();
        const double u = (d.x() * ey.y() - d.y() * ey.x()) / det;
        const double v = (ex.x() * d.y() - ex.y() * d.x()) / det;
        return QPointF(u, v) / pixelsPerMm;
    }
    QPointF toScan(QPointF mm) const { return origin + (ex * mm.x() + ey * mm.y()) * pixelsPerMm; }
};

// The four targets in the scan (top-left, top-right, bottom-left, bottom-right) with the sheet's axes,
// or the one that is missing.
struct Targets {
    std::array<QPointF, 4> at;
    std::array<const Blob*, 4> blobs{};
    QPointF ax; // the sheet's x and y directions in the scan
    QPointF ay;
    int missing = -1;
};

QPointF centreOf(const Blob* b) {
    return QPointF(b->sumX / double(b->area), b->sumY / double(b->area));
}

// How many cells of a code row would be dark if the row ran from `from` to `to` (target centres).
int darkCells(const QImage& g, QPointF from, QPointF to, double ppmm, double threshold) {
    const double span = testsheet::TargetRight - testsheet::TargetLeft;
    int dark = 0;
    for (int i = 0; i < testsheet::CodeCells; ++i) {
        const double f = (testsheet::codeCellCentre(i).x() - testsheet::TargetLeft) / span;
        if (meanAround(g, from + (to - from) * f, 0.3 * ppmm) < threshold) {
            ++dark;
        }
    }
    return dark;
}

// The targets are the patches that stand as the corners of the sheet's 166 × 117 mm rectangle (at any
// scale the limits of calibration allow); three of them are enough to name the fourth as missing. The
// lower side is the one with the code row.
Targets findTargets(const QImage& g, const std::vector<const Blob*>& candidates, double ppmm,
                    double threshold) {
    const double wide = (testsheet::TargetRight - testsheet::TargetLeft) * ppmm;
    const double tall = (testsheet::TargetBottom - testsheet::TargetTop) * ppmm;
    const double diagonal = std::hypot(wide, tall);
    const std::size_t n = candidates.size();
    if (n < 3 || n > 40) {
        throw SheetMeasurementError(NoSheet);
    }
    // How far the distances of a set of points are from the rectangle's (sorted: sides, then diagonals).
    auto misfit = [&](const std::vector<QPointF>& points, const std::vector<double>& nominal) {
        std::vector<double> d;
        for (std::size_t i = 0; i < points.size(); ++i) {
            for (std::size_t j = i + 1; j < points.size(); ++j) {
                d.push_back(lengthOf(points[i] - points[j]));
            }
        }
        std::sort(d.begin(), d.end());
        double k = 0;
        for (std::size_t i = 0; i < d.size(); ++i) {
            k += d[i] / nominal[i];
        }
        k /= double(d.size());
        double worst = std::abs(k - 1.0) > 0.1 ? 1.0 : 0.0;
        for (std::size_t i = 0; i < d.size(); ++i) {
            worst = std::max(worst, std::abs(d[i] / nominal[i] - k));
        }
        return worst;
    };
    std::vector<QPointF> best;
    std::array<const Blob*, 4> bestBlobs{};
    double bestMisfit = 0.02;
    for (std::size_t a = 0; a < n; ++a) {
        for (std::size_t b = a + 1; b < n; ++b) {
            for (std::size_t c = b + 1; c < n; ++c) {
                for (std::size_t d = c + 1; d < n; ++d) {
                    const std::vector<QPointF> p{centreOf(candidates[a]), centreOf(candidates[b]),
                                                 centreOf(candidates[c]), centreOf(candidates[d])};
                    const double f = misfit(p, {tall, tall, wide, wide, diagonal, diagonal});
                    if (f < bestMisfit) {
                        bestMisfit = f;
                        best = p;
                        bestBlobs = {candidates[a], candidates[b], candidates[c], candidates[d]};
                    }
                }
            }
        }
    }
    bool inferred = false;
    if (best.empty()) {
        // Three corners: the fourth lies opposite the one where the sides meet.
        for (std::size_t a = 0; a < n && best.empty(); ++a) {
            for (std::size_t b = a + 1; b < n && best.empty(); ++b) {
                for (std::size_t c = b + 1; c < n && best.empty(); ++c) {
                    const std::array<QPointF, 3> p{centreOf(candidates[a]), centreOf(candidates[b]),
                                                   centreOf(candidates[c])};
                    if (misfit({p[0], p[1], p[2]}, {tall, wide, diagonal}) >= 0.02) {
                        continue;
                    }
                    // The corner is the point that is not an end of the longest distance.
                    std::size_t right = 0;
                    double longest = -1;
                    for (std::size_t i = 0; i < 3; ++i) {
                        const double opposite = lengthOf(p[(i + 1) % 3] - p[(i + 2) % 3]);
                        if (opposite > longest) {
                            longest = opposite;
                            right = i;
                        }
                    }
                    best = {p[0], p[1], p[2], p[(right + 1) % 3] + p[(right + 2) % 3] - p[right]};
                    bestBlobs = {candidates[a], candidates[b], candidates[c], nullptr};
                    inferred = true;
                }
            }
        }
    }
    if (best.empty()) {
        throw SheetMeasurementError(NoSheet);
    }
    // The two long sides; the lower one carries the code row.
    std::array<std::pair<std::size_t, std::size_t>, 2> longSides{};
    int found = 0;
    for (std::size_t i = 0; i < 4 && found < 2; ++i) {
        for (std::size_t j = i + 1; j < 4 && found < 2; ++j) {
            if (std::abs(lengthOf(best[i] - best[j]) / wide - 1.0) < 0.12 &&
                std::abs(lengthOf(best[i] - best[j]) / tall - 1.0) > 0.12) {
                longSides[std::size_t(found++)] = {i, j};
            }
        }
    }
    if (found < 2) {
        throw SheetMeasurementError(NoSheet);
    }
    const int dark0 = darkCells(g, best[longSides[0].first], best[longSides[0].second], ppmm, threshold);
    const int dark1 = darkCells(g, best[longSides[1].first], best[longSides[1].second], ppmm, threshold);
    const auto& lower = dark0 >= dark1 ? longSides[0] : longSides[1];
    const auto& upper = dark0 >= dark1 ? longSides[1] : longSides[0];
    Targets t;
    t.ay = unit((best[lower.first] + best[lower.second]) / 2 - (best[upper.first] + best[upper.second]) / 2);
    t.ax = QPointF(t.ay.y(), -t.ay.x()); // a quarter turn back: the sheet is not mirrored
    auto place = [&](std::size_t index, bool isLower) {
        const auto& pair = isLower ? lower : upper;
        const std::size_t other = pair.first == index ? pair.second : pair.first;
        const QPointF d = best[index] - best[other];
        const bool isLeft = d.x() * t.ax.x() + d.y() * t.ax.y() < 0;
        return std::size_t((isLower ? 2 : 0) + (isLeft ? 0 : 1));
    };
    for (std::size_t i : {lower.first, lower.second, upper.first, upper.second}) {
        const std::size_t slot = place(i, i == lower.first || i == lower.second);
        t.at[slot] = best[i];
        t.blobs[slot] = bestBlobs[i];
        if (!bestBlobs[i]) {
            t.missing = int(slot);
        }
    }
    if (!inferred && std::max(dark0, dark1) == 0) {
        throw SheetMeasurementError(NoCode);
    }
    return t;
}

// One edge of the paper: a line x = a + b·y (across the rows) or y = a + b·x (across the columns).
struct Edge {
    Line line;
    bool acrossRows = true;
    QPointF direction() const { return acrossRows ? QPointF(line.b, 1.0) : QPointF(1.0, line.b); }
};

// The paper's edge whose outer side faces `outward`, read from the scan's border on that side.
std::optional<Edge> paperEdge(const QImage& g, QPointF outward, int threshold, int run, double ppmm) {
    const int w = g.width(), h = g.height();
    const qsizetype stride = g.bytesPerLine();
    const uchar* bits = g.constBits();
    const bool horizontal = std::abs(outward.x()) >= std::abs(outward.y());
    std::vector<Point> points;
    if (horizontal) {
        const bool fromLeft = outward.x() < 0;
        for (int y = 0; y < h; ++y) {
            const uchar* row = bits + y * stride;
            if (const auto x = fromLeft ? edgeAlong(row, 1, w, threshold, run)
                                        : edgeAlong(row + w - 1, -1, w, threshold, run)) {
                points.push_back({y + 0.5, fromLeft ? *x : w - *x});
            }
        }
    } else {
        const bool fromTop = outward.y() < 0;
        for (int x = 0; x < w; ++x) {
            if (const auto y = fromTop ? edgeAlong(bits + x, stride, h, threshold, run)
                                       : edgeAlong(bits + (h - 1) * stride + x, -stride, h, threshold, run)) {
                points.push_back({x + 0.5, fromTop ? *y : h - *y});
            }
        }
    }
    const auto line = robustLine(middleOf(std::move(points)), std::size_t(50 * ppmm));
    if (!line) {
        return std::nullopt;
    }
    return Edge{*line, horizontal};
}

const char* const TargetNames[4] = {"top-left", "top-right", "bottom-left", "bottom-right"};

double rounded(double v, double step) {
    const double r = std::round(v / step) * step;
    return r == 0.0 ? 0.0 : r; // no "-0"
}

QString calibrationText(const Calibration& c) {
    return QString::asprintf("dx=%.2f,dy=%.2f,sx=%.3f,sy=%.3f", c.dx, c.dy, c.sx, c.sy);
}

} // namespace sheetscan

} // namespace

double SheetMeasurement::a() const {
    return offsetX + scaleX * frontCornerXmm();
}
double SheetMeasurement::b() const {
    return offsetY + scaleY * frontCornerYmm();
}
double SheetMeasurement::c() const {
    return 100.0 * scaleX;
}
double SheetMeasurement::d() const {
    return 100.0 * scaleY;
}

QString SheetMeasurement::correctionText() const {
    return sheetscan::calibrationText(correction);
}

bool SheetMeasurement::skewWarning() const {
    return std::abs(skewDegrees) > SkewWarningDegrees;
}

QString SheetMeasurement::skewNote() const {
    const QString turn = QString::asprintf("%.2f", std::abs(skewDegrees));
    if (!skewWarning()) {
        return QStringLiteral("The print lies %1° askew on the paper (not corrected).").arg(turn);
    }
    return QStringLiteral(
               "The print lies %1° askew on the paper, more than %2°: the printer feeds the paper at a "
               "slant, which a calibration cannot correct. Check the paper guides and print again.")
        .arg(turn, QString::number(SkewWarningDegrees));
}

SheetMeasurement measureTestSheet(const QImage& scan, double dpi) {
    using namespace sheetscan;
    if (!(dpi >= SheetMeasurement::MinDpi)) {
        throw SheetMeasurementError(
            QStringLiteral("The scan has %1 dpi; scan the test sheet at 150 dpi or more (300 dpi is best).")
                .arg(QString::number(dpi, 'g', 6)));
    }
    const double ppmm = dpi / MmPerInch;
    const QImage g = scan.convertToFormat(QImage::Format_Grayscale8);
    const int w = g.width(), h = g.height();
    if (w < 100 * ppmm || h < 100 * ppmm) {
        throw SheetMeasurementError(NoEdges);
    }
    const Levels levels = levelsOf(g);
    if (levels.paper - levels.background < 40) {
        throw SheetMeasurementError(NoEdges);
    }

    // The dark patches; the targets are the square ones of their size, standing on their rectangle.
    const int inkThreshold = (levels.paper + levels.ink + 1) / 2;
    const std::vector<Blob> blobs = darkBlobs(g, inkThreshold);
    const double side = testsheet::TargetSide * ppmm;
    std::vector<const Blob*> candidates;
    for (const Blob& b : blobs) {
        const double bw = b.right - b.left + 1, bh = b.bottom - b.top + 1;
        if (b.area >= 0.55 * side * side && b.area <= 1.6 * side * side && bw >= 0.7 * side &&
            bw <= 1.45 * side && bh >= 0.7 * side && bh <= 1.45 * side && double(b.area) >= 0.6 * bw * bh) {
            candidates.push_back(&b);
        }
    }
    const Targets found = findTargets(g, candidates, ppmm, (levels.paper + levels.ink) / 2.0);
    if (found.missing >= 0) {
        throw SheetMeasurementError(
            QStringLiteral(
                "The black square near the sheet's %1 corner cannot be found: it is cut off, covered or "
                "smudged. Scan the whole sheet again, or print a new test sheet and scan that.")
                .arg(QLatin1String(TargetNames[found.missing])));
    }

    // The paper's left and top edges (as the sheet lies: it may be turned on the glass), each read along
    // every line of the scan that crosses it from the scan's border.
    const int threshold = (levels.background + levels.paper + 1) / 2;
    const int run = std::max(3, int(std::lround(0.5 * ppmm)));
    const auto leftEdge = paperEdge(g, -found.ax, threshold, run, ppmm);
    const auto topEdge = paperEdge(g, -found.ay, threshold, run, ppmm);
    if (!leftEdge || !topEdge || leftEdge->acrossRows == topEdge->acrossRows) {
        throw SheetMeasurementError(NoEdges);
    }
    const Edge& rowsEdge = leftEdge->acrossRows ? *leftEdge : *topEdge;
    const Edge& columnsEdge = leftEdge->acrossRows ? *topEdge : *leftEdge;
    // x = a + b·y meets y = a' + b'·x.
    const double cx = (rowsEdge.line.a + rowsEdge.line.b * columnsEdge.line.a) /
                      (1.0 - rowsEdge.line.b * columnsEdge.line.b);
    const QPointF corner(cx, columnsEdge.line.at(cx));
    auto oriented = [](QPointF direction, QPointF like) {
        const QPointF u = unit(direction);
        return u.x() * like.x() + u.y() * like.y() < 0 ? -u : u;
    };
    const Frame frame{corner, oriented(topEdge->direction(), found.ax),
                      oriented(leftEdge->direction(), found.ay), ppmm};
    // Square corners, and the first target where the sheet has it: else the edges found are not the sheet's.
    const double cosine = frame.ex.x() * frame.ey.x() + frame.ex.y() * frame.ey.y();
    const QPointF firstTarget = frame.toPaper(found.at[0]);
    if (std::abs(cosine) > std::sin(2.0 * std::numbers::pi / 180.0) ||
        lengthOf(firstTarget - testsheet::targetCentres()[0]) > 25.0) {
        throw SheetMeasurementError(NoEdges);
    }
    const auto nominal = testsheet::targetCentres();

    SheetMeasurement m;
    m.dpi = dpi;
    m.paperCorner = corner;
    m.alongTop = frame.ex;
    m.alongLeft = frame.ey;
    std::array<QPointF, 4> onPaper;
    double inkSum = 0;
    for (std::size_t t = 0; t < 4; ++t) {
        double ink = 0;
        m.targets[t] = inkCentre(g, *found.blobs[t], levels.paper, ink);
        inkSum += ink;
        onPaper[t] = frame.toPaper(m.targets[t]);
    }
    const double ink = inkSum / 4;

    // The print as an affine map of the sheet; the targets stand on a rectangle, so each term is a
    // difference of means.
    auto mean = [](double a, double b, double c, double d) { return (a + b + c + d) / 4; };
    const QPointF p0(mean(nominal[0].x(), nominal[1].x(), nominal[2].x(), nominal[3].x()),
                     mean(nominal[0].y(), nominal[1].y(), nominal[2].y(), nominal[3].y()));
    const QPointF q0(mean(onPaper[0].x(), onPaper[1].x(), onPaper[2].x(), onPaper[3].x()),
                     mean(onPaper[0].y(), onPaper[1].y(), onPaper[2].y(), onPaper[3].y()));
    const double spanX = testsheet::TargetRight - testsheet::TargetLeft;
    const double spanY = testsheet::TargetBottom - testsheet::TargetTop;
    // Right minus left targets, bottom minus top ones, each averaged over its two pairs.
    const QPointF across = ((onPaper[1] - onPaper[0]) + (onPaper[3] - onPaper[2])) / (2 * spanX);
    const QPointF down = ((onPaper[2] - onPaper[0]) + (onPaper[3] - onPaper[1])) / (2 * spanY);
    auto printed = [&](QPointF p) { return q0 + across * (p.x() - p0.x()) + down * (p.y() - p0.y()); };

    // The sheet's own calibration, from its code row.
    std::vector<bool> cells;
    const double cellThreshold = (levels.paper + ink) / 2;
    for (int i = 0; i < testsheet::CodeCells; ++i) {
        const QPointF at = frame.toScan(printed(testsheet::codeCellCentre(i)));
        cells.push_back(meanAround(g, at, 0.3 * ppmm) < cellThreshold);
    }
    const std::optional<Calibration> printedWith = testsheet::decodeCells(cells);
    if (!printedWith) {
        throw SheetMeasurementError(NoCode);
    }
    m.printedWith = *printedWith;

    // Per axis, the scale and offset that fit the targets best; the turn is what is left.
    m.scaleX = across.x();
    m.scaleY = down.y();
    m.offsetX = q0.x() - m.scaleX * p0.x();
    m.offsetY = q0.y() - m.scaleY * p0.y();
    m.skewDegrees =
        (std::atan2(across.y(), across.x()) + std::atan2(-down.x(), down.y())) / 2 * 180.0 / std::numbers::pi;

    const Calibration raw =
        Calibration::fromSheetMap(m.printedWith, m.scaleX, m.offsetX, m.scaleY, m.offsetY);
    m.correction = {rounded(raw.dx, 0.01), rounded(raw.dy, 0.01), rounded(raw.sx, 0.001),
                    rounded(raw.sy, 0.001)};
    try {
        m.correction.validate();
    } catch (const CalibrationError&) {
        throw SheetMeasurementError(
            QStringLiteral(
                "The scan gives the correction %1, outside what a calibration may do (offsets within "
                "±10 mm, scales within 95–105 %). Check that the sheet was printed at 100 % (not \"fit "
                "to page\") and that the scan's resolution is right.")
                .arg(calibrationText(m.correction)));
    }
    return m;
}

SheetMeasurement measureTestSheetFile(const QString& path, double dpi) {
    // A pipe or a device is never opened (it could block or never end), and a file too large to be a
    // scan of one sheet is not read into memory.
    try {
        requireRegularFile(path);
    } catch (const FileError& e) {
        throw SheetMeasurementError(
            QStringLiteral("The scan \"%1\" cannot be opened: %2").arg(path, e.message()));
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw SheetMeasurementError(
            QStringLiteral("The scan \"%1\" cannot be opened: %2.").arg(path, file.errorString()));
    }
    if (file.size() > sheetscan::MaxScanFileBytes) {
        throw SheetMeasurementError(
            QStringLiteral("The scan \"%1\" is larger than %2 MB; scan the test sheet at "
                           "300 dpi and save it as PNG or JPEG.")
                .arg(path)
                .arg(sheetscan::MaxScanFileBytes >> 20));
    }
    const QByteArray bytes = file.readAll();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull()) {
        throw SheetMeasurementError(
            QStringLiteral("The scan \"%1\" cannot be read as a picture (%2). Save it as "
                           "PNG or JPEG.")
                .arg(path, reader.errorString()));
    }
    if (!(dpi > 0)) {
        const std::optional<double> density = pictureDensityDpi(bytes);
        if (!density) {
            throw ScanResolutionMissing(
                QStringLiteral("The scan \"%1\" does not say its resolution: give the dots "
                               "per inch it was scanned at (--scan-dpi N).")
                    .arg(path));
        }
        dpi = *density;
    }
    return measureTestSheet(image, dpi);
}

} // namespace pw
