// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// The program file's version record: an ELF note that FileVersionText reads back from the file,
// holding the file version as two 32-bit numbers (major and minor, then release and build).
//
// A compile-time constant (versionText()) would give the same numbers on Linux. The record is kept
// because the about box shows, as designed, the version record of the program file it names, not of
// the code that is running: FileVersionText(file) must find a record in our own executable as it finds
// one in a Windows program file, and say "" when the file has none (the about box then reads
// "version  ENG"). --version prints the same record, so the two can never disagree, and a program file
// that was copied or patched reports what it carries.
#include <cstdint>

namespace {

struct VersionNote {
    std::uint32_t nameSize;
    std::uint32_t descriptionSize;
    std::uint32_t type;
    char name[12];
    std::uint32_t versionMs;
    std::uint32_t versionLs;
};

[[gnu::used, gnu::section(".note.platterwise.version"), gnu::aligned(4)]] const VersionNote Note = {
    12,
    8,
    1,
    "Platterwise",
    (std::uint32_t(PW_VERSION_MAJOR) << 16) | std::uint32_t(PW_VERSION_MINOR),
    (std::uint32_t(PW_VERSION_RELEASE) << 16) | std::uint32_t(PW_VERSION_BUILD),
};

} // namespace
