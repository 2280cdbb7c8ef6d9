// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "tracks/cddb_config.h"

#include "base/regular_file.h"
#include "tracks/cddb_connect.h"
#include "tracks/cddb_reply.h"

#include <QHash>

namespace pw {
namespace {

// Both files are a few lines; anything past a megabyte is not one of them and is not read.
constexpr qint64 MaxConfigFileSize = 1024 * 1024;

// The keys of one section of an ini file, in lower case; values without surrounding blanks and quotes.
QHash<QString, QString> iniSection(const QByteArray& bytes, const QString& section) {
    // Lines outside the wanted section are skipped. So are lines with nothing before their "=" and
    // lines starting with ";". When a key appears twice, the first value wins.
    QHash<QString, QString> keys;
    bool inSection = false;
    for (const QByteArray& raw : cddb::splitLines(bytes)) {
        // Each line is decoded as UTF-8 when it is valid UTF-8, otherwise as Latin-1, and trimmed
        // before it is examined.
        const QString line = cddb::decodeReply(raw).trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            // Every header line resets the state, so "[ Main ]" opens the section and the next
            // header with another name closes it.
            inSection = line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (!inSection || eq <= 0 || line.startsWith(QLatin1Char(';'))) {
            continue;
        }
        QString value = line.mid(eq + 1).trimmed();
        // One pair of matching quotes is removed, so 'a b' gives a b. A value that opens with one
        // kind of quote and closes with the other keeps both.
        if (value.size() >= 2 && (value.front() == u'"' || value.front() == u'\'') &&
            value.back() == value.front()) {
            value = value.mid(1, value.size() - 2);
        }
        const QString key = line.left(eq).trimmed().toLower();
        if (!keys.contains(key)) {
            keys.insert(key, value);
        }
    }
    return keys;
}

} // namespace

CddbConfig readCddbConfig(const QString& path) {
    CddbConfig config;
    const std::optional<QByteArray> bytes = readSmallRegularFile(path, MaxConfigFileSize);
    if (!bytes) {
        return config;
    }
    const QHash<QString, QString> keys = iniSection(*bytes, QStringLiteral("main"));
    config.proxyServer = keys.value(QStringLiteral("proxyserver"));
    bool ok = false;
    // Only a number from 1 to 65535 is taken. For example, "8080" gives 8080, while "0", "70000",
    // "abc" or a missing key give 80.
    const int port = keys.value(QStringLiteral("proxyport")).toInt(&ok);
    config.proxyPort = ok && port > 0 && port <= 65535 ? port : 80;
    config.proxyPassword = keys.value(QStringLiteral("proxypassword"));
    config.proxyUsername = keys.value(QStringLiteral("proxyusername"));
    const QString email = keys.value(QStringLiteral("email"));
    // An empty or missing "email" keeps DefaultCddbEmail, so a line "email=" does not blank the
    // identity.
    if (!email.isEmpty()) {
        config.email = email;
    }
    return config;
}

// The four values reach the HTTP client only when a command runs ApplyHTTPSettings. The e-mail
// address is not set on the component, so callers take it from the returned config.
CddbConfig LoadProxySettings(TCDDBConnect& cddb, const QString& path) {
    const CddbConfig config = readCddbConfig(path);
    cddb.setProxyServer(config.proxyServer);
    cddb.setProxyPort(config.proxyPort);
    cddb.setProxyPassword(config.proxyPassword);
    cddb.setProxyUsername(config.proxyUsername);
    return config;
}

QStringList defaultCddbServers() {
    return {QStringLiteral("http://gnudb.gnudb.org/~cddb"),
            QStringLiteral("http://freedb.dbpoweramp.com/~cddb")};
}

// Only a file that cannot be read gives the defaults. A file that exists but is empty gives an
// empty list, and the lines are kept untrimmed.
QStringList loadServerList(const QString& path) {
    const std::optional<QByteArray> bytes = readSmallRegularFile(path, MaxConfigFileSize);
    if (!bytes) {
        return defaultCddbServers();
    }
    QStringList servers;
    for (const QByteArray& line : cddb::splitLines(*bytes)) {
        servers.append(QString::fromUtf8(line));
    }
    return servers;
}

} // namespace pw
