// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "platform/scanner.h"

#include <QByteArray>
#include <QImage>

namespace pw {

// A transfer that failed or that the scanner cancelled on its own: "転送中にエラー発生" (an error
// during the transfer) or "キャンセルされました" (cancelled).
class ScanTransferError : public Error {
public:
    enum class Kind { Failed, Cancelled };
    explicit ScanTransferError(Kind kind)
        : Error(kind == Kind::Failed ? QStringLiteral("転送中にエラー発生")
                                     : QStringLiteral("キャンセルされました"),
                "EScanTransferError"),
          m_kind(kind) {}

    Kind kind() const { return m_kind; }

private:
    Kind m_kind;
};

// Puts the frames of one scan together into a picture: grey (1, 8 or 16 bits), RGB (1, 8 or 16 bits
// a channel) in one frame, or red, green and blue in three. 16-bit samples (the machine's byte order)
// are scaled to 8 bits.
class ScanImage {
public:
    // Adds a frame's bytes as read; `frame.lines` may be -1, when the bytes tell how many lines came.
    // Throws ScanTransferError for a frame it cannot use (a depth or layout the scanner should not send).
    void addFrame(const ScanFrame& frame, const QByteArray& bytes);

    // The picture so far (null before the first frame).
    QImage image() const { return m_image; }

private:
    void addChannel(const ScanFrame& frame, const QByteArray& bytes, int lines, int channel);

    QImage m_image;
};

} // namespace pw
