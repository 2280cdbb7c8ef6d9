#pragma once

#include "base/error.h"

#include <QByteArray>
#include <QString>

namespace pw {

// A GET that failed: the connection, the server's HTTP status or the time limit. The message is the
// HTTP client's text for it.
class HttpError : public Error {
public:
    explicit HttpError(const QString& message) : Error(message, "EHttpError") {}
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
};

// The small HTTP client the CDDB component is given: one blocking GET at a time.
class HttpClient {
public:
    virtual ~HttpClient() = default;

    virtual void applySettings(const HttpSettings& settings) = 0;
    // Sends one GET and returns the response body. Waits without blocking the event loop, so windows
    // keep painting. Throws HttpError (connection, HTTP status, time limit) or HttpCancelled.
    virtual QByteArray get(const QString& url) = 0;
    // Ends a running get() with HttpCancelled; called from an event handler while get() waits.
    virtual void cancel() = 0;
    // Drops the connection kept from the last request.
    virtual void disconnect() = 0;
};

} // namespace pw
