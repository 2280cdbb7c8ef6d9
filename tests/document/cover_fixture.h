// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

// Cover files and bitmaps written byte by byte, so each test shows what it reads.

#include <cstdint>
#include <QByteArray>
#include <QList>
#include <QString>

namespace fixture {

inline QByteArray i32(std::int32_t v) {
    QByteArray b(4, '\0');
    for (int i = 0; i < 4; ++i) {
        b[i] = char((std::uint32_t(v) >> (8 * i)) & 0xFF);
    }
    return b;
}
inline QByteArray u16(int v) {
    return QByteArray(1, char(v & 0xFF)) + char((v >> 8) & 0xFF);
}

// A fixed string: length byte, the characters, then `fill` up to the capacity.
inline QByteArray fixed(const QByteArray& text, int capacity, char fill = '\0') {
    return char(text.size()) + text + QByteArray(capacity - text.size(), fill);
}

inline QByteArray block(const QByteArray& text) {
    return i32(int(text.size())) + text;
}

inline QByteArray picture(const QByteArray& bmp) {
    return i32(200) + block(bmp) + i32(300);
}

// A 2×2, 24-bit, bottom-up bitmap: rows of 6 bytes padded to 8.
inline QByteArray bmp24() {
    QByteArray pixels;
    pixels += QByteArray("\x00\x00\xff"
                         "\x00\xff\x00"
                         "\0\0",
                         8); // bottom row: red, green
    pixels += QByteArray("\xff\x00\x00"
                         "\xff\xff\xff"
                         "\0\0",
                         8); // top row: blue, white
    QByteArray f = "BM" + i32(54 + 16) + i32(0) + i32(54);
    f += i32(40) + i32(2) + i32(2) + u16(1) + u16(24) + i32(0) + i32(16) + i32(0) + i32(0) + i32(0) + i32(0);
    return f + pixels;
}

struct Parts {
    QByteArray recordA;
    QByteArray recordB;
    QByteArray recordC;
    QByteArray recordD;
    QByteArray record02;
    QByteArray note = "line one\r\nline two\r\n";
    QByteArray tracks = "Intro\r\n01:02\r\nOutro\r\n10:11\r\n";
    QByteArray front;
    QByteArray back;
    QByteArray inlay;
};

// Record A with recognisable values; undefined bytes of the fixed strings hold junk on purpose.
inline QByteArray recordA() {
    QByteArray r = fixed("Stored title", 255, 'J') + fixed("Stored sub", 255, 'J');
    r += char(0) + QByteArray(1, char(1)) + char(1) + char(1); // alignments left/right, front/back data on
    r += i32(0x0000FF) + i32(0x00FF00) + i32(35) + i32(150) + i32(0x112233) + i32(0x445566);
    return r;
}
inline QByteArray recordB() {
    return fixed("Times", 100, 'J') + fixed("Courier New", 100) + fixed("Verdana", 100) + char(1) + char(0) +
           char(1) + char(3);
}
inline QByteArray recordC() {
    return i32(2) + char(1) + char(1) + QByteArray("\x7f\x7f", 2);
}
inline QByteArray recordD() {
    return i32(0x010203) + char(1) + char(1) + char(1) + char(1);
}
inline QByteArray record02() {
    return fixed("Old title", 255) + fixed("Old sub", 255) + char(1) + char(0) + QByteArray(2, '\x55') +
           i32(0x0000FF) + i32(0x00FF00) + i32(5);
}

// A file of the given version holding exactly the parts its version holds.
inline QByteArray coverFile(const QByteArray& version, const Parts& p = {}) {
    const bool v02 = version == "0.2";
    QByteArray f = QByteArray("\x03PLW", 4) + char(3) + version + i32(100) + char(3);
    f += v02 ? block(p.record02.isEmpty() ? record02() : p.record02)
             : block(p.recordA.isEmpty() ? recordA() : p.recordA);
    if (version >= "0.5") {
        f += block(p.recordB.isEmpty() ? recordB() : p.recordB);
    }
    if (version >= "0.7") {
        f += block(p.recordC.isEmpty() ? recordC() : p.recordC);
    }
    if (version == "0.8") {
        f += block(p.recordD.isEmpty() ? recordD() : p.recordD);
    }
    if (version >= "0.4") {
        f += block(p.note);
    }
    if (version >= "0.7") {
        f += block(p.tracks);
    }
    f += picture(p.front) + picture(p.back);
    if (version == "0.8") {
        f += picture(p.inlay);
    }
    return f + i32(999);
}

} // namespace fixture
