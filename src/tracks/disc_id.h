// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "platform/cd_device.h"

#include <QList>
#include <QString>

namespace pw {

// A disc's table of contents as disc ids are computed from it: the track starts and the lead-out as
// disc addresses (the first track of an ordinary disc at 150), tracks numbered from 1.
struct DiscToc {
    QList<int> starts;
    int leadOut = 0;

    int trackCount() const { return int(starts.size()); }
};

// What identifies a disc to the title services.
struct DiscIdentity {
    QString musicBrainzId; // 28 characters of the service's base64 alphabet
    QString freedbId;      // eight hexadecimal digits, upper case
    QString tocString;     // "first last leadout offset1 ... offsetN", the service's toc= value
    DiscToc toc;
};

// The table of contents the device reports. Throws CdError.
DiscToc readDiscToc(CdDevice& device);

// The ids of a table of contents, computed by the disc id library; the CDDB id the program computes
// itself must agree with the library's, or this throws. Throws Error for a table the library
// refuses (no tracks, more than 99, addresses out of order).
DiscIdentity identifyDisc(const DiscToc& toc);

// Opens the drive or disc image and identifies its disc. Throws CdError or Error.
DiscIdentity identifyDisc(const QString& drive, const CdDeviceOpener& opener = openCdDevice);

} // namespace pw
