// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// Feeds arbitrary bytes to the bitmap reader of picture files and cover files. Any crash, sanitizer
// report or exception other than the program's own errors is a fault. Pictures are held to 100,000
// pixels: the limit is checked by the same code at any value, and a run that clears megabytes of
// fresh pages for every input spends its time in the kernel instead of in the reader.
#include "base/error.h"
#include "base/picture_limit.h"
#include "document/bmp_reader.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool limited = (pw::setMaxPicturePixels(100'000), true);
    (void)limited;
    try {
        pw::readBmp(reinterpret_cast<const char*>(data), qint64(size));
    } catch (const pw::Error&) {
    }
    return 0;
}
