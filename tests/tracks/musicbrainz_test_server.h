// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "cddb_test_server.h"

#include <QHash>
#include <QMutex>
#include <optional>

namespace pw::test {

// An HTTP server on 127.0.0.1 that answers each path with what the test put there: a MusicBrainz-like
// web service, a cover art server that redirects, or the image host behind it. Every request is
// recorded with its product header and the time it arrived on the server's clock.
class ScriptedHttpServer : public LoopbackServer {
public:
    struct Response {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        QList<QPair<QByteArray, QByteArray>> headers;
        bool stall = false; // never answer
    };
    struct Received {
        QString target;
        QByteArray userAgent;
        qint64 atMs = 0; // on the server's monotonic clock
    };

    ScriptedHttpServer();
    ~ScriptedHttpServer() override;

    QString url() const;
    // Answers every request whose path (without the query) is `path`. Later calls replace earlier ones;
    // `then` answers the requests after the first, for a server that changes its mind.
    void route(const QString& path, const Response& first, const std::optional<Response>& then = {});
    QList<Received> received() const;

    static Response json(const QByteArray& body) { return Response{200, body, "application/json", {}, false}; }
    static Response status(int code, const QList<QPair<QByteArray, QByteArray>>& headers = {});
    static Response redirect(const QString& location);

protected:
    bool answer(QTcpSocket& socket, const Request& request) override;

private:
    struct Route {
        Response first;
        std::optional<Response> then;
        int hits = 0;
    };
    mutable QMutex m_routesMutex;
    QHash<QString, Route> m_routes;
    QList<Received> m_received;
};

} // namespace pw::test
