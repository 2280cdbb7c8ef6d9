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

    explicit QtHttpClient(QObject* parent = nullptr);
    ~QtHttpClient() override;

    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }
    std::chrono::milliseconds timeout() const { return m_timeout; }

    void applySettings(const HttpSettings& settings) override;
    QByteArray get(const QString& url) override;
    void cancel() override;
    void disconnect() override;

private:
    enum class Outcome { Running, Finished, TimedOut, Cancelled };

    QString failureText(QNetworkReply& reply, const QString& url) const;
    // Waits, cancellably, until the host may be asked again (the settings' interval, a Retry-After).
    void waitForTurn(const QString& host);

    std::unique_ptr<QNetworkAccessManager> m_manager;
    HttpSettings m_settings;
    std::chrono::milliseconds m_timeout = DefaultTimeout;
    QNetworkReply* m_running = nullptr;
    QEventLoop* m_waiting = nullptr;
    Outcome m_outcome = Outcome::Running;
    bool m_proxyCredentialsGiven = false;
};

} // namespace pw
