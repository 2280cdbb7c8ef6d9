// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "platform/picture_memory.h"

#include <cstdint>
#include <sys/mman.h>

namespace pw {

namespace {

// The size of one huge page, 2 MB, used both as the start's alignment and as the unit the length
// is rounded to; being a power of two, it lets the masks below do both roundings.
constexpr std::size_t HugePage = std::size_t(2) << 20;
// The size from which a picture gets a mapping of its own; anything smaller stays an ordinary
// QImage.
constexpr qint64 LargeBytes = qint64(8) << 20;

struct Mapping {
    void* start;
    std::size_t length;
};

// Cleanup function handed to QImage: it unmaps exactly the aligned range that mapAligned kept and
// frees the Mapping with it.
void unmapPicture(void* info) {
    auto* mapping = static_cast<Mapping*>(info);
    ::munmap(mapping->start, mapping->length);
    delete mapping;
}

// `length` bytes starting on a huge-page boundary, so that the kernel can back all of them with huge pages.
Mapping* mapAligned(std::size_t length) {
    // One huge page more than needed, so that an aligned start with `length` bytes after it surely
    // lies inside whatever address mmap returns.
    const std::size_t reserved = length + HugePage;
    void* p = ::mmap(nullptr, reserved, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) {
        return nullptr;
    }
    const auto base = reinterpret_cast<std::uintptr_t>(p);
    // Rounds up to the next 2 MB boundary: a base of 0x201000 gives 0x400000, and the 0x1FF000
    // bytes before it are unmapped just below.
    const std::uintptr_t aligned = (base + HugePage - 1) & ~(HugePage - 1);
    if (aligned > base) {
        ::munmap(p, aligned - base);
    }
    const std::uintptr_t end = base + reserved;
    if (end > aligned + length) {
        ::munmap(reinterpret_cast<void*>(aligned + length), end - (aligned + length));
    }
    ::madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
    return new Mapping{reinterpret_cast<void*>(aligned), length};
}

} // namespace

QImage newLargePicture(int width, int height, QImage::Format format) {
    if (width <= 0 || height <= 0) {
        return {};
    }
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    // Lines are padded to whole 32-bit words, as QImage pads its own: a width of 1001 at 24 bits
    // gives (24024 + 31) / 32 × 4 = 3004 bytes.
    const qint64 bytesPerLine = ((qint64(width) * depth + 31) / 32) * 4;
    const qint64 bytes = bytesPerLine * height;
    // A depth of 0 means no known pixel format, and the plain constructor decides what to make of
    // it.
    if (bytes < LargeBytes || depth == 0) {
        return QImage(width, height, format);
    }
    // Rounded up to whole huge pages, so that the mapping's tail page can be a huge one too.
    const std::size_t length = (std::size_t(bytes) + HugePage - 1) & ~(HugePage - 1);
    Mapping* mapping = mapAligned(length);
    if (!mapping) {
        return QImage(width, height, format);
    }
    QImage img(static_cast<uchar*>(mapping->start), width, height, qsizetype(bytesPerLine), format,
               unmapPicture, mapping);
    // A null QImage has not taken the mapping, so it is released here.
    if (img.isNull()) {
        unmapPicture(mapping);
    }
    return img;
}

} // namespace pw
