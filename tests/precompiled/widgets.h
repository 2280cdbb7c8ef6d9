// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// The headers of tests/precompiled/gui.h and the designer's Qt Widgets headers: for the test programs
// that link the designer or the printing layer.
#pragma once

#include "gui.h"
#include "src/precompiled/qt_widgets.h"

#include <QtWidgets/qtestsupport_widgets.h>
