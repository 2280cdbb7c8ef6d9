// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// What a run of the program (or of a shell line around it) left: its exit code and both outputs.
#pragma once

#include <QByteArray>
#include <QProcess>

namespace pw::test {

struct Result {
    int code = -1; // -1: it crashed or did not finish within two minutes
    QByteArray out;
    QByteArray err;
};

// Waits for a started process (killing it after two minutes) and collects what it left.
inline Result finishedRun(QProcess& p) {
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

} // namespace pw::test
