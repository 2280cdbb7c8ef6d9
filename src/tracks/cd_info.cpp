// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "tracks/cd_info.h"

#include "platform/busy_cursor.h"

namespace pw {
namespace {

// Adds the decimal digits, for example 142 gives 1+4+2 = 7; zero or a negative number gives 0.
int digitSum(int n) {
    int sum = 0;
    for (; n > 0; n /= 10) {
        sum += n % 10;
    }
    return sum;
}

// Truncates, for example 182 frames give 2 seconds and the 32 leftover frames are dropped.
int wholeSeconds(std::int64_t frames) {
    return int(frames / FramesPerSecond);
}

} // namespace

TMsf UnpackMsf(std::uint32_t packed) {
    return TMsf{std::int32_t(packed & 0xFF), std::int32_t((packed >> 8) & 0xFF),
                std::int32_t((packed >> 16) & 0xFF)};
}

std::int64_t MsfToFrames(const TMsf& msf) {
    return std::int64_t(msf.Minutes) * FramesPerMinute + std::int64_t(msf.Seconds) * FramesPerSecond +
           msf.Frames;
}

// For example 4650 frames are 62 seconds with no frames left over, so 1:02:00; minutes have no
// upper bound.
TMsf FramesToMsf(std::uint32_t frames) {
    const std::uint32_t seconds = frames / FramesPerSecond;
    return TMsf{std::int32_t(seconds / 60), std::int32_t(seconds % 60),
                std::int32_t(frames % FramesPerSecond)};
}

TCDInfo::TCDInfo(CdDeviceOpener opener) : m_opener(std::move(opener)) {}

TCDInfo::~TCDInfo() = default;

void TCDInfo::Open(const QString& drive) {
    BusyCursor busy;
    // Released before the opener runs; if the opener throws, nothing stays open and later queries
    // throw "No disc is open."
    m_device.reset();
    m_device = m_opener(drive);
}

CdDevice& TCDInfo::device() {
    if (!m_device) {
        throw CdError(QStringLiteral("No disc is open."));
    }
    return *m_device;
}

int TCDInfo::TrackCount() {
    BusyCursor busy;
    const int count = device().trackCount();
    // A count outside 1 to 99 is refused instead of being returned.
    if (count < 1 || count > 99) {
        throw CdError(QStringLiteral("The disc reports %1 tracks.").arg(count));
    }
    return count;
}

TMsf TCDInfo::TrackPosition(int track) {
    BusyCursor busy;
    return FramesToMsf(std::uint32_t(device().trackStart(track)));
}

TMsf TCDInfo::TrackLength(int track) {
    BusyCursor busy;
    const int start = device().trackStart(track);
    // Asks the device for the track count again on each call; the last track runs up to the
    // lead-out.
    const int end = track < TrackCount() ? device().trackStart(track + 1) : device().leadOut();
    if (end < start) {
        throw CdError(QStringLiteral("Track %1 ends before it starts.").arg(track));
    }
    // For example a start of 150 and an end of 13650 give 13500 frames, so 3:00:00.
    return FramesToMsf(std::uint32_t(end - start));
}

// Counted from the lead-out itself: the start of the last track plus its length is the lead-out.
int TCDInfo::PlayingSeconds() {
    BusyCursor busy;
    // Called only so that a disc without a valid track count throws; its result is not used.
    TrackCount();
    return wholeSeconds(device().leadOut()) - wholeSeconds(device().trackStart(1));
}

std::uint32_t TCDInfo::DiscId() {
    BusyCursor busy;
    const int count = TrackCount();
    int sum = 0;
    for (int track = 1; track <= count; ++track) {
        const TMsf start = TrackPosition(track);
        // A start of 0:02:00 gives 2 seconds, so it adds 2.
        sum += digitSum(start.Minutes * 60 + start.Seconds);
    }
    const std::uint32_t seconds = std::uint32_t(PlayingSeconds());
    // The digit sum mod 255 goes in the top byte, the playing seconds from bit 8 up and the track
    // count in the low byte.
    return (std::uint32_t(sum % 255) << 24) | (seconds << 8) | std::uint32_t(count);
}

QString TCDInfo::DiscIdText() {
    return QStringLiteral("%1").arg(DiscId(), 8, 16, QLatin1Char('0')).toUpper();
}

QStringList ListCDDrives() {
    return listCdDevices();
}

} // namespace pw
