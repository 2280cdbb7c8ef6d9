// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <QStringList>

namespace pw::cli {

// The arguments without Qt's own options and their values (-style Fusion, -platform xcb, -reverse,
// -stylesheet FILE ...; also with "--" or "=VALUE"), which go to the designer's application object.
QStringList withoutQtOptions(const QStringList& args);

} // namespace pw::cli
