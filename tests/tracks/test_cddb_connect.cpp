// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// The CDDB client against a CDDB server and an HTTP proxy on 127.0.0.1, and libcddb as a second
// client of the same server.
#include "cddb_test_server.h"
#include "platform/qt_http_client.h"
#include "platform/wait_indicator.h"
#include "tracks/cddb_connect.h"
#include "tracks/cddb_lookup.h"
#include "tracks/cddb_reply.h"

#include <cddb/cddb.h>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace pw;
using namespace pw::test;
using namespace std::chrono_literals;

namespace {

// The four-track disc whose id is 2304DA04.
const QList<qint64> FourTrackOffsets{150, 23262, 52860, 72230};
// Play time in seconds, sent as the last field of the query command, as in "+72230+1242".
constexpr int FourTrackSeconds = 1242;

// What GetTrackTitles must return for rock/2304da04 as written in initTestCase: continued TTITLE
// lines joined, and the split character put back together before decoding.
const QStringList FourTrackTitles{QStringLiteral("Slavonic Dance"), QStringLiteral("Dvořák: Symphony No. 9"),
                                  QStringLiteral("A title so long that the database keeps it on two lines"),
                                  QStringLiteral("Чайковский")};

// Creates any missing folders first, since each entry sits in a category folder of the temporary
// database. A failed open fails the running test through QVERIFY, which returns from this
// function.
void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// An xmcd entry in the freedb layout, with a frame offset and an EXTT line for each TTITLE key.
QByteArray entry(const QByteArray& discId, const QByteArray& title, const QByteArray& tracks) {
    QByteArray offsets;
    QByteArray extended;
    QByteArray lastKey;
    int n = 0;
    // A run of lines with the same key, as in a continued title, counts as one track: offset and
    // EXTT line are added only when the key changes. TTITLE0, TTITLE1, TTITLE1 gives offsets 150
    // and 20150 and lines EXTT0 and EXTT1. The empty piece after the final newline has an empty
    // key and is skipped.
    for (const QByteArray& line : tracks.split('\n')) {
        const QByteArray key = line.left(line.indexOf('='));
        if (!key.isEmpty() && key != lastKey) {
            // The offsets are made up, 20000 frames apart: 150, 20150, 40150 and so on.
            offsets += "#\t" + QByteArray::number(150 + 20000 * n) + "\n";
            extended += "EXTT" + QByteArray::number(n++) + "=\n";
        }
        lastKey = key;
    }
    // The header values are fixed whatever the tracks are. The tracks text must end in a newline,
    // because EXTD= follows it directly.
    return "# xmcd\n#\n# Track frame offsets:\n" + offsets +
           "#\n# Disc length: 1244 seconds\n#\n# Revision: 1\n# Submitted via: loopback 1.0\n#\nDISCID=" +
           discId + "\nDTITLE=" + title + "\nDYEAR=1990\nDGENRE=Test\n" + tracks + "EXTD=\n" + extended +
           "PLAYORDER=\n";
}

// Shows nothing, presses Cancel after a while.
class CancellingIndicator : public WaitIndicator {
public:
    // Number of begin calls; cancelEndsTheRequest expects exactly one wait.
    int begun = 0;
    void begin(const QString&, std::function<void()> cancel) override {
        ++begun;
        // Cancels 200 ms later from the event loop, so the request has started and is waiting on
        // the server when cancel runs. The lambda holds its own copy of the callback.
        QTimer::singleShot(200, [cancel] { cancel(); });
    }
    void end() override {}
};

} // namespace

// Every test builds its own client against the one server started in initTestCase over the
// temporary database folder m_db.
class TestCddbConnect : public QObject {
    Q_OBJECT
    QTemporaryDir m_db;
    std::unique_ptr<CddbTestServer> m_server;

    // http is declared before cddb, so it is constructed first and destroyed last, and it already
    // exists when cddb is constructed from it.
    struct Client {
        QtHttpClient http;
        TCDDBConnect cddb{http};
    };
    // The prefix selects how the test server behaves, such as /level4, /stall or /html. The 5 s
    // timeout bounds every request unless a test lowers it.
    std::unique_ptr<Client> client(const QString& prefix = {}) {
        auto c = std::make_unique<Client>();
        c->cddb.setServer(m_server->url(prefix));
        c->http.setTimeout(5s);
        return c;
    }

private Q_SLOTS:
    // Entries are laid out as category folder, then lower-case disc id, as the read commands name
    // them.
    void initTestCase() {
        const QString db = m_db.path();
        // The third title is split over two lines, in the middle of nothing special; the second one
        // in the middle of the two bytes of "ř".
        writeFile(
            db + "/rock/2304da04",
            entry("2304da04", "Some Artist / Some Album",
                  "TTITLE0=Slavonic Dance\nTTITLE1=Dvo\xC5\nTTITLE1=\x99\xC3\xA1k: Symphony No. 9\n"
                  "TTITLE2=A title so long that the database \nTTITLE2=keeps it on two lines\n"
                  "TTITLE3="
                  "\xD0\xA7\xD0\xB0\xD0\xB9\xD0\xBA\xD0\xBE\xD0\xB2\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9\n"));
        // libcddb joins continued lines too, but decodes each line by itself: split between characters.
        writeFile(db + "/misc/1e0f2a03",
                  entry("1e0f2a03", "Various / Classics",
                        "TTITLE0=Smetana: Vltava\nTTITLE1=Dvo\xC5\x99\xC3\xA1k: Symphony No. 9 \n"
                        "TTITLE1=From the New World\nTTITLE2=\xD0\xA7\xD0\xB0\xD0\xB9\xD0\xBA\xD0\xBE\n"));
        // The same disc id in two categories: a query for A50C1D03 yields two exact matches with
        // status 210.
        writeFile(db + "/rock/a50c1d03",
                  entry("a50c1d03", "Rock Band / Same Disc", "TTITLE0=R0\nTTITLE1=R1\n"));
        writeFile(db + "/jazz/a50c1d03",
                  entry("a50c1d03", "Jazz Band / Same Disc", "TTITLE0=J0\nTTITLE1=J1\n"));
        // Holds the two match lines that queryStatus expects back for 0C0D0E02 with status 211.
        // The second line points at classical/22222222, written next.
        writeFile(db + "/inexact/0c0d0e02",
                  "rock 11111111 First / Album\nclassical 22222222 Second / Album\n");
        writeFile(
            db + "/classical/22222222",
            entry("22222222", "Second / Album",
                  "TTITLE0=Caf\xC3\xA9 Concerto\n"
                  "TTITLE1="
                  "\xD0\xA7\xD0\xB0\xD0\xB9\xD0\xBA\xD0\xBE\xD0\xB2\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9\n"));
        // These files hold a whole status reply; queryStatus expects 403 and 500 from them.
        writeFile(db + "/errors/0000aa01", "403 Database entry is corrupt.\n");
        writeFile(db + "/errors/0000bb01", "500 Internal server error.\n");
        // Started only after every entry is on disk.
        m_server = std::make_unique<CddbTestServer>(db);
    }
    // Empties the record, so commands() and requests() hold only what the current test sent.
    void init() { m_server->clearRequests(); }
    // Stops the server before the test object and its temporary database go away.
    void cleanupTestCase() { m_server.reset(); }

    // One Query call makes two requests: the query, then a read of the category and disc id taken
    // from its reply. The query sends the disc id as given, in upper case, while the read uses the
    // lower-case id from the reply.
    void exactMatchReadsTheEntry() {
        auto c = client();
        QSignalSpy sent(&c->cddb, &TCDDBConnect::OnSendData);
        QSignalSpy received(&c->cddb, &TCDDBConnect::OnReceiveData);
        int code = 0;
        QString text;
        c->cddb.Query(QStringLiteral("2304DA04"), FourTrackOffsets, FourTrackSeconds, code, text);
        QCOMPARE(code, 200);
        QCOMPARE(m_server->commands(), (QStringList{"cddb+query+2304DA04+4+150+23262+52860+72230+1242",
                                                    "cddb+read+rock+2304da04+"}));
        // OnSendData fires once per request with the URL as its second argument. OnReceiveData
        // carries the status code as its second argument.
        QCOMPARE(sent.size(), 2);
        // With no user name set, hello is four default fields joined by "+", followed by proto=6.
        QCOMPARE(sent.at(0).at(1).toString(),
                 m_server->url() +
                     "/cddb.cgi?cmd=cddb+query+2304DA04+4+150+23262+52860+72230+1242&hello=Unknown+Unknown+"
                     "Unknown+1.0&proto=6");
        QCOMPARE(received.size(), 2);
        // The query answered 200 for a single exact match. code keeps that status, while text is
        // replaced by the read reply, which starts with 210.
        QCOMPARE(received.at(0).at(1).toInt(), 200);
        QVERIFY(text.startsWith(QStringLiteral("210 rock 2304da04")));
        QStringList titles;
        c->cddb.GetTrackTitles(titles);
        QCOMPARE(titles, FourTrackTitles);
    }

    // matches is the number of lines cddb::matchLines finds in the reply text.
    void queryStatus_data() {
        QTest::addColumn<QString>("discId");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("matches");
        QTest::newRow("no match") << "DEADBEEF" << 202 << 0;
        QTest::newRow("corrupt") << "0000AA01" << 403 << 0;
        QTest::newRow("server error") << "0000BB01" << 500 << 0;
        QTest::newRow("exact matches") << "A50C1D03" << 210 << 2;
        QTest::newRow("inexact matches") << "0C0D0E02" << 211 << 2;
    }
    // Each of these statuses costs one request only: Query does not go on to a read after any of
    // them, including 210 and 211.
    void queryStatus() {
        QFETCH(QString, discId);
        QFETCH(int, code);
        QFETCH(int, matches);
        auto c = client();
        int got = 0;
        QString text;
        c->cddb.Query(discId, {150, 20000}, 600, got, text);
        QCOMPARE(got, code);
        QCOMPARE(m_server->requests().size(), 1);
        QCOMPARE(cddb::matchLines(text).size(), matches);
        // With matches, the list ends in CRLF followed by the closing dot; without matches, only a
        // final dot is required.
        QVERIFY(text.endsWith(matches ? QStringLiteral("\r\n.") : QStringLiteral(".")));
    }

    // choice is the index into the offered match lines that the callback returns.
    void albumChoice_data() {
        QTest::addColumn<int>("choice"); // -1: Cancel
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QStringList>("titles");
        const QString query = QStringLiteral("cddb+query+0C0D0E02+2+150+20000+600");
        QTest::newRow("second") << 1 << QStringList{query, "cddb+read+classical+22222222+"}
                                << QStringList{QStringLiteral("Café Concerto"), QStringLiteral("Чайковский")};
        QTest::newRow("cancel") << -1 << QStringList{query} << QStringList{};
    }
    // titlesAfterQuery hands the match lines to the callback and reads the chosen entry. nullopt
    // sends no read and gives empty titles.
    void albumChoice() {
        QFETCH(int, choice);
        QFETCH(QStringList, commands);
        QFETCH(QStringList, titles);
        auto c = client();
        int code = 0;
        QString text;
        c->cddb.Query(QStringLiteral("0C0D0E02"), {150, 20000}, 600, code, text);
        QStringList offered;
        const QStringList got = titlesAfterQuery(c->cddb, code, text, [&](const QStringList& lines) {
            offered = lines;
            return choice < 0 ? std::nullopt : std::optional<int>(choice);
        });
        QCOMPARE(offered, (QStringList{"rock 11111111 First / Album", "classical 22222222 Second / Album"}));
        QCOMPARE(m_server->commands(), commands);
        QCOMPARE(got, titles);
    }

    // A server that speaks only level 4 sends Latin-1 and "?" for the rest; what it sends arrives.
    void levelFourServer() {
        auto c = client(QStringLiteral("/level4"));
        c->cddb.ReadEntry(QStringLiteral("classical 22222222 Second / Album"));
        QStringList titles;
        c->cddb.GetTrackTitles(titles);
        // Latin-1 decoding yields the accented title, while the Cyrillic title arrives as one "?"
        // for each of its ten characters.
        QCOMPARE(titles, (QStringList{QStringLiteral("Café Concerto"), QStringLiteral("??????????")}));
    }

    void faultyServers_data() {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("message");
        QTest::newRow("reply starts with a letter") << "/html"
                                                    << "does not start with a CDDB status code";
        QTest::newRow("HTTP 404") << "/missing"
                                  << "Not Found";
    }
    // The first read, against the good server, leaves the last status at 210. The spy is connected
    // after that read, so its one signal comes from the failed read. That signal still carries
    // 210, the earlier status, and for /html it carries the page as its third argument.
    void faultyServers() {
        QFETCH(QString, prefix);
        QFETCH(QString, message);
        auto c = client();
        c->cddb.ReadEntry(QStringLiteral("jazz a50c1d03 x")); // last status 210
        c->cddb.setServer(m_server->url(prefix));
        QSignalSpy received(&c->cddb, &TCDDBConnect::OnReceiveData);
        try {
            c->cddb.ReadEntry(QStringLiteral("jazz a50c1d03 x"));
            QFAIL("no error");
        } catch (const Error& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
        QCOMPARE(received.size(), 1);
        QCOMPARE(received.at(0).at(1).toInt(), 210);
        QCOMPARE(received.at(0).at(2).toString().startsWith(QLatin1String("<html>")), prefix == "/html");
        // A failed reply leaves the status of the last good reply in place.
        QCOMPARE(c->cddb.lastStatusCode(), 210);
    }

    // A reply past the limit (1 MB) ends the transfer there, announced or endless: the
    // server sees the client go away long before it has sent its 256 MB.
    void replyOverTheLimitIsRefused_data() {
        QTest::addColumn<QString>("prefix");
        QTest::newRow("endless body without a length") << "/endless";
        QTest::newRow("256 MB announced") << "/huge";
    }
    // Each row uses a fresh client against the server prefix named by that row.
    void replyOverTheLimitIsRefused() {
        QFETCH(QString, prefix);
        auto c = client(prefix);
        try {
            c->cddb.HttpCommand(QStringLiteral("cddb+query+0a0b0c0d+1+150+100"));
            QFAIL("no error");
        } catch (const HttpError& e) {
            QVERIFY2(e.message().contains(QLatin1String("larger than 1024 KB")), qPrintable(e.message()));
        }
        // The server answers one connection at a time: this answer comes once it has stopped sending.
        c->cddb.setServer(m_server->url());
        QVERIFY(!c->cddb.HttpCommand(QStringLiteral("cddb+read+rock+2304da04+")).isEmpty());
        if (prefix == QLatin1String("/huge")) {
            // qint64(64) << 20 is 64 MB, so the client must have hung up after less than a quarter
            // of the 256 MB.
            QVERIFY2(m_server->streamed() < (qint64(64) << 20), qPrintable(QString::number(m_server->streamed())));
        }
    }

    // Bytes after a NUL are dropped, yet the entry text still ends with the CRLF, dot, CRLF of a
    // complete entry.
    void replyEndsAtNul() {
        auto c = client(QStringLiteral("/nul"));
        const QString entryText = c->cddb.ReadEntry(QStringLiteral("jazz a50c1d03 x"));
        QVERIFY(entryText.endsWith(QStringLiteral("\r\n.\r\n")));
        // entry() holds the raw reply bytes, and these must stop at the NUL as well.
        QVERIFY(!c->cddb.entry().contains("junk"));
    }

    // A port that was just bound and then closed has no listener, so the connect is refused and
    // HttpCommand throws HttpError.
    void connectionRefused() {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 port = closed.serverPort();
        closed.close();
        auto c = client();
        c->cddb.setServer(QStringLiteral("http://127.0.0.1:%1/~cddb").arg(port));
        QVERIFY_THROWS_EXCEPTION(HttpError, c->cddb.HttpCommand(QStringLiteral("cddb+read+rock+1+")));
    }

    void stalledServerTimesOut() {
        auto c = client(QStringLiteral("/stall"));
        // Lowers the 5 s timeout set by client() to 1 s.
        c->http.setTimeout(1s);
        QElapsedTimer clock;
        clock.start();
        try {
            c->cddb.HttpCommand(QStringLiteral("cddb+read+rock+2304da04+"));
            QFAIL("no error");
        } catch (const HttpError& e) {
            QVERIFY2(e.message().contains(QLatin1String("did not answer within 1 seconds")),
                     qPrintable(e.message()));
        }
        // Under 4 s, so the 1 s timeout, not the 5 s one, was in force.
        QVERIFY(clock.elapsed() < 4000);
    }

    // setWaitIndicator is global state: it must be reset to nullptr before indicator, a local, is
    // destroyed, or later requests would reach a dead object.
    void cancelEndsTheRequest() {
        auto c = client(QStringLiteral("/stall"));
        CancellingIndicator indicator;
        setWaitIndicator(&indicator);
        QVERIFY_THROWS_EXCEPTION(HttpCancelled,
                                 c->cddb.HttpCommand(QStringLiteral("cddb+read+rock+2304da04+")));
        setWaitIndicator(nullptr);
        QCOMPARE(indicator.begun, 1);
    }

    void proxy_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("granted");
        QTest::newRow("right password") << "open sesame" << true;
        QTest::newRow("wrong password") << "guess:work" << false;
    }
    // BasicAuthProxy forwards a request only when the user and password match. forwarded() counts
    // the requests it passed on.
    void proxy() {
        QFETCH(QString, password);
        QFETCH(bool, granted);
        BasicAuthProxy gate(QStringLiteral("jane"), QStringLiteral("open sesame"));
        auto c = client();
        c->cddb.setProxyServer(QStringLiteral("127.0.0.1"));
        c->cddb.setProxyPort(gate.port());
        c->cddb.setProxyUsername(QStringLiteral("jane"));
        c->cddb.setProxyPassword(password);
        QSignalSpy sent(&c->cddb, &TCDDBConnect::OnSendData);
        QSignalSpy received(&c->cddb, &TCDDBConnect::OnReceiveData);
        try {
            c->cddb.ReadEntry(QStringLiteral("classical 22222222 x"));
            QVERIFY(granted);
            QStringList titles;
            c->cddb.GetTrackTitles(titles);
            QCOMPARE(titles, (QStringList{QStringLiteral("Café Concerto"), QStringLiteral("Чайковский")}));
            QCOMPARE(gate.forwarded(), 1);
        } catch (const HttpError& e) {
            QVERIFY2(!granted, qPrintable(e.message()));
            // Neither the error text nor any signal argument may show the password.
            QVERIFY(!e.message().contains(password));
            QCOMPARE(gate.forwarded(), 0);
        }
        // The client sent credentials in both rows, including the wrong one.
        QVERIFY(!gate.credentials().isEmpty());
        for (const auto& spy : {&sent, &received}) {
            for (const QList<QVariant>& args : *spy) {
                QVERIFY(!args.last().toString().contains(password));
            }
        }
    }

    // libcddb, a second client, reads the same entries over HTTP and gets the same titles.
    void libcddbSeesTheSameTitles_data() {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("discId");
        QTest::newRow("continued and non-Latin titles") << "misc"
                                                        << "1e0f2a03";
        QTest::newRow("latin title") << "classical"
                                     << "22222222";
    }
    // ReadEntry takes a match line of category, disc id and title; " x" fills the title field.
    void libcddbSeesTheSameTitles() {
        QFETCH(QString, category);
        QFETCH(QString, discId);
        auto c = client();
        c->cddb.ReadEntry(category + QLatin1Char(' ') + discId + QStringLiteral(" x"));
        QStringList ours;
        c->cddb.GetTrackTitles(ours);

        // Cache off, so libcddb asks the server each time. It uses HTTP on the same path as our
        // client, and the UTF-8 charset makes it return titles as UTF-8.
        cddb_conn_t* conn = cddb_new();
        cddb_cache_disable(conn);
        cddb_http_enable(conn);
        cddb_set_server_name(conn, "127.0.0.1");
        cddb_set_server_port(conn, m_server->port());
        cddb_set_http_path_query(conn, "/~cddb/cddb.cgi");
        cddb_set_charset(conn, "UTF-8");
        cddb_disc_t* disc = cddb_disc_new();
        cddb_disc_set_category_str(disc, category.toLatin1().constData());
        // The disc id text is parsed as hexadecimal.
        cddb_disc_set_discid(disc, discId.toUInt(nullptr, 16));
        const int read = cddb_read(conn, disc);
        QStringList theirs;
        for (cddb_track_t* t = cddb_disc_get_track_first(disc); t; t = cddb_disc_get_track_next(disc)) {
            theirs.append(QString::fromUtf8(cddb_track_get_title(t)));
        }
        cddb_disc_destroy(disc);
        cddb_destroy(conn);
        // cddb_read returns 1 once the entry has been read.
        QCOMPARE(read, 1);
        QCOMPARE(ours, theirs);
    }

    // libcddb computes the same disc id from the same table of contents, and its query finds the
    // entry ours finds. It counts the disc's seconds from the start of the disc, ours from the first
    // track (as the disc id does); a server reads that number only to rank inexact matches.
    void libcddbQueriesTheSameDisc() {
        cddb_conn_t* conn = cddb_new();
        cddb_cache_disable(conn);
        cddb_http_enable(conn);
        cddb_set_server_name(conn, "127.0.0.1");
        cddb_set_server_port(conn, m_server->port());
        cddb_set_http_path_query(conn, "/~cddb/cddb.cgi");
        cddb_disc_t* disc = cddb_disc_new();
        for (qint64 offset : FourTrackOffsets) {
            cddb_track_t* t = cddb_track_new();
            cddb_track_set_frame_offset(t, static_cast<int>(offset));
            cddb_disc_add_track(disc, t);
        }
        // Two seconds more, since 150 frames at 75 frames per second is 2 s: 1242 + 2 = 1244, the
        // disc length the entries carry.
        cddb_disc_set_length(disc, FourTrackSeconds + 2);
        cddb_disc_calc_discid(disc);
        const unsigned id = cddb_disc_get_discid(disc);
        const int matches = cddb_query(conn, disc);
        cddb_disc_destroy(disc);
        cddb_destroy(conn);
        QCOMPARE(id, 0x2304DA04u);
        QCOMPARE(matches, 1);
        // Both commands are compared field by field in upper case, so the case of the disc id does
        // not matter.
        QStringList theirs =
            m_server->commands().value(0).toUpper().split(QLatin1Char('+'), Qt::SkipEmptyParts);
        QStringList ours = cddb::queryCommand(QStringLiteral("2304DA04"), FourTrackOffsets, FourTrackSeconds)
                               .toUpper()
                               .split(QLatin1Char('+'));
        // Only the last field, the seconds, differs, and libcddb's value is ours plus 2.
        QCOMPARE(theirs.takeLast().toInt(), ours.takeLast().toInt() + 2);
        QCOMPARE(theirs, ours);
    }
};

// Runs with a QCoreApplication, whose event loop the network requests and timers need.
QTEST_GUILESS_MAIN(TestCddbConnect)
#include "test_cddb_connect.moc"
