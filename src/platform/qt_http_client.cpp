// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "platform/qt_http_client.h"

#include <algorithm>
#include <QAuthenticator>
#include <QDateTime>
#include <QEventLoop>
#include <QHash>
#include <QMutex>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace pw {
namespace {

using Clock = std::chrono::steady_clock;

// When each host may next be asked, shared by every client of the program so that two clients (a
// lookup in the window and one of the command line's) keep to a service's limit together.
class HostSchedule {
public:
    static HostSchedule& instance() {
        static HostSchedule schedule;
        return schedule;
    }
    Clock::time_point nextAllowed(const QString& host) const {
        QMutexLocker lock(&m_mutex);
        return m_next.value(host, Clock::time_point{});
    }
    void holdBack(const QString& host, Clock::time_point until) {
        QMutexLocker lock(&m_mutex);
        if (m_next.value(host, Clock::time_point{}) < until) {
            m_next.insert(host, until);
        }
    }

private:
    mutable QMutex m_mutex;
    QHash<QString, Clock::time_point> m_next;
};

QString hostKey(const QUrl& url) {
    return url.host().toLower() + QLatin1Char(':') +
           QString::number(url.port(url.scheme() == QLatin1String("https") ? 443 : 80));
}

// Retry-After as seconds or as an HTTP date; -1 when absent or unreadable.
int retryAfterSeconds(const QByteArray& value) {
    const QByteArray v = value.trimmed();
    if (v.isEmpty()) {
        return -1;
    }
    bool ok = false;
    const int seconds = v.toInt(&ok);
    if (ok) {
        return seconds < 0 ? -1 : seconds;
    }
    const QDateTime when = QDateTime::fromString(QString::fromLatin1(v), Qt::RFC2822Date);
    if (!when.isValid()) {
        return -1;
    }
    return int(std::max<qint64>(0, QDateTime::currentDateTimeUtc().secsTo(when)));
}

} // namespace

namespace {

HttpError tooLargeError(const QString& host, qint64 limit) {
    return HttpError(QStringLiteral("The reply of the server %1 is larger than %2 KB, more than it can rightly "
                                    "be; the transfer was stopped")
                         .arg(host)
                         .arg(limit / 1024));
}

} // namespace

namespace {

// The proxy the system names for each request. A server on this machine is reached directly, as
// browsers do: a proxy elsewhere could not reach it.
class SystemProxyFactory : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
        const QString host = query.peerHostName();
        if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
            QHostAddress(host).isLoopback()) {
            return {QNetworkProxy(QNetworkProxy::NoProxy)};
        }
        return QNetworkProxyFactory::systemProxyForQuery(query);
    }
};

} // namespace

QtHttpClient::QtHttpClient(QObject* parent)
    : QObject(parent), m_manager(std::make_unique<QNetworkAccessManager>()) {
    // The credentials go to the proxy once per request; a proxy that asks again has refused them.
    connect(m_manager.get(), &QNetworkAccessManager::proxyAuthenticationRequired, this,
            [this](const QNetworkProxy&, QAuthenticator* auth) {
                if (!m_proxyCredentialsGiven && !m_settings.proxyUsername.isEmpty()) {
                    m_proxyCredentialsGiven = true;
                    auth->setUser(m_settings.proxyUsername);
                    auth->setPassword(m_settings.proxyPassword);
                }
            });
}

QtHttpClient::~QtHttpClient() = default;

void QtHttpClient::applySettings(const HttpSettings& settings) {
    m_settings = settings;
    m_replyLimit = settings.replyLimit > 0 ? settings.replyLimit : DefaultReplyLimit;
    if (settings.proxyHost.isEmpty()) {
        // No proxy of our own: the system's settings decide (http_proxy, https_proxy and no_proxy, or
        // the desktop's proxy configuration).
        m_manager->setProxyFactory(new SystemProxyFactory);
    } else {
        m_manager->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, settings.proxyHost,
                                          static_cast<quint16>(settings.proxyPort), settings.proxyUsername,
                                          settings.proxyPassword));
    }
}

QByteArray QtHttpClient::get(const QString& url) {
    const QUrl target(url, QUrl::StrictMode);
    if (!target.isValid() || target.host().isEmpty()) {
        throw HttpError(QStringLiteral("\"%1\" is not a valid server address").arg(url));
    }
    const QString host = hostKey(target);
    waitForTurn(host);
    QNetworkRequest request(target);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    // Replies come as they are sent: a small compressed reply that inflates to gigabytes is never
    // inflated, and the reply limit counts the bytes that arrive.
    request.setRawHeader("Accept-Encoding", "identity");
    if (!m_settings.userAgent.isEmpty()) {
        request.setHeader(QNetworkRequest::UserAgentHeader, m_settings.userAgent);
    }
    m_proxyCredentialsGiven = false;
    m_outcome = Outcome::Running;
    QNetworkReply* reply = m_manager->get(request);
    // Read no further ahead than we take: a server that sends more than the limit is held back by the
    // connection itself until the transfer is stopped.
    reply->setReadBufferSize(64 * 1024);
    m_running = reply;

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    // A reply is stopped only once the wait is over, never from inside one of its own signals, where
    // Qt may itself be failing it.
    connect(&timer, &QTimer::timeout, &loop, [this, &loop] {
        if (m_outcome == Outcome::Running) {
            m_outcome = Outcome::TimedOut;
        }
        loop.quit();
    });
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The body is taken as it arrives, so that a reply past the limit is stopped there and never held.
    QByteArray body;
    const auto tooLarge = [this, &loop] {
        if (m_outcome == Outcome::Running) {
            m_outcome = Outcome::TooLarge;
            loop.quit();
        }
    };
    connect(reply, &QNetworkReply::metaDataChanged, &loop, [this, reply, tooLarge] {
        bool known = false;
        const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
        if (known && announced > m_replyLimit) {
            tooLarge();
        }
    });
    connect(reply, &QNetworkReply::readyRead, &loop, [this, reply, &body, tooLarge] {
        if (m_outcome != Outcome::Running) {
            return;
        }
        body += reply->read(m_replyLimit + 1 - body.size());
        if (body.size() > m_replyLimit) {
            body = QByteArray();
            tooLarge();
        }
    });
    const std::chrono::milliseconds left = timeLeft();
    const bool byDeadline = left < m_timeout;
    timer.start(std::min(left, m_timeout));
    if (!reply->isFinished()) {
        loop.exec(); // the wait indicator holds user input back, so that its Cancel works
    }
    timer.stop();
    m_running = nullptr;
    if (!reply->isFinished()) {
        reply->abort();
    }
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(
        reply, [](QNetworkReply* r) { r->deleteLater(); });
    // Counted from the end of this request, so that the next one reaches the server at least the
    // interval later whatever the network's delays.
    HostSchedule::instance().holdBack(host, Clock::now() + m_settings.minInterval);

    if (m_outcome == Outcome::Cancelled) {
        throw HttpCancelled();
    }
    if (m_outcome == Outcome::TimedOut && byDeadline) {
        throw HttpDeadlineReached();
    }
    if (m_outcome == Outcome::TimedOut) {
        throw HttpError(QStringLiteral("The server %1 did not answer within %2 seconds")
                            .arg(target.host())
                            .arg(std::chrono::duration_cast<std::chrono::seconds>(m_timeout).count()));
    }
    if (m_outcome == Outcome::TooLarge) {
        throw tooLargeError(target.host(), m_replyLimit);
    }
    if (reply->error() != QNetworkReply::NoError) {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const int retryAfter = retryAfterSeconds(reply->rawHeader("Retry-After"));
        if (retryAfter >= 0) {
            HostSchedule::instance().holdBack(host, Clock::now() + std::chrono::seconds(retryAfter));
        }
        throw HttpError(failureText(*reply, url), status, retryAfter);
    }
    body += reply->read(m_replyLimit + 1 - body.size());
    if (body.size() > m_replyLimit) {
        throw tooLargeError(target.host(), m_replyLimit);
    }
    return body;
}

void QtHttpClient::waitForTurn(const QString& host) {
    const auto wait = std::chrono::ceil<std::chrono::milliseconds>(
        HostSchedule::instance().nextAllowed(host) - Clock::now());
    if (timeLeft().count() <= 0) {
        throw HttpDeadlineReached();
    }
    if (wait.count() <= 0) {
        return;
    }
    if (wait > std::max<std::chrono::milliseconds>(m_timeout, m_settings.minInterval)) {
        // A busy server's long Retry-After: say so instead of waiting longer than a request may take.
        throw HttpError(QStringLiteral("The server %1 asked to wait %2 seconds before the next request")
                            .arg(host.section(QLatin1Char(':'), 0, 0))
                            .arg(std::chrono::ceil<std::chrono::seconds>(wait).count()),
                        503, int(std::chrono::ceil<std::chrono::seconds>(wait).count()));
    }
    if (wait > timeLeft()) {
        throw HttpDeadlineReached();
    }
    m_outcome = Outcome::Running;
    // A precise timer, and the clock asked again: a coarse timer may end a little early, and the
    // server's limit is counted on its own clock.
    for (auto left = wait; left.count() > 0;
         left = std::chrono::ceil<std::chrono::milliseconds>(HostSchedule::instance().nextAllowed(host) - Clock::now())) {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        timer.start(left);
        m_waiting = &loop;
        loop.exec();
        m_waiting = nullptr;
        if (m_outcome == Outcome::Cancelled) {
            throw HttpCancelled();
        }
    }
}

std::chrono::milliseconds QtHttpClient::timeLeft() const {
    if (!m_settings.deadline) {
        return std::chrono::milliseconds::max();
    }
    return std::max(std::chrono::milliseconds(0),
                    std::chrono::ceil<std::chrono::milliseconds>(*m_settings.deadline - Clock::now()));
}

QString QtHttpClient::failureText(QNetworkReply& reply, const QString& url) const {
    QString text = reply.errorString();
    if (reply.error() == QNetworkReply::ProxyAuthenticationRequiredError) {
        text = QStringLiteral("The proxy %1 refused the user name or password").arg(m_settings.proxyHost);
    }
    if (text.isEmpty()) {
        text = QStringLiteral("The request for %1 failed").arg(url);
    }
    // The password never leaves the program in a message.
    if (!m_settings.proxyPassword.isEmpty()) {
        text.replace(m_settings.proxyPassword, QStringLiteral("********"));
    }
    return text;
}

void QtHttpClient::cancel() {
    if (m_waiting && m_outcome == Outcome::Running) {
        m_outcome = Outcome::Cancelled;
        m_waiting->quit();
    }
    if (m_running && m_outcome == Outcome::Running) {
        m_outcome = Outcome::Cancelled;
        m_running->abort();
    }
}

void QtHttpClient::disconnect() {
    m_manager->clearConnectionCache();
}

} // namespace pw
