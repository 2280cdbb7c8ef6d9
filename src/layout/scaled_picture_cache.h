// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "layout/picture_resampler.h"

#include <list>
#include <QImage>
#include <QSize>

namespace pw {

// Resamples a picture to an exact size in 32-bit RGB, opaque: area averaging in one pass straight from
// the picture's rows (PictureResampler), on several cores for a large picture; along an axis on which
// the picture is smaller than the size it is then enlarged smoothly. The memory is the picture's own
// plus the result. Throws PictureTooLarge when the result cannot be allocated.
QImage resamplePicture(const QImage& source, QSize size);

// Keeps the last few resampled copies, so that a refresh with unchanged pictures does not resample
// them again. A copy is found by the picture's cache key, which changes whenever the picture does.
class ScaledPictureCache {
public:
    explicit ScaledPictureCache(int capacity = 6, qint64 maxPixels = 2'000'000)
        : m_capacity(capacity), m_maxPixels(maxPixels) {}

    QImage scaled(const QImage& source, QSize size);
    // Whether a copy of this size is kept; larger ones (the printer's) are best drawn band by band.
    bool keeps(QSize size) const;
    void clear() { m_entries.clear(); }
    int size() const { return int(m_entries.size()); }

private:
    struct Entry {
        qint64 key;
        QSize size;
        QImage image;
    };
    std::list<Entry> m_entries; // most recently used first
    int m_capacity;
    qint64 m_maxPixels;
};

} // namespace pw
