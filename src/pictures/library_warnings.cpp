// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "pictures/library_warnings.h"

#include <atomic>
#include <QtGlobal>

namespace pw {

namespace {

// Initial-exec: the library is only ever linked into programs, and the default model for code built as
// position-independent would make the program link the dynamic loader itself (__tls_get_addr).
thread_local int t_muted __attribute__((tls_model("initial-exec"))) = 0;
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
    // A local static rather than std::call_once, whose thread-local state would link the loader too.
    [[maybe_unused]] static const bool installed = [] {
        g_next.store(qInstallMessageHandler(filter));
        return true;
    }();
    ++t_muted;
}

LibraryWarningsMuted::~LibraryWarningsMuted() {
    --t_muted;
}

} // namespace pw
