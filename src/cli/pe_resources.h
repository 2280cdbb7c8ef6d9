// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <cstdint>
#include <QByteArrayView>
#include <vector>

namespace pw {

// The resources of a Windows program or library file (PE), read as data: the file is never loaded
// or run, and every offset and length is checked against the bytes.
class PeResources {
public:
    static constexpr std::uint16_t StringType = 6;   // RT_STRING
    static constexpr std::uint16_t VersionType = 16; // RT_VERSION

    // Throws pw::Error when the bytes are not a PE file or its headers are damaged. The bytes must
    // outlive this object.
    explicit PeResources(QByteArrayView file);

    // True when the bytes start like a PE file (the "MZ" mark), whatever follows.
    static bool looksLikePe(QByteArrayView file);

    struct Resource {
        std::uint16_t id;
        QByteArrayView data; // of the first language the file has for it; valid while this object lives
    };
    // Every resource of a type, by number, in the file's order (resources named by text are
    // skipped). Throws pw::Error when that part of the resource tree is damaged.
    std::vector<Resource> ofType(std::uint16_t type) const;

private:
    struct Section {
        std::uint32_t virtualAddress;
        std::uint32_t rawSize;
        std::uint32_t fileOffset;
    };
    struct Entry {
        std::uint32_t name;
        std::uint32_t offset;
    };

    void readSections(std::uint64_t at, std::uint16_t count);
    QByteArrayView atRva(std::uint32_t rva, std::uint32_t length) const;
    QByteArrayView inTree(std::uint32_t offset, std::uint32_t length) const;
    std::vector<Entry> directory(std::uint32_t offset) const;
    QByteArrayView firstLanguage(std::uint32_t directoryOffset) const;

    QByteArrayView m_file;
    std::vector<Section> m_sections;
    QByteArrayView m_tree; // the resource tree; empty when the file has none
};

} // namespace pw
