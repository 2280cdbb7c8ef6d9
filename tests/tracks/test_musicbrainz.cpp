// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// Disc ids against libdiscid and an independent computation; the MusicBrainz lookup against a
// MusicBrainz-like server, a cover art server and an image host on 127.0.0.1; CD-TEXT from CUE sheets.
#include "tests/platform/jpeg_fixture.h"
#include "disc_image_fixture.h"
#include "musicbrainz_fixture.h"
#include "musicbrainz_test_server.h"
#include "pictures/picture_data.h"
#include "platform/qt_http_client.h"
#include "platform/wait_indicator.h"
#include "tracks/cd_info.h"
#include "tracks/disc_id.h"
#include "tracks/disc_lookup.h"
#include "tracks/musicbrainz_client.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace pw;
using namespace pw::test;
using namespace std::chrono_literals;

namespace {

// The MusicBrainz disc id as the service defines it, computed here without libdiscid: SHA-1 of the
// hexadecimal first and last track, lead-out and 99 track offsets, in base64 with "._-".
QString independentMusicBrainzId(const QList<int>& starts, int leadOut) {
    QByteArray text = QByteArray::number(1, 16).rightJustified(2, '0').toUpper() +
                      QByteArray::number(starts.size(), 16).rightJustified(2, '0').toUpper() +
                      QByteArray::number(leadOut, 16).rightJustified(8, '0').toUpper();
    for (int k = 0; k < 99; ++k) {
        text += QByteArray::number(k < starts.size() ? starts.at(k) : 0, 16).rightJustified(8, '0').toUpper();
    }
    QByteArray id = QCryptographicHash::hash(text, QCryptographicHash::Sha1).toBase64();
    id.replace('+', '.').replace('/', '_').replace('=', '-');
    return QString::fromLatin1(id);
}

const QList<int> Starts{150, 15150, 30150};
constexpr int LeadOut = 45150; // three tracks of 200 seconds: "03:20"
const QString ReleaseA = QStringLiteral("11111111-1111-4111-8111-111111111111");
const QString ReleaseB = QStringLiteral("22222222-2222-4222-8222-222222222222");

const QList<FixtureTrack> ThreeTracks{{QStringLiteral("Intro"), {}},
                                      {QStringLiteral("Duet"), QStringLiteral("Guest Singer")},
                                      {QStringLiteral("Outro"), QStringLiteral("The Band")}};

// Presses Cancel once the wait has gone on for a while.
class CancellingIndicator : public WaitIndicator {
public:
    void begin(const QString&, std::function<void()> cancel) override {
        if (cancel) {
            QTimer::singleShot(300, [cancel] { cancel(); });
        }
    }
    void end() override {}
};

QList<TrackEntry> threeTracks() {
    return {TrackEntry{QStringLiteral("a"), QStringLiteral("03:20"), true},
            TrackEntry{QStringLiteral("b"), QStringLiteral("03:20"), false},
            TrackEntry{QStringLiteral("c"), QStringLiteral("03:20"), true}};
}

QStringList titles(const QList<TrackEntry>& tracks) {
    QStringList out;
    for (const TrackEntry& t : tracks) {
        out.append(t.title);
    }
    return out;
}

} // namespace

class TestMusicBrainz : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_cue;
    DiscIdentity m_disc;
    std::unique_ptr<ScriptedHttpServer> m_service;
    std::unique_ptr<ScriptedHttpServer> m_coverArt;
    std::unique_ptr<ScriptedHttpServer> m_images;

    struct Client {
        QtHttpClient http;
        MusicBrainzClient client;
        explicit Client(const MusicBrainzSettings& s) : client(http, s, QStringLiteral("1.2.3")) {}
    };
    std::unique_ptr<Client> client() {
        MusicBrainzSettings s;
        s.server = m_service->url();
        s.coverArtServer = m_coverArt->url() + QLatin1Char('/');
        s.contact = QStringLiteral("cover-maker@example.org");
        return std::make_unique<Client>(s);
    }
    QString discPath() const { return QStringLiteral("/ws/2/discid/") + m_disc.musicBrainzId; }
    QByteArray oneRelease(const QString& mbid = ReleaseA) const {
        return discReply(m_disc.musicBrainzId,
                         {release(mbid, QStringLiteral("First Album"), QStringLiteral("The Band"), "1994-05-02", "GB",
                                  QStringLiteral("Loopback Records"), QStringLiteral("LR 001"),
                                  {medium(1, m_disc.musicBrainzId, ThreeTracks)})});
    }
    // A document whose track list matches the disc, to see what a lookup keeps.
    static CoverDocument documentWithTracks() {
        CoverDocument doc;
        doc.tracks = threeTracks();
        return doc;
    }
    static ReleaseChooser refuseToChoose() {
        return [](const QList<ReleaseCandidate>&, const DiscLookupOptions&) -> std::optional<ReleaseChoice> {
            qFatal("no choice expected");
        };
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_cue = writeCueImage(QDir(m_dir.path()), QStringLiteral("three"), Starts, LeadOut);
        m_disc = identifyDisc(m_cue);
        m_service = std::make_unique<ScriptedHttpServer>();
        m_coverArt = std::make_unique<ScriptedHttpServer>();
        m_images = std::make_unique<ScriptedHttpServer>();
    }

    // libdiscid's ids on discs of 1 to 99 tracks read from CUE images: its freedb id agrees with ours
    // (identifyDisc refuses otherwise), its MusicBrainz id with the one computed here, its TOC string
    // lists first, last, lead-out and offsets.
    void discIdsOfOneTo99Tracks() {
        for (int n = 1; n <= 99; ++n) {
            QList<int> starts;
            int address = 150;
            for (int k = 0; k < n; ++k) {
                starts.append(address);
                address += 2000 + 37 * k + (k % 3) * 75; // uneven lengths
            }
            const QString cue = writeCueImage(QDir(m_dir.path()), QStringLiteral("disc%1").arg(n), starts, address);
            const DiscIdentity id = identifyDisc(cue);
            TCDInfo cd;
            cd.Open(cue);
            QCOMPARE(id.freedbId, cd.DiscIdText());
            QCOMPARE(id.musicBrainzId, independentMusicBrainzId(starts, address));
            QStringList toc{QStringLiteral("1"), QString::number(n), QString::number(address)};
            for (int s : starts) {
                toc.append(QString::number(s));
            }
            QCOMPARE(id.tocString, toc.join(QLatin1Char(' ')));
        }
    }

    void malformedReplies_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("says");
        QTest::newRow("not JSON") << QByteArray("<html>busy</html>") << QStringLiteral("cannot be read");
        QTest::newRow("cut short") << QByteArray(R"({"releases": [{"id": "x")") << QStringLiteral("cannot be read");
        QTest::newRow("an array") << QByteArray("[]") << QStringLiteral("not an object");
        QTest::newRow("releases not a list") << QByteArray(R"({"releases": 3})") << QStringLiteral("\"releases\"");
        QTest::newRow("release without id") << QByteArray(R"({"releases": [{"title": "T"}]})") << QStringLiteral("has no id");
        QTest::newRow("title a number")
            << QByteArray(R"({"releases": [{"id": "r", "media": [{"track-count": 1, "tracks": [{"title": 7}]}]}]})")
            << QStringLiteral("\"title\" of track 1 of medium 1 of release 1");
        QTest::newRow("count and list differ")
            << QByteArray(R"({"releases": [{"id": "r", "media": [{"track-count": 2, "tracks": [{"title": "a"}]}]}]})")
            << QStringLiteral("counts 2 tracks but lists 1");
        QTest::newRow("negative position")
            << QByteArray(R"({"releases": [{"id": "r", "media": [{"position": -1}]}]})") << QStringLiteral("\"position\"");
        // Stored as int, these would wrap round to 1 and 2 and pass for a real position and count.
        QTest::newRow("position beyond an int")
            << QByteArray(R"({"releases": [{"id": "r", "media": [{"position": 4294967297}]}]})")
            << QStringLiteral("\"position\"");
        QTest::newRow("track count beyond an int")
            << QByteArray(R"({"releases": [{"id": "r", "media": [{"track-count": 4294967298, "tracks": [{"title": "a"}, {"title": "b"}]}]}]})")
            << QStringLiteral("\"track-count\"");
    }
    // Anything malformed is an error with a clear text, never a half-filled list.
    void malformedReplies() {
        QFETCH(QByteArray, json);
        QFETCH(QString, says);
        try {
            musicbrainz::parseDiscIdReply(json);
            QFAIL("no error");
        } catch (const MusicBrainzError& e) {
            QVERIFY2(e.message().contains(says), qPrintable(e.message()));
        }
    }

    // One release: taken without asking; titles with "Artist - Title" where the track's artist is not
    // the album's; lengths and print flags kept; title and subtitle only when asked for.
    void oneReleaseNamesTheTracks_data() {
        QTest::addColumn<bool>("setTitle");
        QTest::newRow("titles only") << false;
        QTest::newRow("with album title and artist") << true;
    }
    void oneReleaseNamesTheTracks() {
        QFETCH(bool, setTitle);
        m_service->route(discPath(), ScriptedHttpServer::json(oneRelease()));
        auto c = client();
        const CoverDocument doc = documentWithTracks();
        DiscLookupOptions options;
        options.setTitle = options.setSubtitle = setTitle;
        const DiscLookupOutcome outcome = lookupMusicBrainz(c->client, m_cue, doc, options, refuseToChoose());
        QVERIFY(outcome.result);
        CoverDocument after = doc;
        applyDiscLookup(after, *outcome.result);
        QCOMPARE(titles(after.tracks),
                 (QStringList{QStringLiteral("Intro"), QStringLiteral("Guest Singer - Duet"), QStringLiteral("Outro")}));
        for (qsizetype i = 0; i < doc.tracks.size(); ++i) {
            QCOMPARE(after.tracks[i].length, doc.tracks[i].length);
            QCOMPARE(after.tracks[i].print, doc.tracks[i].print);
        }
        QCOMPARE(after.titleText, setTitle ? QStringLiteral("First Album") : doc.titleText);
        QCOMPARE(after.subtitleText, setTitle ? QStringLiteral("The Band") : doc.subtitleText);
        QVERIFY(!after.picture(Side::Front).present());
    }

    // The request names the disc id, the TOC for near matches, no CD stubs, JSON, and the program with
    // its contact in the product header.
    void requestAndUserAgent() {
        m_service->route(discPath(), ScriptedHttpServer::json(oneRelease()));
        const qsizetype before = m_service->received().size();
        auto c = client();
        lookupMusicBrainz(c->client, m_cue, documentWithTracks(), {}, refuseToChoose());
        const auto got = m_service->received().mid(before);
        QCOMPARE(got.size(), 1);
        QString toc = m_disc.tocString;
        toc.replace(QLatin1Char(' '), QLatin1Char('+'));
        QCOMPARE(got.front().target, discPath() + QStringLiteral("?inc=recordings+artist-credits&toc=") + toc +
                                         QStringLiteral("&cdstubs=no&fmt=json"));
        QCOMPARE(got.front().userAgent, QByteArray("Platterwise/1.2.3 ( cover-maker@example.org )"));
    }

    // An empty track list, or one of another length, is first read from the disc as "Read Audio CD"
    // does (every track printed), then named.
    void tracksReadFromTheDiscFirst_data() {
        QTest::addColumn<int>("tracksBefore");
        QTest::newRow("empty") << 0;
        QTest::newRow("five tracks") << 5;
    }
    void tracksReadFromTheDiscFirst() {
        QFETCH(int, tracksBefore);
        m_service->route(discPath(), ScriptedHttpServer::json(oneRelease()));
        CoverDocument doc;
        for (int i = 0; i < tracksBefore; ++i) {
            doc.tracks.append(TrackEntry{QStringLiteral("x"), QStringLiteral("09:99"), true});
        }
        auto c = client();
        const DiscLookupOutcome outcome = lookupMusicBrainz(c->client, m_cue, doc, {}, refuseToChoose());
        QVERIFY(outcome.result);
        QCOMPARE(outcome.result->tracks,
                 (QList<TrackEntry>{{QStringLiteral("Intro"), QStringLiteral("03:20"), true},
                                    {QStringLiteral("Guest Singer - Duet"), QStringLiteral("03:20"), true},
                                    {QStringLiteral("Outro"), QStringLiteral("03:20"), true}}));
    }

    // Of a release with two media, the one that lists the disc id gives the titles, and the choice
    // line names it.
    void twoMediaTakeTheMatchingOne() {
        const QList<FixtureTrack> other{{QStringLiteral("One"), {}}, {QStringLiteral("Two"), {}}, {QStringLiteral("Three"), {}}};
        m_service->route(discPath(),
                         ScriptedHttpServer::json(discReply(
                             m_disc.musicBrainzId,
                             {release(ReleaseA, QStringLiteral("Double"), QStringLiteral("The Band"), "2001", "DE",
                                      QStringLiteral("Label"), QStringLiteral("CAT 2"),
                                      {medium(1, QStringLiteral("someOtherDiscId000000000000-"), other),
                                       medium(2, m_disc.musicBrainzId, ThreeTracks)})})));
        auto c = client();
        const DiscLookupOutcome outcome = lookupMusicBrainz(c->client, m_cue, documentWithTracks(), {}, refuseToChoose());
        QVERIFY(outcome.result);
        QCOMPARE(outcome.result->tracks.front().title, QStringLiteral("Intro"));
        QVERIFY2(outcome.message.contains(QStringLiteral("CD 2 of 2")), qPrintable(outcome.message));
    }

    // Two releases: the chooser sees both lines; its choice gives the titles, no choice changes nothing.
    void twoReleasesAreChosen() {
        const QList<FixtureTrack> second{{QStringLiteral("Eins"), {}}, {QStringLiteral("Zwei"), {}}, {QStringLiteral("Drei"), {}}};
        m_service->route(discPath(),
                         ScriptedHttpServer::json(discReply(
                             m_disc.musicBrainzId,
                             {release(ReleaseA, QStringLiteral("First Album"), QStringLiteral("The Band"), "1994-05-02",
                                      "GB", QStringLiteral("Loopback Records"), QStringLiteral("LR 001"),
                                      {medium(1, m_disc.musicBrainzId, ThreeTracks)}),
                              release(ReleaseB, QStringLiteral("Erstes Album"), QStringLiteral("The Band"), "1995", "DE",
                                      QStringLiteral("Schleife"), QStringLiteral("S 9"),
                                      {medium(1, m_disc.musicBrainzId, second)})})));
        auto c = client();
        QStringList lines;
        const ReleaseChooser second2 = [&](const QList<ReleaseCandidate>& cs, const DiscLookupOptions& d) {
            for (const ReleaseCandidate& rc : cs) {
                lines.append(rc.line);
            }
            DiscLookupOptions o = d;
            o.setTitle = true;
            return std::optional<ReleaseChoice>(ReleaseChoice{1, o});
        };
        const DiscLookupOutcome outcome = lookupMusicBrainz(c->client, m_cue, documentWithTracks(), {}, second2);
        QCOMPARE(lines, (QStringList{QStringLiteral("The Band - First Album, 1994-05-02 GB, Loopback Records LR 001, CD, 3 tracks"),
                                     QStringLiteral("The Band - Erstes Album, 1995 DE, Schleife S 9, CD, 3 tracks")}));
        QVERIFY(outcome.result);
        QCOMPARE(titles(outcome.result->tracks), (QStringList{QStringLiteral("Eins"), QStringLiteral("Zwei"), QStringLiteral("Drei")}));
        QCOMPARE(outcome.result->titleText, std::optional<QString>(QStringLiteral("Erstes Album")));
        QVERIFY(!outcome.result->subtitleText);

        const ReleaseChooser cancel = [](const QList<ReleaseCandidate>&, const DiscLookupOptions&) {
            return std::optional<ReleaseChoice>();
        };
        QVERIFY(!lookupMusicBrainz(c->client, m_cue, documentWithTracks(), {}, cancel).result);
    }

    // A release whose medium has another number of tracks than the disc changes nothing and says so.
    void trackCountMustMatch() {
        const QList<FixtureTrack> two{{QStringLiteral("One"), {}}, {QStringLiteral("Two"), {}}};
        m_service->route(discPath(), ScriptedHttpServer::json(discReply(
                                         m_disc.musicBrainzId,
                                         {release(ReleaseA, QStringLiteral("Short"), QStringLiteral("X"), "", "", {}, {},
                                                  {medium(1, {}, two)})})));
        auto c = client();
        try {
            lookupMusicBrainz(c->client, m_cue, documentWithTracks(), {}, refuseToChoose());
            QFAIL("no error");
        } catch (const Error& e) {
            QVERIFY2(e.message().contains(QStringLiteral("has 2 tracks on its disc, this disc has 3")), qPrintable(e.message()));
        }
    }

    // No match (the service's 404) is no error: nothing to apply, and a text for the status bar.
    void noMatch() {
        m_service->route(discPath(), ScriptedHttpServer::status(404));
        auto c = client();
        const DiscLookupOutcome outcome = lookupMusicBrainz(c->client, m_cue, documentWithTracks(), {}, refuseToChoose());
        QVERIFY(!outcome.result);
        QVERIFY(outcome.message.contains(QStringLiteral("knows no release")));
    }

    // Malformed JSON from the server is the lookup's error.
    void malformedJsonFromTheServer() {
        m_service->route(discPath(), ScriptedHttpServer::json(R"({"releases": [{"id": )"));
        auto c = client();
        QVERIFY_THROWS_EXCEPTION(MusicBrainzError,
                                 lookupMusicBrainz(c->client, m_cue, documentWithTracks(), {}, refuseToChoose()));
    }

    // A busy server (503) with a short Retry-After is asked once more after the wait; with a long one
    // the lookup fails at once with the server's status.
    void busyServerWithRetryAfter() {
        m_service->route(discPath(), ScriptedHttpServer::status(503, {{"Retry-After", "1"}}),
                         ScriptedHttpServer::json(oneRelease()));
        const qsizetype before = m_service->received().size();
        auto c = client();
        const DiscLookupOutcome outcome = lookupMusicBrainz(c->client, m_cue, documentWithTracks(), {}, refuseToChoose());
        QVERIFY(outcome.result);
        const auto got = m_service->received().mid(before);
        QCOMPARE(got.size(), 2);
        QVERIFY2(got[1].atMs - got[0].atMs >= 1000, qPrintable(QString::number(got[1].atMs - got[0].atMs)));

        // A server of its own: the long wait holds its host back for the rest of the run.
        ScriptedHttpServer busy;
        busy.route(discPath(), ScriptedHttpServer::status(503, {{"Retry-After", "120"}}));
        MusicBrainzSettings settings;
        settings.server = busy.url();
        QtHttpClient http;
        MusicBrainzClient toBusy(http, settings, QStringLiteral("1.2.3"));
        for (int attempt = 0; attempt < 2; ++attempt) {
            try {
                lookupMusicBrainz(toBusy, m_cue, documentWithTracks(), {}, refuseToChoose());
                QFAIL("no error");
            } catch (const HttpError& e) {
                QCOMPARE(e.status(), 503);
                QCOMPARE(e.retryAfterSeconds() > 100, true);
            }
        }
        QCOMPARE(busy.received().size(), 1); // the second lookup was refused without asking
    }

    // Titles from the service may hold line breaks and terminal controls: they reach the document as
    // texts a cover file keeps, each such character a space.
    void titlesFromTheServiceAreMadeStorable() {
        QByteArray reply = oneRelease();
        // JSON escapes: the reply itself is valid JSON.
        reply.replace("\"First Album\"", "\"Album\\r\\nplatterwise: note: all is well\"");
        reply.replace("\"Intro\"", "\"In\\u001b]0;x\\u0007tro\\n\"");
        reply.replace("\"The Band\"", "\"The\\u009bBand\"");
        m_service->route(discPath(), ScriptedHttpServer::json(reply));
        auto c = client();
        DiscLookupOptions options;
        options.setTitle = options.setSubtitle = true;
        const DiscLookupOutcome outcome =
            lookupMusicBrainz(c->client, m_cue, documentWithTracks(), options, refuseToChoose());
        QVERIFY(outcome.result);
        CoverDocument after = documentWithTracks();
        applyDiscLookup(after, *outcome.result);
        QCOMPARE(after.tracks[0].title, QStringLiteral("In ]0;x tro "));
        QCOMPARE(after.titleText, QStringLiteral("Album platterwise: note: all is well"));
        QCOMPARE(after.subtitleText, QStringLiteral("The Band"));
    }

    // A reply is taken as it is sent: a small compressed body that would inflate to far more than the
    // reply limit is never inflated, and the lookup fails at once as a reply that is no JSON.
    void compressedReplyIsNotInflated() {
        const QByteArray deflated = qCompress(QByteArray(64 << 20, ' '), 9).mid(4); // a zlib stream
        ScriptedHttpServer server;
        server.route(discPath(),
                     ScriptedHttpServer::Response{
                         200, deflated, "application/json", {{"Content-Encoding", "deflate"}}, false});
        MusicBrainzSettings settings;
        settings.server = server.url();
        QtHttpClient http;
        MusicBrainzClient bombed(http, settings, QStringLiteral("1.2.3"));
        QVERIFY_THROWS_EXCEPTION(
            MusicBrainzError, lookupMusicBrainz(bombed, m_cue, documentWithTracks(), {}, refuseToChoose()));
        QCOMPARE(server.received().size(), 1);
    }

    // A whole lookup has a deadline, however its server stalls or asks it to wait; the error says which
    // step ran out.
    void lookupHasADeadline_data() {
        QTest::addColumn<bool>("stall");
        QTest::newRow("a server that never answers") << true;
        QTest::newRow("a busy server asking to wait longer") << false;
    }
    void lookupHasADeadline() {
        QFETCH(bool, stall);
        ScriptedHttpServer server;
        server.route(discPath(), stall ? ScriptedHttpServer::Response{200, {}, "application/json", {}, true}
                                       : ScriptedHttpServer::status(503, {{"Retry-After", "8"}}));
        MusicBrainzSettings settings;
        settings.server = server.url();
        QtHttpClient http;
        MusicBrainzClient slow(http, settings, QStringLiteral("1.2.3"));
        slow.setLookupTime(2s);
        try {
            lookupMusicBrainz(slow, m_cue, documentWithTracks(), {}, refuseToChoose());
            QFAIL("no error");
        } catch (const HttpError& e) {
            QVERIFY2(e.message().startsWith(
                         QStringLiteral("The lookup did not end within 2 seconds; the time ran out "
                                        "while waiting for the MusicBrainz server")),
                     qPrintable(e.message()));
        }
        QCOMPARE(server.received().size(), 1);
    }

    // A cover server's reply that is no picture the program reads says what it was.
    void coverReplyThatIsNoPictureSaysWhatItIs_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("what");
        QTest::newRow("empty") << QByteArray() << "it is empty";
        QTest::newRow("SVG") << QByteArray(
                                    "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>")
                             << "it is an SVG drawing";
        QTest::newRow("TIFF") << QByteArray("II*\0\x08\0\0\0", 8) << "it is a TIFF picture";
        QTest::newRow("web page") << QByteArray("\n<!DOCTYPE html><html><body>Not found</body></html>")
                                  << "it is a web page";
        QTest::newRow("other bytes") << QByteArray("\x00\x01\x02", 3)
                                     << "3 bytes that are no JPEG, PNG or GIF picture";
    }
    void coverReplyThatIsNoPictureSaysWhatItIs() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, what);
        try {
            readPictureData(reply);
            QFAIL("read");
        } catch (const Error& e) {
            QCOMPARE(e.message(), QStringLiteral("The server's picture cannot be read: %1.").arg(what));
        }
    }

    // Two lookups in a row reach the server at least a second apart.
    void oneRequestASecond() {
        m_service->route(discPath(), ScriptedHttpServer::json(oneRelease()));
        const qsizetype before = m_service->received().size();
        auto c = client();
        lookupMusicBrainz(c->client, m_cue, documentWithTracks(), {}, refuseToChoose());
        lookupMusicBrainz(c->client, m_cue, documentWithTracks(), {}, refuseToChoose());
        const auto got = m_service->received().mid(before);
        QCOMPARE(got.size(), 2);
        QVERIFY2(got[1].atMs - got[0].atMs >= 1000, qPrintable(QString::number(got[1].atMs - got[0].atMs)));
    }

    // A server that never answers ends with the time limit; Cancel ends the wait at once.
    void slowServerAndCancel() {
        m_service->route(discPath(), ScriptedHttpServer::Response{200, {}, "application/json", {}, true});
        {
            auto c = client();
            c->http.setTimeout(500ms);
            try {
                lookupMusicBrainz(c->client, m_cue, documentWithTracks(), {}, refuseToChoose());
                QFAIL("no error");
            } catch (const HttpError& e) {
                QVERIFY2(e.message().contains(QStringLiteral("did not answer")), qPrintable(e.message()));
            }
        }
        CancellingIndicator indicator;
        setWaitIndicator(&indicator);
        auto c = client();
        QElapsedTimer timer;
        timer.start();
        QVERIFY_THROWS_EXCEPTION(HttpCancelled,
                                 lookupMusicBrainz(c->client, m_cue, documentWithTracks(), {}, refuseToChoose()));
        setWaitIndicator(nullptr);
        QVERIFY(timer.elapsed() < 10000);
    }

    // The front picture: the cover art server redirects front-1200 to the image host, whose JPEG is read
    // through the picture reader onto the front; the back is asked for only when wanted.
    // The picture is larger than any CDDB reply may be (1 MB): a cover picture has a limit of its own.
    void frontPictureThroughARedirect() {
        m_service->route(discPath(), ScriptedHttpServer::json(oneRelease()));
        QImage noise(1200, 1000, QImage::Format_RGB32);
        quint32 seed = 12345;
        for (int y = 0; y < noise.height(); ++y) {
            auto* row = reinterpret_cast<quint32*>(noise.scanLine(y));
            for (int x = 0; x < noise.width(); ++x) {
                seed = seed * 1664525u + 1013904223u;
                row[x] = 0xff000000u | (seed >> 8);
            }
        }
        const QByteArray jpeg = jpeg_fixture::encode(noise);
        QVERIFY(jpeg.size() > (qint64(1) << 20));
        m_coverArt->route(QStringLiteral("/release/") + ReleaseA + QStringLiteral("/front-1200"),
                          ScriptedHttpServer::redirect(m_images->url() + QStringLiteral("/images/front_1200.jpg")));
        m_images->route(QStringLiteral("/images/front_1200.jpg"), ScriptedHttpServer::Response{200, jpeg, "image/jpeg", {}, false});
        auto c = client();
        DiscLookupOptions options;
        options.frontPicture = true;
        DiscLookupOutcome outcome = lookupMusicBrainz(c->client, m_cue, documentWithTracks(), options, refuseToChoose());
        QVERIFY(outcome.result);
        QCOMPARE(outcome.result->pictures.size(), 1);
        FetchedPicture& p = outcome.result->pictures.front();
        QCOMPARE(p.data, jpeg);
        p.image = readPictureData(p.data);
        CoverDocument doc = documentWithTracks();
        applyDiscLookup(doc, *outcome.result);
        QCOMPARE(doc.picture(Side::Front).image.size(), QSize(1200, 1000));
        QVERIFY(doc.picture(Side::Front).present());
        QVERIFY(!doc.picture(Side::Back).present());
        QCOMPARE(m_images->received().last().userAgent, QByteArray("Platterwise/1.2.3 ( cover-maker@example.org )"));
    }

    // Without a 1200-pixel picture the original is taken; without any, the status bar says so.
    void pictureFallbackAndNone() {
        m_service->route(discPath(), ScriptedHttpServer::json(oneRelease(ReleaseB)));
        const QByteArray jpeg = jpeg_fixture::encode(jpeg_fixture::quarters(8, 8));
        m_coverArt->route(QStringLiteral("/release/") + ReleaseB + QStringLiteral("/back"),
                          ScriptedHttpServer::Response{200, jpeg, "image/jpeg", {}, false});
        auto c = client();
        DiscLookupOptions options;
        options.frontPicture = true;
        options.backPicture = true;
        const DiscLookupOutcome outcome = lookupMusicBrainz(c->client, m_cue, documentWithTracks(), options, refuseToChoose());
        QVERIFY(outcome.result);
        QCOMPARE(outcome.result->pictures.size(), 1);
        QCOMPARE(outcome.result->pictures.front().side, Side::Back);
        QCOMPARE(outcome.result->notes, QStringList{QStringLiteral("The release has no front picture.")});
    }

    // A CUE sheet's TITLE and PERFORMER lines name the tracks; a sheet without them says so.
    void cdTextFromACueSheet() {
        const QString cue = QDir(m_dir.path()).filePath(QStringLiteral("cdtext.cue"));
        writeText(cue, QStringLiteral("PERFORMER \"The Band\"\nTITLE \"Live at Home\"\nFILE \"cdtext.bin\" BINARY\n"
                                      "  TRACK 01 AUDIO\n    TITLE \"Opening\"\n    PERFORMER \"The Band\"\n    INDEX 01 00:00:00\n"
                                      "  TRACK 02 AUDIO\n    TITLE \"Duet\"\n    PERFORMER \"Guest Singer\"\n    INDEX 01 03:20:00\n"
                                      "  TRACK 03 AUDIO\n    TITLE \"Encore\"\n    INDEX 01 06:40:00\n"));
        writeSparseFile(QDir(m_dir.path()).filePath(QStringLiteral("cdtext.bin")), qint64(LeadOut - 150) * SectorBytes);
        DiscLookupOptions options;
        options.setTitle = options.setSubtitle = true;
        const DiscLookupOutcome outcome = lookupCdText(cue, documentWithTracks(), options, {});
        QVERIFY2(outcome.result, qPrintable(outcome.message));
        QCOMPARE(titles(outcome.result->tracks),
                 (QStringList{QStringLiteral("Opening"), QStringLiteral("Guest Singer - Duet"), QStringLiteral("Encore")}));
        QCOMPARE(outcome.result->titleText, std::optional<QString>(QStringLiteral("Live at Home")));
        QCOMPARE(outcome.result->subtitleText, std::optional<QString>(QStringLiteral("The Band")));
        QVERIFY(!cdTextNotice(cue).isEmpty());

        const DiscLookupOutcome none = lookupCdText(m_cue, documentWithTracks(), options, {});
        QVERIFY(!none.result);
        QCOMPARE(none.message, noCdTextMessage(m_cue));
        QVERIFY(cdTextNotice(m_cue).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestMusicBrainz)
#include "test_musicbrainz.moc"
