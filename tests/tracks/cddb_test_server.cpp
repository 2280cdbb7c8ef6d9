// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "cddb_test_server.h"

#include <memory>
#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <QUrlQuery>
#include <vector>

namespace pw::test {
namespace {

// The time each blocking read, write, connect or disconnect on a socket may take before the server
// gives up on it.
constexpr int IoWaitMs = 3000;

// Builds a complete reply whose Content-Length is the body's size; Connection: close tells the
// client the server closes the socket after it.
QByteArray httpResponse(int status, const QByteArray& reason, const QByteArray& body,
                        const QByteArray& extraHeaders = {}) {
    return "HTTP/1.0 " + QByteArray::number(status) + ' ' + reason + "\r\nContent-Type: text/plain\r\n" +
           extraHeaders + "Content-Length: " + QByteArray::number(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

// Joins lines with CRLF after each, including the last, as CDDB replies end their lines.
QByteArray crlfLines(const QList<QByteArray>& lines) {
    QByteArray out;
    for (const QByteArray& l : lines) {
        out += l + "\r\n";
    }
    return out;
}

// Reads a text file as lines with their CR removed and trailing blank lines dropped; a file that
// cannot be opened gives an empty list, which callers treat as "no such entry".
QList<QByteArray> fileLines(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        return {};
    }
    QList<QByteArray> lines;
    // A file ending in a newline gives a final empty piece from split; the loop below removes it
    // and any blank lines before it.
    for (QByteArray l : f.readAll().split('\n')) {
        if (l.endsWith('\r')) {
            l.chop(1);
        }
        lines.append(l);
    }
    while (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

// An entry's disc title, for its match line.
QByteArray discTitle(const QString& path) {
    for (const QByteArray& l : fileLines(path)) {
        if (l.startsWith("DTITLE=")) {
            // 7 is the length of "DTITLE=", so the match line gets only the value, such as "Artist
            // / Album" from "DTITLE=Artist / Album".
            return l.mid(7);
        }
    }
    return {};
}

// What a server of a protocol level below 6 sends: Latin-1, "?" for every other character.
QByteArray toLevel(const QByteArray& utf8, int level) {
    // Level 6 and above pass the UTF-8 bytes through unchanged.
    if (level >= 6) {
        return utf8;
    }
    QByteArray out;
    for (QChar c : QString::fromUtf8(utf8)) {
        // A character such as é (below 256) becomes its single Latin-1 byte; one above 255, such
        // as €, becomes "?".
        out += c.unicode() < 256 ? char(c.unicode()) : '?';
    }
    return out;
}

} // namespace

// Names are stored in lower case by readRequest, so callers must pass a lower-case name; the first
// matching header wins, and an absent one gives an empty array.
QByteArray LoopbackServer::Request::header(const QByteArray& name) const {
    for (const auto& [n, v] : headers) {
        if (n == name) {
            return v;
        }
    }
    return {};
}

LoopbackServer::LoopbackServer() = default;

// Stopping the thread here, and again in each derived destructor, makes sure run has stopped
// before the object it calls answer on is taken apart.
LoopbackServer::~LoopbackServer() {
    requestInterruption();
    wait();
}

// The mutex is held while the thread starts; waiting on m_ready releases it, so run can set m_port
// and m_listening, and the caller returns only once the port is known.
void LoopbackServer::startListening() {
    QMutexLocker lock(&m_mutex);
    start();
    while (!m_listening) {
        m_ready.wait(&m_mutex);
    }
}

QStringList LoopbackServer::requests() const {
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

void LoopbackServer::clearRequests() {
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
}

void LoopbackServer::run() {
    QTcpServer server;
    // Port 0 lets the system pick a free port, which run publishes in m_port.
    server.listen(QHostAddress::LocalHost, 0);
    {
        QMutexLocker lock(&m_mutex);
        m_port = server.serverPort();
        m_listening = true;
        m_ready.wakeAll();
    }
    // Connections that answer declines stay open here, without a reply, until the thread ends, so
    // the client sees a server that never answers.
    std::vector<std::unique_ptr<QTcpSocket>> stalled;
    while (!isInterruptionRequested()) {
        // The 50 ms poll lets the loop notice requestInterruption promptly even when no client
        // connects.
        if (!server.waitForNewConnection(50)) {
            continue;
        }
        std::unique_ptr<QTcpSocket> socket(server.nextPendingConnection());
        Request request;
        if (!readRequest(*socket, request)) {
            continue;
        }
        {
            QMutexLocker lock(&m_mutex);
            m_requests.append(QString::fromLatin1(request.line));
        }
        // A false answer means "stall": the socket is kept, not replied to or closed.
        if (!answer(*socket, request)) {
            stalled.push_back(std::move(socket));
            continue;
        }
        // The reply is flushed before the disconnect, so the client gets all of it before the
        // connection closes.
        socket->waitForBytesWritten(IoWaitMs);
        socket->disconnectFromHost();
        if (socket->state() != QAbstractSocket::UnconnectedState) {
            socket->waitForDisconnected(IoWaitMs);
        }
    }
}

// Reads only up to the blank line that ends the head and ignores any body; a client that sends
// nothing for IoWaitMs, or a request line with fewer than two words, is dropped without a reply.
bool LoopbackServer::readRequest(QTcpSocket& socket, Request& request) {
    QByteArray head;
    while (!head.contains("\r\n\r\n")) {
        if (!socket.waitForReadyRead(IoWaitMs)) {
            return false;
        }
        head += socket.readAll();
    }
    QList<QByteArray> lines = head.left(head.indexOf("\r\n\r\n")).split('\n');
    request.line = lines.takeFirst().trimmed();
    const QList<QByteArray> parts = request.line.split(' ');
    if (parts.size() < 2) {
        return false;
    }
    request.method = parts.at(0);
    request.target = parts.at(1);
    for (const QByteArray& l : lines) {
        const qsizetype colon = l.indexOf(':');
        if (colon > 0) {
            // Header names are trimmed and lower-cased, and lines without a colon, or with one at
            // position 0, are skipped.
            request.headers.append({l.left(colon).trimmed().toLower(), l.mid(colon + 1).trimmed()});
        }
    }
    return true;
}

// The database folder holds one subfolder per category, with entries named by disc ID, plus the
// "inexact" and "errors" folders that queryReply and cddbReply read specially.
CddbTestServer::CddbTestServer(const QString& database) : m_database(database) {
    startListening();
}

// Stops the thread before m_database and the other members that answer uses are destroyed.
CddbTestServer::~CddbTestServer() {
    requestInterruption();
    wait();
}

QString CddbTestServer::url(const QString& prefix) const {
    return QStringLiteral("http://127.0.0.1:%1%2/~cddb").arg(port()).arg(prefix);
}

QStringList CddbTestServer::commands() const {
    QStringList out;
    for (const QString& line : requests()) {
        // The second word of a request line such as "GET /~cddb/cddb.cgi?cmd=... HTTP/1.0" is its
        // target.
        const QUrl target(line.section(QLatin1Char(' '), 1, 1));
        out.append(QUrlQuery(target).queryItemValue(QStringLiteral("cmd"), QUrl::FullyEncoded));
    }
    return out;
}

// Path prefixes choose a failure mode in a fixed order: "/stall/" gets no reply, "/missing/" or a
// path not ending in /~cddb/cddb.cgi gets 404, "/html/" gets an HTML page, and "/endless/" and
// "/huge/" get a streamed flood; the rest get a CDDB reply.
bool CddbTestServer::answer(QTcpSocket& socket, const Request& request) {
    QUrl target(QString::fromLatin1(request.target));
    // A request sent straight to the server carries a path-only target, which needs a scheme and
    // host before QUrl yields the path and query; a proxy sends the full URL.
    if (target.isRelative()) {
        target = QUrl(QStringLiteral("http://127.0.0.1") + QString::fromLatin1(request.target));
    }
    const QString path = target.path();
    if (path.startsWith(QLatin1String("/stall/"))) {
        return false;
    }
    if (path.startsWith(QLatin1String("/missing/")) || !path.endsWith(QLatin1String("/~cddb/cddb.cgi"))) {
        socket.write(httpResponse(404, "Not Found", "<html><body>Not Found</body></html>"));
        return true;
    }
    if (path.startsWith(QLatin1String("/html/"))) {
        socket.write(httpResponse(200, "OK", "<html><body>Access denied by proxy</body></html>\r\n"));
        return true;
    }
    if (path.startsWith(QLatin1String("/endless/")) || path.startsWith(QLatin1String("/huge/"))) {
        streamReply(socket, path.startsWith(QLatin1String("/huge/")));
        return true;
    }
    const QUrlQuery query(target);
    // Reading the value fully encoded keeps each "+" as a separator instead of decoding it to a
    // space, so "cddb+read+rock+0a0b0c0d" splits into four words.
    const QStringList cmd = query.queryItemValue(QStringLiteral("cmd"), QUrl::FullyEncoded)
                                .split(QLatin1Char('+'), Qt::SkipEmptyParts);
    const QStringList hello = query.queryItemValue(QStringLiteral("hello"), QUrl::FullyEncoded)
                                  .split(QLatin1Char('+'), Qt::SkipEmptyParts);
    // Without a proto item the reply is at level 1, which is Latin-1 through toLevel.
    int level = query.hasQueryItem(QStringLiteral("proto"))
                    ? query.queryItemValue(QStringLiteral("proto")).toInt()
                    : 1;
    if (path.startsWith(QLatin1String("/level4/"))) {
        // "/level4/" caps the level at 4 whatever the client asks for, like a server that supports
        // nothing newer.
        level = std::min(level, 4);
    }
    // The hello item needs exactly four words; any other count gets a syntax error in place of the
    // reply.
    QByteArray body = hello.size() != 4
                          ? QByteArray("500 Command syntax error: incorrect number of arguments.\r\n")
                          : toLevel(cddbReply(cmd), level);
    if (path.startsWith(QLatin1String("/nul/"))) {
        // The explicit length of 23 (one NUL byte, 20 characters of text and CRLF) keeps the NUL
        // byte, which the const char* constructor would take as the end of the string.
        body += QByteArray("\0junk after the reply\r\n", 23);
    }
    socket.write(httpResponse(200, "OK", body));
    return true;
}

void CddbTestServer::streamReply(QTcpSocket& socket, bool announced) {
    // Cap is 256 MiB (256 << 20 bytes).
    constexpr qint64 Cap = qint64(256) << 20;
    // The "/huge/" reply announces Cap bytes with Content-Length; the "/endless/" reply has no
    // length and ends only when the connection does.
    socket.write(announced ? "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                                 QByteArray::number(Cap) + "\r\nConnection: close\r\n\r\n"
                           : QByteArray("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nConnection: close\r\n\r\n"));
    QByteArray lines = "210 Found inexact matches, list follows\r\n";
    // Builds a block of inexact-match lines just under 64 KiB, written once per loop turn below.
    while (lines.size() < 65536 - 64) {
        lines += "rock 0a0b0c0d Endless Artist / Endless Album\r\n";
    }
    const QByteArray& piece = lines;
    m_streamed = 0;
    // Stops once Cap bytes of body are written, when the client closes, or when a write fails or
    // does not finish within IoWaitMs; m_streamed counts the body bytes, not the header.
    while (m_streamed < Cap && socket.state() == QAbstractSocket::ConnectedState) {
        if (socket.write(piece) < 0 || !socket.waitForBytesWritten(IoWaitMs)) {
            break;
        }
        m_streamed += lines.size();
    }
}

QByteArray CddbTestServer::cddbReply(const QStringList& cmd) const {
    if (cmd.size() >= 3 && cmd.at(0).compare(QLatin1String("cddb"), Qt::CaseInsensitive) == 0) {
        // "cddb read <category> <id>" has the ID as its fourth word, and "cddb query <id> <count>
        // ..." as its third.
        const QString discId =
            cmd.size() > 3 ? (cmd.at(1) == QLatin1String("read") ? cmd.at(3) : cmd.at(2)) : QString();
        // A file in errors/ named by the disc ID overrides any reply with its lines, sent as they
        // stand.
        const QList<QByteArray> error = fileLines(m_database + QStringLiteral("/errors/") + discId.toLower());
        if (!error.isEmpty()) {
            return crlfLines(error);
        }
        if (cmd.at(1).compare(QLatin1String("query"), Qt::CaseInsensitive) == 0) {
            return queryReply(cmd);
        }
        if (cmd.at(1).compare(QLatin1String("read"), Qt::CaseInsensitive) == 0) {
            return readReply(cmd);
        }
    }
    return "500 Unrecognized command.\r\n";
}

QByteArray CddbTestServer::queryReply(const QStringList& cmd) const {
    bool ok = false;
    const int tracks = cmd.size() > 3 ? cmd.at(3).toInt(&ok) : 0;
    // A query is "cddb query <id> <n>" followed by n offsets and the disc length, 5 + n words; for
    // example, two tracks need 7 words.
    if (!ok || tracks < 1 || cmd.size() != 5 + tracks) {
        return "500 Command syntax error.\r\n";
    }
    const QString discId = cmd.at(2).toLower();
    QList<QByteArray> matches;
    const QDir db(m_database);
    for (const QString& category : db.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString file = db.filePath(category + QLatin1Char('/') + discId);
        // inexact and errors hold canned replies, not categories, so they never count as matches.
        if (category != QLatin1String("inexact") && category != QLatin1String("errors") &&
            QFile::exists(file)) {
            matches.append(category.toLatin1() + ' ' + discId.toLatin1() + ' ' + discTitle(file));
        }
    }
    // One category with the entry gives a single 200 line; several give a 210 list ending in ".";
    // none falls back to the inexact file, and then to 202.
    if (matches.size() == 1) {
        return "200 " + matches.front() + "\r\n";
    }
    if (matches.size() > 1) {
        return crlfLines(QList<QByteArray>{"210 Found exact matches, list follows (until terminating `.')"} +
                         matches + QList<QByteArray>{"."});
    }
    const QList<QByteArray> inexact = fileLines(db.filePath(QStringLiteral("inexact/") + discId));
    if (!inexact.isEmpty()) {
        return crlfLines(
            QList<QByteArray>{"211 Found inexact matches, list follows (until terminating `.')"} + inexact +
            QList<QByteArray>{"."});
    }
    return "202 No match for disc ID " + discId.toLatin1() + ".\r\n";
}

QByteArray CddbTestServer::readReply(const QStringList& cmd) const {
    // A read is exactly "cddb read <category> <id>"; both names come from the client and are used
    // to build the entry's path.
    if (cmd.size() != 4) {
        return "500 Command syntax error.\r\n";
    }
    const QString category = cmd.at(2);
    const QString discId = cmd.at(3).toLower();
    const QList<QByteArray> entry =
        fileLines(m_database + QLatin1Char('/') + category + QLatin1Char('/') + discId);
    // An empty or missing entry, or a request for the inexact or errors folders, gets 401.
    if (entry.isEmpty() || category == QLatin1String("inexact") || category == QLatin1String("errors")) {
        return "401 " + category.toLatin1() + ' ' + discId.toLatin1() + " No such CD entry in database.\r\n";
    }
    return crlfLines(QList<QByteArray>{"210 " + category.toLatin1() + ' ' + discId.toLatin1() +
                                       " CD database entry follows (until terminating `.')"} +
                     entry + QList<QByteArray>{"."});
}

BasicAuthProxy::BasicAuthProxy(const QString& user, const QString& password)
    : m_expected("Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64()) {
    startListening();
}

BasicAuthProxy::~BasicAuthProxy() {
    requestInterruption();
    wait();
}

int BasicAuthProxy::forwarded() const {
    QMutexLocker lock(&m_statsMutex);
    return m_forwarded;
}

QStringList BasicAuthProxy::credentials() const {
    QMutexLocker lock(&m_statsMutex);
    return m_credentials;
}

// Records every credential offered, then either challenges with 407 or fetches the absolute-URL
// target itself and relays the upstream reply unchanged.
bool BasicAuthProxy::answer(QTcpSocket& socket, const Request& request) {
    const QByteArray given = request.header("proxy-authorization");
    {
        QMutexLocker lock(&m_statsMutex);
        if (!given.isEmpty()) {
            m_credentials.append(QString::fromLatin1(given));
        }
    }
    if (given != m_expected) {
        // The Proxy-Authenticate challenge tells the client to retry with Basic credentials.
        socket.write(httpResponse(407, "Proxy Authentication Required", "Proxy authentication required\r\n",
                                  "Proxy-Authenticate: Basic realm=\"loopback proxy\"\r\n"));
        return true;
    }
    const QUrl target(QString::fromLatin1(request.target));
    QTcpSocket upstream;
    // The target must be an absolute URL, as clients send to a proxy; without a port it uses 80.
    upstream.connectToHost(target.host(), static_cast<quint16>(target.port(80)));
    if (!upstream.waitForConnected(IoWaitMs)) {
        socket.write(httpResponse(502, "Bad Gateway", "Bad gateway\r\n"));
        return true;
    }
    // The request always goes upstream as a GET over HTTP/1.0 with the path and query, the
    // target's authority as Host, and Connection: close.
    upstream.write("GET " + target.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority) +
                   " HTTP/1.0\r\nHost: " + target.authority().toLatin1() + "\r\nConnection: close\r\n\r\n");
    QByteArray response;
    // Reading goes on until the upstream sends nothing more for IoWaitMs; with Connection: close,
    // this normally ends when the upstream closes.
    while (upstream.waitForReadyRead(IoWaitMs) || upstream.bytesAvailable() > 0) {
        response += upstream.readAll();
    }
    socket.write(response);
    QMutexLocker lock(&m_statsMutex);
    // Counted only after a reply was relayed, so forwarded() counts upstream round trips, not the
    // challenges or 502 replies.
    ++m_forwarded;
    return true;
}

} // namespace pw::test
