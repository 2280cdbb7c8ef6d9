// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "tracks/cddb_connect.h"

#include "platform/wait_indicator.h"
#include "tracks/cd_info.h"
#include "tracks/cddb_reply.h"

#include <QUrl>

namespace pw {

// The component keeps the HTTP client by reference, so that client must outlive it.
TCDDBConnect::TCDDBConnect(HttpClient& http, QObject* parent) : QObject(parent), m_http(http) {
    setObjectName(QStringLiteral("CDDBConnect1"));
}

TCDDBConnect::~TCDDBConnect() = default;

QString TCDDBConnect::BuildURL(const QString& command) const {
    const auto word = [](const QString& s) { return QString::fromLatin1(QUrl::toPercentEncoding(s, "@")); };
    // Level 6: the server sends UTF-8, where level 4 turns every character outside Latin-1 into "?".
    return m_server + QStringLiteral("/cddb.cgi?cmd=") + command + QStringLiteral("&hello=") +
           word(m_userName) + QLatin1Char('+') + word(m_hostName) + QLatin1Char('+') + word(m_clientName) +
           QLatin1Char('+') + word(m_clientVersion) + QStringLiteral("&proto=6");
}

// This runs before every GET, so changes to port or proxy made between commands take effect on the
// next command.
void TCDDBConnect::ApplyHTTPSettings() {
    HttpSettings s;
    s.port = m_port;
    s.proxyHost = m_proxyServer;
    s.proxyPort = m_proxyPort;
    s.proxyUsername = m_proxyUsername;
    s.proxyPassword = m_proxyPassword;
    m_http.applySettings(s);
}

QByteArray TCDDBConnect::httpCommandBytes(const QString& command) {
    // Cancelling the wait indicator cancels the pending GET. The indicator stays up until this
    // method returns or throws.
    const WaitScope wait(QStringLiteral("Waiting for the CDDB server ..."), [this] { m_http.cancel(); });
    const QString url = BuildURL(command);
    ApplyHTTPSettings();
    Q_EMIT OnSendData(this, url);
    QByteArray reply;
    bool received = false;
    try {
        // The body is cut at its first NUL byte before the status code is read. statusCode throws
        // CddbError unless the body starts with three digits.
        reply = cddb::untilNul(m_http.get(url));
        received = true;
        m_lastCode = cddb::statusCode(reply);
    } catch (...) {
        m_http.disconnect();
        // On failure m_lastCode still holds the previous command's code. Listeners get the reply
        // text only if the GET itself returned; the exception is then rethrown.
        Q_EMIT OnReceiveData(this, m_lastCode, received ? cddb::decodeReply(reply) : QString());
        throw;
    }
    m_http.disconnect();
    Q_EMIT OnReceiveData(this, m_lastCode, cddb::decodeReply(reply));
    return reply;
}

QString TCDDBConnect::HttpCommand(const QString& command) {
    return cddb::decodeReply(httpCommandBytes(command));
}

void TCDDBConnect::Query(const QString& discIdText, const QList<qint64>& frameOffsets, int playingSeconds,
                         int& code, QString& text) {
    m_discIdText = discIdText;
    m_trackCount = static_cast<int>(frameOffsets.size());
    m_playingSeconds = playingSeconds;
    // The disc data are stored first, so the accessors describe this query even when it throws.
    // For a reply "200 rock 0a0b0c0d Artist / Album", ReadEntry gets "rock 0a0b0c0d Artist /
    // Album" and `text` becomes the entry.
    text = cddb::trimControls(HttpCommand(cddb::queryCommand(discIdText, frameOffsets, playingSeconds)));
    // `code` is taken from the query before ReadEntry replaces m_lastCode with the read's status.
    code = m_lastCode;
    if (code == 200) {
        const qsizetype space = text.indexOf(QLatin1Char(' '));
        text = ReadEntry(space < 0 ? QString() : text.mid(space + 1));
    }
}

void TCDDBConnect::QueryDisc(const QString& drive, int& code, QString& text) {
    QString discId;
    QList<qint64> offsets;
    int seconds = 0;
    {
        // Reading the disc happens in its own scope, so its wait indicator and the open drive are
        // released before the network query starts.
        const WaitScope wait(QStringLiteral("Reading the disc ..."));
        TCDInfo info;
        info.Open(drive);
        discId = info.DiscIdText();
        const int tracks = info.TrackCount();
        seconds = info.PlayingSeconds();
        for (int k = 1; k <= tracks; ++k) {
            offsets.append(MsfToFrames(info.TrackPosition(k)));
        }
    }
    Query(discId, offsets, seconds, code, text);
}

QStringList TCDDBConnect::ListCDDrives() {
    m_drives = pw::ListCDDrives();
    return m_drives;
}

QString TCDDBConnect::ReadEntry(const QString& line) {
    const QString command = cddb::readCommand(line);
    // m_entry keeps the raw bytes so that trackTitles can join split titles before decoding. If
    // the command throws, the previous entry stays.
    m_entry = httpCommandBytes(command);
    return cddb::decodeReply(m_entry);
}

void TCDDBConnect::GetTrackTitles(QStringList& titles) const {
    // Before any entry has been read, m_entry is empty and the list comes back empty.
    titles = cddb::trackTitles(m_entry);
}

} // namespace pw
