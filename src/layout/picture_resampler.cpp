// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "layout/picture_resampler.h"

#include <algorithm>
#include <atomic>
#include <thread>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace pw {

PictureTooLarge::PictureTooLarge(QSize size)
    : Error(QStringLiteral("The picture of %1 × %2 pixels is too large to be held in memory.")
                .arg(size.width())
                .arg(size.height()),
            "EOutOfMemory") {}

namespace {

// Horizontal positions are kept in 1/4096 of a picture pixel; vertical ones as finely as the column
// sums allow (see verticalShift).
constexpr int ColumnShift = 12;

// Byte offsets of red, green and blue in one pixel, and the pixel's size, for the formats read directly.
struct Layout {
    int r, g, b, step;
};

bool directLayout(QImage::Format f, Layout& l) {
    switch (f) {
    case QImage::Format_RGB888:
        l = {0, 1, 2, 3};
        return true;
    case QImage::Format_BGR888:
        l = {2, 1, 0, 3};
        return true;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
            l = {2, 1, 0, 4};
        } else {
            l = {1, 2, 3, 4};
        }
        return true;
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        l = {0, 1, 2, 4};
        return true;
    case QImage::Format_Grayscale8:
        l = {0, 0, 0, 1};
        return true;
    default:
        return false;
    }
}

// The rows of a picture with red, green and blue at fixed byte offsets: its own scan lines where its
// format has them, otherwise a strip of a few rows at a time converted to 32-bit. Rows are asked for
// in order from the top (a row may be asked for again).
class RowSource {
public:
    explicit RowSource(const QImage& src) : m_src(src) {
        m_direct = directLayout(src.format(), m_layout);
        if (!m_direct) {
            directLayout(QImage::Format_RGB32, m_layout);
            constexpr qint64 StripBytes = 4 << 20;
            m_stripRows = int(std::clamp<qint64>(StripBytes / (qint64(src.width()) * 4), 1, src.height()));
        }
    }
    const Layout& layout() const { return m_layout; }

    // nullptr when a strip cannot be allocated.
    const uchar* row(int y) {
        if (m_direct) {
            return m_src.constScanLine(y);
        }
        if (m_strip.isNull() || y < m_first || y >= m_first + m_strip.height()) {
            m_strip = {};
            m_first = y;
            m_strip = m_src.copy(0, y, m_src.width(), std::min(m_stripRows, m_src.height() - y))
                          .convertToFormat(QImage::Format_RGB32);
            if (m_strip.isNull()) {
                return nullptr;
            }
        }
        return m_strip.constScanLine(y - m_first);
    }

    // How many rows from y on are held with row y, valid together with it: all of them for a picture's
    // own scan lines, the rest of the strip otherwise. Row y must have been asked for last.
    int heldFrom(int y) const { return m_direct ? m_src.height() - y : m_first + m_strip.height() - y; }

private:
    const QImage& m_src;
    Layout m_layout{};
    bool m_direct = false;
    int m_stripRows = 1;
    int m_first = 0;
    QImage m_strip;
};

// sums[i] = first[i] × firstWeight + last[i] × lastWeight + (plain[i] << shift) (or += when Accumulate),
// weights ≤ 4096, and plain[i] = 0: the column sums of one output row written in one pass.
template <bool Accumulate>
void combineRows(quint32* __restrict sums, const uchar* first, quint32 firstWeight, const uchar* last,
                 quint32 lastWeight, quint16* __restrict plain, int shift, std::size_t n) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i wf = _mm_set1_epi16(short(firstWeight));
    const __m128i wl = _mm_set1_epi16(short(lastWeight));
    const __m128i zero = _mm_setzero_si128();
    const __m128i count = _mm_cvtsi32_si128(shift);
    for (; i + 16 <= n; i += 16) {
        const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + i));
        const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(last + i));
        auto* pp = reinterpret_cast<__m128i*>(plain + i);
        const __m128i p0 = _mm_loadu_si128(pp), p1 = _mm_loadu_si128(pp + 1);
        _mm_storeu_si128(pp, zero);
        _mm_storeu_si128(pp + 1, zero);
        // Eight 16-bit values of a row times a weight ≤ 4096, as two sets of four 32-bit products.
        auto products = [&](__m128i v, __m128i w, __m128i& lo, __m128i& hi) {
            const __m128i low = _mm_mullo_epi16(v, w), high = _mm_mulhi_epu16(v, w);
            lo = _mm_unpacklo_epi16(low, high);
            hi = _mm_unpackhi_epi16(low, high);
        };
        __m128i f0, f1, f2, f3, l0, l1, l2, l3;
        products(_mm_unpacklo_epi8(f, zero), wf, f0, f1);
        products(_mm_unpackhi_epi8(f, zero), wf, f2, f3);
        products(_mm_unpacklo_epi8(l, zero), wl, l0, l1);
        products(_mm_unpackhi_epi8(l, zero), wl, l2, l3);
        __m128i s0 = _mm_add_epi32(_mm_add_epi32(f0, l0), _mm_sll_epi32(_mm_unpacklo_epi16(p0, zero), count));
        __m128i s1 = _mm_add_epi32(_mm_add_epi32(f1, l1), _mm_sll_epi32(_mm_unpackhi_epi16(p0, zero), count));
        __m128i s2 = _mm_add_epi32(_mm_add_epi32(f2, l2), _mm_sll_epi32(_mm_unpacklo_epi16(p1, zero), count));
        __m128i s3 = _mm_add_epi32(_mm_add_epi32(f3, l3), _mm_sll_epi32(_mm_unpackhi_epi16(p1, zero), count));
        auto* s = reinterpret_cast<__m128i*>(sums + i);
        if constexpr (Accumulate) {
            s0 = _mm_add_epi32(s0, _mm_loadu_si128(s));
            s1 = _mm_add_epi32(s1, _mm_loadu_si128(s + 1));
            s2 = _mm_add_epi32(s2, _mm_loadu_si128(s + 2));
            s3 = _mm_add_epi32(s3, _mm_loadu_si128(s + 3));
        }
        _mm_storeu_si128(s, s0);
        _mm_storeu_si128(s + 1, s1);
        _mm_storeu_si128(s + 2, s2);
        _mm_storeu_si128(s + 3, s3);
    }
#endif
    for (; i < n; ++i) {
        const quint32 v = quint32(first[i]) * firstWeight + quint32(last[i]) * lastWeight + (quint32(plain[i]) << shift);
        sums[i] = Accumulate ? sums[i] + v : v;
        plain[i] = 0;
    }
}

// sums[i] += (or = when not Accumulate) lines[0][i] + … + lines[count - 1][i], count ≤ 4, on 16 bits (at
// most 257 rows): the rows are added in registers first, so the sums are loaded and stored once for up to
// four.
template <bool Accumulate>
void addPlainRows(quint16* __restrict sums, const uchar* const* lines, int count, std::size_t n) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    auto add = [&](const uchar* line, __m128i& lo, __m128i& hi) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + i));
        lo = _mm_add_epi16(lo, _mm_unpacklo_epi8(v, zero));
        hi = _mm_add_epi16(hi, _mm_unpackhi_epi8(v, zero));
    };
    for (; i + 16 <= n; i += 16) {
        auto* s = reinterpret_cast<__m128i*>(sums + i);
        __m128i lo = zero, hi = zero;
        if constexpr (Accumulate) {
            lo = _mm_loadu_si128(s);
            hi = _mm_loadu_si128(s + 1);
        }
        switch (count) {
        case 4:
            add(lines[3], lo, hi);
            [[fallthrough]];
        case 3:
            add(lines[2], lo, hi);
            [[fallthrough]];
        case 2:
            add(lines[1], lo, hi);
            [[fallthrough]];
        default:
            add(lines[0], lo, hi);
        }
        _mm_storeu_si128(s, lo);
        _mm_storeu_si128(s + 1, hi);
    }
#endif
    for (; i < n; ++i) {
        unsigned v = Accumulate ? sums[i] : 0;
        for (int k = 0; k < count; ++k) {
            v += lines[k][i];
        }
        sums[i] = quint16(v);
    }
}

// Column sums on 16 bits, for output rows that cover at most 257 picture rows. The whole rows between
// the first and the last are added as they are; the first and last rows, partly covered, are then added
// weighted, and the plain sum shifted up by `k` bits of fraction: sums[i] = (plain << k) + first × bf /
// 256 + last × bl / 256, where bf and bl are the rows' weights in 1/(2^(k+8)) of a row, so that the sum
// is the covered area's column sum in 1/2^k of a row.

template <bool Plain>
void finishRows16(quint16* __restrict sums, const uchar* first, quint16 bf, const uchar* last, quint16 bl, int k,
                  std::size_t n) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i wf = _mm_set1_epi16(short(bf)), wl = _mm_set1_epi16(short(bl));
    const __m128i shift = _mm_cvtsi32_si128(k);
    for (; i + 16 <= n; i += 16) {
        auto* s = reinterpret_cast<__m128i*>(sums + i);
        const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first + i));
        const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(last + i));
        // A byte unpacked into the high half of a word is the byte × 256.
        __m128i lo = _mm_add_epi16(_mm_mulhi_epu16(_mm_unpacklo_epi8(zero, f), wf),
                                   _mm_mulhi_epu16(_mm_unpacklo_epi8(zero, l), wl));
        __m128i hi = _mm_add_epi16(_mm_mulhi_epu16(_mm_unpackhi_epi8(zero, f), wf),
                                   _mm_mulhi_epu16(_mm_unpackhi_epi8(zero, l), wl));
        if constexpr (Plain) {
            lo = _mm_add_epi16(lo, _mm_sll_epi16(_mm_loadu_si128(s), shift));
            hi = _mm_add_epi16(hi, _mm_sll_epi16(_mm_loadu_si128(s + 1), shift));
        }
        _mm_storeu_si128(s, lo);
        _mm_storeu_si128(s + 1, hi);
    }
#endif
    for (; i < n; ++i) {
        const unsigned edges = ((unsigned(first[i]) * bf) >> 8) + ((unsigned(last[i]) * bl) >> 8);
        sums[i] = quint16((Plain ? unsigned(sums[i]) << k : 0u) + edges);
    }
}

// sums[i] += plain[i] << shift, and plain[i] = 0.
void flushPlain(quint32* __restrict sums, quint16* __restrict plain, std::size_t n, int shift) {
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i count = _mm_cvtsi32_si128(shift);
    for (; i + 8 <= n; i += 8) {
        auto* p = reinterpret_cast<__m128i*>(plain + i);
        const __m128i v = _mm_loadu_si128(p);
        _mm_storeu_si128(p, zero);
        auto* s = reinterpret_cast<__m128i*>(sums + i);
        _mm_storeu_si128(s, _mm_add_epi32(_mm_loadu_si128(s), _mm_sll_epi32(_mm_unpacklo_epi16(v, zero), count)));
        _mm_storeu_si128(s + 1,
                         _mm_add_epi32(_mm_loadu_si128(s + 1), _mm_sll_epi32(_mm_unpackhi_epi16(v, zero), count)));
    }
#endif
    for (; i < n; ++i) {
        sums[i] += quint32(plain[i]) << shift;
        plain[i] = 0;
    }
}

// Off while the tests check the SSE2 path (PictureResampler::setWideVectors).
std::atomic<bool> wideAllowed{true};

#if defined(__x86_64__) || defined(__i386__)
#define PW_RESAMPLER_AVX2 1

// Sixteen bytes as 16-bit words.
__attribute__((target("avx2"))) inline __m256i bytes(const uchar* p) {
    return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)));
}

// Sixteen column sums: the plain rows' sum `plain` shifted up, and the first and last rows weighted (a
// byte shifted into the high half of a word is the byte × 256).
__attribute__((target("avx2"))) inline void storeColumnSums16(quint16* sums, __m256i plain, __m128i shift,
                                                              const uchar* first, __m256i wf, const uchar* last,
                                                              __m256i wl) {
    const __m256i edges = _mm256_add_epi16(_mm256_mulhi_epu16(_mm256_slli_epi16(bytes(first), 8), wf),
                                           _mm256_mulhi_epu16(_mm256_slli_epi16(bytes(last), 8), wl));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(sums), _mm256_add_epi16(_mm256_sll_epi16(plain, shift), edges));
}

// Four 16-bit sums as 32-bit lanes.
__attribute__((target("avx2"))) inline __m128i column(const quint16* p) {
    return _mm_cvtepu16_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)));
}

// Where the processor has AVX2 (asked for at run time, see wide()), an output row's column sums
// are made in one pass over all the rows it covers, 64 columns at a time: the plain rows added in
// registers, then shifted and the weighted first and last rows added, as addPlainRows and finishRows16 do.
template <bool Plain>
__attribute__((target("avx2"))) void columnSums16Avx2(quint16* __restrict sums, const uchar* const* lines, int count,
                                                       const uchar* first, quint16 bf, const uchar* last, quint16 bl,
                                                       int k, std::size_t n) {
    const __m256i wf = _mm256_set1_epi16(short(bf)), wl = _mm256_set1_epi16(short(bl));
    const __m128i shift = _mm_cvtsi32_si128(k);
    // The rows are read side by side, as many streams as rows: each is fetched ahead of its reading.
    constexpr std::size_t Ahead = 1024;
    std::size_t i = 0;
    for (; i + 64 <= n; i += 64) {
        // Four accumulators of 16 columns, named so that they stay in registers.
        __m256i s0 = _mm256_setzero_si256(), s1 = s0, s2 = s0, s3 = s0;
        if constexpr (Plain) {
            for (int r = 0; r < count; ++r) {
                const uchar* p = lines[r] + i;
                _mm_prefetch(reinterpret_cast<const char*>(p + Ahead), _MM_HINT_T0);
                s0 = _mm256_add_epi16(s0, bytes(p));
                s1 = _mm256_add_epi16(s1, bytes(p + 16));
                s2 = _mm256_add_epi16(s2, bytes(p + 32));
                s3 = _mm256_add_epi16(s3, bytes(p + 48));
            }
        }
        _mm_prefetch(reinterpret_cast<const char*>(first + i + Ahead), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(last + i + Ahead), _MM_HINT_T0);
        storeColumnSums16(sums + i, s0, shift, first + i, wf, last + i, wl);
        storeColumnSums16(sums + i + 16, s1, shift, first + i + 16, wf, last + i + 16, wl);
        storeColumnSums16(sums + i + 32, s2, shift, first + i + 32, wf, last + i + 32, wl);
        storeColumnSums16(sums + i + 48, s3, shift, first + i + 48, wf, last + i + 48, wl);
    }
    for (; i + 16 <= n; i += 16) {
        __m256i s0 = _mm256_setzero_si256();
        for (int r = 0; r < count; ++r) {
            s0 = _mm256_add_epi16(s0, bytes(lines[r] + i));
        }
        storeColumnSums16(sums + i, s0, shift, first + i, wf, last + i, wl);
    }
    for (; i < n; ++i) {
        unsigned v = 0;
        for (int r = 0; r < count; ++r) {
            v += lines[r][i];
        }
        sums[i] = quint16((v << k) + ((unsigned(first[i]) * bf) >> 8) + ((unsigned(last[i]) * bl) >> 8));
    }
}

// averageAcross (below) for 16-bit sums of pixels of three or four channels: the channels of a column are
// added as the four lanes of a vector, and the output pixel is made from them with the same arithmetic.
// `order` moves the lanes of red, green and blue to a QRgb's bytes. Reads one sum past the row's last.
__attribute__((target("avx2"))) void averageAcross16Avx2(const quint16* s, const std::vector<PictureResampler::Span>& columns,
                                                          int step, __m128i order, double rowScale, QRgb* d) {
    const int w = int(columns.size());
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    const __m256d half = _mm256_set1_pd(0.5);
    const __m256d whole = _mm256_set1_pd(double(1 << ColumnShift));
    for (int x = 0; x < w; ++x) {
        const PictureResampler::Span& cs = columns[std::size_t(x)];
        const quint16* p = s + std::size_t(cs.first) * std::size_t(step);
        __m256d sum = _mm256_mul_pd(_mm256_cvtepi32_pd(column(p)), _mm256_set1_pd(double(cs.firstWeight)));
        if (cs.last > cs.first) {
            __m128i inner = _mm_setzero_si128();
            for (int c = cs.first + 1; c < cs.last; ++c) {
                p += step;
                inner = _mm_add_epi32(inner, column(p));
            }
            p += step;
            sum = _mm256_add_pd(sum, _mm256_mul_pd(_mm256_cvtepi32_pd(inner), whole));
            sum = _mm256_add_pd(sum, _mm256_mul_pd(_mm256_cvtepi32_pd(column(p)), _mm256_set1_pd(double(cs.lastWeight))));
        }
        const __m256d scaled = _mm256_add_pd(_mm256_mul_pd(sum, _mm256_set1_pd(cs.inverse * rowScale)), half);
        const __m128i v = _mm256_cvttpd_epi32(scaled);
        const __m128i packed = _mm_packus_epi16(_mm_packus_epi32(v, v), _mm_setzero_si128());
        d[x] = QRgb(_mm_cvtsi128_si32(_mm_or_si128(_mm_shuffle_epi8(packed, order), opaque)));
    }
}

// Whether AVX2 is used: the processor has it and the tests have not turned it off.
bool wide() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has && wideAllowed.load(std::memory_order_relaxed);
}
#endif

// Output pixel k of `to` covers [k × from / to, (k + 1) × from / to) of the picture's `from` pixels.
// Its ends are rounded to 1/2^shift of a pixel, so that neighbours share them exactly.
std::vector<PictureResampler::Span> spans(int from, int to, int shift) {
    std::vector<PictureResampler::Span> out(std::size_t(std::max(0, to)));
    const quint64 unit = quint64(1) << shift;
    auto boundary = [&](int k) { return (quint64(k) * quint64(from) * unit * 2 + quint64(to)) / (2 * quint64(to)); };
    quint64 b0 = 0;
    for (int k = 0; k < to; ++k) {
        const quint64 b1 = boundary(k + 1);
        PictureResampler::Span& s = out[std::size_t(k)];
        s.first = int(b0 >> shift);
        s.last = int((b1 - 1) >> shift);
        if (s.first == s.last) {
            s.firstWeight = quint32(b1 - b0);
            s.lastWeight = 0;
        } else {
            s.firstWeight = quint32(((quint64(s.first) + 1) << shift) - b0);
            s.lastWeight = quint32(b1 - (quint64(s.last) << shift));
        }
        s.inverse = 1.0 / double(b1 - b0);
        b0 = b1;
    }
    return out;
}

// As fine as 1/4096 of a row while a column sum of the most rows an output row covers stays within
// 32 bits.
int verticalShift(int from, int to) {
    const quint64 rows = quint64(from / std::max(1, to)) + 2;
    int shift = 12;
    while (shift > 0 && 255 * (quint64(1) << shift) * rows >= (quint64(1) << 32)) {
        --shift;
    }
    return shift;
}

inline int channel(double sum, double scale) {
    return std::min(255, int(sum * scale + 0.5));
}

} // namespace

PictureResampler::PictureResampler(const QImage& source, QSize size)
    : m_source(source),
      m_size(std::min(std::max(0, size.width()), source.width()),
             std::min(std::max(0, size.height()), source.height())) {
    if (m_size.isEmpty()) {
        m_size = {};
        return;
    }
    m_unitShiftY = verticalShift(source.height(), m_size.height());
    m_columns = spans(source.width(), m_size.width(), ColumnShift);
    m_rows = spans(source.height(), m_size.height(), m_unitShiftY);
    // The 16-bit column sums: as many bits of fraction as the most rows an output row covers leave.
    int most = 0;
    for (const Span& r : m_rows) {
        most = std::max(most, r.last - r.first + 1);
    }
    if (m_unitShiftY == ColumnShift && most <= 257) {
        m_fraction = 0;
        while (m_fraction < 7 && 255 * most * (2 << m_fraction) <= 65535) {
            ++m_fraction;
        }
    }
}

void PictureResampler::setWideVectors(bool on) {
    wideAllowed = on;
}

bool PictureResampler::rows(int y0, int y1, uchar* dest, qsizetype stride) const {
    Scratch scratch;
    return rows(y0, y1, dest, stride, scratch);
}

namespace {

// One output row from its column sums: each output pixel the weighted sum of the columns it covers
// (positions in 1/4096 of a column), times `rowScale` and its own span's inverse.
template <typename Sum>
void averageAcross(const Sum* s, const std::vector<PictureResampler::Span>& columns, const Layout& l,
                   double rowScale, QRgb* d) {
    const int w = int(columns.size());
    for (int x = 0; x < w; ++x) {
        const PictureResampler::Span& cs = columns[std::size_t(x)];
        const Sum* p = s + std::size_t(cs.first) * std::size_t(l.step);
        quint64 r = quint64(p[l.r]) * cs.firstWeight;
        quint64 g = quint64(p[l.g]) * cs.firstWeight;
        quint64 b = quint64(p[l.b]) * cs.firstWeight;
        if (cs.last > cs.first) {
            quint64 ir = 0, ig = 0, ib = 0;
            for (int c = cs.first + 1; c < cs.last; ++c) {
                p += l.step;
                ir += p[l.r];
                ig += p[l.g];
                ib += p[l.b];
            }
            p += l.step;
            r += (ir << ColumnShift) + quint64(p[l.r]) * cs.lastWeight;
            g += (ig << ColumnShift) + quint64(p[l.g]) * cs.lastWeight;
            b += (ib << ColumnShift) + quint64(p[l.b]) * cs.lastWeight;
        }
        const double scale = cs.inverse * rowScale;
        d[x] = qRgb(channel(double(r), scale), channel(double(g), scale), channel(double(b), scale));
    }
}

} // namespace

bool PictureResampler::rows(int y0, int y1, uchar* dest, qsizetype stride, Scratch& scratch) const {
    y0 = std::max(0, y0);
    y1 = std::min(y1, m_size.height());
    if (y0 >= y1) {
        return true;
    }
    RowSource source(m_source);
    const Layout l = source.layout();
    const std::size_t n = std::size_t(m_source.width()) * std::size_t(l.step);
    std::vector<quint16>& plain = scratch.plain;
    if (m_fraction >= 0) {
        // Every output row covers at most 257 picture rows: its column sums fit in 16 bits.
        // Each output row writes its sums before it reads them; one sum more is read than written.
        plain.resize(n + 1);
        const int k = m_fraction;
        const double unit = double(1 << (ColumnShift - k));
#if defined(PW_RESAMPLER_AVX2)
        const bool wideRows = wide();
        const bool wideColumns = wideRows && (l.step == 3 || l.step == 4);
        const __m128i order = _mm_setr_epi8(char(l.b), char(l.g), char(l.r), -128, -128, -128, -128, -128, -128,
                                            -128, -128, -128, -128, -128, -128, -128);
#endif
        for (int y = y0; y < y1; ++y) {
            const Span& rs = m_rows[std::size_t(y)];
            const uchar* first = source.row(rs.first);
            if (!first) {
                return false;
            }
            const quint32 lastWeight = rs.last > rs.first ? rs.lastWeight : 0;
            const auto bf = quint16((rs.firstWeight << k) >> 4);
            const auto bl = quint16((lastWeight << k) >> 4);
            const uchar* last = first;
            bool summed = false;
#if defined(PW_RESAMPLER_AVX2)
            if (wideRows && source.heldFrom(rs.first) > rs.last - rs.first) {
                // All the rows are held: one pass.
                const uchar* lines[257];
                const int count = std::max(0, rs.last - rs.first - 1);
                for (int j = 0; j < count; ++j) {
                    lines[j] = source.row(rs.first + 1 + j);
                }
                last = source.row(rs.last);
                if (count > 0) {
                    columnSums16Avx2<true>(plain.data(), lines, count, first, bf, last, bl, k, n);
                } else {
                    columnSums16Avx2<false>(plain.data(), lines, 0, first, bf, last, bl, k, n);
                }
                summed = true;
            }
#endif
            if (!summed) {
                if (rs.last > rs.first) {
                    if (source.heldFrom(rs.first) <= rs.last - rs.first) {
                        // The first row would be gone from the strip by the time the last is read.
                        scratch.firstCopy.assign(first, first + n);
                        first = scratch.firstCopy.data();
                    }
                    for (int j = rs.first + 1; j < rs.last;) {
                        const uchar* group[4];
                        if (!(group[0] = source.row(j))) {
                            return false;
                        }
                        const int count = std::min({4, rs.last - j, source.heldFrom(j)});
                        for (int c = 1; c < count; ++c) {
                            group[c] = source.row(j + c);
                        }
                        if (j == rs.first + 1) {
                            addPlainRows<false>(plain.data(), group, count, n);
                        } else {
                            addPlainRows<true>(plain.data(), group, count, n);
                        }
                        j += count;
                    }
                    if (!(last = source.row(rs.last))) {
                        return false;
                    }
                }
                if (rs.last - rs.first >= 2) {
                    finishRows16<true>(plain.data(), first, bf, last, bl, k, n);
                } else {
                    finishRows16<false>(plain.data(), first, bf, last, bl, k, n);
                }
            }
            auto* d = reinterpret_cast<QRgb*>(dest + stride * (y - y0));
#if defined(PW_RESAMPLER_AVX2)
            if (wideColumns) {
                averageAcross16Avx2(plain.data(), m_columns, l.step, order, rs.inverse * unit, d);
                continue;
            }
#endif
            averageAcross(plain.data(), m_columns, l, rs.inverse * unit, d);
        }
        return true;
    }

    std::vector<quint32>& sums = scratch.sums;
    std::vector<uchar>& firstCopy = scratch.firstCopy;
    sums.resize(n); // every output row writes its sums before it reads them
    plain.assign(n, 0);
    const int shift = m_unitShiftY;
    for (int y = y0; y < y1; ++y) {
        const Span& rs = m_rows[std::size_t(y)];
        const uchar* first = source.row(rs.first);
        if (!first) {
            return false;
        }
        const uchar* last = first;
        quint32 lastWeight = 0;
        bool flushed = false; // part of the rows is in the sums already
        if (rs.last > rs.first) {
            if (source.heldFrom(rs.first) <= rs.last - rs.first) {
                // The first row would be gone from the strip by the time the last is read.
                firstCopy.assign(first, first + n);
                first = firstCopy.data();
            }
            int held = 0;
            for (int j = rs.first + 1; j < rs.last;) {
                const uchar* group[4];
                if (!(group[0] = source.row(j))) {
                    return false;
                }
                const int count = std::min({4, rs.last - j, 257 - held, source.heldFrom(j)});
                for (int k = 1; k < count; ++k) {
                    group[k] = source.row(j + k);
                }
                addPlainRows<true>(plain.data(), group, count, n);
                j += count;
                if ((held += count) == 257) {
                    if (!flushed) {
                        std::fill(sums.begin(), sums.end(), 0u);
                        flushed = true;
                    }
                    flushPlain(sums.data(), plain.data(), n, shift);
                    held = 0;
                }
            }
            if (!(last = source.row(rs.last))) {
                return false;
            }
            lastWeight = rs.lastWeight;
        }
        if (flushed) {
            combineRows<true>(sums.data(), first, rs.firstWeight, last, lastWeight, plain.data(), shift, n);
        } else {
            combineRows<false>(sums.data(), first, rs.firstWeight, last, lastWeight, plain.data(), shift, n);
        }
        averageAcross(sums.data(), m_columns, l, rs.inverse, reinterpret_cast<QRgb*>(dest + stride * (y - y0)));
    }
    return true;
}

namespace {

// The output rows [y0, y1) on up to `threads` threads, each taking a stretch of rows.
bool rowsOnThreads(const PictureResampler& resampler, int y0, int y1, uchar* bits, qsizetype stride,
                   int threads) {
    const int count = std::clamp(threads, 1, std::max(1, y1 - y0));
    std::atomic<bool> ok{true};
    auto part = [&](int k) {
        const int a = y0 + int(qint64(y1 - y0) * k / count);
        const int b = y0 + int(qint64(y1 - y0) * (k + 1) / count);
        if (!resampler.rows(a, b, bits + stride * (a - y0), stride)) {
            ok = false;
        }
    };
    {
        std::vector<std::jthread> workers;
        for (int k = 1; k < count; ++k) {
            workers.emplace_back(part, k);
        }
        part(0);
    } // joins the workers
    return ok;
}

int cores() {
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

} // namespace

namespace {

// Where output pixel k of `to` samples a line of `from` pixels when it is enlarged: between pixels
// `a` and `b`, `f`/256 of the way to b (pixel centres on pixel centres, the ends held).
struct Sample {
    int a, b, f;
};

std::vector<Sample> samples(int from, int to) {
    std::vector<Sample> out(std::size_t(std::max(0, to)));
    for (int k = 0; k < to; ++k) {
        const double at = std::clamp((k + 0.5) * from / to - 0.5, 0.0, double(from - 1));
        const int a = int(at);
        out[std::size_t(k)] = {a, std::min(a + 1, from - 1), int(std::lround((at - a) * 256))};
    }
    return out;
}

inline quint32 mix(quint32 p, quint32 q, int f) {
    // f/256 of the way from p to q, per channel.
    const quint32 rb = ((p & 0xFF00FF) * quint32(256 - f) + (q & 0xFF00FF) * quint32(f) + 0x800080) >> 8;
    const quint32 g = ((p & 0xFF00) * quint32(256 - f) + (q & 0xFF00) * quint32(f) + 0x8000) >> 8;
    return 0xFF000000u | (rb & 0xFF00FF) | (g & 0xFF00);
}

// A row f/256 of the way from row p to row q: mix() on every pixel, without its per-pixel masks.
void mixRows(const quint32* p, const quint32* q, int f, quint32* d, int width) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i wp = _mm_set1_epi16(short(256 - f));
    const __m128i wq = _mm_set1_epi16(short(f));
    const __m128i half = _mm_set1_epi16(0x80);
    const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
    auto channels = [&](__m128i a, __m128i b) {
        // a * (256 - f) + b * f + 128 stays below 65536: unsigned 16-bit arithmetic is exact.
        const __m128i sum = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, wp), _mm_mullo_epi16(b, wq)), half);
        return _mm_srli_epi16(sum, 8);
    };
    for (; x + 4 <= width; x += 4) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + x));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q + x));
        const __m128i low = channels(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
        const __m128i high = channels(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), _mm_or_si128(_mm_packus_epi16(low, high), opaque));
    }
#endif
    for (; x < width; ++x) {
        d[x] = mix(p[x], q[x], f);
    }
}

} // namespace

void resampleInBands(const QImage& source, QSize size,
                     const std::function<void(const QImage& band, int top)>& sink, qint64 bandBytes) {
    const PictureResampler resampler(source, size);
    const QSize reduced = resampler.size();
    if (reduced.isEmpty()) {
        return;
    }
    const QSize out = size; // larger than `reduced` along an axis on which the picture is smaller
    const bool enlarged = out != reduced;
    qint64 rowsWanted = std::max<qint64>(1, bandBytes / (qint64(out.width()) * 4));
    if (rowsWanted > 16) {
        rowsWanted -= rowsWanted % 16;
    }
    const int bandRows = int(std::min<qint64>(rowsWanted, out.height()));
    const int bands = (out.height() + bandRows - 1) / bandRows;
    // Work on more than a few megapixels of the picture is shared among the cores.
    const int threads = qint64(source.width()) * source.height() >= 2'000'000 ? cores() : 1;

    // Both bands are allocated here, on the calling thread: memory a short-lived thread allocates stays
    // with that thread's arena after it is freed. An enlarged picture also needs the averaged rows a
    // band is drawn from.
    QImage buffers[2];
    QImage averaged, widened;
    for (int k = 0; k < std::min(2, bands); ++k) {
        buffers[k] = QImage(out.width(), bandRows, QImage::Format_RGB32);
        if (buffers[k].isNull()) {
            throw PictureTooLarge(source.size());
        }
    }
    std::vector<Sample> xs, ys;
    if (enlarged) {
        xs = samples(reduced.width(), out.width());
        ys = samples(reduced.height(), out.height());
        averaged = QImage(reduced.width(),
                          int(std::min<qint64>(reduced.height(), qint64(bandRows) * reduced.height() / out.height() + 3)),
                          QImage::Format_RGB32);
        // The averaged rows, each enlarged across once, then mixed down the band row by row.
        widened = QImage(out.width(), averaged.height(), QImage::Format_RGB32);
        if (averaged.isNull() || widened.isNull()) {
            throw PictureTooLarge(source.size());
        }
    }
    auto make = [&](int k) {
        QImage& b = buffers[k % 2];
        const int top = k * bandRows;
        const int bottom = std::min(out.height(), top + bandRows);
        if (!enlarged) {
            return rowsOnThreads(resampler, top, bottom, b.bits(), b.bytesPerLine(), threads);
        }
        // Smooth enlargement: each output pixel mixes the four averaged pixels around where it falls.
        const int first = ys[std::size_t(top)].a;
        const int last = ys[std::size_t(bottom - 1)].b;
        if (!rowsOnThreads(resampler, first, last + 1, averaged.bits(), averaged.bytesPerLine(), threads)) {
            return false;
        }
        for (int r = 0; r <= last - first; ++r) {
            const auto* p = reinterpret_cast<const quint32*>(averaged.constScanLine(r));
            auto* w = reinterpret_cast<quint32*>(widened.scanLine(r));
            for (int x = 0; x < out.width(); ++x) {
                const Sample& sx = xs[std::size_t(x)];
                w[x] = mix(p[sx.a], p[sx.b], sx.f);
            }
        }
        for (int y = top; y < bottom; ++y) {
            const Sample& sy = ys[std::size_t(y)];
            mixRows(reinterpret_cast<const quint32*>(widened.constScanLine(sy.a - first)),
                    reinterpret_cast<const quint32*>(widened.constScanLine(sy.b - first)), sy.f,
                    reinterpret_cast<quint32*>(b.scanLine(y - top)), out.width());
        }
        return true;
    };
    // The next band is made on a thread of its own while the sink takes the current one. A plain thread
    // and a flag, not std::async: its future makes the program link the dynamic loader's TLS entry.
    bool made = false;
    std::jthread next([&] { made = make(0); });
    for (int k = 0; k < bands; ++k) {
        next.join();
        if (!made) {
            throw PictureTooLarge(source.size());
        }
        if (k + 1 < bands) {
            next = std::jthread([&made, &make, k] { made = make(k + 1); });
        }
        const int top = k * bandRows;
        const QImage& b = buffers[k % 2];
        // A view of the band's rows: a new image for every band, so that no engine takes one band's
        // pixels for another's.
        const QImage band(b.constBits(), out.width(), std::min(bandRows, out.height() - top), b.bytesPerLine(),
                          QImage::Format_RGB32);
        sink(band, top);
    }
}

} // namespace pw
