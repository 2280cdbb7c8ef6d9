// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "base/error.h"

#include <QtGlobal>

namespace pw {

// The largest picture any reader makes, in pixels: far beyond any real cover picture (a 600 dpi scan of
// a whole A4 sheet is 35 megapixels), so that a few bytes declaring a huge picture cannot make the
// program allocate gigabytes. 250 megapixels unless the setting "pictures/maxMegapixels" says otherwise.
qint64 maxPicturePixels();
// Sets the limit for the rest of the run (tests); 0 goes back to the setting.
void setMaxPicturePixels(qint64 pixels);

// A picture whose declared size is beyond maxPicturePixels(); the message names its size.
class PictureOverLimit : public Error {
public:
    PictureOverLimit(qint64 width, qint64 height);
};

// The memory one picture may take while it is read, in bytes: every buffer of the decoding (the
// picture, a turned copy, the library's own coefficients and rows) counts. Four bytes for each pixel
// of the limit and 16 MB for the library's tables and rows, about 1 GB by default: a progressive
// picture near the pixel limit needs more than twice its own size and is refused before anything is
// allocated.
qint64 pictureMemoryBudget();

// A picture whose decoding would need more than pictureMemoryBudget().
class PictureOverBudget : public Error {
public:
    PictureOverBudget(qint64 width, qint64 height);
};

// Throws PictureOverLimit when width × height is beyond the limit.
void requirePictureWithinLimit(qint64 width, qint64 height);

} // namespace pw
