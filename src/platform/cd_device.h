// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "base/error.h"

#include <functional>
#include <memory>
#include <QString>
#include <QStringList>

namespace pw {

// A failure of the CD layer: the text is the CD library's own message where it gave one.
class CdError : public Error {
public:
    explicit CdError(const QString& message) : Error(message, "ECDError") {}
};

// The CD-TEXT a disc carries: the album's title and performer, and each track's (from track 1, one
// entry per track of the disc, empty where the disc gives none).
struct CdText {
    QString albumTitle;
    QString albumPerformer;
    QStringList trackTitles;
    QStringList trackPerformers;

    // True when the disc names neither the album nor any track.
    bool isEmpty() const;
};

// The table of contents of one disc in a drive or a disc image. Disc addresses are frame counts
// (75 a second) from the start of the disc as CDDB counts them: an ordinary disc's first track
// starts at frame 150. Every query may fail with a CdError.
class CdDevice {
public:
    virtual ~CdDevice() = default;

    // The number of tracks on the disc (1..99).
    virtual int trackCount() = 0;
    // The start of track n (from 1) as a disc address.
    virtual int trackStart(int track) = 0;
    // The disc address of the lead-out, just past the last track.
    virtual int leadOut() = 0;
    // The disc's CD-TEXT, from a drive or a CUE sheet's TITLE and PERFORMER lines; empty without.
    virtual CdText cdText() { return {}; }
};

// Opens the disc in a drive (/dev/sr0 ...) or a disc image (a CUE sheet or a cdrdao TOC file).
// Throws CdError with the library's message when the source cannot be opened or read.
using CdDeviceOpener = std::function<std::unique_ptr<CdDevice>(const QString& source)>;
std::unique_ptr<CdDevice> openCdDevice(const QString& source);

// The computer's CD drives, as device paths in the library's order; empty without one.
QStringList listCdDevices();

// The system's default CD drive, or an empty text when there is none.
QString defaultCdDevice();

// Whether a source names a disc image (by its extension) rather than a drive.
bool isDiscImagePath(const QString& source);

} // namespace pw
