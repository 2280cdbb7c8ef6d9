// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <mutex>

namespace pw {

// Held by every writer of the program's messages to standard error, so that its lines reach the
// terminal whole and none is written while a library's output is being silenced.
std::recursive_mutex& standardErrorLock();

// While one of these lives, what a library prints to standard error itself (libpng's "libpng error:
// ..." lines, written with fprintf before the failure it reports) goes nowhere. It holds
// standardErrorLock(), so the program's own messages wait for it instead of being lost.
class StandardErrorSilenced {
public:
    StandardErrorSilenced();
    ~StandardErrorSilenced();
    StandardErrorSilenced(const StandardErrorSilenced&) = delete;
    StandardErrorSilenced& operator=(const StandardErrorSilenced&) = delete;

private:
    std::lock_guard<std::recursive_mutex> m_lock;
    int m_saved = -1;
};

} // namespace pw
