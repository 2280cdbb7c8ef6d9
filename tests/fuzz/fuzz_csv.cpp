// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// Feeds arbitrary bytes to the CSV reader of the merge command. Any crash, sanitizer report or
// exception other than the program's own errors is a fault, and so is a record without a field or
// a record that does not start on a later line than the one before it.
#include "base/csv_reader.h"
#include "base/error.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QList<pw::csv::Record> records;
    try {
        records = pw::csv::read(bytes);
    } catch (const pw::Error&) {
        return 0;
    }
    int line = 0;
    for (const pw::csv::Record& record : records) {
        if (record.fields.isEmpty() || record.line <= line) {
            std::abort();
        }
        line = record.line;
    }
    return 0;
}
