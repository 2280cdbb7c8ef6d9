// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

// SANE's test scanner loses the buffer of its reader thread when a scan's end cancels the thread before
// the buffer is freed (a race inside the backend). The backend is unloaded at sane_exit, and its frames
// then show in leak reports without a name; holding it loaded keeps them named, so that tests/lsan.supp
// can set exactly that library's loss aside.

#include <dlfcn.h>
#include <QFileInfo>
#include <sane/sane.h>

namespace sane_fixture {

inline void keepTestBackendLoaded() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&sane_init), &info) && info.dli_fname) {
        const QString backend = QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath() +
                                QStringLiteral("/sane/libsane-test.so.1");
        dlopen(QFile::encodeName(backend).constData(), RTLD_NOW | RTLD_LOCAL);
    }
}

} // namespace sane_fixture
