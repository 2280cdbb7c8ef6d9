#include "platform/qt_http_client.h"

#include <QAuthenticator>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace pw {

namespace {

HttpError tooLargeError(const QString& host, qint64 limit) {
    return HttpError(QStringLiteral("The reply of the server %1 is larger than %2 KB, more than it can rightly "
                                    "be; the transfer was stopped")
                         .arg(host)
                         .arg(limit / 1024));
}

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
    if (settings.proxyHost.isEmpty()) {
        m_manager->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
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
    QNetworkRequest request(target);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    m_proxyCredentialsGiven = false;
    m_outcome = Outcome::Running;
    QNetworkReply* reply = m_manager->get(request);
    m_running = reply;

    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, &loop, [this, reply] {
        m_outcome = Outcome::TimedOut;
        reply->abort();
    });
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The body is taken as it arrives, so that a reply past the limit is stopped there and never held.
    QByteArray body;
    const auto tooLarge = [this, reply] {
        if (m_outcome == Outcome::Running) {
            m_outcome = Outcome::TooLarge;
            reply->abort();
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
    timer.start(m_timeout);
    if (!reply->isFinished()) {
        loop.exec(); // the wait indicator holds user input back, so that its Cancel works
    }
    timer.stop();
    m_running = nullptr;
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> owned(
        reply, [](QNetworkReply* r) { r->deleteLater(); });

    if (m_outcome == Outcome::Cancelled) {
        throw HttpCancelled();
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
        throw HttpError(failureText(*reply, url));
    }
    body += reply->read(m_replyLimit + 1 - body.size());
    if (body.size() > m_replyLimit) {
        throw tooLargeError(target.host(), m_replyLimit);
    }
    return body;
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
    if (m_running && m_outcome == Outcome::Running) {
        m_outcome = Outcome::Cancelled;
        m_running->abort();
    }
}

void QtHttpClient::disconnect() {
    m_manager->clearConnectionCache();
}

} // namespace pw
