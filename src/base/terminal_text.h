// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <QString>

namespace pw {

// Text from outside (a file, a column, a server, a disc) as it may reach the user's terminal: every
// character that could act on the terminal or fake a line of its own is shown as \uXXXX instead: the
// control characters (C0 but the tab, DEL, C1; CR and LF too), the line and paragraph separators and
// the bidirectional controls. Everything else stays as it is.
QString terminalText(const QString& text);

} // namespace pw
