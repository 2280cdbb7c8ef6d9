// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// Reports one error through the crash report, as the window does for an error that no command handled,
// and answers its question with No. Copied beside an installed program, it shows where that program's
// crash log goes.
#include "app/application.h"
#include "app/crash_report.h"
#include "base/error.h"

#include <cstdio>

int main(int argc, char** argv) {
    pw::PlatterwiseApplication app(argc, argv);
    pw::crash::setAskHook([](const QString&) { return false; });
    QObject sender;
    sender.setObjectName(QStringLiteral("Probe"));
    pw::crash::report(&sender, pw::Error(QStringLiteral("crash log probe")), nullptr);
    std::printf("%s\n", qPrintable(pw::crash::logPath()));
    return 0;
}
