// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// Feeds arbitrary bytes to the readers of translations ("language.dll" as a PE string table,
// "language.txt") and of file version records. Any crash, sanitizer report or exception other than
// the program's own errors is a fault.
#include "base/error.h"
#include "cli/file_version_record.h"
#include "cli/string_table.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        pw::StringTable::fromPe(bytes);
    } catch (const pw::Error&) {
    }
    try {
        pw::StringTable::fromText(bytes);
    } catch (const pw::Error&) {
    }
    pw::FileVersionRecord::read(bytes).text();
    return 0;
}
