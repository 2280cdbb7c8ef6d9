// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "platform/cd_device.h"

#include "platform/busy_cursor.h"
#include "platform/disc_image.h"

#include <cdio/cdio.h>
#include <cdio/cdtext.h>
#include <cdio/logging.h>
#include <cdio/memory.h>
#include <QFileInfo>
#include <algorithm>
#include <vector>

namespace pw {
namespace {

// The library reports its failures only through its log handler: while a call runs, its messages
// are collected here so that the failure can carry them.
class LibraryLog {
public:
    // Installs handle as the library's log handler for this object's lifetime and keeps the
    // previous handler and level for the destructor to put back. The message list is static and
    // shared, so each new LibraryLog empties it and a failure carries only the messages of its own
    // call.
    LibraryLog() : m_previousHandler(cdio_log_set_handler(&LibraryLog::handle)) {
        m_previousLevel = cdio_loglevel_default;
        // Sheet parse errors come at the info level.
        cdio_loglevel_default = CDIO_LOG_INFO;
        messages().clear();
    }
    ~LibraryLog() {
        cdio_log_set_handler(m_previousHandler);
        cdio_loglevel_default = m_previousLevel;
    }
    LibraryLog(const LibraryLog&) = delete;
    LibraryLog& operator=(const LibraryLog&) = delete;

    // The messages so far, one a line.
    static QString text() { return messages().join(QLatin1Char('\n')); }

private:
    static QStringList& messages() {
        static QStringList list;
        return list;
    }
    // Drops messages below the info level and null ones. Whitespace is collapsed before the
    // duplicate check, so "  bad   line " and "bad line" are kept as one entry.
    static void handle(cdio_log_level_t level, const char message[]) {
        if (level < CDIO_LOG_INFO || !message) {
            return;
        }
        const QString line = QString::fromLocal8Bit(message).simplified();
        if (!line.isEmpty() && !messages().contains(line)) {
            messages().append(line);
        }
    }

    cdio_log_handler_t m_previousHandler;
    cdio_log_level_t m_previousLevel;
};

// Lets a unique_ptr give the library handle back through cdio_destroy when the device goes.
struct CdioCloser {
    void operator()(CdIo_t* p) const { cdio_destroy(p); }
};
using CdioHandle = std::unique_ptr<CdIo_t, CdioCloser>;

// Frees the null-terminated list that cdio_get_devices returns.
struct DeviceListDeleter {
    void operator()(char** list) const { cdio_free_device_list(list); }
};

class LibcdioDevice : public CdDevice {
public:
    explicit LibcdioDevice(const QString& source);

    int trackCount() override;
    int trackStart(int track) override;
    int leadOut() override;
    CdText cdText() override;

private:
    // Throws CdError with the given text followed, one per line, by the library's collected
    // messages. With an image, the private folder's names in those messages are replaced by the
    // user's sheet.
    [[noreturn]] void fail(const QString& what) const;
    QString sourceText() const {
        return m_image ? m_image->userText(LibraryLog::text()) : LibraryLog::text();
    }
    void checkAddresses();

    QString m_source;
    std::unique_ptr<DiscImage> m_image;
    CdioHandle m_cdio;
    int m_firstTrack = 0;
    int m_trackCount = 0;
};

// A source ending in .cue or .toc is first prepared as a DiscImage, and the library opens the
// prepared sheet with the cdrdao driver for TOC files and the BIN/CUE driver otherwise. Any other
// source is opened as a drive. An open failure, an unreadable table of contents or starts that do
// not rise all end in CdError.
LibcdioDevice::LibcdioDevice(const QString& source) : m_source(source) {
    BusyCursor busy;
    // Lives through the whole constructor, so fail can report what cdio_open logged.
    LibraryLog log;
    driver_id_t driver = DRIVER_DEVICE;
    if (isDiscImagePath(source)) {
        m_image = std::make_unique<DiscImage>(source);
        driver = m_image->isToc() ? DRIVER_CDRDAO : DRIVER_BINCUE;
    }
    const QByteArray path = QFile::encodeName(m_image ? m_image->libraryPath() : source);
    m_cdio.reset(cdio_open(path.constData(), driver));
    if (!m_cdio) {
        fail(m_image ? QStringLiteral("Cannot read the disc image \"%1\".").arg(source)
                     : QStringLiteral("Cannot open the CD drive \"%1\".").arg(source));
    }
    const track_t first = cdio_get_first_track_num(m_cdio.get());
    const track_t count = cdio_get_num_tracks(m_cdio.get());
    // Keeps the track count within 1..CDIO_CD_MAX_TRACKS, the range the header promises.
    if (first == CDIO_INVALID_TRACK || count == CDIO_INVALID_TRACK || count == 0 ||
        count > CDIO_CD_MAX_TRACKS) {
        fail(QStringLiteral("Cannot read the table of contents of \"%1\".").arg(source));
    }
    // Public track n maps to library track m_firstTrack + n - 1; on a disc whose first track is 3,
    // track 1 asks the library for track 3.
    m_firstTrack = first;
    m_trackCount = count;
    checkAddresses();
}

// A BIN file shorter than its sheet opens without complaint and gives a lead-out before the last
// track; a sheet with one FILE per track, or with tracks out of order, gives starts that do not rise.
void LibcdioDevice::checkAddresses() {
    // Every track start, then the lead-out, must be strictly greater than the one before; -1 lets
    // a first start of 0 pass. With starts 150 and 20000 and a lead-out of 18000, the check fails
    // at the lead-out step.
    int previous = -1;
    for (int n = 1; n <= m_trackCount + 1; ++n) {
        const int address = n <= m_trackCount ? trackStart(n) : leadOut();
        if (address <= previous) {
            // Names tracks by their number on the disc: with a first track of 1 and n = 3, it
            // reports that track 3 does not start after track 2.
            if (m_image && n <= m_trackCount) {
                throw CdError(QStringLiteral("Track %1 of the disc image \"%2\" does not start after track %3.")
                                  .arg(m_firstTrack + n - 1)
                                  .arg(m_source)
                                  .arg(m_firstTrack + n - 2));
            }
            // With an image, only the lead-out step reaches here, so the data file ends before the
            // sheet's last track.
            if (m_image) {
                throw CdError(QStringLiteral("The data file \"%1\" is shorter than the tracks that the disc "
                                             "image \"%2\" lists.")
                                  .arg(m_image->dataPath(), m_source));
            }
            throw CdError(QStringLiteral("The table of contents of \"%1\" is not valid.").arg(m_source));
        }
        previous = address;
    }
}

void LibcdioDevice::fail(const QString& what) const {
    const QString details = sourceText();
    throw CdError(details.isEmpty() ? what : what + QLatin1Char('\n') + details);
}

int LibcdioDevice::trackCount() {
    return m_trackCount;
}

// The range is checked before the library is asked, so a bad number fails without a library call.
int LibcdioDevice::trackStart(int track) {
    if (track < 1 || track > m_trackCount) {
        throw CdError(QStringLiteral("There is no track %1 on the disc.").arg(track));
    }
    LibraryLog log;
    const lba_t lba = cdio_get_track_lba(m_cdio.get(), track_t(m_firstTrack + track - 1));
    if (lba == CDIO_INVALID_LBA) {
        fail(QStringLiteral("Cannot read the start of track %1 of \"%2\".").arg(track).arg(m_source));
    }
    return lba;
}

int LibcdioDevice::leadOut() {
    LibraryLog log;
    const lba_t lba = cdio_get_track_lba(m_cdio.get(), CDIO_CDROM_LEADOUT_TRACK);
    if (lba == CDIO_INVALID_LBA) {
        fail(QStringLiteral("Cannot read the end of the disc in \"%1\".").arg(m_source));
    }
    return lba;
}

// Drives hand libcdio's CD-TEXT over as UTF-8; a sheet's lines come as the file holds them, which may
// be Latin-1.
QString cdTextString(const cdtext_t* text, cdtext_field_t field, track_t track) {
    // A field the library does not have gives an empty text. Bytes that are not valid UTF-8 fall
    // back to Latin-1: a lone byte 0xE9 becomes é.
    const char* value = cdtext_get_const(text, field, track);
    if (!value) {
        return {};
    }
    const QByteArray bytes(value);
    QString decoded = QString::fromUtf8(bytes);
    if (decoded.contains(QChar::ReplacementCharacter)) {
        decoded = QString::fromLatin1(bytes);
    }
    return decoded.trimmed();
}

// The album's fields use track 0. Each list gets one entry per track, empty where there is no
// text, so entry n-1 belongs to track n.
CdText LibcdioDevice::cdText() {
    LibraryLog log;
    CdText result;
    const cdtext_t* text = cdio_get_cdtext(m_cdio.get());
    if (!text) {
        return result;
    }
    result.albumTitle = cdTextString(text, CDTEXT_FIELD_TITLE, 0);
    result.albumPerformer = cdTextString(text, CDTEXT_FIELD_PERFORMER, 0);
    for (int n = 1; n <= m_trackCount; ++n) {
        const auto track = track_t(m_firstTrack + n - 1);
        result.trackTitles.append(cdTextString(text, CDTEXT_FIELD_TITLE, track));
        result.trackPerformers.append(cdTextString(text, CDTEXT_FIELD_PERFORMER, track));
    }
    return result;
}

} // namespace

// Lists filled with empty strings still count as empty, since cdText always fills one entry per
// track.
bool CdText::isEmpty() const {
    const auto blank = [](const QStringList& list) {
        return std::all_of(list.begin(), list.end(), [](const QString& s) { return s.isEmpty(); });
    };
    return albumTitle.isEmpty() && albumPerformer.isEmpty() && blank(trackTitles) && blank(trackPerformers);
}

// An empty source, such as an empty result from defaultCdDevice, is reported as having no drive
// rather than passed on to the library.
std::unique_ptr<CdDevice> openCdDevice(const QString& source) {
    if (source.isEmpty()) {
        throw CdError(QStringLiteral("No CD drive was found."));
    }
    return std::make_unique<LibcdioDevice>(source);
}

// An empty or null list from the library gives an empty result; the deleter frees the list on
// return.
QStringList listCdDevices() {
    LibraryLog log;
    QStringList drives;
    const std::unique_ptr<char*, DeviceListDeleter> list(cdio_get_devices(DRIVER_DEVICE));
    for (char** p = list.get(); p && *p; ++p) {
        drives.append(QFile::decodeName(*p));
    }
    return drives;
}

// The library's string is copied into a QString before it is freed.
QString defaultCdDevice() {
    LibraryLog log;
    char* device = cdio_get_default_device(nullptr);
    const QString text = device ? QFile::decodeName(device) : QString();
    cdio_free(device);
    return text;
}

// Only the extension decides, ignoring letter case: "DISC.CUE" is an image, while a path without
// either extension is opened as a drive.
bool isDiscImagePath(const QString& source) {
    return source.endsWith(QStringLiteral(".cue"), Qt::CaseInsensitive) ||
           source.endsWith(QStringLiteral(".toc"), Qt::CaseInsensitive);
}

} // namespace pw
