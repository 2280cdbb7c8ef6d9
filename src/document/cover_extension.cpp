// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "document/cover_extension.h"

#include "base/byte_io.h"
#include "document/disc_label_entry.h"

#include <algorithm>
#include <cstring>

namespace pw::coverext {

namespace {

// Where an entry is read: what the designed part of the file has already done to the document.
struct ReadContext {
    bool tracksFromFile = false;
};

// One kind of entry the program knows. New additions to the file are new rows of the table below.
struct EntryKind {
    Tag tag;
    // The entry's bytes, or nullopt when the document has nothing to keep in it.
    std::optional<QByteArray> (*write)(const CoverDocument& doc);
    // Applies the entry; false (the document untouched) when its bytes do not fit the document.
    bool (*read)(CoverDocument& doc, const QByteArray& data, const ReadContext& context);
    // What a file without the entry (or with one that does not fit) means.
    void (*absent)(CoverDocument& doc, const ReadContext& context);
    const char* ignored; // the note when an entry of this kind was passed over
};

// Only a cover with a track left out of the listing needs the entry: a file without it prints every
// track, so a designed file whose tracks are all printed saves back byte for byte.
std::optional<QByteArray> writePrintFlags(const CoverDocument& doc) {
    if (std::all_of(doc.tracks.cbegin(), doc.tracks.cend(), [](const TrackEntry& t) { return t.print; })) {
        return std::nullopt;
    }
    QByteArray data = leI32(std::int32_t(doc.tracks.size()));
    for (const TrackEntry& t : doc.tracks) {
        data += char(t.print ? 1 : 0);
    }
    return data;
}

// Flags only for the tracks this file holds, and one for each of them.
bool readPrintFlags(CoverDocument& doc, const QByteArray& data, const ReadContext& context) {
    if (!context.tracksFromFile || data.size() < 4) {
        return false;
    }
    // The count is checked against the tracks read before anything is taken from the entry.
    const std::int32_t count = getI32(data.constData());
    if (count < 0 || count != doc.tracks.size() || data.size() != 4 + qsizetype(count)) {
        return false;
    }
    for (qsizetype i = 0; i < doc.tracks.size(); ++i) {
        doc.tracks[i].print = data[4 + i] != 0;
    }
    return true;
}

// A file that does not say which tracks are printed prints them all: none would be an empty listing.
void allPrinted(CoverDocument& doc, const ReadContext& context) {
    if (!context.tracksFromFile) {
        return;
    }
    for (TrackEntry& t : doc.tracks) {
        t.print = true;
    }
}

bool readDiscEntry(CoverDocument& doc, const QByteArray& data, const ReadContext&) {
    return readDiscLabel(doc, data);
}

// A file without the label has none: the label as a new cover has it, whatever was open before.
void noDiscLabel(CoverDocument& doc, const ReadContext&) {
    doc.resetDiscLabel();
}

const EntryKind Kinds[] = {
    {PrintFlagsTag, writePrintFlags, readPrintFlags, allPrinted,
     "The track print flags of the extension block do not fit the file and were ignored."},
    {DiscLabelTag, writeDiscLabel, readDiscEntry, noDiscLabel,
     "The disc label of the extension block is damaged and was ignored; the cover loads without it."},
};

QString tagText(const Tag& tag) {
    QString s;
    for (char c : tag) {
        const auto u = std::uint8_t(c);
        s += (u >= 0x20 && u < 0x7F) ? QString(QLatin1Char(c))
                                     : QStringLiteral("\\x%1").arg(uint(u), 2, 16, QLatin1Char('0'));
    }
    return s;
}

} // namespace

std::uint32_t crc32(const char* data, qsizetype size) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (qsizetype i = 0; i < size; ++i) {
        c = table[(c ^ std::uint8_t(data[i])) & 0xFF] ^ (c >> 8);
    }
    return c ^ 0xFFFFFFFFu;
}

QByteArray encodeBlock(const QList<Entry>& entries) {
    if (entries.isEmpty()) {
        return {};
    }
    QByteArray body = leI32(BlockVersion);
    for (const Entry& e : entries) {
        body += QByteArray(e.tag.data(), 4);
        body += leI32(std::int32_t(e.data.size()));
        body += e.data;
    }
    QByteArray check(4, '\0');
    putU32(check.data(), crc32(body.constData(), body.size()));
    return QByteArray(BlockTag.data(), 4) + leI32(std::int32_t(body.size() + 4)) + body + check;
}

std::optional<QList<Entry>> decodeBlock(const QByteArray& bytes, QString& problem) {
    if (bytes.size() < 8 || std::memcmp(bytes.constData(), BlockTag.data(), 4) != 0) {
        problem = QStringLiteral("%1 unknown bytes follow the end of the cover data").arg(bytes.size());
        return std::nullopt;
    }
    const std::int32_t n = getI32(bytes.constData() + 4);
    if (n < 8 || n != bytes.size() - 8) {
        problem = n < 8 || n > bytes.size() - 8 ? QStringLiteral("its length runs past the end of the file")
                                                : QStringLiteral("bytes follow it");
        return std::nullopt;
    }
    const char* body = bytes.constData() + 8;
    const qsizetype bodySize = n - 4;
    if (crc32(body, bodySize) != getU32(body + bodySize)) {
        problem = QStringLiteral("its checksum does not match");
        return std::nullopt;
    }
    const std::int32_t version = getI32(body);
    if (version != BlockVersion) {
        problem = QStringLiteral("it is of version %1, this program reads version %2")
                      .arg(version)
                      .arg(BlockVersion);
        return std::nullopt;
    }
    QList<Entry> entries;
    for (qsizetype at = 4; at < bodySize;) {
        if (bodySize - at < 8) {
            problem = QStringLiteral("an entry is cut short");
            return std::nullopt;
        }
        Entry e;
        std::memcpy(e.tag.data(), body + at, 4);
        const std::int32_t m = getI32(body + at + 4);
        at += 8;
        if (m < 0 || m > bodySize - at) {
            problem = QStringLiteral("the entry \"%1\" runs past the block").arg(tagText(e.tag));
            return std::nullopt;
        }
        // A view of the file's own bytes: an entry of any size costs nothing until a kind reads it,
        // and an unknown one is never copied.
        e.data = QByteArray::fromRawData(body + at, m);
        at += m;
        entries.append(std::move(e));
    }
    return entries;
}

QByteArray blockFor(const CoverDocument& doc) {
    QList<Entry> entries;
    for (const EntryKind& kind : Kinds) {
        if (std::optional<QByteArray> data = kind.write(doc)) {
            entries.append(Entry{kind.tag, std::move(*data)});
        }
    }
    return encodeBlock(entries);
}

void readBlock(CoverDocument& doc, const QByteArray& rest, bool tracksFromFile, QStringList* notes) {
    const ReadContext context{tracksFromFile};
    const auto note = [notes](const QString& text) {
        if (notes) {
            notes->append(text);
        }
    };
    QList<Entry> entries;
    if (!rest.isEmpty()) {
        QString problem;
        if (std::optional<QList<Entry>> decoded = decodeBlock(rest, problem)) {
            entries = std::move(*decoded);
        } else {
            note(QStringLiteral("The extension block after the cover data was ignored: %1.").arg(problem));
        }
    }
    for (const EntryKind& kind : Kinds) {
        bool applied = false;
        bool seen = false;
        for (const Entry& e : entries) {
            if (e.tag == kind.tag && !seen) {
                seen = true;
                applied = kind.read(doc, e.data, context);
            }
        }
        if (seen && !applied) {
            note(QLatin1String(kind.ignored));
        }
        if (!applied) {
            kind.absent(doc, context);
        }
    }
}

} // namespace pw::coverext
