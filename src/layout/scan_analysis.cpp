// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "layout/scan_analysis.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace pw::scan {

namespace {

double median(std::vector<double> values) {
    const auto mid = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), mid, values.end());
    return *mid;
}

std::optional<Line> leastSquares(const std::vector<Point>& points) {
    double st = 0, sv = 0;
    for (const Point& p : points) {
        st += p.t;
        sv += p.v;
    }
    const double n = double(points.size());
    const double mt = st / n, mv = sv / n;
    double stt = 0, stv = 0;
    for (const Point& p : points) {
        stt += (p.t - mt) * (p.t - mt);
        stv += (p.t - mt) * (p.v - mv);
    }
    if (stt <= 0) {
        return std::nullopt;
    }
    const double b = stv / stt;
    return Line{mv - b * mt, b};
}

int levelAt(const std::array<qint64, 256>& histogram, double fraction) {
    qint64 total = 0;
    for (qint64 n : histogram) {
        total += n;
    }
    qint64 seen = 0;
    for (int v = 0; v < 256; ++v) {
        seen += histogram[std::size_t(v)];
        if (double(seen) >= fraction * double(total)) {
            return v;
        }
    }
    return 255;
}

struct Run {
    int y;
    int x0;
    int x1; // inclusive
    int label;
};

int findRoot(std::vector<int>& parent, int i) {
    while (parent[std::size_t(i)] != i) {
        parent[std::size_t(i)] = parent[std::size_t(parent[std::size_t(i)])];
        i = parent[std::size_t(i)];
    }
    return i;
}

} // namespace

// A line through the points that most of them follow: the rest (where a mark on the paper's edge hid
// the edge, or the scan met another edge near a corner) are dropped round by round.
std::optional<Line> robustLine(const std::vector<Point>& all, std::size_t minimum) {
    if (all.size() < minimum) {
        return std::nullopt;
    }
    std::optional<Line> line = leastSquares(all);
    std::vector<Point> points;
    for (int round = 0; round < 5 && line; ++round) {
        // Each round judges every point against the latest line, so that the band does not narrow
        // round by round.
        std::vector<double> residuals;
        residuals.reserve(all.size());
        for (const Point& p : all) {
            residuals.push_back(p.v - line->at(p.t));
        }
        const double centre = median(residuals);
        std::vector<double> spread;
        spread.reserve(residuals.size());
        for (double r : residuals) {
            spread.push_back(std::abs(r - centre));
        }
        const double limit = std::max(1.5, 3.0 * 1.4826 * median(spread));
        points.clear();
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (std::abs(residuals[i] - centre) <= limit) {
                points.push_back(all[i]);
            }
        }
        if (points.size() < minimum) {
            return std::nullopt;
        }
        line = leastSquares(points);
    }
    // An edge is followed by nearly every line that crosses it; marks that merely start at one are not.
    const auto [lo, hi] = std::minmax_element(points.begin(), points.end(),
                                              [](const Point& p, const Point& q) { return p.t < q.t; });
    if (line && double(points.size()) < 0.5 * (hi->t - lo->t)) {
        return std::nullopt;
    }
    return line;
}

// The paper's edge along one scan line read from its outer end: where the levels first rise through
// `threshold` into a run of paper, to a fraction of a pixel (pixel centres at i + 0.5). Nothing when the
// line starts on paper (the sheet touches the scan's border) or meets none.
std::optional<double> edgeAlong(const uchar* first, qsizetype stride, int length, int threshold, int run) {
    if (length < 4 || first[0] >= threshold || first[stride] >= threshold) {
        return std::nullopt;
    }
    for (int i = 2; i + run < length; ++i) {
        if (first[i * stride] < threshold) {
            continue;
        }
        bool paper = true;
        for (int k = 1; k <= run && paper; ++k) {
            paper = first[(i + k) * stride] >= threshold;
        }
        if (!paper) {
            continue;
        }
        const double below = first[(i - 1) * stride], above = first[i * stride];
        return i - 0.5 + (threshold - below) / std::max(1.0, above - below);
    }
    return std::nullopt;
}

// The points of one edge kept away from the corners, where a scan line may meet the next edge.
std::vector<Point> middleOf(std::vector<Point> points) {
    if (points.empty()) {
        return points;
    }
    const auto [lo, hi] = std::minmax_element(points.begin(), points.end(),
                                              [](const Point& p, const Point& q) { return p.t < q.t; });
    const double from = lo->t + 0.1 * (hi->t - lo->t), to = hi->t - 0.1 * (hi->t - lo->t);
    std::erase_if(points, [from, to](const Point& p) { return p.t < from || p.t > to; });
    return points;
}

Levels levelsOf(const QImage& g) {
    const int w = g.width(), h = g.height();
    const int border = std::max(2, std::min(w, h) / 100);
    std::array<qint64, 256> edge{};
    std::array<qint64, 256> all{};
    for (int y = 0; y < h; ++y) {
        const uchar* row = g.constScanLine(y);
        if (y < border || y >= h - border) {
            for (int x = 0; x < w; ++x) {
                ++edge[row[x]];
            }
        } else {
            for (int x = 0; x < border; ++x) {
                ++edge[row[x]];
                ++edge[row[w - 1 - x]];
            }
        }
        if (y % 3 == 0) {
            for (int x = 0; x < w; x += 3) {
                ++all[row[x]];
            }
        }
    }
    Levels levels;
    levels.background = levelAt(edge, 0.5);
    // The paper: the most common level clearly lighter than the background, a little smoothed.
    qint64 best = -1;
    for (int v = levels.background + 24; v < 256; ++v) {
        qint64 n = 0;
        for (int k = std::max(0, v - 2); k <= std::min(255, v + 2); ++k) {
            n += all[std::size_t(k)];
        }
        if (n > best) {
            best = n;
            levels.paper = v;
        }
    }
    levels.ink = std::min(levelAt(all, 0.002), levels.background);
    return levels;
}

std::vector<Blob> darkBlobs(const QImage& g, int threshold) {
    const int top = 0, bottom = g.height() - 1;
    std::vector<Run> runs;
    std::vector<int> parent;
    std::size_t previousStart = 0, previousEnd = 0;
    for (int y = top; y <= bottom; ++y) {
        const uchar* row = g.constScanLine(y);
        const int from = 0, to = g.width() - 1;
        const std::size_t start = runs.size();
        for (int x = from; x <= to;) {
            if (row[x] >= threshold) {
                ++x;
                continue;
            }
            const int x0 = x;
            while (x <= to && row[x] < threshold) {
                ++x;
            }
            const int label = int(parent.size());
            parent.push_back(label);
            runs.push_back({y, x0, x - 1, label});
        }
        // Join each new run to the runs of the row above that touch it, corners included.
        std::size_t p = previousStart;
        for (std::size_t i = start; i < runs.size(); ++i) {
            while (p < previousEnd && runs[p].x1 < runs[i].x0 - 1) {
                ++p;
            }
            for (std::size_t q = p; q < previousEnd && runs[q].x0 <= runs[i].x1 + 1; ++q) {
                const int a = findRoot(parent, runs[i].label), b = findRoot(parent, runs[q].label);
                if (a != b) {
                    parent[std::size_t(std::max(a, b))] = std::min(a, b);
                }
            }
        }
        previousStart = start;
        previousEnd = runs.size();
    }
    std::vector<int> blobOf(parent.size(), -1);
    std::vector<Blob> blobs;
    for (const Run& r : runs) {
        const int root = findRoot(parent, r.label);
        int& index = blobOf[std::size_t(root)];
        if (index < 0) {
            index = int(blobs.size());
            blobs.push_back({0, 0, 0, r.x0, r.y, r.x1, r.y});
        }
        Blob& b = blobs[std::size_t(index)];
        const int n = r.x1 - r.x0 + 1;
        b.area += n;
        b.sumX += n * ((r.x0 + r.x1) / 2.0 + 0.5);
        b.sumY += n * (r.y + 0.5);
        b.left = std::min(b.left, r.x0);
        b.right = std::max(b.right, r.x1);
        b.bottom = std::max(b.bottom, r.y);
    }
    return blobs;
}

QPointF unit(QPointF v) {
    const double n = std::hypot(v.x(), v.y());
    return n > 0 ? v / n : v;
}

double lengthOf(QPointF v) {
    return std::hypot(v.x(), v.y());
}

// The centre of a target from the ink's mass: every pixel of its box, a little enlarged, weighs as dark
// as it is between the paper and the target's own ink.
QPointF inkCentre(const QImage& g, const Blob& b, int paper, double& inkLevel) {
    const int cw = (b.right - b.left + 1) / 4, ch = (b.bottom - b.top + 1) / 4;
    double inner = 0;
    qint64 innerCount = 0;
    for (int y = b.top + ch; y <= b.bottom - ch; ++y) {
        const uchar* row = g.constScanLine(y);
        for (int x = b.left + cw; x <= b.right - cw; ++x) {
            inner += row[x];
            ++innerCount;
        }
    }
    inkLevel = innerCount ? inner / double(innerCount) : 0.0;
    const double span = std::max(1.0, paper - inkLevel);
    const int margin = std::max(2, (b.right - b.left + 1) / 6);
    double sw = 0, sx = 0, sy = 0;
    for (int y = std::max(0, b.top - margin); y <= std::min(g.height() - 1, b.bottom + margin); ++y) {
        const uchar* row = g.constScanLine(y);
        for (int x = std::max(0, b.left - margin); x <= std::min(g.width() - 1, b.right + margin); ++x) {
            double weight = std::clamp((paper - row[x]) / span, 0.0, 1.0);
            if (weight < 0.08) {
                continue;
            }
            sw += weight;
            sx += weight * (x + 0.5);
            sy += weight * (y + 0.5);
        }
    }
    return sw > 0 ? QPointF(sx / sw, sy / sw) : QPointF(b.sumX / double(b.area), b.sumY / double(b.area));
}

// The mean level of the pixels within `radius` of `centre`.
double meanAround(const QImage& g, QPointF centre, double radius) {
    double sum = 0;
    int n = 0;
    const int r = int(std::ceil(radius));
    const int cx = int(std::floor(centre.x())), cy = int(std::floor(centre.y()));
    for (int y = cy - r; y <= cy + r; ++y) {
        if (y < 0 || y >= g.height()) {
            continue;
        }
        const uchar* row = g.constScanLine(y);
        for (int x = cx - r; x <= cx + r; ++x) {
            if (x < 0 || x >= g.width() || std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y()) > radius) {
                continue;
            }
            sum += row[x];
            ++n;
        }
    }
    return n ? sum / n : 255.0;
}

} // namespace pw::scan
