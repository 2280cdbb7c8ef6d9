// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// The CDDB client and the system's proxy settings: without a proxy in "cddb.cfg" a request goes
// through the proxy that http_proxy names (unless no_proxy exempts the server); a proxy in "cddb.cfg"
// wins over the system's. The proxy is the CDDB test server on 127.0.0.1, which answers a proxied
// request for any host; the server's own host, cddb.invalid, exists nowhere, so a request that does not
// go through the proxy fails.
#include "cddb_test_server.h"
#include "platform/qt_http_client.h"
#include "tracks/cddb_config.h"
#include "tracks/cddb_connect.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace pw;
using namespace pw::test;
using namespace std::chrono_literals;

class TestSystemProxy : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<CddbTestServer> m_server;

    void writeFile(const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

private Q_SLOTS:
    void initTestCase() {
        writeFile(m_dir.filePath(QStringLiteral("db/classical/22222222")),
                  "# xmcd\n#\n# Track frame offsets:\n#\t150\n#\n# Disc length: 100 seconds\n#\n"
                  "DISCID=22222222\nDTITLE=Second / Album\nTTITLE0=Through the proxy\nEXTD=\nEXTT0=\n"
                  "PLAYORDER=\n");
        m_server = std::make_unique<CddbTestServer>(m_dir.filePath(QStringLiteral("db")));
    }
    void cleanupTestCase() { m_server.reset(); }
    void cleanup() {
        for (const char* name : {"http_proxy", "HTTP_PROXY", "no_proxy", "NO_PROXY", "https_proxy"}) {
            qunsetenv(name);
        }
    }

    void requestGoesThroughTheProxy_data() {
        QTest::addColumn<QByteArray>("httpProxy");
        QTest::addColumn<QByteArray>("noProxy");
        QTest::addColumn<bool>("proxyInConfig");
        QTest::addColumn<bool>("proxied");
        const QByteArray server = "http://127.0.0.1:" + QByteArray::number(m_server->port());
        QTest::newRow("http_proxy, no proxy in cddb.cfg") << server << QByteArray() << false << true;
        QTest::newRow("no_proxy names the server") << server << QByteArray("cddb.invalid") << false << false;
        QTest::newRow("no proxy anywhere") << QByteArray() << QByteArray() << false << false;
        // A server on this machine is asked directly, whatever the system's proxy.
        QTest::newRow("server on 127.0.0.1")
            << QByteArray("http://127.0.0.1:9") << QByteArray() << false << false;
        // The system's proxy is a port where nothing listens: only cddb.cfg's proxy can answer.
        QTest::newRow("cddb.cfg's proxy wins")
            << QByteArray("http://127.0.0.1:9") << QByteArray() << true << true;
    }
    void requestGoesThroughTheProxy() {
        QFETCH(QByteArray, httpProxy);
        QFETCH(QByteArray, noProxy);
        QFETCH(bool, proxyInConfig);
        QFETCH(bool, proxied);
        if (!httpProxy.isEmpty()) {
            qputenv("http_proxy", httpProxy);
        }
        if (!noProxy.isEmpty()) {
            qputenv("no_proxy", noProxy);
        }
        const QString cfg = m_dir.filePath(QStringLiteral("cddb.cfg"));
        writeFile(cfg, proxyInConfig ? "[main]\nproxyserver=127.0.0.1\nproxyport=" +
                                           QByteArray::number(m_server->port()) + "\n"
                                     : "[main]\n");
        m_server->clearRequests();

        QtHttpClient http;
        http.setTimeout(5s);
        TCDDBConnect cddb(http);
        LoadProxySettings(cddb, cfg);
        const bool local = QByteArray(QTest::currentDataTag()) == "server on 127.0.0.1";
        cddb.setServer(local ? m_server->url() : QStringLiteral("http://cddb.invalid/~cddb"));
        QStringList titles;
        try {
            cddb.ReadEntry(QStringLiteral("classical 22222222 x"));
            cddb.GetTrackTitles(titles);
        } catch (const HttpError& e) {
            QVERIFY2(!proxied && !local, qPrintable(e.message()));
        }
        const bool answered = proxied || local;
        QCOMPARE(titles, answered ? QStringList{QStringLiteral("Through the proxy")} : QStringList());
        const QStringList requests = m_server->requests();
        QCOMPARE(requests.size(), answered ? 1 : 0);
        if (proxied) {
            QVERIFY2(requests.front().startsWith(QStringLiteral("GET http://cddb.invalid/~cddb/cddb.cgi?")),
                     qPrintable(requests.front()));
        }
    }
};

QTEST_GUILESS_MAIN(TestSystemProxy)
#include "test_system_proxy.moc"
