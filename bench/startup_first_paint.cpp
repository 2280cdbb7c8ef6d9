// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// Starts the designer as the program does and ends as soon as the main window has painted once, so
// that a process timer measures start-up to the first paint. With PW_BENCH_COUNT_WIDGETS set it
// prints how many widgets the window holds then, and how many show (bench_bare_window takes as many).
#include "app/application.h"
#include "app/main_window.h"
#include "first_paint.h"

int main(int argc, char** argv) {
    pw::PlatterwiseApplication app(argc, argv);
    pw::TForm1 form;
    FirstPaint watcher(&form);
    form.installEventFilter(&watcher);
    form.show();
    return app.exec();
}
