// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// The program's batch mode as `platterwise` runs it (QGuiApplication, offscreen, pw::cli::runBatch),
// linked without the designer's window code, so that the print benchmark can be built without it.
// bench_print runs the real program instead when PW_BENCH_PROGRAM names it.
#include "cli/cli.h"
#include "cli/cli_print.h"
#include "printing/print_layout.h"

#include <QGuiApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Platterwise"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    pw::cli::setQueuePrinter(&pw::printOnQueue);
    return pw::cli::runBatch(QGuiApplication::arguments(), out, err);
}
