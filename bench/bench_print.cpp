// PDF export of both sheets at 600 dpi with three different 24-megapixel pictures, beside its floor:
// the same three pictures resampled to their boxes at 600 dpi and put on two PDF pages by Qt's PDF
// engine, nothing else. The two run alternately, so both see the same machine load.
//   bench_print [RUNS]   (default 7)
#include "document/cover_document.h"
#include "proc_memory.h"
#include "layout/composition.h"
#include "layout/layout_form.h"
#include "layout/print_jobs.h"
#include "layout/scaled_picture_cache.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <string>
#include <vector>

using namespace pw;

namespace {

// Photo-like content: smooth gradients with a little noise, different for each seed.
QImage photo(int seed) {
    QImage img(6000, 4000, QImage::Format_RGB888);
    std::uint32_t state = 2463534242u + std::uint32_t(seed);
    for (int y = 0; y < img.height(); ++y) {
        uchar* line = img.scanLine(y);
        for (int x = 0; x < img.width(); ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const int noise = int(state & 7);
            line[3 * x] = uchar((x / 16 + seed * 40 + noise) & 0xFF);
            line[3 * x + 1] = uchar((y / 12 + seed * 25 + noise) & 0xFF);
            line[3 * x + 2] = uchar(((x + y) / 24 + noise) & 0xFF);
        }
    }
    return img;
}

// The floor: each picture to its box at 600 dpi, drawn 1:1 on two PDF pages.
void floorWork(const CoverDocument& doc, const QString& path) {
    const struct {
        Side side;
        QRect box; // 600-dpi dots on the sheet
        int page;
    } boxes[] = {{Side::Front, QRect(231, 356, 2836, 2836), 0},
                 {Side::Back, QRect(231, 3556, 3543, 2786), 0},
                 {Side::Inlay, QRect(706, 481, 2836, 5674), 1}};
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setPageMargins(QMarginsF());
    QPainter p(&writer);
    for (const auto& b : boxes) {
        if (b.page == 1) {
            writer.newPage();
        }
        p.drawImage(b.box.topLeft(), resamplePicture(doc.picture(b.side).image, b.box.size()));
    }
}

struct Stats {
    std::vector<double> v;
    double min() const { return *std::min_element(v.begin(), v.end()); }
    double max() const { return *std::max_element(v.begin(), v.end()); }
    double median() const {
        std::vector<double> s = v;
        std::sort(s.begin(), s.end());
        return s.size() % 2 ? s[s.size() / 2] : (s[s.size() / 2 - 1] + s[s.size() / 2]) / 2;
    }
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;

    CoverDocument doc;
    doc.frontData = doc.backData = true;
    doc.inlayPrint = true;
    doc.backTrackList = true;
    for (int i = 0; i < 20; ++i) {
        doc.tracks.append({QStringLiteral("Track %1").arg(i + 1), QStringLiteral("04:%1").arg(i + 10), true});
    }
    int seed = 0;
    for (Side side : AllSides) {
        doc.picture(side).pictureSource = QStringLiteral("x");
        doc.picture(side).image = photo(seed++);
    }
    QTemporaryDir dir;
    const QString exported = dir.filePath(QStringLiteral("covers.pdf"));
    const QString floorPdf = dir.filePath(QStringLiteral("floor.pdf"));

    Stats exportS, floorS, ratioS, peakS, composeS;
    qint64 fileBytes = 0, floorBytes = 0;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        floorWork(doc, floorPdf);
        const double floorMs = t.nsecsElapsed() / 1e6;

        resetPeak();
        const long before = statusKb("VmRSS:");
        t.restart();
        ComposedPages layout = designedPages(); // a fresh layout each time: nothing resampled is reused
        ScaledPictureCache cache;
        layout = Composition::compose(doc);
        composeS.v.push_back(t.nsecsElapsed() / 1e6);
        exportPdf(layout, exported, true);
        const double exportMs = t.nsecsElapsed() / 1e6;
        peakS.v.push_back((statusKb("VmHWM:") - before) / 1024.0);

        exportS.v.push_back(exportMs);
        floorS.v.push_back(floorMs);
        ratioS.v.push_back(exportMs / floorMs);
        fileBytes = QFile(exported).size();
        floorBytes = QFile(floorPdf).size();
    }
    std::printf("runs %d (min / median / max)\n", runs);
    std::printf("export, compose + PDF   %7.0f / %7.0f / %7.0f ms\n", exportS.min(), exportS.median(),
                exportS.max());
    std::printf("  of which composition  %7.0f / %7.0f / %7.0f ms\n", composeS.min(), composeS.median(),
                composeS.max());
    std::printf("floor, resample + PDF   %7.0f / %7.0f / %7.0f ms\n", floorS.min(), floorS.median(),
                floorS.max());
    std::printf("ratio export / floor    %7.2f / %7.2f / %7.2f\n", ratioS.min(), ratioS.median(),
                ratioS.max());
    std::printf(
        "peak growth over the document %5.0f / %5.0f / %5.0f MB; peak resident in the last export %ld MB\n",
        peakS.min(), peakS.median(), peakS.max(), statusKb("VmHWM:") / 1024);
    std::printf("file %.1f MB (floor's file %.1f MB)\n", fileBytes / 1048576.0, floorBytes / 1048576.0);
    return 0;
}
