// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "base/error.h"

#include <chrono>
#include <optional>
#include <QByteArray>
#include <QString>

namespace pw {

// A GET that failed: the connection, the server's HTTP status or the time limit. The message is the
// HTTP client's text for it.
class HttpError : public Error {
public:
    explicit HttpError(const QString& message) : Error(message, "EHttpError") {}
    // A server's answer with an HTTP error status; a busy server (503, 429) may say when to come back.
    HttpError(const QString& message, int status, int retryAfterSeconds = -1)
        : Error(message, "EHttpError"), m_status(status), m_retryAfter(retryAfterSeconds) {}

    // The HTTP status of the answer, 0 when there was none (no connection, time limit).
    int status() const { return m_status; }
    // The seconds of the answer's Retry-After header, -1 without one.
    int retryAfterSeconds() const { return m_retryAfter; }

private:
    int m_status = 0;
    int m_retryAfter = -1;
};

// The task the request belongs to reached its deadline (HttpSettings::deadline) before the reply came.
class HttpDeadlineReached : public HttpError {
public:
    HttpDeadlineReached() : HttpError(QStringLiteral("The time given to the lookup ran out")) {}
};

// The user pressed Cancel while a request ran.
class HttpCancelled : public Error {
public:
    HttpCancelled() : Error(QStringLiteral("The request was cancelled."), "EHttpCancelled") {}
};

// Where requests go. The URL names host and port; with a proxy host set, every request goes to the
// proxy, which is given the user name and password when it asks for them.
struct HttpSettings {
    int port = 80; // kept for the caller; the URL's own port decides the connection
    QString proxyHost;
    int proxyPort = 80;
    QString proxyUsername;
    QString proxyPassword;
    // Sent as the product header of every request when not empty (web services that ask callers to name
    // themselves).
    QByteArray userAgent;
    // The least time between the starts of two requests to the same host and port, for services that
    // allow one request a second; a request that comes sooner waits. A Retry-After of a busy answer
    // holds the host back the same way, whatever this value is.
    std::chrono::milliseconds minInterval{0};
    // The most bytes a reply may have; a longer one is refused as soon as it passes this. 0: the
    // client's own limit (1 MB, more than any CDDB entry).
    qint64 replyLimit = 0;
    // When the whole task the request belongs to (a lookup of several requests and waits) must be
    // over: a request, or a wait for the server's turn, that would go past it ends with
    // HttpDeadlineReached. None by default.
    std::optional<std::chrono::steady_clock::time_point> deadline;
};

// The small HTTP client the CDDB component is given: one blocking GET at a time.
class HttpClient {
public:
    virtual ~HttpClient() = default;

    virtual void applySettings(const HttpSettings& settings) = 0;
    // Sends one GET and returns the response body, following redirects. Waits without blocking the
    // event loop, so windows keep painting. Throws HttpError (connection, HTTP status, time limit) or
    // HttpCancelled.
    virtual QByteArray get(const QString& url) = 0;
    // Ends a running get() with HttpCancelled; called from an event handler while get() waits.
    virtual void cancel() = 0;
    // Drops the connection kept from the last request.
    virtual void disconnect() = 0;
};

} // namespace pw
