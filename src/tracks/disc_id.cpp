// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "tracks/disc_id.h"

#include "tracks/cd_info.h"

#include <discid/discid.h>
#include <memory>
#include <vector>

namespace pw {
namespace {

struct DiscIdDeleter {
    // This deleter lets std::unique_ptr release the library's handle on every exit path, throws
    // included.
    void operator()(DiscId* d) const { discid_free(d); }
};

// A device over a table already read, so that the CDDB id is computed by the program's own code.
class TocDevice : public CdDevice {
public:
    explicit TocDevice(const DiscToc& toc) : m_toc(toc) {}
    int trackCount() override { return m_toc.trackCount(); }
    // Track numbers are 1-based, while `starts` is 0-based.
    int trackStart(int track) override { return m_toc.starts.at(track - 1); }
    int leadOut() override { return m_toc.leadOut; }

private:
    DiscToc m_toc;
};

} // namespace

DiscToc readDiscToc(CdDevice& device) {
    DiscToc toc;
    // The count is asked first, then each start from track 1 to n, and the lead-out last.
    const int n = device.trackCount();
    for (int k = 1; k <= n; ++k) {
        toc.starts.append(device.trackStart(k));
    }
    toc.leadOut = device.leadOut();
    return toc;
}

DiscIdentity identifyDisc(const DiscToc& toc) {
    const int n = toc.trackCount();
    // The track range is checked here so that an empty or oversized table gets a message naming
    // its track count.
    if (n < 1 || n > 99) {
        throw Error(QStringLiteral("A disc of %1 tracks has no disc id.").arg(n));
    }
    // libdiscid's layout: offsets[0] is the lead-out, offsets[k] the start of track k.
    std::vector<int> offsets(100, 0);
    offsets[0] = toc.leadOut;
    for (int k = 0; k < n; ++k) {
        offsets[std::size_t(k) + 1] = toc.starts.at(k);
    }
    // When discid_new gives no handle, the error is thrown with an empty detail.
    const std::unique_ptr<DiscId, DiscIdDeleter> disc(discid_new());
    if (!disc || !discid_put(disc.get(), 1, n, offsets.data())) {
        throw Error(QStringLiteral("The disc's table of contents gives no disc id: %1")
                        .arg(disc ? QString::fromUtf8(discid_get_error_msg(disc.get())) : QString()));
    }
    DiscIdentity id;
    id.musicBrainzId = QString::fromLatin1(discid_get_id(disc.get()));
    // The CDDB id is upper-cased so that it keeps the DiscIdentity format and compares equal to
    // the program's own id.
    id.freedbId = QString::fromLatin1(discid_get_freedb_id(disc.get())).toUpper();
    id.tocString = QString::fromLatin1(discid_get_toc_string(disc.get()));
    id.toc = toc;

    // The opener ignores its path and serves the table already read, so Open gets an empty string
    // and the disc is not read a second time.
    TCDInfo own([&toc](const QString&) { return std::make_unique<TocDevice>(toc); });
    own.Open(QString());
    const QString ownId = own.DiscIdText();
    if (ownId != id.freedbId) {
        throw Error(QStringLiteral("The disc ids disagree: %1 computed here, %2 by the disc id library.")
                        .arg(ownId, id.freedbId));
    }
    return id;
}

DiscIdentity identifyDisc(const QString& drive, const CdDeviceOpener& opener) {
    const std::unique_ptr<CdDevice> device = opener(drive);
    // The device is released when this function returns; identification works on the copied table.
    return identifyDisc(readDiscToc(*device));
}

} // namespace pw
