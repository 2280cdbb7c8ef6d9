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

// Throws PictureOverLimit when width × height is beyond the limit.
void requirePictureWithinLimit(qint64 width, qint64 height);

} // namespace pw
