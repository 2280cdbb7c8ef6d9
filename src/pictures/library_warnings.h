// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "base/standard_error.h"

namespace pw {

// While one of these lives, what Qt's picture readers and the libraries under them say about a picture
// is dropped: the warnings this thread sends through Qt's message handler ("known incorrect sRGB
// profile"), and the lines libpng prints to standard error itself ("libpng error: ...: invalid chunk
// type"). A picture that reads is shown without a word, and one that does not fails with the program's
// own message. Lives only around Qt's reads: the pictures the program decodes itself (JPEG, bitmaps)
// are read side by side without it.
class LibraryWarningsMuted {
public:
    LibraryWarningsMuted();
    ~LibraryWarningsMuted();
    LibraryWarningsMuted(const LibraryWarningsMuted&) = delete;
    LibraryWarningsMuted& operator=(const LibraryWarningsMuted&) = delete;

private:
    StandardErrorSilenced m_silenced;
};

} // namespace pw
