// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "base/standard_error.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace pw {

std::recursive_mutex& standardErrorLock() {
    static std::recursive_mutex lock;
    return lock;
}

StandardErrorSilenced::StandardErrorSilenced() : m_lock(standardErrorLock()) {
    std::fflush(stderr);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) {
        return; // then the library's lines stay visible: nothing else goes wrong
    }
    m_saved = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (m_saved >= 0 && ::dup2(null, STDERR_FILENO) < 0) {
        ::close(m_saved);
        m_saved = -1;
    }
    ::close(null);
}

StandardErrorSilenced::~StandardErrorSilenced() {
    if (m_saved >= 0) {
        std::fflush(stderr);
        ::dup2(m_saved, STDERR_FILENO);
        ::close(m_saved);
    }
}

} // namespace pw
