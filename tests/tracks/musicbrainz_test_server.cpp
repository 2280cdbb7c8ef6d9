// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "musicbrainz_test_server.h"

#include <chrono>
#include <QTcpSocket>
#include <QNetworkRequest>
#include <QUrl>

namespace pw::test {
namespace {

// Milliseconds on the steady clock, so the gaps between recorded requests cannot jump when the
// wall clock is set; its epoch is unspecified, so only differences between two values mean
// anything.
qint64 nowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The reason phrase of the status line; any status other than these four gets the placeholder
// "Status", and clients go by the number.
QByteArray reasonOf(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 307:
        return "Temporary Redirect";
    case 404:
        return "Not Found";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

} // namespace

// Listening starts in the constructor, so port() and url() can be used as soon as the server
// exists.
ScriptedHttpServer::ScriptedHttpServer() {
    startListening();
}

// Stops the listener thread before the routes and records that answer() reads are destroyed.
ScriptedHttpServer::~ScriptedHttpServer() {
    requestInterruption();
    wait();
}

QString ScriptedHttpServer::url() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

// insert() replaces an earlier route for the same path and resets its hit count to 0, so a new
// `then` applies again from the second request on.
void ScriptedHttpServer::route(const QString& path, const Response& first, const std::optional<Response>& then) {
    QMutexLocker lock(&m_routesMutex);
    m_routes.insert(path, Route{first, then, 0});
}

QList<ScriptedHttpServer::Received> ScriptedHttpServer::received() const {
    QMutexLocker lock(&m_routesMutex);
    return m_received;
}

ScriptedHttpServer::Response ScriptedHttpServer::status(int code, const QList<QPair<QByteArray, QByteArray>>& headers) {
    return Response{code, R"({"error": "scripted status"})", "application/json", headers, false};
}

ScriptedHttpServer::Response ScriptedHttpServer::redirect(const QString& location) {
    return Response{307, {}, "text/plain", {{"Location", location.toUtf8()}}, false};
}

namespace {

// The name of the header in which a client names itself, as Qt's own client writes it.
QByteArray productHeaderName() {
    // The request carries only the user agent, so the first raw header is its name; it is lowered
    // to match the request headers, whose names are kept in lower case.
    QNetworkRequest request;
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray("x"));
    return request.rawHeaderList().value(0).toLower();
}

} // namespace

bool ScriptedHttpServer::answer(QTcpSocket& socket, const Request& request) {
    const QString target = QString::fromLatin1(request.target);
    // Paths without a route get 404.
    Response response = status(404);
    {
        QMutexLocker lock(&m_routesMutex);
        // Recorded before the route lookup, so unrouted and stalled requests are recorded too.
        m_received.append(Received{target, request.header(productHeaderName()), nowMs()});
        // The target is the path and query alone (for example "/ws/2/discid/X?fmt=json"); a host
        // is prefixed so QUrl can parse it, and path() drops the query, giving "/ws/2/discid/X" as
        // the route key.
        const QString path = QUrl(QStringLiteral("http://127.0.0.1") + target).path();
        auto it = m_routes.find(path);
        if (it != m_routes.end()) {
            // The first hit gets `first`; later hits get `then` when one is set, and `first` again
            // otherwise.
            response = (it->hits > 0 && it->then) ? *it->then : it->first;
            ++it->hits;
        }
    }
    // Returning false leaves the connection open with no answer.
    if (response.stall) {
        return false;
    }
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonOf(response.status) +
                      "\r\nContent-Type: " + response.contentType + "\r\n";
    for (const auto& [name, value] : response.headers) {
        head += name + ": " + value + "\r\n";
    }
    // Content-Length and "Connection: close" tell the client the body ends here, since the base
    // class closes each connection after its answer.
    head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\nConnection: close\r\n\r\n";
    socket.write(head + response.body);
    return true;
}

} // namespace pw::test
