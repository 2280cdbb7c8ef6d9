// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// The CDDB protocol text and the lookup's configuration files, without a network.
#include "platform/http_client.h"
#include "tracks/cddb_config.h"
#include "tracks/cddb_connect.h"
#include "tracks/cddb_lookup.h"
#include "tracks/cddb_reply.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>

using namespace pw;

namespace {

// No request may reach it: these tests only build URLs.
class NoHttp : public HttpClient {
public:
    // Every request throws, so any test that reached the network would fail with an HttpError.
    void applySettings(const HttpSettings&) override {}
    QByteArray get(const QString&) override { throw HttpError(QStringLiteral("no network here")); }
    void cancel() override {}
    void disconnect() override {}
};

// The result of open is not checked; the path is returned in any case.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

} // namespace

class TestCddbReply : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Query command layout: disc id, track count, each frame offset, then the seconds.
    void queryCommandOfTheFourTrackDisc() {
        QCOMPARE(cddb::queryCommand(QStringLiteral("2304DA04"), {150, 23262, 52860, 72230}, 1242),
                 QStringLiteral("cddb+query+2304DA04+4+150+23262+52860+72230+1242"));
    }

    // The user name is the first hello field. Characters that would change the query, such as &,
    // =, blanks and "+", are percent-encoded, as the third row shows.
    void buildUrl_data() {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("hello");
        QTest::newRow("defaults") << QString() << "Unknown+Unknown+Unknown+1.0";
        QTest::newRow("address") << "jane.doe@example.org"
                                 << "jane.doe@example.org+Unknown+Unknown+1.0";
        QTest::newRow("words that would change the URL") << "a&cmd=x b+c"
                                                         << "a%26cmd%3Dx%20b%2Bc+Unknown+Unknown+1.0";
    }
    void buildUrl() {
        QFETCH(QString, userName);
        QFETCH(QString, hello);
        NoHttp http;
        TCDDBConnect cddb(http);
        if (!userName.isEmpty()) {
            cddb.setUserName(userName);
        }
        QCOMPARE(cddb.BuildURL(QStringLiteral("cddb+query+2304DA04+4+150+23262+52860+72230+1242")),
                 QString::fromLatin1(TCDDBConnect::DefaultServer) +
                     "/cddb.cgi?cmd=cddb+query+2304DA04+4+150+23262+52860+72230+1242&hello=" + hello +
                     "&proto=6");
    }

    // Setting ComponentVersion has no effect: the fixed value reads back.
    void componentDefaults() {
        NoHttp http;
        TCDDBConnect cddb(http);
        cddb.setProperty("ComponentVersion", QStringLiteral("2.0"));
        QCOMPARE(cddb.property("ComponentVersion").toString(), QStringLiteral("1.03 - 24/12/2002"));
        QCOMPARE(cddb.property("ClientVersion").toString(), QStringLiteral("1.0"));
        QCOMPARE(cddb.property("Port").toInt(), 8880);
        QCOMPARE(cddb.property("ProxyPort").toInt(), 80);
        QCOMPARE(cddb.property("ProxyServer").toString(), QString());
        // No request has been made yet, so the status is 0.
        QCOMPARE(cddb.lastStatusCode(), 0);
        // The password is no property: a listing of the component's properties never shows it.
        cddb.setProxyPassword(QStringLiteral("s3cret"));
        // Reads every property the meta-object lists, its inherited ones included.
        const QMetaObject* meta = cddb.metaObject();
        for (int i = 0; i < meta->propertyCount(); ++i) {
            QVERIFY(meta->property(i).read(&cddb).toString() != QStringLiteral("s3cret"));
        }
    }

    // A match line is accepted with or without a leading status, and a title is optional. A
    // category or disc id holding &, /, dots or "+" is refused with CddbError, as is a line of
    // fewer than two words.
    void readCommand_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("command"); // empty: refused
        QTest::newRow("match line") << "rock 0a0b0c0d Some Artist / Some Album"
                                    << "cddb+read+rock+0a0b0c0d+";
        QTest::newRow("after 200") << "200 rock 0a0b0c0d Some Artist / Some Album"
                                   << "cddb+read+rock+0a0b0c0d+";
        QTest::newRow("after 210") << "210 jazz 0a0b0c0d Title"
                                   << "cddb+read+jazz+0a0b0c0d+";
        QTest::newRow("no title") << "rock 0a0b0c0d"
                                  << "cddb+read+rock+0a0b0c0d+";
        QTest::newRow("URL in category") << "rock&cmd=x 0a0b0c0d T" << QString();
        QTest::newRow("path in disc id") << "rock ../../etc T" << QString();
        QTest::newRow("plus in disc id") << "rock 0a+0b T" << QString();
        QTest::newRow("one word") << "rock" << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void readCommand() {
        QFETCH(QString, line);
        QFETCH(QString, command);
        if (command.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(CddbError, cddb::readCommand(line));
        } else {
            QCOMPARE(cddb::readCommand(line), command);
        }
    }

    // A status code is three digits at the very start of the reply: a leading blank, two digits or
    // no digits is refused.
    void statusCode_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("code"); // -1: refused
        QTest::newRow("exact") << QByteArray("200 rock 0a0b0c0d T\r\n") << 200;
        QTest::newRow("no match") << QByteArray("202 No match") << 202;
        QTest::newRow("html page") << QByteArray("<html><body>") << -1;
        QTest::newRow("two digits") << QByteArray("20") << -1;
        QTest::newRow("blank first") << QByteArray(" 200 x") << -1;
        QTest::newRow("empty") << QByteArray() << -1;
    }
    void statusCode() {
        QFETCH(QByteArray, reply);
        QFETCH(int, code);
        if (code < 0) {
            QVERIFY_THROWS_EXCEPTION(CddbError, cddb::statusCode(reply));
        } else {
            QCOMPARE(cddb::statusCode(reply), code);
        }
    }

    // Keys are matched regardless of case, and a lone CR or LF ends a line. Titles come in line
    // order, and consecutive lines with the same key are joined. Their bytes are joined before
    // decoding, with Latin-1 used when the bytes are not UTF-8.
    void trackTitles_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("in order") << QByteArray(
                                         "DTITLE=A / B\r\nTTITLE0=Intro\r\nTTITLE1=Song\r\nTTITLE2=Outro\r\n")
                                  << QStringList{"Intro", "Song", "Outro"};
        QTest::newRow("lower case and lone line ends")
            << QByteArray("ttitle0=Intro\rTtitle1=Song\nTTITLE2=Outro")
            << QStringList{"Intro", "Song", "Outro"};
        QTest::newRow("line order, not numbers")
            << QByteArray("TTITLE2=C\r\nTTITLE0=A\r\nTTITLE1=B\r\n") << QStringList{"C", "A", "B"};
        QTest::newRow("continued title")
            << QByteArray("TTITLE0=A\r\nTTITLE1=A very long ti\r\nTTITLE1=tle in two lines\r\nTTITLE2=C\r\n")
            << QStringList{"A", "A very long title in two lines", "C"};
        QTest::newRow("same key apart is two titles")
            << QByteArray("TTITLE3=X\r\nTTITLE4=Y\r\nTTITLE3=Z\r\n") << QStringList{"X", "Y", "Z"};
        QTest::newRow("character split over lines")
            << QByteArray("TTITLE0=Dvo\xC5\r\nTTITLE0=\x99\xC3\xA1k\r\nTTITLE1=\xD0\xA7\xD0\xB0\xD0\xB9\r\n")
            << QStringList{QStringLiteral("Dvořák"), QStringLiteral("Чай")};
        QTest::newRow("latin-1 reply") << QByteArray("TTITLE0=Caf\xE9\r\nTTITLE1=Dvo?\xE1k\r\n")
                                       << QStringList{QStringLiteral("Café"), QStringLiteral("Dvo?ák")};
        // A line without "=" is kept whole as its title, while a second "=" stays inside the
        // title.
        QTest::newRow("no equals sign")
            << QByteArray("TTITLE0\r\nTTITLE1=B=C\r\n") << QStringList{"TTITLE0", "B=C"};
        // Lines with other keys and the closing dot give no titles.
        QTest::newRow("only other lines") << QByteArray("DTITLE=A\r\nEXTT0=x\r\n.\r\n") << QStringList{};
        // Terminal escape sequences and other control characters never come in; a tab is a blank.
        QTest::newRow("escape sequences")
            << QByteArray("TTITLE0=\x1b]0;owned\x07Title\r\nTTITLE1=\x1b[31mRed\x1b[0m\tSong\x7f\r\n")
            << QStringList{"]0;ownedTitle", "[31mRed[0m Song"};
        // Bytes that decode to C1 controls are dropped after decoding, whether the reply is read
        // as Latin-1 or as UTF-8.
        QTest::newRow("C1 controls of a Latin-1 reply")
            << QByteArray("TTITLE0=\x9b" "2JCaf\xE9\x85\r\n") << QStringList{QStringLiteral("2JCafé")};
        QTest::newRow("C1 controls of a UTF-8 reply")
            << QByteArray("TTITLE0=\xC2\x9b" "2JDvo\xC5\x99\xC3\xA1k\r\n") << QStringList{QStringLiteral("2JDvořák")};
    }
    void trackTitles() {
        QFETCH(QByteArray, entry);
        QFETCH(QStringList, titles);
        QCOMPARE(cddb::trackTitles(entry), titles);
    }

    // decodeReply prefers UTF-8 and falls back to Latin-1. untilNul cuts at the first NUL, here 11
    // bytes down to 6. trimControls strips blanks and control characters from both ends.
    void decodeReply() {
        QCOMPARE(cddb::decodeReply("Dvo\xC5\x99\xC3\xA1k"), QStringLiteral("Dvořák"));
        QCOMPARE(cddb::decodeReply("Caf\xE9"), QStringLiteral("Café"));
        QCOMPARE(cddb::untilNul(QByteArray("200 ok\0junk", 11)), QByteArray("200 ok"));
        QCOMPARE(cddb::trimControls(QStringLiteral("\r\n\t 200 x \x01\r\n")), QStringLiteral("200 x"));
    }

    // matchLines returns the lines between the status line and the closing dot.
    void matchLines() {
        const QString reply =
            QStringLiteral("211 Found inexact matches, list follows (until terminating `.')\r\n"
                           "rock 11111111 First / Album\r\nclassical 22222222 Second / Album\r\n.");
        QCOMPARE(cddb::matchLines(reply),
                 (QStringList{"rock 11111111 First / Album", "classical 22222222 Second / Album"}));
        // Control characters, U+009B among them, are removed from match lines too.
        const QString hostile = QStringLiteral("211 Found\r\nrock 11111111 \x1b]0;owned\aFirst / \x1b[2JAlbum\u009b\r\n.");
        QCOMPARE(cddb::matchLines(hostile), (QStringList{"rock 11111111 ]0;ownedFirst / [2JAlbum"}));
    }

    // 200 leads to reading titles, 210 and 211 to a choice of album, and any other status to
    // nothing.
    void lookupStep_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("step");
        QTest::newRow("200") << 200 << int(LookupStep::ReadTitles);
        QTest::newRow("210") << 210 << int(LookupStep::ChooseAlbum);
        QTest::newRow("211") << 211 << int(LookupStep::ChooseAlbum);
        QTest::newRow("202") << 202 << int(LookupStep::Nothing);
        QTest::newRow("403") << 403 << int(LookupStep::Nothing);
        QTest::newRow("500") << 500 << int(LookupStep::Nothing);
    }
    void lookupStep() {
        QFETCH(int, code);
        QFETCH(int, step);
        QCOMPARE(int(pw::lookupStep(code)), step);
    }

    // PrepareCDDB lowers the whole server URL and sets fixed host and client names and client
    // version 1.0.
    void prepareLowersTheServer() {
        NoHttp http;
        TCDDBConnect cddb(http);
        PrepareCDDB(cddb, QStringLiteral("me@example.org"), QStringLiteral("HTTP://Example.ORG/~CDDB"));
        QCOMPARE(cddb.Server(), QStringLiteral("http://example.org/~cddb"));
        QCOMPARE(cddb.UserName(), QStringLiteral("me@example.org"));
        QCOMPARE(cddb.HostName(), QStringLiteral("freedb"));
        QCOMPARE(cddb.ClientName(), QStringLiteral("freedb"));
        QCOMPARE(cddb.ClientVersion(), QStringLiteral("1.0"));
    }

    // A missing file or a bad port gives port 80 and DefaultCddbEmail. Values such as the password
    // keep ";", "," and "=".
    void proxySettings_data() {
        QTest::addColumn<QByteArray>("file"); // empty: no file
        QTest::addColumn<QString>("server");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("email");
        const QString noMail = QString::fromLatin1(DefaultCddbEmail);
        QTest::newRow("no file") << QByteArray() << "" << 80 << ""
                                 << "" << noMail;
        QTest::newRow("all keys")
            << QByteArray("[main]\r\nproxyserver=proxy.lan\r\nproxyport=3128\r\nproxyusername=jane\r\n"
                          "proxypassword=p;a,s=s\r\nemail=jane@example.org\r\n")
            << "proxy.lan" << 3128 << "jane"
            << "p;a,s=s"
            << "jane@example.org";
        QTest::newRow("port a word") << QByteArray("[main]\nproxyserver=p\nproxyport=eighty\n") << "p" << 80
                                     << ""
                                     << "" << noMail;
        // 70000 is above the largest TCP port, 65535, so the default 80 stays.
        QTest::newRow("port out of range") << QByteArray("[main]\nproxyport=70000\n") << "" << 80 << ""
                                           << "" << noMail;
        // Keys outside the main section are ignored. Section and key names match regardless of
        // case, and blanks around "=" are ignored.
        QTest::newRow("other section")
            << QByteArray("[other]\nproxyserver=x\n[Main]\nProxyPort = 8080\n") << "" << 8080 << ""
            << "" << noMail;
    }
    void proxySettings() {
        QFETCH(QByteArray, file);
        QFETCH(QString, server);
        QFETCH(int, port);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, email);
        QTemporaryDir dir;
        // For the no-file row the path names a file that does not exist.
        const QString path = file.isEmpty() ? dir.filePath(QStringLiteral("cddb.cfg"))
                                            : writeFile(dir, QStringLiteral("cddb.cfg"), file);
        NoHttp http;
        TCDDBConnect cddb(http);
        const CddbConfig config = LoadProxySettings(cddb, path);
        QCOMPARE(cddb.ProxyServer(), server);
        QCOMPARE(cddb.ProxyPort(), port);
        QCOMPARE(cddb.ProxyUsername(), user);
        QCOMPARE(cddb.ProxyPassword(), password);
        QCOMPARE(config.email, email);
    }

    void serverList() {
        QTemporaryDir dir;
        // A missing file gives the two built-in servers.
        QCOMPARE(loadServerList(dir.filePath(QStringLiteral("cddb_srv.txt"))),
                 (QStringList{"http://gnudb.gnudb.org/~cddb", "http://freedb.dbpoweramp.com/~cddb"}));
        const QString path = writeFile(dir, QStringLiteral("cddb_srv.txt"),
                                       "http://a.example/~cddb\r\n\r\nhttp://b.example/~cddb\r\n");
        // Empty lines are kept as empty entries.
        QCOMPARE(loadServerList(path), (QStringList{"http://a.example/~cddb", "", "http://b.example/~cddb"}));
    }

    // The files read at start-up: a pipe, a device or a file far too large for what it is gives the
    // defaults at once, without waiting for a writer or reading gigabytes.
    void startUpFilesThatAreNotWhatTheySeem_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("link to /dev/zero") << "zero";
        QTest::newRow("folder") << "folder";
        QTest::newRow("2 MB") << "large";
    }
    // The same kind of object is made for both start-up files.
    void startUpFilesThatAreNotWhatTheySeem() {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        for (const QString& name : {QStringLiteral("cddb_srv.txt"), QStringLiteral("cddb.cfg")}) {
            const QString path = dir.filePath(name);
            const QByteArray p = QFile::encodeName(path);
            if (kind == QLatin1String("fifo")) {
                // mkfifo returns 0 once the pipe exists; nothing ever writes to it.
                QCOMPARE(::mkfifo(p.constData(), 0600), 0);
            } else if (kind == QLatin1String("zero")) {
                QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
            } else if (kind == QLatin1String("folder")) {
                QVERIFY(QDir(dir.path()).mkdir(name));
            } else {
                // 2 << 20 bytes is 2 MB of "#" after a valid proxyserver key. An empty proxyServer
                // shows the file was refused without being read.
                writeFile(dir, name, "[main]\r\nproxyserver=proxy.example\r\n" + QByteArray(2 << 20, '#'));
            }
        }
        QCOMPARE(loadServerList(dir.filePath(QStringLiteral("cddb_srv.txt"))), defaultCddbServers());
        QCOMPARE(readCddbConfig(dir.filePath(QStringLiteral("cddb.cfg"))).proxyServer, QString());
    }
};

// Runs with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestCddbReply)
#include "test_cddb_reply.moc"
