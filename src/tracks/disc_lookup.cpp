// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "tracks/disc_lookup.h"

#include "tracks/audio_cd.h"
#include "tracks/disc_id.h"

namespace pw {
namespace {

// "Artist - Title" where the track's performer is not the album's.
QString joinedTitle(const QString& performer, const QString& title, const QString& albumPerformer) {
    // Only the performer, the title and the album performer are compared. For example, "Guest" and
    // "Song" on an album by "Band" give "Guest - Song", and "band" gives "Song". An empty title
    // stays empty, so the track keeps its old title.
    if (performer.isEmpty() || performer.compare(albumPerformer, Qt::CaseInsensitive) == 0 || title.isEmpty()) {
        return title;
    }
    return performer + QStringLiteral(" - ") + title;
}

void takeAlbum(DiscLookupResult& result, const DiscLookupOptions& options, const QString& title,
               const QString& artist) {
    // An option that is off, or an empty value, leaves the optional unset, so applyDiscLookup
    // keeps the document's text.
    if (options.setTitle && !title.isEmpty()) {
        result.titleText = storableTrackText(title);
    }
    if (options.setSubtitle && !artist.isEmpty()) {
        result.subtitleText = storableTrackText(artist);
    }
}

} // namespace

QList<TrackEntry> tracksForDisc(const QList<TrackEntry>& current, int discTrackCount, const QString& drive,
                                const CdDeviceOpener& opener) {
    // The current list is kept only when it is non-empty and matches the disc's track count, so
    // lengths and other track data survive. Otherwise the disc's tracks are read again.
    if (!current.isEmpty() && current.size() == discTrackCount) {
        return current;
    }
    return readAudioCdTracks(drive, opener);
}

void setTitlesKeepingTracks(QList<TrackEntry>& tracks, const QStringList& titles) {
    // Titles pair with tracks by index up to the shorter list. An empty title leaves that track's
    // title unchanged.
    for (qsizetype i = 0; i < tracks.size() && i < titles.size(); ++i) {
        if (!titles.at(i).isEmpty()) {
            tracks[i].title = storableTrackText(titles.at(i));
        }
    }
}

DiscLookupOutcome lookupMusicBrainz(MusicBrainzClient& client, const QString& drive, const CoverDocument& doc,
                                    const DiscLookupOptions& defaults, const ReleaseChooser& choose,
                                    const CdDeviceOpener& opener) {
    const DiscIdentity disc = identifyDisc(drive, opener);
    const QList<musicbrainz::Release> releases = client.lookup(disc);
    // No release yields no result but a message naming the MusicBrainz id.
    if (releases.isEmpty()) {
        return {std::nullopt, QStringLiteral("MusicBrainz knows no release of this disc (%1).").arg(disc.musicBrainzId)};
    }
    QList<ReleaseCandidate> candidates;
    for (const musicbrainz::Release& r : releases) {
        const int medium = musicbrainz::matchingMedium(r, disc.musicBrainzId, disc.toc.trackCount());
        candidates.append(ReleaseCandidate{r, medium, musicbrainz::releaseLine(r, medium)});
    }
    ReleaseChoice choice{0, defaults};
    // A single release is taken with the defaults and no question asked. With several, a refused
    // or out-of-range choice ends the lookup with neither a result nor a message.
    if (candidates.size() > 1) {
        const std::optional<ReleaseChoice> chosen = choose(candidates, defaults);
        if (!chosen || chosen->release < 0 || chosen->release >= candidates.size()) {
            return {std::nullopt, QString()};
        }
        choice = *chosen;
    }
    const ReleaseCandidate& picked = candidates.at(choice.release);
    const int discTracks = disc.toc.trackCount();
    // Both track-count checks run before the track list is read or any picture is fetched. With no
    // matching medium, the error reports the first medium's count, or 0 when the release has no
    // media.
    if (picked.medium < 0) {
        const int mediumTracks = picked.release.media.isEmpty() ? 0 : picked.release.media.front().trackCount;
        throw Error(QStringLiteral("The release \"%1\" has %2 tracks on its disc, this disc has %3. Nothing was changed.")
                        .arg(picked.release.title)
                        .arg(mediumTracks)
                        .arg(discTracks));
    }
    const musicbrainz::Medium& medium = picked.release.media.at(picked.medium);
    // Both the declared count and the listed tracks must equal the disc's. A disc of 12 against a
    // medium declaring 12 but listing 11 throws and reports 11.
    if (medium.trackCount != discTracks || medium.tracks.size() != discTracks) {
        throw Error(QStringLiteral("The release \"%1\" has %2 tracks on its disc, this disc has %3. Nothing was changed.")
                        .arg(picked.release.title)
                        .arg(medium.tracks.isEmpty() ? medium.trackCount : int(medium.tracks.size()))
                        .arg(discTracks));
    }

    DiscLookupResult result;
    result.tracks = tracksForDisc(doc.tracks, discTracks, drive, opener);
    setTitlesKeepingTracks(result.tracks, musicbrainz::mediumTitles(picked.release, medium));
    takeAlbum(result, choice.options, picked.release.title, picked.release.artist);

    // A missing picture is not an error; it adds a note, and the lookup still succeeds.
    const auto fetch = [&](bool wanted, CoverArtSide side, Side slot, const QString& name) {
        if (!wanted) {
            return;
        }
        if (std::optional<QByteArray> data = client.coverArt(picked.release.id, side)) {
            result.pictures.append(FetchedPicture{slot, std::move(*data), client.coverArtUrl(picked.release.id, side, true), {}});
        } else {
            result.notes.append(QStringLiteral("The release has no %1 picture.").arg(name));
        }
    };
    fetch(choice.options.frontPicture, CoverArtSide::Front, Side::Front, QStringLiteral("front"));
    fetch(choice.options.backPicture, CoverArtSide::Back, Side::Back, QStringLiteral("back"));
    return {std::move(result), QStringLiteral("Titles from MusicBrainz: %1").arg(picked.line)};
}

QString noCdTextMessage(const QString& drive) {
    return QStringLiteral("The disc in \"%1\" carries no CD-TEXT.").arg(drive);
}

DiscLookupOutcome lookupCdText(const QString& drive, const CoverDocument& doc, const DiscLookupOptions& defaults,
                               const ReleaseChooser& choose, const CdDeviceOpener& opener) {
    CdText text;
    int discTracks = 0;
    {
        const std::unique_ptr<CdDevice> device = opener(drive);
        discTracks = device->trackCount();
        text = device->cdText();
    }
    if (text.isEmpty()) {
        return {std::nullopt, noCdTextMessage(drive)};
    }
    ReleaseChoice choice{0, defaults};
    // CD-TEXT carries no pictures, so both picture options are switched off whatever the defaults
    // say.
    choice.options.frontPicture = choice.options.backPicture = false;
    // Without a chooser the defaults apply unasked. With one, it sees a single candidate such as
    // "Band - Album, CD-TEXT, 10 tracks", and only its title and subtitle choices are taken.
    if (choose) {
        musicbrainz::Release album;
        album.title = text.albumTitle;
        album.artist = text.albumPerformer;
        QString line = album.artist.isEmpty() ? album.title : album.artist + QStringLiteral(" - ") + album.title;
        line += QStringLiteral(", CD-TEXT, %1 tracks").arg(discTracks);
        const std::optional<ReleaseChoice> chosen = choose({ReleaseCandidate{album, -1, line}}, choice.options);
        if (!chosen) {
            return {std::nullopt, QString()};
        }
        choice.options.setTitle = chosen->options.setTitle;
        choice.options.setSubtitle = chosen->options.setSubtitle;
    }
    QStringList titles;
    for (qsizetype i = 0; i < text.trackTitles.size(); ++i) {
        // value(i) gives an empty performer when the disc lists fewer performers than titles, so
        // that title stays plain.
        titles.append(joinedTitle(text.trackPerformers.value(i), text.trackTitles.at(i), text.albumPerformer));
    }
    DiscLookupResult result;
    result.tracks = tracksForDisc(doc.tracks, discTracks, drive, opener);
    setTitlesKeepingTracks(result.tracks, titles);
    takeAlbum(result, choice.options, text.albumTitle, text.albumPerformer);
    return {std::move(result), QStringLiteral("Titles from the disc's CD-TEXT.")};
}

QString cdTextNotice(const QString& drive, const CdDeviceOpener& opener) {
    // Only CdError is swallowed and gives no notice; any other exception reaches the caller.
    try {
        const std::unique_ptr<CdDevice> device = opener(drive);
        if (!device->cdText().isEmpty()) {
            return QStringLiteral("The disc carries CD-TEXT: \"CD-TEXT\" names its tracks without a network.");
        }
    } catch (const CdError&) {
        // Read Audio CD has already reported what it could read.
    }
    return {};
}

void applyDiscLookup(CoverDocument& doc, const DiscLookupResult& result) {
    // The track list is replaced as a whole. Album texts change only when the result holds them.
    doc.tracks = result.tracks;
    if (result.titleText) {
        doc.titleText = *result.titleText;
    }
    if (result.subtitleText) {
        doc.subtitleText = *result.subtitleText;
    }
    for (const FetchedPicture& p : result.pictures) {
        // A picture whose image is null is skipped. Otherwise only the image and source of its
        // side's slot are replaced.
        if (!p.image.isNull()) {
            PictureSlot& slot = doc.picture(p.side);
            slot.image = p.image;
            slot.pictureSource = p.source;
        }
    }
}

} // namespace pw
