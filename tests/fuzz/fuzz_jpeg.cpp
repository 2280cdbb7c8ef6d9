// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// Feeds arbitrary bytes to the JPEG reader of cover pictures. Any crash, sanitizer report or exception
// other than the program's own errors is a fault. Pictures are held to 16,384 pixels: the limit is
// checked by the same code at any value, and a run whose every input fills a large picture with
// instrumented pixel loops, in fresh pages, spends its time there instead of in the reader.
#include "base/error.h"
#include "base/picture_limit.h"
#include "platform/jpeg_decoder.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool limited = (pw::setMaxPicturePixels(16'384), true);
    (void)limited;
    try {
        pw::decodeJpeg(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const pw::Error&) {
    }
    return 0;
}
