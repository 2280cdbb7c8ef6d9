// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <atomic>
#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QWaitCondition>

class QTcpSocket;

namespace pw::test {

// A listener on 127.0.0.1 in a thread of its own, so that blocking clients (libcddb) and the program's
// own client both reach it. It handles one connection at a time and closes each after its answer.
class LoopbackServer : public QThread {
public:
    LoopbackServer();
    ~LoopbackServer() override;
    quint16 port() const { return m_port; }
    // The request lines received so far ("GET /~cddb/cddb.cgi?cmd=... HTTP/1.1").
    QStringList requests() const;
    void clearRequests();

protected:
    struct Request {
        QByteArray line;
        QByteArray method;
        QByteArray target;
        QList<QPair<QByteArray, QByteArray>> headers; // names in lower case
        QByteArray header(const QByteArray& name) const;
    };
    // Answers one request; false leaves the connection open without an answer (a stalled server).
    virtual bool answer(QTcpSocket& socket, const Request& request) = 0;
    void startListening();

private:
    void run() override;
    bool readRequest(QTcpSocket& socket, Request& request);

    quint16 m_port = 0;
    bool m_listening = false;
    mutable QMutex m_mutex;
    QWaitCondition m_ready;
    QStringList m_requests;
};

// A CDDB server over HTTP. It serves "/~cddb/cddb.cgi" queries and reads from a folder of xmcd entries
// in the freedb layout (CATEGORY/discid, UTF-8). A few more folders of the database steer the
// answers: inexact/DISCID holds the match lines of a 211 answer for that disc id, errors/DISCID a
// status line that every command for that disc id gets. Protocol level 6 answers in UTF-8, lower
// levels in Latin-1 with "?" for the characters it lacks. Paths before "/~cddb" choose a faulty
// server: "/stall" never answers, "/html" answers with an HTML page, "/missing" with HTTP 404,
// "/level4" speaks no level above 4, "/nul" puts a NUL byte and junk after the reply, "/endless"
// sends match lines without a length until the client goes away (256 MB at most), "/huge" the same
// with a length of 256 MB announced.
class CddbTestServer : public LoopbackServer {
public:
    explicit CddbTestServer(const QString& database);
    ~CddbTestServer() override;
    QString url(const QString& prefix = {}) const;
    // The "cmd" values of the CDDB requests received so far, in order.
    QStringList commands() const;
    // The bytes of the last endless or huge reply that went out before the client stopped it.
    qint64 streamed() const { return m_streamed; }

protected:
    bool answer(QTcpSocket& socket, const Request& request) override;

private:
    void streamReply(QTcpSocket& socket, bool announced);
    std::atomic<qint64> m_streamed{0};
    QByteArray cddbReply(const QStringList& cmd) const;
    QByteArray queryReply(const QStringList& cmd) const;
    QByteArray readReply(const QStringList& cmd) const;
    QString m_database;
};

// An HTTP proxy that asks for Basic credentials and passes granted requests on to their server.
class BasicAuthProxy : public LoopbackServer {
public:
    BasicAuthProxy(const QString& user, const QString& password);
    ~BasicAuthProxy() override;
    int forwarded() const;
    // The Proxy-Authorization values received, in order.
    QStringList credentials() const;

protected:
    bool answer(QTcpSocket& socket, const Request& request) override;

private:
    QByteArray m_expected;
    mutable QMutex m_statsMutex;
    int m_forwarded = 0;
    QStringList m_credentials;
};

} // namespace pw::test
