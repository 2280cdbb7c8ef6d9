// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "cli/file_version_record.h"

#include "base/byte_io.h"
#include "base/error.h"
#include "cli/pe_resources.h"

#include <cstring>
#include <optional>

namespace pw {
namespace {

// The section type compared with each ELF section header's type field.
constexpr std::uint32_t ElfNote = 7; // SHT_NOTE

// `length` bytes at `offset`, or nothing when they run past the end.
std::optional<QByteArrayView> slice(QByteArrayView bytes, std::uint64_t offset, std::uint64_t length) {
    // fromRawData wraps the bytes without copying, so the returned view points into the caller's
    // data. Offset and length are checked one at a time against what remains, so their sum never
    // overflows; a 100-byte buffer with offset 90 and length 20 gives nothing.
    const QByteArray raw = QByteArray::fromRawData(bytes.data(), bytes.size());
    ByteReader reader(raw);
    if (offset > std::uint64_t(reader.remaining())) {
        return std::nullopt;
    }
    reader.skip(qint64(offset));
    if (length > std::uint64_t(reader.remaining())) {
        return std::nullopt;
    }
    return QByteArrayView(reader.take(qint64(length)), qsizetype(length));
}

// The word at p is the low half and the word at p + 4 the high half.
std::uint64_t getU64(const char* p) {
    return std::uint64_t(getU32(p)) | (std::uint64_t(getU32(p + 4)) << 32);
}

// Rounds up to a multiple of 4: 5 becomes 8, and 8 stays 8.
std::uint64_t align4(std::uint64_t n) {
    return (n + 3) & ~std::uint64_t(3);
}

// The key of a version resource's root block, as UTF-16 with its ending zero.
bool hasRootKey(QByteArrayView block) {
    // sizeof Key counts the ending zero, so 16 UTF-16 units (32 bytes) are compared, starting
    // after the three 16-bit header fields at offset 6.
    static const char Key[] = "VS_VERSION_INFO";
    const auto key = slice(block, 6, sizeof Key * 2);
    if (!key) {
        return false;
    }
    for (std::size_t i = 0; i < sizeof Key; ++i) {
        if (getU16(key->data() + 2 * i) != std::uint16_t(Key[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

// A file that is neither PE nor ELF gives a default-constructed record.
FileVersionRecord FileVersionRecord::read(QByteArrayView file) {
    if (PeResources::looksLikePe(file)) {
        return fromPe(file);
    }
    if (file.startsWith(QByteArrayView("\x7f"
                                       "ELF"))) {
        return fromElf(file);
    }
    return {};
}

FileVersionRecord FileVersionRecord::fromPe(QByteArrayView file) {
    try {
        const PeResources resources(file);
        const auto versions = resources.ofType(PeResources::VersionType);
        // Only the first version resource is read.
        if (versions.empty() || versions.front().data.isEmpty()) {
            return {};
        }
        const QByteArrayView block = versions.front().data;
        FileVersionRecord r;
        // NoRootBlock is the result for any malformed block from here on, and text() shows it as
        // "0.0".
        r.m_state = State::NoRootBlock;
        // The root block: length, value length, type, key, padding to 4 bytes, then the fixed part.
        const auto head = slice(block, 0, 6);
        if (!head || !hasRootKey(block)) {
            return r;
        }
        const std::uint16_t valueLength = getU16(head->data() + 2);
        // A value length of 0 or 1 counts as Empty, which text() turns into an empty string.
        if (valueLength <= 1) {
            r.m_state = State::Empty;
            return r;
        }
        // 6 header bytes plus 32 key bytes make 38, which rounds up to 40.
        constexpr std::uint64_t FixedAt = 40; // 6 + 32 bytes of key, padded
        const auto fixed = slice(block, FixedAt, 16);
        if (valueLength < 16 || !fixed) {
            return r;
        }
        r.m_state = State::Found;
        // text() splits each word into its high and low 16 bits: 0x00020003 and 0x00040005 give
        // "2.3.4 Build 5".
        r.m_ms = getU32(fixed->data() + 8);
        r.m_ls = getU32(fixed->data() + 12);
        return r;
    } catch (const Error&) {
        return {}; // the resources cannot be read: no record
    }
}

FileVersionRecord FileVersionRecord::fromElf(QByteArrayView file) {
    const auto ident = slice(file, 0, 64);
    // Byte 5 of the identification is the data encoding (1 is little-endian), and byte 4 the class
    // (2 is 64-bit), which selects the header field offsets below.
    if (!ident || ident->at(5) != 1) {
        return {}; // too short, or big-endian: not one of ours
    }
    const bool wide = ident->at(4) == 2;
    const std::uint64_t sectionsAt = wide ? getU64(ident->data() + 0x28) : getU32(ident->data() + 0x20);
    const std::uint16_t entrySize = getU16(ident->data() + (wide ? 0x3A : 0x2E));
    const std::uint16_t count = getU16(ident->data() + (wide ? 0x3C : 0x30));
    // Entries smaller than a section header of that class are refused, so the offset and size
    // fields read below stay inside each slice.
    if (entrySize < (wide ? 0x28 : 0x18)) {
        return {};
    }
    for (std::uint16_t i = 0; i < count; ++i) {
        // The position is computed in 64 bits, and a header that runs past the end stops the
        // search with no record.
        const auto header = slice(file, sectionsAt + std::uint64_t(i) * entrySize, entrySize);
        if (!header) {
            return {};
        }
        if (getU32(header->data() + 4) != ElfNote) {
            continue;
        }
        const std::uint64_t offset = wide ? getU64(header->data() + 0x18) : getU32(header->data() + 0x10);
        const std::uint64_t size = wide ? getU64(header->data() + 0x20) : getU32(header->data() + 0x14);
        const auto notes = slice(file, offset, size);
        if (!notes) {
            continue;
        }
        std::uint64_t at = 0;
        // Each note holds 12 bytes of name size, description size and type, then a name and a
        // description, each padded to 4 bytes. With nameSize 5 and descSize 8, at advances by 12 +
        // 8 + 8 = 28. The name comparison includes its ending zero.
        while (const auto note = slice(*notes, at, 12)) {
            const std::uint32_t nameSize = getU32(note->data());
            const std::uint32_t descSize = getU32(note->data() + 4);
            const auto name = slice(*notes, at + 12, nameSize);
            const auto desc = slice(*notes, at + 12 + align4(nameSize), descSize);
            // A truncated note ends this section only; the outer loop goes on to later note
            // sections.
            if (!name || !desc) {
                break;
            }
            if (getU32(note->data() + 8) == NoteType &&
                *name == QByteArrayView(NoteName, qsizetype(std::strlen(NoteName) + 1))) {
                return fromNote(*desc);
            }
            at += 12 + align4(nameSize) + align4(descSize);
        }
    }
    return {};
}

// A description of 0 or 1 bytes is Empty and one of 2 to 7 bytes is NoRootBlock; otherwise its
// first two 32-bit words become the version, as in the PE fixed part.
FileVersionRecord FileVersionRecord::fromNote(QByteArrayView description) {
    FileVersionRecord r;
    if (description.size() < 8) {
        r.m_state = description.size() <= 1 ? State::Empty : State::NoRootBlock;
        return r;
    }
    r.m_state = State::Found;
    r.m_ms = getU32(description.data());
    r.m_ls = getU32(description.data() + 4);
    return r;
}

// Only Found carries numbers, and None and Empty both give an empty string.
QString FileVersionRecord::text() const {
    switch (m_state) {
    case State::NoRootBlock:
        return QStringLiteral("0.0");
    case State::Found:
        return QStringLiteral("%1.%2.%3 Build %4")
            .arg(m_ms >> 16)
            .arg(m_ms & 0xFFFF)
            .arg(m_ls >> 16)
            .arg(m_ls & 0xFFFF);
    case State::None:
    case State::Empty:
        break;
    }
    return {};
}

} // namespace pw
