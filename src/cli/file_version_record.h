// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <cstdint>
#include <QByteArrayView>
#include <QString>

namespace pw {

// The file version a program file carries: the fixed part of a Windows file's version resource, or
// the version note of our own Linux executables (an ELF note named "Platterwise" of type 1 whose
// description holds the same two 32-bit numbers, little-endian).
class FileVersionRecord {
public:
    enum class State {
        None,        // no record, or the file cannot be read
        NoRootBlock, // a record without a readable root block
        Empty,       // a root block with no fixed information
        Found,
    };

    static constexpr const char* NoteName = "Platterwise";
    static constexpr std::uint32_t NoteType = 1;

    // Reads the record of a PE or ELF file; any other bytes have none.
    static FileVersionRecord read(QByteArrayView file);

    State state() const { return m_state; }
    // Major number in the high 16 bits, minor in the low ones.
    std::uint32_t versionMs() const { return m_ms; }
    // Release number in the high 16 bits, build in the low ones.
    std::uint32_t versionLs() const { return m_ls; }

    // "major.minor.release Build build"; "" without a record or fixed information, "0.0" when the
    // record has no readable root block.
    QString text() const;

private:
    static FileVersionRecord fromPe(QByteArrayView file);
    static FileVersionRecord fromElf(QByteArrayView file);
    static FileVersionRecord fromNote(QByteArrayView description);

    State m_state = State::None;
    std::uint32_t m_ms = 0;
    std::uint32_t m_ls = 0;
};

} // namespace pw
