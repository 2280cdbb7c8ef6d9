// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "layout/scaled_picture_cache.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace pw {

namespace {

// Memory kept from one picture to the next, because fresh pages cost the kernel a fault for every 4 KB,
// more than the work that fills them:
// - the working memory of the resampler's bands (up to four, one for each core): a picture takes what
//   it needs while it is resampled, so pictures resampled on several threads at once each have their own;
// - the pixels of resampled copies that have been dropped (up to KeptBytes): a copy takes the smallest
//   that fits it with no more than a quarter to spare.
struct PixelBlock {
    uchar* data;
    std::size_t capacity;
};
constexpr std::size_t KeptScratch = 4;
constexpr std::size_t KeptBytes = 16 << 20;
struct Kept {
    std::mutex lock;
    std::vector<PictureResampler::Scratch> scratch;
    std::vector<PixelBlock> blocks;
    std::size_t bytes = 0;
};
// Never destroyed: a copy may be dropped as late as the program's last static destructor.
Kept& kept() {
    static auto* k = new Kept;
    return *k;
}

std::vector<PictureResampler::Scratch> takeScratch(int count) {
    std::vector<PictureResampler::Scratch> taken;
    {
        Kept& k = kept();
        const std::lock_guard<std::mutex> lock(k.lock);
        while (int(taken.size()) < count && !k.scratch.empty()) {
            taken.push_back(std::move(k.scratch.back()));
            k.scratch.pop_back();
        }
    }
    taken.resize(std::size_t(count));
    return taken;
}

void giveScratch(std::vector<PictureResampler::Scratch>&& scratch) {
    Kept& k = kept();
    const std::lock_guard<std::mutex> lock(k.lock);
    for (auto& s : scratch) {
        if (k.scratch.size() < KeptScratch) {
            k.scratch.push_back(std::move(s));
        }
    }
}

void dropPixels(void* info) {
    auto* block = static_cast<PixelBlock*>(info);
    {
        Kept& k = kept();
        const std::lock_guard<std::mutex> lock(k.lock);
        if (k.bytes + block->capacity <= KeptBytes) {
            k.blocks.push_back(*block);
            k.bytes += block->capacity;
            delete block;
            return;
        }
    }
    std::free(block->data);
    delete block;
}

// A 32-bit RGB image whose pixels come from the kept ones where they can; a null image when memory
// runs out.
QImage pooledImage(QSize size) {
    const qsizetype stride = qsizetype(size.width()) * 4;
    const std::size_t need = std::size_t(stride) * std::size_t(size.height());
    uchar* data = nullptr;
    std::size_t capacity = need;
    {
        Kept& k = kept();
        const std::lock_guard<std::mutex> lock(k.lock);
        auto best = k.blocks.end();
        for (auto it = k.blocks.begin(); it != k.blocks.end(); ++it) {
            if (it->capacity >= need && it->capacity <= need + need / 4 &&
                (best == k.blocks.end() || it->capacity < best->capacity)) {
                best = it;
            }
        }
        if (best != k.blocks.end()) {
            data = best->data;
            capacity = best->capacity;
            k.bytes -= capacity;
            k.blocks.erase(best);
        }
    }
    if (!data && !(data = static_cast<uchar*>(std::malloc(std::max<std::size_t>(need, 1))))) {
        return {};
    }
    auto* block = new PixelBlock{data, capacity};
    QImage image(data, size.width(), size.height(), stride, QImage::Format_RGB32, dropPixels, block);
    if (image.isNull()) {
        dropPixels(block);
    }
    return image;
}

// A large picture is resampled in bands of output rows, one per core (up to four): the first refresh
// after a cover is opened resamples all three pictures, and each band reads a separate stretch of memory.
QImage areaAverage(const QImage& source, QSize size) {
    const PictureResampler resampler(source, size);
    QImage out = pooledImage(resampler.size());
    if (out.isNull()) {
        throw PictureTooLarge(source.size());
    }
    uchar* bits = out.bits(); // taken once: scanLine() from several threads would race on the image
    const qsizetype stride = out.bytesPerLine();
    const int h = out.height();
    constexpr qint64 PixelsPerBand = 1'000'000;
    const qint64 sourcePixels = qint64(source.width()) * source.height();
    const int bands = int(std::clamp<qint64>(
        std::min<qint64>(std::thread::hardware_concurrency(), sourcePixels / PixelsPerBand), 1,
        std::max(1, std::min(4, h))));
    // The bands' working memory is kept for the next picture: the worker threads are new each time, and
    // memory of their own would be fresh pages every time.
    std::vector<PictureResampler::Scratch> scratch = takeScratch(bands);
    std::atomic<bool> ok{true};
    auto band = [&](int k) {
        const int y0 = int(qint64(h) * k / bands);
        const int y1 = int(qint64(h) * (k + 1) / bands);
        if (!resampler.rows(y0, y1, bits + stride * y0, stride, scratch[std::size_t(k)])) {
            ok = false;
        }
    };
    {
        std::vector<std::jthread> workers;
        for (int k = 1; k < bands; ++k) {
            workers.emplace_back(band, k);
        }
        band(0);
    } // joins the other bands
    giveScratch(std::move(scratch));
    if (!ok) {
        throw PictureTooLarge(source.size());
    }
    return out;
}

} // namespace

QImage resamplePicture(const QImage& source, QSize size) {
    if (source.isNull() || size.isEmpty()) {
        return {};
    }
    // Area averaging straight from the picture's rows to the size, or to the picture's own size along
    // an axis on which it is smaller; the smooth scaler enlarges the rest.
    QImage work = areaAverage(source, size);
    if (work.size() != size) {
        work = work.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (work.isNull()) {
            throw PictureTooLarge(source.size());
        }
        if (work.format() != QImage::Format_RGB32) {
            work = work.convertToFormat(QImage::Format_RGB32);
            if (work.isNull()) {
                throw PictureTooLarge(source.size());
            }
        }
    }
    return work;
}

bool ScaledPictureCache::keeps(QSize size) const {
    return m_capacity > 0 && qint64(size.width()) * size.height() <= m_maxPixels;
}

QImage ScaledPictureCache::scaled(const QImage& source, QSize size) {
    const qint64 key = source.cacheKey();
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        if (it->key == key && it->size == size) {
            m_entries.splice(m_entries.begin(), m_entries, it);
            return m_entries.front().image;
        }
    }
    QImage result = resamplePicture(source, size);
    if (keeps(size)) {
        m_entries.push_front({key, size, result});
        while (int(m_entries.size()) > m_capacity) {
            m_entries.pop_back();
        }
    }
    return result;
}

} // namespace pw
