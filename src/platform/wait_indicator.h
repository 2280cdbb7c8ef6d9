// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <functional>
#include <QString>

namespace pw {

// What the user sees while the program waits for a device or a server: the busy cursor, no input
// taken, windows still painted, and a way to cancel. The designer installs one with a Cancel button;
// without one only the busy cursor shows.
class WaitIndicator {
public:
    virtual ~WaitIndicator() = default;
    // `cancel` is empty when the work cannot be cancelled. Calls nest.
    virtual void begin(const QString& what, std::function<void()> cancel) = 0;
    virtual void end() = 0;
};

// The indicator in use (the busy cursor alone unless one was installed); never null.
WaitIndicator& waitIndicator();
// Installs an indicator (nullptr goes back to the busy cursor alone). The caller keeps ownership.
void setWaitIndicator(WaitIndicator* indicator);

// Shows the wait indicator for the life of the object.
class WaitScope {
public:
    explicit WaitScope(const QString& what, std::function<void()> cancel = {});
    ~WaitScope();
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;
};

} // namespace pw
