// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "document/cover_document.h"

#include <array>
#include <optional>
#include <QByteArray>
#include <QList>
#include <QStringList>

namespace pw {

// The optional block that follows the end marker (999) of a cover file: what this program keeps
// beyond the designed layout. Readers of the designed layout stop at the end marker, so the block
// changes nothing for them; every byte before it stays as designed. docs/file-format.md gives its
// bytes:
//
//   "PWEX"  tag, four bytes
//   int32   n, the number of bytes that follow (version, entries and checksum)
//   int32   version, 1
//   entries each a four-byte tag, an int32 length m and m bytes
//   uint32  CRC-32 of the version and the entries
//
// An entry is written only when it holds something, and the block only when it has an entry, so a
// document with nothing to keep saves exactly the designed bytes. A reader skips entries it does not
// know; a block it cannot take whole (another tag, another version, a length past the end of the
// file, a wrong checksum, an entry running past the block) is ignored, and the file loads as one
// without the block.
namespace coverext {

using Tag = std::array<char, 4>;

constexpr Tag BlockTag{'P', 'W', 'E', 'X'};
constexpr std::int32_t BlockVersion = 1;
// The tracks' print flags: int32 count, then one byte per track, 1 printed, 0 not.
constexpr Tag PrintFlagsTag{'T', 'P', 'R', 'T'};
// The disc label: its diameters, colour, switches and picture (document/disc_label_entry.h).
constexpr Tag DiscLabelTag{'D', 'I', 'S', 'C'};

struct Entry {
    Tag tag{};
    QByteArray data;
    bool operator==(const Entry&) const = default;
};

// The block holding `entries`, or nothing when there are none.
QByteArray encodeBlock(const QList<Entry>& entries);
// The entries of a block that starts `bytes` and fills them exactly. nullopt when the bytes are not
// a block this program can take whole; `problem` then says why. Each entry's data is a view of
// `bytes` (nothing is copied, whatever length an entry declares), valid while `bytes` is.
std::optional<QList<Entry>> decodeBlock(const QByteArray& bytes, QString& problem);

// The block for a document: what it holds beyond the designed layout (nothing for a new one).
QByteArray blockFor(const CoverDocument& doc);

// Reads what follows a file's end marker into the document. `tracksFromFile` says whether the track
// list was rebuilt from the file's track text block (a file of version 0.7 or later with tracks).
// An absent, unknown or damaged block leaves what the designed layout says, with every entry's
// meaning for a file without it (every track printed). Each thing passed over adds a line to
// `notes`, for the command line to show; the designer shows none.
void readBlock(CoverDocument& doc, const QByteArray& rest, bool tracksFromFile, QStringList* notes);

// CRC-32 (the polynomial of zlib and PNG) of the bytes.
std::uint32_t crc32(const char* data, qsizetype size);

} // namespace coverext
} // namespace pw
