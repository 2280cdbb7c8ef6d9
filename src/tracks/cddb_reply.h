// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "base/error.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace pw {

// A CDDB exchange that cannot go on: a reply without a status code, or a value from a reply that is
// not a CDDB word.
class CddbError : public Error {
public:
    explicit CddbError(const QString& message) : Error(message, "ECddbError") {}
};

// The CDDB protocol as text: commands built, replies taken apart. Pure functions over the bytes.
namespace cddb {

// The body up to its first NUL byte, or all of it.
QByteArray untilNul(const QByteArray& body);
// A reply as text: UTF-8 when it is valid UTF-8, Latin-1 otherwise.
QString decodeReply(const QByteArray& reply);
// The status code: the reply's first three characters as a decimal number; CddbError otherwise.
int statusCode(const QByteArray& reply);
// Text without its control characters (C0, DEL and C1: terminal escape sequences among them); a tab
// becomes a blank. Everything shown or stored from a server's reply goes through it.
QString dropControls(const QString& text);
// Text without blanks and control characters at either end.
QString trimControls(const QString& text);
// Lines split at CR LF, a lone CR or a lone LF; a last line without an end counts too.
QList<QByteArray> splitLines(const QByteArray& text);

// Letters and digits only, at least one: what a category or a disc id may hold.
bool isCddbWord(const QString& word);

// "cddb+query+" disc id, track count, each track's frame offset and the playing seconds.
QString queryCommand(const QString& discIdText, const QList<qint64>& frameOffsets, int playingSeconds);
// "cddb+read+CATEGORY+DISCID+" for a match line ("rock 0a0b0c0d Artist / Album"), which may start
// with a "200 " or "210 " status. Throws CddbError when category or disc id is not a CDDB word.
QString readCommand(const QString& matchLine);
// The match lines of a 210 or 211 reply: its lines without the status line and the closing ".",
// without control characters.
QStringList matchLines(const QString& reply);

// The track titles of an entry, in the order of its TTITLE lines (any case). Consecutive lines with
// the same key are one title split over several lines; their values are joined as bytes and then
// decoded, all titles as UTF-8 when each is valid UTF-8, otherwise all as Latin-1; control
// characters are dropped.
QStringList trackTitles(const QByteArray& entry);

} // namespace cddb
} // namespace pw
