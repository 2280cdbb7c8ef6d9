// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <QByteArray>
#include <QIODevice>

namespace pw {

inline void putU16(char* p, std::uint16_t v) {
    p[0] = char(v & 0xFF);
    p[1] = char(v >> 8);
}
inline void putU32(char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        p[i] = char((v >> (8 * i)) & 0xFF);
    }
}
inline std::uint16_t getU16(const char* p) {
    return std::uint16_t(std::uint8_t(p[0]) | (std::uint16_t(std::uint8_t(p[1])) << 8));
}
inline std::uint32_t getU32(const char* p) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
        v = (v << 8) | std::uint8_t(p[i]);
    }
    return v;
}
inline std::int32_t getI32(const char* p) {
    return std::int32_t(getU32(p));
}

inline QByteArray leI32(std::int32_t v) {
    QByteArray b(4, '\0');
    putU32(b.data(), std::uint32_t(v));
    return b;
}

// A cursor over bytes in memory that never reads past their end.
class ByteReader {
public:
    explicit ByteReader(const QByteArray& bytes) : m_data(bytes.constData()), m_size(bytes.size()) {}

    qint64 remaining() const { return m_size - m_pos; }
    qint64 pos() const { return m_pos; }

    // Copies up to `n` bytes into `out` and returns how many there were.
    qint64 readSome(char* out, qint64 n) {
        const qint64 got = std::clamp<qint64>(n, 0, remaining());
        if (got > 0) {
            std::memcpy(out, m_data + m_pos, size_t(got));
        }
        m_pos += got;
        return got;
    }
    // A 32-bit integer; the bytes past the end read as zero.
    std::int32_t readI32() {
        char b[4] = {0, 0, 0, 0};
        readSome(b, 4);
        return getI32(b);
    }
    void skip(qint64 n) { m_pos += std::clamp<qint64>(n, 0, remaining()); }
    // A view of the next `n` bytes, or nullptr (and nothing consumed) when fewer are left.
    const char* take(qint64 n) {
        if (n < 0 || n > remaining()) {
            return nullptr;
        }
        const char* p = m_data + m_pos;
        m_pos += n;
        return p;
    }

private:
    const char* m_data;
    qint64 m_size;
    qint64 m_pos = 0;
};

} // namespace pw
