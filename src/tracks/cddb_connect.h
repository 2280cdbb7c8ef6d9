// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "platform/http_client.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

namespace pw {

// The CDDB client: identifies a disc, asks a CDDB server over HTTP for it, reads the chosen entry and
// takes the track titles from it. It talks to the HTTP client it is given, one GET per command.
class TCDDBConnect : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString ComponentVersion READ ComponentVersion WRITE setComponentVersion)
    Q_PROPERTY(QString UserName READ UserName WRITE setUserName)
    Q_PROPERTY(QString HostName READ HostName WRITE setHostName)
    Q_PROPERTY(QString ClientName READ ClientName WRITE setClientName)
    Q_PROPERTY(QString ClientVersion READ ClientVersion WRITE setClientVersion)
    Q_PROPERTY(QString Server READ Server WRITE setServer)
    Q_PROPERTY(int Port READ Port WRITE setPort)
    Q_PROPERTY(QString ProxyServer READ ProxyServer WRITE setProxyServer)
    Q_PROPERTY(int ProxyPort READ ProxyPort WRITE setProxyPort)
    Q_PROPERTY(QString ProxyUsername READ ProxyUsername WRITE setProxyUsername)
    // The proxy password has accessors but is no property, so that nothing listing properties shows it.

public:
    static constexpr const char* Version = "1.03 - 24/12/2002";
    static constexpr const char* DefaultServer = "http://gnudb.gnudb.org/~cddb";

    explicit TCDDBConnect(HttpClient& http, QObject* parent = nullptr);
    ~TCDDBConnect() override;

    // Always the component's own version; assignments are ignored.
    QString ComponentVersion() const { return QString::fromLatin1(Version); }
    void setComponentVersion(const QString&) {}
    // Kept, read by nothing: the query takes its drive as an argument.
    void setDrive(const QString& drive) { m_drive = drive; }

    QString UserName() const { return m_userName; }
    void setUserName(const QString& v) { m_userName = v; }
    QString HostName() const { return m_hostName; }
    void setHostName(const QString& v) { m_hostName = v; }
    QString ClientName() const { return m_clientName; }
    void setClientName(const QString& v) { m_clientName = v; }
    QString ClientVersion() const { return m_clientVersion; }
    void setClientVersion(const QString& v) { m_clientVersion = v; }
    QString Server() const { return m_server; }
    void setServer(const QString& v) { m_server = v; }
    int Port() const { return m_port; }
    void setPort(int v) { m_port = v; }
    QString ProxyServer() const { return m_proxyServer; }
    void setProxyServer(const QString& v) { m_proxyServer = v; }
    int ProxyPort() const { return m_proxyPort; }
    void setProxyPort(int v) { m_proxyPort = v; }
    QString ProxyUsername() const { return m_proxyUsername; }
    void setProxyUsername(const QString& v) { m_proxyUsername = v; }
    QString ProxyPassword() const { return m_proxyPassword; }
    void setProxyPassword(const QString& v) { m_proxyPassword = v; }

    // Server, "/cddb.cgi?cmd=", the command, the hello words and the protocol level. The hello words
    // are percent-encoded (a plain address or name passes unchanged).
    QString BuildURL(const QString& command) const;
    // One GET for the command: sets the last status code and fires OnSendData and OnReceiveData.
    QString HttpCommand(const QString& command);
    // Identifies the disc in `drive` (a device or a disc image) and sends the query; on an exact
    // match also reads the entry, which `text` then holds.
    void QueryDisc(const QString& drive, int& code, QString& text);
    // The query of a disc already identified; QueryDisc after identification.
    void Query(const QString& discIdText, const QList<qint64>& frameOffsets, int playingSeconds, int& code,
               QString& text);
    // Reads the entry of a match line; keeps and returns it.
    QString ReadEntry(const QString& line);
    // The titles of the last entry read.
    void GetTrackTitles(QStringList& titles) const;
    // Hands port and proxy settings to the HTTP client.
    virtual void ApplyHTTPSettings();
    // The CD drives, refilled on each call.
    QStringList ListCDDrives();

    int lastStatusCode() const { return m_lastCode; }
    QString discIdText() const { return m_discIdText; }
    int trackCount() const { return m_trackCount; }
    int playingSeconds() const { return m_playingSeconds; }
    QByteArray entry() const { return m_entry; }

Q_SIGNALS:
    void OnSendData(QObject* sender, const QString& AData);
    void OnReceiveData(QObject* sender, int Code, const QString& AData);

private:
    QByteArray httpCommandBytes(const QString& command);

    HttpClient& m_http;
    QString m_drive;
    QString m_userName = QStringLiteral("Unknown");
    QString m_hostName = QStringLiteral("Unknown");
    QString m_clientName = QStringLiteral("Unknown");
    QString m_clientVersion = QStringLiteral("1.0");
    QString m_server = QString::fromLatin1(DefaultServer);
    int m_port = 8880;
    QString m_proxyServer;
    int m_proxyPort = 80;
    QString m_proxyUsername;
    QString m_proxyPassword;

    QStringList m_drives;
    QString m_discIdText;
    int m_trackCount = 0;
    int m_playingSeconds = 0;
    int m_lastCode = 0;
    QByteArray m_entry;
};

} // namespace pw
