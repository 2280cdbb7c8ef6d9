// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

// Cabinets written byte by byte: one MSZIP folder whose blocks are listed as their uncompressed
// bytes, and file entries that may point anywhere into the folder, as a hostile file would.

#include <algorithm>
#include <cstdint>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <zlib.h>

namespace cabfixture {

inline QByteArray u16(int v) {
    return QByteArray(1, char(v & 0xFF)) + char((v >> 8) & 0xFF);
}
inline QByteArray u32(std::uint32_t v) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i) {
        b[i] = char((v >> (8 * i)) & 0xFF);
    }
    return b;
}

// One block as MSZIP stores it: "CK" and a raw deflate stream.
inline QByteArray mszip(const QByteArray& plain) {
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    QByteArray out(int(deflateBound(&z, uLong(plain.size()))) + 2, '\0');
    out[0] = 'C';
    out[1] = 'K';
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.constData()));
    z.avail_in = uInt(plain.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data() + 2);
    z.avail_out = uInt(out.size() - 2);
    deflate(&z, Z_FINISH);
    out.truncate(2 + qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

inline std::uint32_t checksum(const QByteArray& bytes, std::uint32_t seed) {
    std::uint32_t sum = seed;
    qsizetype i = 0;
    for (; i + 4 <= bytes.size(); i += 4) {
        sum ^= std::uint32_t(std::uint8_t(bytes[i])) | std::uint32_t(std::uint8_t(bytes[i + 1])) << 8 |
               std::uint32_t(std::uint8_t(bytes[i + 2])) << 16 |
               std::uint32_t(std::uint8_t(bytes[i + 3])) << 24;
    }
    std::uint32_t last = 0;
    for (; i < bytes.size(); ++i) {
        last = (last << 8) | std::uint8_t(bytes[i]);
    }
    return sum ^ last;
}

struct Entry {
    QByteArray name;
    std::uint32_t size;
    std::uint32_t offset = 0; // in the folder's uncompressed data
    std::uint16_t folder = 0;
};

struct Cabinet {
    QList<QByteArray> blocks; // uncompressed, at most 32 KB each
    QList<Entry> entries;
    std::uint16_t flags = 0;
    bool zeroChecksums = false;
    QByteArray trailingJunk; // after each block's compressed stream

    QByteArray bytes() const {
        QByteArray fileList;
        for (const Entry& e : entries) {
            fileList += u32(e.size) + u32(e.offset) + u16(e.folder) + u16(0x5821) + u16(0) + u16(0x20) +
                        e.name + '\0';
        }
        QHash<QByteArray, QByteArray> packed; // equal blocks are compressed once
        QByteArray data;
        for (const QByteArray& plain : blocks) {
            if (!packed.contains(plain)) {
                packed.insert(plain, mszip(plain) + trailingJunk);
            }
            const QByteArray z = packed.value(plain);
            const QByteArray sizes = u16(int(z.size())) + u16(int(plain.size()));
            const std::uint32_t sum = zeroChecksums ? 0 : checksum(sizes, checksum(z, 0));
            data += u32(sum) + sizes + z;
        }
        const std::uint32_t filesAt = 36 + 8;
        const std::uint32_t dataAt = filesAt + std::uint32_t(fileList.size());
        const std::uint32_t total = dataAt + std::uint32_t(data.size());
        QByteArray cab = "MSCF" + u32(0) + u32(total) + u32(0) + u32(filesAt) + u32(0);
        cab += char(3);
        cab += char(1);
        cab += u16(1) + u16(int(entries.size())) + u16(flags) + u16(0) + u16(0);
        cab += u32(dataAt) + u16(int(blocks.size())) + u16(1); // the folder: MSZIP
        return cab + fileList + data;
    }
};

// `head`, then `zeros` zero bytes, then `tail`, as blocks of 32 KB. The zero blocks share one buffer, so
// a stream of gigabytes takes little memory here and little room in the cabinet.
inline QList<QByteArray> streamBlocks(const QByteArray& head, qint64 zeros, const QByteArray& tail) {
    const QByteArray zeroBlock(32768, '\0');
    QList<QByteArray> blocks;
    QByteArray pending = head;
    while (pending.size() >= 32768) {
        blocks << pending.left(32768);
        pending = pending.mid(32768);
    }
    const qint64 fill = std::min<qint64>(zeros, 32768 - pending.size());
    pending += QByteArray(fill, '\0');
    zeros -= fill;
    if (pending.size() == 32768) {
        blocks << pending;
        pending.clear();
        for (; zeros >= 32768; zeros -= 32768) {
            blocks << zeroBlock;
        }
        pending = QByteArray(zeros, '\0');
    }
    pending += tail;
    while (!pending.isEmpty()) {
        blocks << pending.left(32768);
        pending = pending.mid(32768);
    }
    return blocks;
}

// `total` bytes of zeros as blocks of 32 KB, behind `head`.
inline QList<QByteArray> zeroBlocks(qint64 total, const QByteArray& head = {}) {
    QList<QByteArray> blocks;
    QByteArray all = head;
    qint64 left = total - head.size();
    while (!all.isEmpty() || left > 0) {
        const qint64 room = 32768 - all.size();
        const qint64 n = std::min(room, left);
        all += QByteArray(n, '\0');
        left -= n;
        blocks << all.left(32768);
        all = all.mid(32768);
    }
    return blocks;
}

} // namespace cabfixture
