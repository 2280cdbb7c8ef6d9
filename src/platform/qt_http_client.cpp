#include "platform/qt_http_client.h"

#include <QAuthenticator>
#include <QEventLoop>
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
    if (reply->error() != QNetworkReply::NoError) {
        throw HttpError(failureText(*reply, url));
    }
    return reply->readAll();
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
