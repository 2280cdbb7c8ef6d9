// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "base/error.h"

#include <functional>
#include <QImage>
#include <QSize>
#include <vector>

namespace pw {

// A picture whose working copies cannot be allocated; the message names its size.
class PictureTooLarge : public Error {
public:
    explicit PictureTooLarge(QSize size);
};

// Area averaging of a picture to a smaller (or equal) size in one streaming pass over its own rows:
// every output pixel is the mean of the picture area it covers, partly covered pixels at the edges
// counted by the part they contribute. 24-bit pictures in either byte order, 32-bit, 8-bit grey and
// 32-bit RGBA are read in place; any other format a strip of rows at a time, converted to 32-bit. No
// copy of the whole picture is ever made: an output row needs one row of column sums.
//
// The output is 32-bit RGB, opaque (QImage::Format_RGB32). A dimension larger than the picture's is
// kept at the picture's own: enlarging is the caller's (see resamplePicture).
class PictureResampler {
public:
    PictureResampler(const QImage& source, QSize size);

    QSize size() const { return m_size; }

    // Writes the output rows [y0, y1) to `dest`, one row every `stride` bytes, reading only the picture
    // rows they cover. Calls for different rows may run on several threads at once. Returns false when
    // a strip of converted rows cannot be allocated.
    bool rows(int y0, int y1, uchar* dest, qsizetype stride) const;

    // The working memory of a call of rows(): a row of column sums and its 16-bit partial sums. A caller
    // that resamples picture after picture keeps one for each thread it runs at once, so the memory stays
    // warm from one picture to the next; fresh pages cost more than the sums that fill them.
    struct Scratch {
        std::vector<quint32> sums;
        std::vector<quint16> plain;
        std::vector<uchar> firstCopy;
    };
    bool rows(int y0, int y1, uchar* dest, qsizetype stride, Scratch& scratch) const;

    // Whether AVX2 is used where the processor has it (the default): off, every processor takes the same
    // SSE2 path, so that both can be checked on one machine.
    static void setWideVectors(bool on);

    // Where an output pixel lies on one axis, in 1/unit of a picture pixel.
    struct Span {
        int first;          // first picture pixel it covers
        int last;           // last picture pixel it covers
        quint32 firstWeight; // how much of the first and the last it covers (in 1/unit)
        quint32 lastWeight;
        double inverse;     // 1 / the span's whole length (in 1/unit)
    };

private:
    const QImage& m_source;
    QSize m_size;
    int m_unitShiftY = 12;
    int m_fraction = -1; // bits of fraction of the 16-bit column sums; -1: 32-bit sums
    std::vector<Span> m_columns;
    std::vector<Span> m_rows;
};

// Hands the picture, resampled to `size` as PictureResampler makes it (and, along an axis on which the
// picture is smaller than `size`, enlarged smoothly by mixing the nearest pixels), to `sink` band by band from
// the top: each band a 32-bit RGB image of about `bandBytes` (a whole number of 16-row blocks, the
// JPEG encoder's, where the output is tall enough) and the output row it starts at. The next band is
// made on other threads while the sink takes the current one, and only two bands are ever held.
// Throws PictureTooLarge when a band cannot be allocated.
void resampleInBands(const QImage& source, QSize size,
                     const std::function<void(const QImage& band, int top)>& sink,
                     qint64 bandBytes = 6 << 20);

} // namespace pw
