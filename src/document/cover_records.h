// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "document/cover_document.h"

#include <QByteArray>

namespace pw {

// The fixed-size settings records of a cover file, built from and applied to a document.
namespace records {

constexpr qsizetype SizeA = 540;
constexpr qsizetype SizeB = 307;
constexpr qsizetype SizeC = 8;
constexpr qsizetype SizeD = 8;
constexpr qsizetype Size02 = 528;

QByteArray recordA(const CoverDocument& doc);
QByteArray recordB(const CoverDocument& doc);
QByteArray recordC(const CoverDocument& doc);
QByteArray recordD(const CoverDocument& doc);
QByteArray record02(const CoverDocument& doc);

void applyA(CoverDocument& doc, const QByteArray& rec);
void applyB(CoverDocument& doc, const QByteArray& rec);
void applyC(CoverDocument& doc, const QByteArray& rec);
void applyD(CoverDocument& doc, const QByteArray& rec);
void apply02(CoverDocument& doc, const QByteArray& rec);

} // namespace records
} // namespace pw
