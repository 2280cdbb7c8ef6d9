// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// The standard and Qt Core/Gui headers that most of the program's sources include, compiled once per build
// and shared by the layers from platform to cli (cmake/precompiled_headers.cmake). Every source still
// includes what it uses: a build without precompiled headers (-DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON)
// must compile too.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include <QByteArray>
#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPainter>
#include <QRegularExpression>
#include <QSettings>
#include <QString>
#include <QStringList>
