// Preview refresh with three large pictures: compose the layout and render the chosen view at the zoom.
#include "layout/composition.h"
#include "layout/layout_form.h"
#include "layout/page_renderer.h"
#include "layout/preview_control.h"

#include <benchmark/benchmark.h>
#include <QGuiApplication>
#include <QPainter>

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

void refresh(TForm2& layout, TLRPreviewControl& control, const CoverDocument& doc, int zoom) {
    Composition(layout).compose(doc);
    benchmark::DoNotOptimize(renderPreview(layout, control, PreviewView::FrontBack, zoom));
}

// Pictures unchanged since the last refresh: their box-sized copies are reused.
void BM_PreviewRefresh(benchmark::State& state) {
    const CoverDocument& doc = state.range(1) ? rgb32Document() : rgb888Document();
    TForm2 layout;
    TLRPreviewControl control;
    refresh(layout, control, doc, int(state.range(0)));
    for (auto _ : state) {
        refresh(layout, control, doc, int(state.range(0)));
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
    TForm2 layout;
    TLRPreviewControl control;
    refresh(layout, control, doc, 50);
    const QImage front = doc.picture(Side::Front).image;
    for (auto _ : state) {
        state.PauseTiming();
        QImage changed = front;
        changed.setPixel(0, 0, 0); // detaches: a new picture as far as any cache can tell
        doc.picture(Side::Front).image = changed;
        state.ResumeTiming();
        refresh(layout, control, doc, 50);
    }
}
BENCHMARK(BM_RefreshAfterPictureChange)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("rgb32")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);

// Drawing the composed page alone at scale 1.
void BM_RenderPage(benchmark::State& state) {
    TForm2 layout;
    Composition(layout).compose(rgb888Document());
    QImage sheet(TLightRep::PageSize, QImage::Format_RGB32);
    for (auto _ : state) {
        sheet.fill(Qt::white);
        QPainter p(&sheet);
        PageRenderer::render(p, layout.LightRep1, 1.0, QPoint(), &layout.pictureCache());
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
