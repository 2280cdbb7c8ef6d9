// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// The headers of tests/precompiled/core.h, the Qt Gui headers Qt Test includes when Qt Gui is linked, and
// those the program's layers share: for the test programs that link Qt Gui but not the designer.
#pragma once

#include "core.h"
#include "src/precompiled/qt_gui.h"

#include <QtGui/qaccessible.h>
#include <QtGui/qevent.h>
#include <QtGui/qguiapplication.h>
#include <QtGui/qicon.h>
#include <QtGui/qpixmap.h>
#include <QtGui/qpointingdevice.h>
#include <QtGui/qregion.h>
#include <QtGui/qtestsupport_gui.h>
#include <QtGui/qvector2d.h>
#include <QtGui/qwindow.h>
