// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// Preview refresh with three large pictures: compose the layout and render the chosen view at the zoom.
#include "layout/composition.h"
#include "layout/scaled_picture_cache.h"
#include "layout/layout_form.h"
#include "layout/page_renderer.h"
#include "layout/preview_control.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <QGuiApplication>
#include <QPainter>
#include <thread>
#include <time.h>
#include <vector>

using namespace pw;

namespace {

QImage bigPicture(QImage::Format format, int seed) {
    QImage img(6000, 4000, format); // 24 megapixels
    for (int y = 0; y < img.height(); ++y) {
        uchar* line = img.scanLine(y);
        for (qsizetype i = 0; i < img.bytesPerLine(); ++i) {
            line[i] = uchar((i * 7 + y * 3 + seed * 50) & 0xFF);
        }
    }
    return img;
}

CoverDocument documentWithPictures(QImage::Format format) {
    CoverDocument doc;
    doc.frontData = true;
    doc.backData = true;
    doc.backTrackList = true;
    for (int i = 0; i < 20; ++i) {
        doc.tracks.append({QStringLiteral("Track %1").arg(i + 1), QStringLiteral("04:%1").arg(i + 10), true});
    }
    int seed = 0;
    for (Side side : AllSides) {
        doc.picture(side).pictureSource = QStringLiteral("x");
        doc.picture(side).image = bigPicture(format, seed++);
    }
    return doc;
}

const CoverDocument& rgb888Document() {
    static const CoverDocument doc = documentWithPictures(QImage::Format_RGB888);
    return doc;
}

const CoverDocument& rgb32Document() {
    static const CoverDocument doc = documentWithPictures(QImage::Format_RGB32);
    return doc;
}

// As the designer refreshes its preview: the pages are composed anew and dropped once drawn, and the
// pictures' zoomed copies are kept in the cache.
void refresh(TLRPreviewControl& control, ScaledPictureCache& cache, const CoverDocument& doc, int zoom) {
    ComposedPages layout = Composition::compose(doc);
    benchmark::DoNotOptimize(renderPreview(layout, control, PreviewView::FrontBack, zoom, &cache));
}

// Pictures unchanged since the last refresh: their box-sized copies are reused.
void BM_PreviewRefresh(benchmark::State& state) {
    const CoverDocument& doc = state.range(1) ? rgb32Document() : rgb888Document();
    ScaledPictureCache cache;
    TLRPreviewControl control;
    refresh(control, cache, doc, int(state.range(0)));
    for (auto _ : state) {
        refresh(control, cache, doc, int(state.range(0)));
    }
}
BENCHMARK(BM_PreviewRefresh)
    ->ArgsProduct({{25, 50, 75, 100}, {0, 1}})
    ->ArgNames({"zoom", "rgb32"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The first refresh after the front picture changed: that picture is resampled once.
void BM_RefreshAfterPictureChange(benchmark::State& state) {
    CoverDocument doc = state.range(0) ? rgb32Document() : rgb888Document();
    ScaledPictureCache cache;
    TLRPreviewControl control;
    refresh(control, cache, doc, 50);
    const QImage front = doc.picture(Side::Front).image;
    for (auto _ : state) {
        state.PauseTiming();
        QImage changed = front;
        changed.setPixel(0, 0, 0); // detaches: a new picture as far as any cache can tell
        doc.picture(Side::Front).image = changed;
        state.ResumeTiming();
        refresh(control, cache, doc, 50);
    }
}
BENCHMARK(BM_RefreshAfterPictureChange)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("rgb32")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);

double clockMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}
double msSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
double processCpuMs() {
    return clockMs(CLOCK_PROCESS_CPUTIME_ID);
}
double threadCpuMs() {
    return clockMs(CLOCK_THREAD_CPUTIME_ID);
}

// The floor of resampling a picture: every byte of it read once, in two bands on the two cores.
std::uint64_t readEveryByte(const QImage& img) {
    // Eight bytes at a time, so the reads and not the adding set the pace.
    const qsizetype bytes = img.bytesPerLine();
    auto sum = [&img, bytes](int y0, int y1, std::uint64_t* out) {
        std::uint64_t s = 0;
        for (int y = y0; y < y1; ++y) {
            const uchar* line = img.constScanLine(y);
            for (qsizetype i = 0; i + 8 <= bytes; i += 8) {
                std::uint64_t word;
                std::memcpy(&word, line + i, 8);
                s += word;
            }
        }
        *out = s;
    };
    std::uint64_t a = 0, b = 0;
    {
        std::jthread other(sum, img.height() / 2, img.height(), &b);
        sum(0, img.height() / 2, &a);
    }
    return a + b;
}

// The first refresh after a cover is opened: all three pictures are new; the front and back ones, which the
// front and back page shows, are resampled on both cores.
// Each round also reads every byte of those two pictures once on both cores (ratio_*: the refresh to
// that read), so the ratio holds on a busy machine; which of the two goes first alternates round by
// round. After the refresh, the same refresh again with the pictures made (what drawing the rest of the
// page costs): the read plus that is the floor of the whole refresh, reported as ratio_to_read_and_draw.
// Counters: min / median / max of the rounds, of wall-clock time and of CPU time (all threads).
void BM_FirstRefreshAfterOpen(benchmark::State& state) {
    CoverDocument doc = rgb888Document();
    for (Side side : AllSides) {
        doc.picture(side).image = doc.picture(side).image.convertToFormat(QImage::Format_BGR888);
    }
    std::vector<double> ms, floorMs, ratio, cpuMs, floorCpuMs, cpuRatio, threadMs, drawMs, drawRatio;
    int round = 0;
    // The window's preview stays from one cover to the next; what is new after a load are the pictures,
    // none of which its picture cache holds.
    TLRPreviewControl control;
    {
        ScaledPictureCache warm;
        refresh(control, warm, doc, 50);
    }
    for (auto _ : state) {
        state.PauseTiming();
        ScaledPictureCache cache;
        for (Side side : AllSides) {
            QImage changed = doc.picture(side).image;
            changed.setPixel(0, 0, 0); // a new picture for every cache, as after a load
            doc.picture(side).image = changed;
        }
        auto floorRun = [&] {
            const auto start = std::chrono::steady_clock::now();
            const double cpuStart = processCpuMs();
            std::uint64_t sum = 0;
            for (Side side : {Side::Front, Side::Back}) {
                sum += readEveryByte(doc.picture(side).image);
            }
            benchmark::DoNotOptimize(sum);
            floorMs.push_back(msSince(start));
            floorCpuMs.push_back(processCpuMs() - cpuStart);
        };
        if (round % 2 == 0) {
            floorRun();
        }
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = processCpuMs(), threadStart = threadCpuMs();
        refresh(control, cache, doc, 50);
        ms.push_back(msSince(start));
        cpuMs.push_back(processCpuMs() - cpuStart);
        threadMs.push_back(threadCpuMs() - threadStart);
        state.PauseTiming();
        const auto drawStart = std::chrono::steady_clock::now();
        refresh(control, cache, doc, 50);
        drawMs.push_back(msSince(drawStart));
        if (round % 2 == 1) {
            floorRun();
        }
        state.ResumeTiming();
        ratio.push_back(ms.back() / floorMs.back());
        cpuRatio.push_back(cpuMs.back() / floorCpuMs.back());
        drawRatio.push_back(ms.back() / (floorMs.back() + drawMs.back()));
        ++round;
    }
    for (auto* v : {&ms, &floorMs, &ratio, &cpuMs, &floorCpuMs, &cpuRatio, &threadMs, &drawMs, &drawRatio}) {
        std::sort(v->begin(), v->end());
    }
    state.counters["min_ms"] = ms.front();
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["max_ms"] = ms.back();
    state.counters["floor_median_ms"] = floorMs[floorMs.size() / 2];
    state.counters["draw_median_ms"] = drawMs[drawMs.size() / 2];
    state.counters["ratio_to_read_and_draw_min"] = drawRatio.front();
    state.counters["ratio_to_read_and_draw_median"] = drawRatio[drawRatio.size() / 2];
    state.counters["ratio_to_read_and_draw_max"] = drawRatio.back();
    // CPU time of the whole process and of this thread alone: on a busy machine the wall-clock time
    // says how long others kept the cores, these how much work the refresh is.
    state.counters["cpu_median_ms"] = cpuMs[cpuMs.size() / 2];
    state.counters["floor_cpu_median_ms"] = floorCpuMs[floorCpuMs.size() / 2];
    state.counters["thread_cpu_median_ms"] = threadMs[threadMs.size() / 2];
    state.counters["ratio_min"] = ratio.front();
    state.counters["ratio_median"] = ratio[ratio.size() / 2];
    state.counters["ratio_max"] = ratio.back();
    state.counters["cpu_ratio_min"] = cpuRatio.front();
    state.counters["cpu_ratio_median"] = cpuRatio[cpuRatio.size() / 2];
    state.counters["cpu_ratio_max"] = cpuRatio.back();
}
BENCHMARK(BM_FirstRefreshAfterOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(11);

// Drawing the composed page alone at scale 1.
void BM_RenderPage(benchmark::State& state) {
    const ComposedPages layout = Composition::compose(rgb888Document());
    ScaledPictureCache cache;
    QImage sheet(TLightRep::PageSize, QImage::Format_RGB32);
    for (auto _ : state) {
        sheet.fill(Qt::white);
        QPainter p(&sheet);
        PageRenderer::render(p, layout.LightRep1, 1.0, QPoint(), &cache);
    }
}
BENCHMARK(BM_RenderPage)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
