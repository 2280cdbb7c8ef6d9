// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <fstream>
#include <string>

// Resident memory of this process as /proc reports it, for the benchmarks' memory figures.

// A "kB" line of /proc/self/status ("VmRSS:", "VmHWM:"), 0 when absent.
inline long statusKb(const char* key) {
    std::ifstream in("/proc/self/status");
    std::string k;
    while (in >> k) {
        long v = 0;
        if (k == key && in >> v) {
            return v;
        }
    }
    return 0;
}

// Starts a new peak: VmHWM falls back to the current resident set.
inline void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}
