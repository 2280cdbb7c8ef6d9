// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "platform/http_client.h"

#include <chrono>
#include <memory>
#include <QObject>

class QEventLoop;
class QNetworkAccessManager;
class QNetworkReply;

namespace pw {

// The HTTP client on Qt Network. Each get() waits in a local event loop, so the program keeps painting
// while the server thinks; a request that takes longer than the time limit is ended with an error.
class QtHttpClient : public QObject, public HttpClient {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds DefaultTimeout{30000};
    // No CDDB entry comes near a megabyte; a longer reply is refused as soon as it passes the limit.
    static constexpr qint64 DefaultReplyLimit = 1024 * 1024;

    explicit QtHttpClient(QObject* parent = nullptr);
    ~QtHttpClient() override;

    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    std::chrono::milliseconds timeout() const { return m_timeout; }
    // The most bytes a reply body may have: a longer one (announced or arriving, chunked or endless)
    // ends the transfer at once with an HttpError, and what had arrived is let go.
    qint64 replyLimit() const { return m_replyLimit; }

    void applySettings(const HttpSettings& settings) override;
    QByteArray get(const QString& url) override;
    void cancel() override;
    void disconnect() override;

private:
    enum class Outcome { Running, Finished, TimedOut, Cancelled, TooLarge };

    QString failureText(QNetworkReply& reply, const QString& url) const;
    // What is left until the settings' deadline; the largest duration without one.
    std::chrono::milliseconds timeLeft() const;
    // Waits, cancellably, until the host may be asked again (the settings' interval, a Retry-After).
    void waitForTurn(const QString& host);

    std::unique_ptr<QNetworkAccessManager> m_manager;
    HttpSettings m_settings;
    std::chrono::milliseconds m_timeout = DefaultTimeout;
    qint64 m_replyLimit = DefaultReplyLimit;
    QNetworkReply* m_running = nullptr;
    QEventLoop* m_waiting = nullptr;
    Outcome m_outcome = Outcome::Running;
    bool m_proxyCredentialsGiven = false;
};

} // namespace pw
