// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// The disc label sheet ("two" on A4, 600 dpi) of a 24-megapixel picture exported to PDF, beside the
// floor of the same picture work: the same picture resampled to the same two squares and drawn into a
// PDF page of the same size by the same band resampler, with no ring, clip, text or composition. Both
// run in this process, alternately (which goes first alternates round by round), so both see the same
// machine load; the figures are the minimum, median and maximum wall time of the rounds and the ratio
// of the medians.
//   bench_disc_label [ROUNDS] [MEGAPIXELS]   (default 7 rounds of a 24-megapixel picture)
#include "document/cover_document.h"
#include "layout/composition.h"
#include "layout/disc_sheet.h"
#include "layout/picture_resampler.h"
#include "layout/print_jobs.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <vector>

namespace {

// Photo-like content: smooth gradients with a little noise.
QImage photo(int width, int height) {
    QImage img(width, height, QImage::Format_RGB888);
    std::uint32_t state = 2463534242u;
    for (int y = 0; y < img.height(); ++y) {
        uchar* line = img.scanLine(y);
        for (int x = 0; x < img.width(); ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const int noise = int(state & 7);
            line[3 * x] = uchar((x * 6000 / width / 16 + noise) & 0xFF);
            line[3 * x + 1] = uchar((y * 4000 / height / 12 + noise) & 0xFF);
            line[3 * x + 2] = uchar(((x * 6000 / width + y * 4000 / height) / 24 + noise) & 0xFF);
        }
    }
    return img;
}

double millisecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// The floor: the picture resampled to each label's square at 600 dpi and drawn into an A4 PDF page.
void floorWork(const QImage& picture, const QString& path) {
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QPdfWriter pdf(&file);
    pdf.setResolution(600);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter painter(&pdf);
    const double dotsPerMm = 600 / 25.4;
    const int side = int(std::ceil(117 * dotsPerMm));
    for (double centreY : {74.25, 222.75}) {
        const QPoint corner(int(105 * dotsPerMm) - side / 2, int(centreY * dotsPerMm) - side / 2);
        pw::resampleInBands(picture, QSize(side, side), [&](const QImage& band, int top) {
            painter.drawImage(corner + QPoint(0, top), band);
        });
    }
    painter.end();
}

void labelWork(const pw::CoverDocument& doc, const QString& path) {
    pw::ComposedPages pages = pw::Composition::compose(doc);
    pages.inlayPrint = false;
    // Only the label sheet: the cover sheet is no part of the picture work compared here.
    pages.LightRep1.FirstPage = 2;
    pages.LightRep1.LastPage = 2;
    pw::SheetOptions options;
    options.discSheet = pw::twoLabelsSheet();
    pw::exportPdf(pages, path, false, 600, options);
}

struct Figures {
    double min, median, max;
};

Figures figures(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return {v.front(), v[v.size() / 2], v.back()};
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const double megapixels = argc > 2 ? std::atof(argv[2]) : 24;
    const int width = int(std::lround(std::sqrt(megapixels * 1e6 * 3 / 2)));
    const int height = int(std::lround(width * 2.0 / 3));
    const QImage picture = photo(width, height);

    pw::CoverDocument doc;
    doc.discPrint = true;
    doc.discPicture.image = picture;
    doc.discPicture.pictureSource = QStringLiteral("/bench/photo.jpg");

    QTemporaryDir dir;
    const QString labelPdf = dir.filePath(QStringLiteral("label.pdf"));
    const QString floorPdf = dir.filePath(QStringLiteral("floor.pdf"));
    labelWork(doc, labelPdf); // warm-up: fonts, the PDF engine
    floorWork(picture, floorPdf);

    std::vector<double> label;
    std::vector<double> floor;
    for (int round = 0; round < rounds; ++round) {
        if (round % 2 == 0) {
            label.push_back(millisecondsOf([&] { labelWork(doc, labelPdf); }));
            floor.push_back(millisecondsOf([&] { floorWork(picture, floorPdf); }));
        } else {
            floor.push_back(millisecondsOf([&] { floorWork(picture, floorPdf); }));
            label.push_back(millisecondsOf([&] { labelWork(doc, labelPdf); }));
        }
    }
    const Figures l = figures(label);
    const Figures f = figures(floor);
    std::printf("picture %d x %d (%.1f MP), %d rounds, wall ms min/median/max\n", width, height,
                width * double(height) / 1e6, rounds);
    std::printf("label sheet  %8.1f %8.1f %8.1f\n", l.min, l.median, l.max);
    std::printf("floor        %8.1f %8.1f %8.1f\n", f.min, f.median, f.max);
    std::printf("ratio of medians %.2f (target within 1.3)\n", l.median / f.median);
    return 0;
}
