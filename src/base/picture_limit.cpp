// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "base/picture_limit.h"

#include "base/settings_file.h"

#include <atomic>

namespace pw {

namespace {

// The limit used when the setting is missing, not a number, or outside 1 to 4000 megapixels.
constexpr qint64 DefaultMegapixels = 250;
// Zero means no override, so the settings value applies; the value is atomic, so storing and
// loading it from different threads is well defined.
std::atomic<qint64> g_override{0};

qint64 fromSettings() {
    // The setting is read only on the first call, so a change to the file takes effect at the next
    // run; for example, a stored 100 gives 100,000,000 pixels.
    static const qint64 pixels = [] {
        bool ok = false;
        const qint64 mp = userSettingsUsable()
                              ? userSettings().value(QStringLiteral("pictures/maxMegapixels")).toLongLong(&ok)
                              : 0;
        return (ok && mp > 0 && mp <= 4000 ? mp : DefaultMegapixels) * 1'000'000;
    }();
    return pixels;
}

} // namespace

qint64 maxPicturePixels() {
    const qint64 set = g_override.load();
    return set > 0 ? set : fromSettings();
}

void setMaxPicturePixels(qint64 pixels) {
    // Zero or a negative value turns the override off and brings back the limit from the settings.
    g_override.store(pixels);
}

PictureOverLimit::PictureOverLimit(qint64 width, qint64 height)
    : Error(QStringLiteral("The picture of %1 × %2 pixels is larger than the %3 megapixels Platterwise reads.")
                .arg(width)
                .arg(height)
                .arg(maxPicturePixels() / 1'000'000),
            "EOutOfMemory") {}

qint64 pictureMemoryBudget() {
    // Four bytes per pixel plus 16 MiB; with the default 250 megapixels, that is 1,016,777,216
    // bytes, reported in PictureOverBudget as 969 MB.
    return maxPicturePixels() * 4 + (qint64(16) << 20);
}

PictureOverBudget::PictureOverBudget(qint64 width, qint64 height)
    : Error(
          QStringLiteral("The picture of %1 × %2 pixels needs more memory to read than the %3 MB Platterwise "
                         "gives one picture.")
              .arg(width)
              .arg(height)
              .arg(pictureMemoryBudget() / (1024 * 1024)),
          "EOutOfMemory") {}

void requirePictureWithinLimit(qint64 width, qint64 height) {
    // The limit is divided by the height rather than multiplied, so that width × height cannot
    // overflow; with a limit of 250,000,000 and a height of 10,000, widths up to 25,000 pass. A
    // width or height of zero or less is never rejected here.
    if (width > 0 && height > 0 && width > maxPicturePixels() / height) {
        throw PictureOverLimit(width, height);
    }
}

} // namespace pw
