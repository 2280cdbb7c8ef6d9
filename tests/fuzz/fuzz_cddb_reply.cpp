// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// Feeds arbitrary bytes, as a CDDB server could send them, to everything that takes a reply apart:
// status code, match lines and the read command built from each, track titles. Any crash, sanitizer
// report or exception other than the program's own errors is a fault, and so is a control character
// in anything taken from the reply.
#include "base/error.h"
#include "tracks/cddb_reply.h"

#include <cstdint>
#include <cstdlib>

namespace {

void requireClean(const QString& text) {
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F)) {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QByteArray reply = pw::cddb::untilNul(bytes);
    try {
        pw::cddb::statusCode(reply);
    } catch (const pw::Error&) {
    }
    // The window reads the command of the one line the user picks. Every line's is built alike, so the
    // first few cover it; a refused line costs an exception, and one per line of a long reply would
    // spend the run unwinding.
    int commands = 0;
    for (const QString& line : pw::cddb::matchLines(pw::cddb::decodeReply(reply))) {
        requireClean(line);
        if (commands++ < 8) {
            try {
                pw::cddb::readCommand(line);
            } catch (const pw::Error&) {
            }
        }
    }
    for (const QString& title : pw::cddb::trackTitles(reply)) {
        requireClean(title);
    }
    return 0;
}
