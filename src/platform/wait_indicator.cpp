// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "platform/wait_indicator.h"

#include "platform/busy_cursor.h"

#include <optional>

namespace pw {
namespace {

// The busy cursor alone.
class CursorOnly : public WaitIndicator {
public:
    void begin(const QString&, std::function<void()>) override {
        // Only the outermost begin shows the cursor; nested calls just count depth, and the text
        // and cancel function are ignored.
        if (m_depth++ == 0) {
            m_cursor.emplace();
        }
    }
    void end() override {
        // An end without a matching begin leaves the depth at zero; the cursor goes when the count
        // returns to zero.
        if (m_depth > 0 && --m_depth == 0) {
            m_cursor.reset();
        }
    }

private:
    int m_depth = 0;
    std::optional<BusyCursor> m_cursor;
};

CursorOnly g_cursorOnly;
WaitIndicator* g_indicator = nullptr;

} // namespace

WaitIndicator& waitIndicator() {
    // The fallback is a static object, so the reference is never null.
    return g_indicator ? *g_indicator : g_cursorOnly;
}

void setWaitIndicator(WaitIndicator* indicator) {
    g_indicator = indicator;
}

WaitScope::WaitScope(const QString& what, std::function<void()> cancel) {
    waitIndicator().begin(what, std::move(cancel));
}

WaitScope::~WaitScope() {
    waitIndicator().end();
}

} // namespace pw
