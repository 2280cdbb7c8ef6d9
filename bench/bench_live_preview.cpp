// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// Live preview while typing: a burst of 50 keystrokes in the title with "Live" on and three
// 24-megapixel pictures on the cover, timed from the last key to the preview image repainted. Beside
// it, its floor: the same keystroke and the same repaint of the preview image without any rebuild
// (Live off, the image asked to repaint itself).
#include "app/application.h"
#include "app/main_window.h"
#include "session/cover_session.h"
#include "app/preview_controller.h"
#include "bench_fixture.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <vector>

using namespace pw;
using Clock = std::chrono::steady_clock;

namespace {

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        return QObject::eventFilter(watched, event);
    }
};

void key(QLineEdit* edit, char c) {
    const QString text(QLatin1Char{c});
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (c - 'a'), Qt::NoModifier, text);
    QCoreApplication::sendEvent(edit, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + (c - 'a'), Qt::NoModifier, text);
    QCoreApplication::sendEvent(edit, &release);
}

// Runs the event loop until the preview image has been painted once more; the time it took.
double untilPainted(PaintCounter& counter, Clock::time_point from) {
    const int before = counter.paints;
    while (counter.paints == before) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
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
    QStandardPaths::setTestModeEnabled(true); // the user's own settings stay as they are
    PlatterwiseApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(3, std::atoi(argv[1])) : 21;

    TForm1 form;
    form.session().edit(QStringLiteral("Pictures"), [](CoverDocument& doc) {
        for (Side s : AllSides) {
            doc.picture(s).image = bench::photo(6000, 4000, int(s)); // 24 megapixels each
            doc.picture(s).pictureSource = QStringLiteral("x");
        }
        doc.frontData = true;
        doc.backData = true;
        doc.backTrackList = true;
        for (int i = 1; i <= 20; ++i) {
            doc.tracks.append({QStringLiteral("Track %1").arg(i), QStringLiteral("04:%1").arg(i + 10), true});
        }
    });
    form.preview().setListingNotice([](const QStringList&) {});
    form.show();
    auto* title = form.findChild<QLineEdit*>(QStringLiteral("FlatEdit2"));
    auto* live = form.findChild<QCheckBox*>(QStringLiteral("LiveCheck"));
    PaintCounter counter;
    form.previewImage()->installEventFilter(&counter);
    live->setChecked(true);
    untilPainted(counter, Clock::now()); // the first rebuild resamples the pictures once

    std::vector<double> latency;
    std::vector<double> floor;
    for (int run = 0; run < runs; ++run) {
        // Live on: 49 keys as one burst, then the last one, then the rebuild and the repaint.
        live->setChecked(true);
        title->setText(QStringLiteral("Title"));
        QCoreApplication::processEvents();
        for (int i = 0; i < 49; ++i) {
            key(title, char('a' + i % 26));
        }
        const int rebuilds = form.preview().rebuildCount();
        auto t0 = Clock::now();
        key(title, 'z');
        latency.push_back(untilPainted(counter, t0));
        if (form.preview().rebuildCount() != rebuilds + 1) {
            std::fprintf(stderr, "expected one rebuild for the burst, got %d\n",
                         form.preview().rebuildCount() - rebuilds);
            return 1;
        }

        // The floor: Live off, the same keys, then the preview image repainted as it is.
        live->setChecked(false);
        for (int i = 0; i < 49; ++i) {
            key(title, char('a' + i % 26));
        }
        t0 = Clock::now();
        key(title, 'z');
        form.previewImage()->update();
        floor.push_back(untilPainted(counter, t0));
    }
    const Figures l = figures(latency);
    const Figures f = figures(floor);
    std::printf("runs: %d bursts of 50 keystrokes, three 6000 x 4000 pictures, zoom %s %%\n", runs,
                qPrintable(form.zoomPicker()->currentText()));
    std::printf("last key to repainted preview, Live on:  min %.2f  median %.2f  max %.2f ms\n", l.min, l.median,
                l.max);
    std::printf("floor (key, repaint without rebuild):    min %.2f  median %.2f  max %.2f ms\n", f.min, f.median,
                f.max);
    std::printf("ratio of medians: %.1f\n", l.median / std::max(f.median, 1e-6));
    return l.median <= 16.0 ? 0 : 2;
}
