// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// The bound of start-up to the first paint: a bare QMainWindow of the designer's size holding as many
// widgets as the designer's window, as many of them showing, and nothing else; it ends once it has
// painted. Usage: bench_bare_window TOTAL SHOWING WIDTH HEIGHT (bench_startup_first_paint prints them
// when PW_BENCH_COUNT_WIDGETS is set; this one then prints its own, to compare).
#include "first_paint.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QVBoxLayout>

namespace {

void addLabels(QWidget* parent, int count) {
    auto* grid = new QGridLayout(parent);
    for (int i = 0; i < count; ++i) {
        grid->addWidget(new QLabel(QStringLiteral("Label"), parent), i / 8, i % 8);
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 5) {
        return 2;
    }
    const int total = std::atoi(argv[1]), showing = std::atoi(argv[2]);
    QMainWindow window;
    window.resize(std::atoi(argv[3]), std::atoi(argv[4]));
    window.menuBar()->addMenu(QStringLiteral("File"));
    auto* central = new QWidget(&window);
    window.setCentralWidget(central);
    auto* shown = new QWidget(central);
    auto* hidden = new QWidget(central);
    hidden->hide();
    auto* layout = new QVBoxLayout(central);
    layout->addWidget(shown);
    // What the frame holds so far decides how many labels each part takes.
    const QList<QWidget*> frame = window.findChildren<QWidget*>();
    const auto frameShowing =
        std::count_if(frame.begin(), frame.end(), [&window](QWidget* w) { return w->isVisibleTo(&window); });
    const int shownLabels = std::max(0, showing - 1 - int(frameShowing));
    addLabels(shown, shownLabels);
    addLabels(hidden, std::max(0, total - 1 - int(frame.size()) - shownLabels));
    FirstPaint watcher(&window);
    window.installEventFilter(&watcher);
    window.show();
    return app.exec();
}
