// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "platform/cd_device.h"

#include <cstdint>
#include <memory>
#include <QString>
#include <QStringList>

namespace pw {

constexpr int FramesPerSecond = 75;
constexpr int FramesPerMinute = 60 * FramesPerSecond;

// A CD time or disc address in minutes, seconds and frames.
struct TMsf {
    std::int32_t Minutes = 0;
    std::int32_t Seconds = 0;
    std::int32_t Frames = 0;
    bool operator==(const TMsf&) const = default;
};

// Minutes in bits 0-7, seconds in bits 8-15, frames in bits 16-23.
TMsf UnpackMsf(std::uint32_t packed);
std::int64_t MsfToFrames(const TMsf& msf);
TMsf FramesToMsf(std::uint32_t frames);

// The table of contents of one disc, and its CDDB disc identification.
class TCDInfo {
public:
    // `opener` reaches the disc; the CD library's reader unless a caller gives another.
    explicit TCDInfo(CdDeviceOpener opener = openCdDevice);
    ~TCDInfo();
    TCDInfo(const TCDInfo&) = delete;
    TCDInfo& operator=(const TCDInfo&) = delete;

    // Opens a drive (/dev/sr0 ...) or a disc image (CUE sheet or cdrdao TOC file). Shows the busy
    // cursor while it works. Throws CdError with the library's text on failure.
    void Open(const QString& drive);

    // Each query throws CdError when the disc cannot answer it (or when nothing is open).
    int TrackCount();
    TMsf TrackPosition(int track); // start of the track as a disc address (track 1 of a disc: 0:02:00)
    TMsf TrackLength(int track);   // up to the next track's start, or the lead-out for the last one

    // Whole seconds from the start of track 1 to the lead-out, frames dropped from both.
    int PlayingSeconds();
    // The CDDB disc id: digit sum of the track starts' seconds mod 255, playing seconds, track count.
    std::uint32_t DiscId();
    // DiscId as eight upper-case hexadecimal digits ("2304DA04").
    QString DiscIdText();

private:
    CdDeviceOpener m_opener;
    std::unique_ptr<CdDevice> m_device;

    CdDevice& device();
};

// The computer's CD drives (device paths), in the CD library's order.
QStringList ListCDDrives();

} // namespace pw
