// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <QString>
#include <QStringList>

namespace pw {

class TCDDBConnect;

// The identity a lookup sends when "cddb.cfg" names none.
inline constexpr const char* DefaultCddbEmail = "user@platterwise.invalid";

// The settings of "cddb.cfg" (section "main"). Missing keys keep these values.
struct CddbConfig {
    QString proxyServer;
    int proxyPort = 80; // also when the file's value is not a port number
    QString proxyPassword;
    QString proxyUsername;
    QString email = QString::fromLatin1(DefaultCddbEmail); // the identity sent as UserName
};

// Reads "cddb.cfg" (an ini file); a file that cannot be read, is not a regular file or is larger than
// a megabyte gives the defaults.
CddbConfig readCddbConfig(const QString& path);
// Reads the file into the component's four proxy properties; returns all its settings.
CddbConfig LoadProxySettings(TCDDBConnect& cddb, const QString& path);

// The CDDB servers offered when "cddb_srv.txt" is absent.
QStringList defaultCddbServers();
// The lines of the server list file in order, empty ones included; the defaults without the file, and
// for one that is not a regular file (a pipe, a device) or is larger than a megabyte.
QStringList loadServerList(const QString& path);

} // namespace pw
