// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "pictures/scan_image.h"

#include <climits>
#include <cstring>

namespace pw {

namespace {

// Any frame this class cannot use is reported as a failed transfer.
[[noreturn]] void unusable() {
    throw ScanTransferError(ScanTransferError::Kind::Failed);
}

// One sample of a line: depth 1 (a bit, 1 dark in grey and full in colour), 8 or 16.
int sample(const uchar* line, qint64 i, int depth) {
    // At depth 1, bit i is taken most significant first: i = 10 reads byte 1, shifted right by 5.
    switch (depth) {
    case 1:
        return ((line[i / 8] >> (7 - i % 8)) & 1) ? 255 : 0;
    case 8:
        return line[i];
    default: {
        std::uint16_t v = 0;
        std::memcpy(&v, line + 2 * i, 2);
        // Rounds to the nearest value: 65535 gives 255, and 32768 gives 8388607 / 65535 = 128.
        return (int(v) * 255 + 32767) / 65535;
    }
    }
}

} // namespace

void ScanImage::addFrame(const ScanFrame& f, const QByteArray& bytes) {
    if ((f.depth != 1 && f.depth != 8 && f.depth != 16) || f.pixelsPerLine <= 0 || f.bytesPerLine <= 0) {
        unusable();
    }
    const int channels = f.format == ScanFrame::Format::Rgb ? 3 : 1;
    // The line must hold its samples. For example, 100 RGB pixels at 16 bits need 4800 bits, so
    // `bytesPerLine` must be at least 600.
    if (qint64(f.pixelsPerLine) * channels * f.depth > qint64(f.bytesPerLine) * 8) {
        unusable();
    }
    // Only whole lines count, capped at `f.lines` when it is known. For example, 10,050 bytes at
    // 100 a line with lines -1 gives 100 lines.
    const int lines = int(std::min<qint64>(bytes.size() / f.bytesPerLine, f.lines < 0 ? INT_MAX : f.lines));
    if (lines <= 0) {
        unusable();
    }
    if (f.format == ScanFrame::Format::Gray) {
        m_image = QImage(f.pixelsPerLine, lines, QImage::Format_Grayscale8);
        addChannel(f, bytes, lines, -1);
        if (f.depth == 1) {
            m_image.invertPixels(); // a set bit is a dark dot
        }
    } else if (f.format == ScanFrame::Format::Rgb) {
        m_image = QImage(f.pixelsPerLine, lines, QImage::Format_RGB888);
        // 8-bit RGB copies each line's pixel bytes directly, leaving out any padding at the end of
        // the line.
        if (f.depth == 8 && !m_image.isNull()) {
            for (int y = 0; y < lines; ++y) {
                std::memcpy(m_image.scanLine(y), bytes.constData() + qint64(y) * f.bytesPerLine,
                            size_t(f.pixelsPerLine) * 3);
            }
            return;
        }
        for (int c = 0; c < 3; ++c) {
            addChannel(f, bytes, lines, c);
        }
    } else {
        // A separate colour frame reuses the RGB image begun by an earlier frame of the same
        // width. Otherwise a black one is started, and its height then bounds the later frames.
        if (m_image.format() != QImage::Format_RGB888 || m_image.width() != f.pixelsPerLine) {
            m_image = QImage(f.pixelsPerLine, lines, QImage::Format_RGB888);
            m_image.fill(Qt::black);
        }
        // The channel is the frame format's distance from `Red` in `ScanFrame::Format`.
        addChannel(f, bytes, std::min(lines, m_image.height()), int(f.format) - int(ScanFrame::Format::Red));
    }
    // An image too large to allocate is null, and it is reported as unusable.
    if (m_image.isNull()) {
        unusable();
    }
}

// Channel -1 is a grey picture's only one; 0..2 go into an RGB picture, from one interleaved frame
// (Rgb) or from a frame of their own.
void ScanImage::addChannel(const ScanFrame& f, const QByteArray& bytes, int lines, int channel) {
    if (m_image.isNull()) {
        unusable();
    }
    const bool interleaved = f.format == ScanFrame::Format::Rgb;
    const int outStep = channel < 0 ? 1 : 3;
    const int outOffset = channel < 0 ? 0 : channel;
    for (int y = 0; y < lines; ++y) {
        const auto* line = reinterpret_cast<const uchar*>(bytes.constData()) + qint64(y) * f.bytesPerLine;
        uchar* out = m_image.scanLine(y);
        for (int x = 0; x < f.pixelsPerLine; ++x) {
            // Interleaved RGB holds the channel at x × 3 + channel; a grey or separate frame holds
            // it at x. The output step of 3 writes into that channel's byte of each RGB888 pixel.
            const qint64 i = interleaved ? qint64(x) * 3 + channel : x;
            out[qint64(x) * outStep + outOffset] = uchar(sample(line, i, f.depth));
        }
    }
}

} // namespace pw
