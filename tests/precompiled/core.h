// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// What <QtTest> parses in every test program, compiled once per build for the test programs that link
// Qt Core only (cmake/precompiled_headers.cmake). Qt Test's own headers stay out: what they declare
// depends on each program's Qt libraries and folders (QT_GUI_LIB, QT_TESTCASE_BUILDDIR, ...).
#pragma once

#include <QtCore/QtCore>
