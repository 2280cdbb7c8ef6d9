#pragma once

#include "base/error.h"

#include <list>
#include <QImage>
#include <QSize>

namespace pw {

// A picture whose working copies cannot be allocated; the message names its size.
class PictureTooLarge : public Error {
public:
    explicit PictureTooLarge(QSize size);
};

// Resamples a picture to an exact size in 32-bit RGB, opaque. Large pictures are first averaged down by
// a whole factor straight from their scan lines (other formats a strip of rows at a time), which keeps
// the quality of a box filter and the memory near the picture's own size plus the result. Throws
// PictureTooLarge when a working copy cannot be allocated.
QImage resamplePicture(const QImage& source, QSize size);

// Keeps the last few resampled copies, so that a refresh with unchanged pictures does not resample
// them again. A copy is found by the picture's cache key, which changes whenever the picture does.
class ScaledPictureCache {
public:
    explicit ScaledPictureCache(int capacity = 6, qint64 maxPixels = 2'000'000)
        : m_capacity(capacity), m_maxPixels(maxPixels) {}

    QImage scaled(const QImage& source, QSize size);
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
