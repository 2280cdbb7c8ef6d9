// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "base/error.h"

#include <atomic>

namespace pw {

// The user stopped a print or an export: what it was writing is dropped, and nothing is reported as
// an error.
class OutputCancelled : public Error {
public:
    OutputCancelled() : Error(QStringLiteral("Cancelled."), "EOutputCancelled") {}
};

// How far a print or a PDF export has come, counted in the boxes of its sheets, and whether it is to
// stop. One thread draws and calls addWork() and boxDone(); another shows done()/total() and may call
// cancel(), after which the drawing thread's next check throws OutputCancelled.
class OutputProgress {
public:
    void addWork(int boxes) { m_total += boxes; }
    void boxDone() {
        ++m_done;
        check();
    }
    // Throws OutputCancelled once cancel() was called.
    void check() const {
        if (m_cancelled) {
            throw OutputCancelled();
        }
    }
    void cancel() { m_cancelled = true; }

    int done() const { return m_done; }
    int total() const { return m_total; }
    bool cancelled() const { return m_cancelled; }

private:
    std::atomic<int> m_done{0};
    std::atomic<int> m_total{0};
    std::atomic<bool> m_cancelled{false};
};

} // namespace pw
