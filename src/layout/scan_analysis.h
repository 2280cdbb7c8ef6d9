// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <optional>
#include <QImage>
#include <QPointF>
#include <vector>

// What measuring a scanned sheet reads from a grey picture: its levels, straight edges to a fraction of a
// pixel, dark patches and their centres.
namespace pw::scan {

// A straight line coord = a + b·t, fitted to points (t, coord).
struct Line {
    double a = 0.0;
    double b = 0.0;
    double at(double t) const { return a + b * t; }
};

struct Point {
    double t;
    double v;
};

// A line through the points that most of them follow: the rest (where a mark on the paper's edge hid
// the edge, or the scan met another edge near a corner) are dropped. Nothing with fewer than `minimum`
// points, or when the points it follows are too sparse to be an edge.
std::optional<Line> robustLine(const std::vector<Point>& all, std::size_t minimum);

// The paper's edge along one scan line read from its outer end (`first`, then every `stride` bytes):
// where the levels first rise through `threshold` into a run of `run` paper pixels, to a fraction of a
// pixel (pixel centres at i + 0.5). Nothing when the line starts on paper or meets none.
std::optional<double> edgeAlong(const uchar* first, qsizetype stride, int length, int threshold, int run);

// The points of one edge kept away from its ends (the middle 80 %), where a scan line may meet the next
// edge.
std::vector<Point> middleOf(std::vector<Point> points);

// The grey levels of a scan: the glass around the sheet (the median of the scan's border), the paper
// (the commonest level clearly lighter) and the ink (a level only the darkest pixels reach).
struct Levels {
    int background = 0;
    int paper = 255;
    int ink = 0;
};
Levels levelsOf(const QImage& grey);

// A connected patch of dark pixels: its size, its box and the sum of its pixels' centres.
struct Blob {
    qint64 area = 0;
    double sumX = 0;
    double sumY = 0;
    int left = 0, top = 0, right = 0, bottom = 0; // inclusive
};
// The dark patches (8-connected, darker than `threshold`) of a grey picture, labelled in runs.
std::vector<Blob> darkBlobs(const QImage& grey, int threshold);

// The centre of a patch from the ink's mass: every pixel of its box, a little enlarged, weighs as dark as
// it is between the paper and the patch's own ink, whose level is given back.
QPointF inkCentre(const QImage& grey, const Blob& blob, int paper, double& inkLevel);
// The mean level of the pixels within `radius` of `centre`.
double meanAround(const QImage& grey, QPointF centre, double radius);

QPointF unit(QPointF v);
double lengthOf(QPointF v);

} // namespace pw::scan
