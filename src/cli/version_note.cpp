// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// The program file's version record: an ELF note that FileVersionText reads back from the file,
// holding the file version as two 32-bit numbers (major and minor, then release and build).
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
