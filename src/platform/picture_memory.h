// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <QImage>

namespace pw {

// A new picture of width × height in `format` for a reader to fill. A large one (8 MB and more) gets
// memory of its own on the system's huge pages where the system allows them (madvise(MADV_HUGEPAGE)), so
// filling it takes one page fault per 2 MB instead of one per 4 KB; a fresh 4 KB page costs a fault of
// several microseconds, a quarter of a large export's time. Smaller pictures, and large ones where no such
// memory can be had, are ordinary QImages. A null QImage when there is no memory at all. The pixels are
// not cleared.
QImage newLargePicture(int width, int height, QImage::Format format);

} // namespace pw
