// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

namespace pw {

// Shows the busy cursor for the lifetime of the object while a device or the network is working,
// restoring the previous cursor also when the work fails. Does nothing without a GUI application.
class BusyCursor {
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

private:
    bool m_shown = false;
};

} // namespace pw
