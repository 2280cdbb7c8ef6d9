// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// Decoding a 24-megapixel JPEG: the program's decoder at each DCT scale the boxes use (n/8) against its
// full decode, with the difference of each scaled decode averaged to its box from the full decode
// averaged to the same box (PSNR, mean and largest difference, exact area averages); then the full decode
// into pictures on huge pages against the same decode with huge pages turned off for the process
// (prctl(PR_SET_THP_DISABLE)), side by side round by round: time and page faults.
//   bench_decode [ROUNDS] [MEGAPIXELS]
#include "platform/jpeg_decoder.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <vector>

namespace {

// A photo-like picture: gradients, rings and fine noise, so that the JPEG is as busy as a photograph's.
QImage photo(int w, int h) {
    QImage img(w, h, QImage::Format_RGB888);
    std::uint32_t seed = 7;
    for (int y = 0; y < h; ++y) {
        uchar* line = img.scanLine(y);
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int noise = int(seed >> 27) - 16;
            const double r = std::hypot(x - w * 0.4, y - h * 0.6);
            line[3 * x] = uchar(std::clamp(int(255.0 * x / w) + noise, 0, 255));
            line[3 * x + 1] = uchar(std::clamp(int(128 + 100 * std::sin(r / 40.0)) + noise, 0, 255));
            line[3 * x + 2] = uchar(std::clamp(int(255.0 * y / h) - noise, 0, 255));
        }
    }
    return img;
}

double ms(std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

long minorFaults() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

// Exact area average of a 24-bit picture to `size` (double precision; partly covered pixels weighted).
std::vector<double> average(const QImage& src, QSize size) {
    const double sx = double(src.width()) / size.width(), sy = double(src.height()) / size.height();
    std::vector<double> out(size_t(size.width()) * size.height() * 3, 0.0);
    std::vector<double> row(size_t(src.width()) * 3);
    for (int oy = 0; oy < size.height(); ++oy) {
        const double y0 = oy * sy, y1 = (oy + 1) * sy;
        std::fill(row.begin(), row.end(), 0.0);
        for (int y = int(y0); y < std::min(int(std::ceil(y1)), src.height()); ++y) {
            const double wy = std::min(y1, y + 1.0) - std::max(y0, double(y));
            const uchar* line = src.constScanLine(y);
            for (int i = 0; i < src.width() * 3; ++i) {
                row[size_t(i)] += wy * line[i];
            }
        }
        for (int ox = 0; ox < size.width(); ++ox) {
            const double x0 = ox * sx, x1 = (ox + 1) * sx;
            for (int x = int(x0); x < std::min(int(std::ceil(x1)), src.width()); ++x) {
                const double w = std::min(x1, x + 1.0) - std::max(x0, double(x));
                for (int c = 0; c < 3; ++c) {
                    out[(size_t(oy) * size.width() + ox) * 3 + size_t(c)] += w * row[size_t(x) * 3 + size_t(c)];
                }
            }
            for (int c = 0; c < 3; ++c) {
                out[(size_t(oy) * size.width() + ox) * 3 + size_t(c)] /= sx * sy;
            }
        }
    }
    return out;
}

struct Stats {
    double min, median, max;
};
Stats stats(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv); // Qt's JPEG writer makes the test picture
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const int megapixels = argc > 2 ? std::max(1, std::atoi(argv[2])) : 24;
    const double side = std::sqrt(megapixels * 1e6 / 6.0);
    const int width = int(std::lround(side * 3)), height = int(std::lround(side * 2));
    QByteArray jpeg;
    {
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        photo(width, height).save(&buffer, "JPEG", 90);
    }
    std::printf("a %d x %d JPEG at quality 90 (4:2:0), %.1f MB; %d rounds, min / median / max\n", width, height,
                jpeg.size() / 1048576.0, rounds);

    // Boxes a little smaller than the picture at n/8 (the program decodes whole beyond 4/8).
    const QImage full = pw::decodeJpeg(jpeg);
    for (const int n : {1, 2, 3, 4, 6}) {
        const QSize box(width * n / 8 - 7, height * n / 8 - 5);
        std::vector<double> scaled, whole;
        QImage img;
        for (int r = 0; r < rounds; ++r) {
            auto t0 = std::chrono::steady_clock::now();
            img = pw::decodeJpegScaled(jpeg, box);
            scaled.push_back(ms(std::chrono::steady_clock::now() - t0));
            t0 = std::chrono::steady_clock::now();
            (void)pw::decodeJpeg(jpeg);
            whole.push_back(ms(std::chrono::steady_clock::now() - t0));
        }
        // The comparison on a box small enough to average exactly in a few seconds.
        const QSize compared = n <= 2 ? box : QSize(box.width() / 4, box.height() / 4);
        const std::vector<double> a = average(img, compared), b = average(full, compared);
        double squares = 0, sum = 0, largest = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            const double d = std::abs(a[i] - b[i]);
            squares += d * d;
            sum += d;
            largest = std::max(largest, d);
        }
        const double psnr = 10 * std::log10(255.0 * 255.0 / std::max(squares / double(a.size()), 1e-12));
        const Stats s = stats(scaled), w = stats(whole);
        std::printf("%d/8 (%d x %d): %.1f / %.1f / %.1f ms, full %.1f / %.1f / %.1f ms; against the full decode "
                    "averaged to %d x %d: PSNR %.1f dB, mean %.3f, largest %.1f\n",
                    n, img.width(), img.height(), s.min, s.median, s.max, w.min, w.median, w.max,
                    compared.width(), compared.height(), psnr, sum / double(a.size()), largest);
    }

    std::vector<double> huge, small, ratio, hugeFaults, smallFaults;
    for (int r = 0; r < rounds; ++r) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool withHuge = (turn == 0) == (r % 2 == 0);
            prctl(PR_SET_THP_DISABLE, withHuge ? 0 : 1, 0, 0, 0);
            const long f0 = minorFaults();
            const auto t0 = std::chrono::steady_clock::now();
            {
                const QImage img = pw::decodeJpeg(jpeg);
                (void)img;
            }
            const double t = ms(std::chrono::steady_clock::now() - t0);
            (withHuge ? huge : small).push_back(t);
            (withHuge ? hugeFaults : smallFaults).push_back(double(minorFaults() - f0));
        }
        ratio.push_back(huge.back() / small.back());
    }
    prctl(PR_SET_THP_DISABLE, 0, 0, 0, 0);
    const Stats h = stats(huge), s = stats(small), q = stats(ratio), hf = stats(hugeFaults), sf = stats(smallFaults);
    std::printf("full decode, huge pages: %.1f / %.1f / %.1f ms, %.0f page faults (median)\n", h.min, h.median,
                h.max, hf.median);
    std::printf("full decode, 4 KB pages: %.1f / %.1f / %.1f ms, %.0f page faults (median)\n", s.min, s.median,
                s.max, sf.median);
    std::printf("ratio per round: %.2f / %.2f / %.2f\n", q.min, q.median, q.max);
    return 0;
}
