// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "cli/pe_resources.h"

#include "base/byte_io.h"
#include "base/error.h"

namespace pw {
namespace {

// Set in a directory entry's name, it marks a name given as text; set in its offset, it marks a
// subdirectory rather than a data entry; masked off, what is left is an offset into the resource
// tree.
constexpr std::uint32_t HighBit = 0x80000000u;

[[noreturn]] void damaged() {
    throw Error(QStringLiteral("The resources of this file are damaged."), "EResourceError");
}

// `length` bytes at `offset` of `bytes`, or an error when they run past the end.
const char* need(QByteArrayView bytes, std::uint64_t offset, std::uint64_t length) {
    // The offset is checked against what remains before the length is checked against what follows
    // it, so offset and length are never added and a huge pair cannot wrap around past the test.
    const QByteArray raw = QByteArray::fromRawData(bytes.data(), bytes.size());
    ByteReader reader(raw);
    if (offset > std::uint64_t(reader.remaining())) {
        damaged();
    }
    reader.skip(qint64(offset));
    if (length > std::uint64_t(reader.remaining())) {
        damaged();
    }
    return reader.take(qint64(length));
}

std::uint16_t u16(QByteArrayView bytes, std::uint64_t offset) {
    return getU16(need(bytes, offset, 2));
}
std::uint32_t u32(QByteArrayView bytes, std::uint64_t offset) {
    return getU32(need(bytes, offset, 4));
}

} // namespace

bool PeResources::looksLikePe(QByteArrayView file) {
    return file.size() >= 2 && file[0] == 'M' && file[1] == 'Z';
}

PeResources::PeResources(QByteArrayView file) : m_file(file) {
    if (!looksLikePe(m_file)) {
        damaged();
    }
    // The 32-bit value at 0x3C of the DOS header is the file offset of the "PE\0\0" signature.
    const std::uint32_t pe = u32(m_file, 0x3C);
    if (QByteArrayView(need(m_file, pe, 4), 4) != QByteArrayView("PE\0\0", 4)) {
        damaged();
    }
    // Counted from the signature: four bytes of signature, then the section count at +6 and the
    // optional header's size at +20, with the optional header itself at +24.
    const std::uint16_t sectionCount = u16(m_file, std::uint64_t(pe) + 6);
    const std::uint16_t optionalSize = u16(m_file, std::uint64_t(pe) + 20);
    const std::uint64_t optional = std::uint64_t(pe) + 24;
    // The whole optional header must lie in the file before any field of it is read.
    need(m_file, optional, optionalSize);
    const std::uint16_t magic = optionalSize >= 2 ? u16(m_file, optional) : 0;
    std::uint64_t countAt = 0;
    if (magic == 0x10B) {
        countAt = 92; // PE32
    } else if (magic == 0x20B) {
        countAt = 108; // PE32+
    } else {
        damaged();
    }
    readSections(optional + optionalSize, sectionCount);
    const std::uint64_t resourceEntry = countAt + 4 + 2 * 8; // data directory 2: the resources
    // For PE32, countAt is 92, so the resource directory's entry sits at 112 and the optional
    // header must be at least 120 bytes long and declare at least 3 data directories.
    if (resourceEntry + 8 > optionalSize || u32(m_file, optional + countAt) < 3) {
        return; // no resource directory
    }
    const std::uint32_t rva = u32(m_file, optional + resourceEntry);
    const std::uint32_t size = u32(m_file, optional + resourceEntry + 4);
    if (rva != 0 && size != 0) {
        m_tree = atRva(rva, size);
    }
}

void PeResources::readSections(std::uint64_t at, std::uint16_t count) {
    m_sections.reserve(count);
    for (std::uint16_t i = 0; i < count; ++i) {
        // Each section header is 40 bytes: virtual address at 12, raw size at 16, file offset at
        // 20.
        const std::uint64_t s = at + std::uint64_t(i) * 40;
        need(m_file, s, 40);
        m_sections.push_back({u32(m_file, s + 12), u32(m_file, s + 16), u32(m_file, s + 20)});
    }
}

QByteArrayView PeResources::atRva(std::uint32_t rva, std::uint32_t length) const {
    for (const Section& s : m_sections) {
        // For rva 0x3010 in a section at 0x3000 with raw size 0x200 and file offset 0x600, the
        // bytes lie at 0x610 and length may be at most 0x1F0.
        if (rva >= s.virtualAddress && std::uint64_t(rva - s.virtualAddress) + length <= s.rawSize) {
            const std::uint64_t offset = std::uint64_t(s.fileOffset) + (rva - s.virtualAddress);
            return QByteArrayView(need(m_file, offset, length), length);
        }
    }
    damaged();
}

QByteArrayView PeResources::inTree(std::uint32_t offset, std::uint32_t length) const {
    return QByteArrayView(need(m_tree, offset, length), length);
}

std::vector<PeResources::Entry> PeResources::directory(std::uint32_t offset) const {
    const QByteArrayView head = inTree(offset, 16);
    // The named and the numbered entries are counted together; at most 131070 entries, so count *
    // 8 cannot overflow.
    const std::uint32_t count = std::uint32_t(u16(head, 12)) + u16(head, 14);
    const QByteArrayView list = inTree(offset + 16, count * 8);
    std::vector<Entry> entries;
    entries.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        entries.push_back({u32(list, i * 8), u32(list, i * 8 + 4)});
    }
    return entries;
}

QByteArrayView PeResources::firstLanguage(std::uint32_t directoryOffset) const {
    // Only the first entry is needed: the directory is checked to lie in the tree, but not read
    // whole, so a directory of many languages shared by many resources costs nothing per resource.
    const QByteArrayView head = inTree(directoryOffset, 16);
    const std::uint32_t count = std::uint32_t(u16(head, 12)) + u16(head, 14);
    if (count == 0) {
        return {};
    }
    const QByteArrayView list = inTree(directoryOffset + 16, count * 8);
    // The offset field of the first entry, at byte 4 of the list.
    const std::uint32_t first = u32(list, 4);
    if (first & HighBit) {
        damaged(); // a fourth level: not a resource tree
    }
    const QByteArrayView data = inTree(first, 16);
    // A data entry holds the data's RVA and size, which are mapped through the sections, not the
    // tree.
    return atRva(u32(data, 0), u32(data, 4));
}

std::vector<PeResources::Resource> PeResources::ofType(std::uint16_t type) const {
    std::vector<Resource> found;
    if (m_tree.isEmpty()) {
        return found;
    }
    for (const Entry& t : directory(0)) {
        // Only a numbered entry equal to the wanted type; the first such entry is used and the
        // search stops after it.
        if ((t.name & HighBit) || t.name != type) {
            continue;
        }
        if (!(t.offset & HighBit)) {
            damaged();
        }
        for (const Entry& r : directory(t.offset & ~HighBit)) {
            if (r.name & HighBit) {
                continue; // named by text, not by number
            }
            if (!(r.offset & HighBit)) {
                damaged();
            }
            found.push_back({std::uint16_t(r.name), firstLanguage(r.offset & ~HighBit)});
        }
        break;
    }
    return found;
}

} // namespace pw
