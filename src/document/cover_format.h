// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "document/bmp_codec.h"
#include "document/cover_document.h"

#include <QByteArray>
#include <QIODevice>
#include <QStringList>

namespace pw {

// The versions the reader takes; every save writes the last one.
const QStringList& coverFileVersions();

// Writes the whole cover file (version "0.8", and the extension block when the document needs one)
// to `out`. Throws FileError when a write fails.
void writeCoverData(const CoverDocument& doc, QIODevice& out);
// The exact size writeCoverData produces.
qint64 coverDataSize(const CoverDocument& doc);

// The largest cover file the reader takes from a cabinet: three pictures at the picture limit
// (maxPicturePixels(), 32 bits a pixel, with their headers) and 64 MB for the texts, the track list and
// the extension block. A cabinet whose "data.dat" declares more is refused before it is inflated.
qint64 largestCoverFileSize();

// Reads a cover file of any known version from memory into `doc`, step by step as the format
// lays it out. Throws on the first fault; `doc` may then be half changed, so callers hand in a
// copy they can drop. `done` hears which bytes of the pictures' pixels have been read (readBmp).
// The extension block after the end marker is read too (document/cover_extension.h); what of it was
// passed over is told in `notes`.
void readCoverData(CoverDocument& doc, const QByteArray& bytes, const BytesDone& done = {},
                   QStringList* notes = nullptr);

} // namespace pw
