// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "pictures/library_warnings.h"

#include <atomic>
#include <mutex>
#include <QtGlobal>

namespace pw {

namespace {

thread_local int t_muted = 0;
std::atomic<QtMessageHandler> g_next{nullptr};

// Put in front of the handler in place when the first picture is read (the program's own, installed
// at start), and passes on every message that is not a muted thread's warning.
void filter(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (t_muted > 0 && type != QtFatalMsg && type != QtCriticalMsg) {
        return;
    }
    if (const QtMessageHandler next = g_next.load()) {
        next(type, context, message);
    }
}

} // namespace

LibraryWarningsMuted::LibraryWarningsMuted() {
    static std::once_flag installed;
    std::call_once(installed, [] { g_next.store(qInstallMessageHandler(filter)); });
    ++t_muted;
}

LibraryWarningsMuted::~LibraryWarningsMuted() {
    --t_muted;
}

} // namespace pw
