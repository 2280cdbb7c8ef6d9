// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "document/cover_document.h"

#include <optional>
#include <QByteArray>

namespace pw::coverext {

// The disc label as an entry of the extension block (docs/file-format.md, "DISC"):
//
//   int32   discOuter, whole millimetres (100–120)
//   int32   discInner, whole millimetres (15–46)
//   uint32  discColor, 0x00BBGGRR
//   byte    discData, 0 or 1
//   byte    discPrint, 0 or 1
//   int32   n, the length of the picture (0: none)
//   n bytes the picture as a bitmap file, as the designed picture blocks hold it
//
// Nothing follows the picture: what a later version keeps of the disc goes into entries of its own.

// The entry's bytes, or nullopt for a label as a new cover has it.
std::optional<QByteArray> writeDiscLabel(const CoverDocument& doc);
// Takes the label from the entry; false, with the document untouched, when any value is out of its
// range, the lengths do not add up or the picture is not a valid bitmap.
bool readDiscLabel(CoverDocument& doc, const QByteArray& data);

} // namespace pw::coverext
