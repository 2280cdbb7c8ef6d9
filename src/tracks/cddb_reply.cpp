// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "tracks/cddb_reply.h"

#include <algorithm>
#include <QStringDecoder>

namespace pw::cddb {
namespace {

bool validUtf8(const QByteArray& bytes) {
    // A stateless decoder checks the whole buffer at once, so any malformed sequence sets the
    // error flag. Empty input counts as valid.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    return !decoder.hasError();
}

// Only ASCII is accepted, so letters with accents or from other scripts fail.
bool isAsciiAlnum(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
}

// A TTITLE line's key ("TTITLE3") and value; the whole line is the value when it has no "=".
struct TitleLine {
    QByteArray key;
    QByteArray value;
};

TitleLine titleLine(const QByteArray& line) {
    // The key is upper-cased so "ttitle3" and "TTITLE3" join. A line without "=" gets an empty
    // key, which never joins another line.
    const qsizetype eq = line.indexOf('=');
    if (eq < 0) {
        return {{}, line};
    }
    return {line.left(eq).toUpper(), line.mid(eq + 1)};
}

} // namespace

QByteArray untilNul(const QByteArray& body) {
    const qsizetype nul = body.indexOf('\0');
    return nul < 0 ? body : body.left(nul);
}

QString decodeReply(const QByteArray& reply) {
    // For example, the bytes C3 A9 decode to "é" as UTF-8. A lone E9 byte is not valid UTF-8, so
    // the reply falls back to Latin-1 and E9 also gives "é".
    return validUtf8(reply) ? QString::fromUtf8(reply) : QString::fromLatin1(reply);
}

int statusCode(const QByteArray& reply) {
    // "210 Found" gives 210, while "2x0 ..." or a reply shorter than three bytes throws. The error
    // shows only those three bytes, without control characters.
    const QByteArray head = reply.left(3);
    const bool digits = head.size() == 3 &&
                        std::all_of(head.begin(), head.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits) {
        throw CddbError(QStringLiteral("The server's reply does not start with a CDDB status code: \"%1\"")
                            .arg(dropControls(decodeReply(head))));
    }
    return head.toInt();
}

QString dropControls(const QString& text) {
    QString clean;
    clean.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u'\t') {
            clean += QLatin1Char(' ');
        } else if (u >= 0x20 && !(u >= 0x7F && u <= 0x9F)) {
            clean += c;
        }
    }
    return clean;
}

QString trimControls(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Every code unit up to 0x20, NUL and CR included, is trimmed from both ends; control
    // characters inside the text stay.
    while (begin < end && text.at(begin).unicode() <= 0x20) {
        ++begin;
    }
    while (end > begin && text.at(end - 1).unicode() <= 0x20) {
        --end;
    }
    return text.mid(begin, end - begin);
}

QList<QByteArray> splitLines(const QByteArray& text) {
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '\r' || c == '\n') {
            lines.append(text.mid(start, i - start));
            // CR followed by LF is one line break. So "a\r\nb\n\nc" gives "a", "b", "" and "c",
            // while "a\n" gives only "a" and empty input gives no lines.
            if (c == '\r' && i + 1 < text.size() && text.at(i + 1) == '\n') {
                ++i;
            }
            start = i + 1;
        }
    }
    if (start < text.size()) {
        lines.append(text.mid(start));
    }
    return lines;
}

bool isCddbWord(const QString& word) {
    return !word.isEmpty() && std::all_of(word.begin(), word.end(), isAsciiAlnum);
}

QString queryCommand(const QString& discIdText, const QList<qint64>& frameOffsets, int playingSeconds) {
    // For example, disc id "0a0b0c0d", offsets 150 and 20000, and 300 seconds give
    // "cddb+query+0a0b0c0d+2+150+20000+300".
    QString command = QStringLiteral("cddb+query+%1+%2").arg(discIdText).arg(frameOffsets.size());
    for (qint64 offset : frameOffsets) {
        command += QStringLiteral("+%1").arg(offset);
    }
    return command + QStringLiteral("+%1").arg(playingSeconds);
}

QString readCommand(const QString& matchLine) {
    QString line = matchLine;
    // A "200" or "210" prefix is stripped and the rest trimmed, so "200 rock 0a0b0c0d Artist /
    // Album" gives "cddb+read+rock+0a0b0c0d+".
    if (line.startsWith(QLatin1String("210")) || line.startsWith(QLatin1String("200"))) {
        line = line.mid(3, 999).trimmed();
    }
    const qsizetype space = line.indexOf(QLatin1Char(' '));
    const QString category = space < 0 ? QString() : line.left(space);
    const QString rest = space < 0 ? line : line.mid(space + 1);
    const QString discId = rest.section(QLatin1Char(' '), 0, 0);
    for (const QString& word : {category, discId}) {
        // Both words must be letters and digits only, so nothing from the server that could add
        // URL syntax reaches the command. A line without a blank has an empty category and throws.
        if (!isCddbWord(word)) {
            throw CddbError(QStringLiteral("The CDDB match \"%1\" has no valid category and disc id")
                                .arg(dropControls(matchLine.left(80))));
        }
    }
    return QStringLiteral("cddb+read+%1+%2+").arg(category, discId);
}

QStringList matchLines(const QString& reply) {
    QStringList lines;
    // The reply is re-encoded to UTF-8 only to reuse splitLines on bytes.
    for (const QByteArray& line : splitLines(reply.toUtf8())) {
        lines.append(dropControls(QString::fromUtf8(line)));
    }
    if (!lines.isEmpty()) {
        // The first line is always taken as the status line. The closing line is dropped only if
        // it is exactly "." once its control characters are gone.
        lines.removeFirst();
    }
    if (!lines.isEmpty() && lines.last() == QLatin1String(".")) {
        lines.removeLast();
    }
    return lines;
}

QStringList trackTitles(const QByteArray& entry) {
    QList<QByteArray> raw;
    QByteArray lastKey;
    for (const QByteArray& line : splitLines(entry)) {
        // Any line that is not a TTITLE line resets lastKey, so the same key after such a line
        // starts a new title.
        if (line.left(6).toUpper() != "TTITLE") {
            lastKey.clear();
            continue;
        }
        const TitleLine t = titleLine(line);
        if (!t.key.isEmpty() && t.key == lastKey) {
            // Values are joined as bytes, so a UTF-8 character split across two lines still
            // decodes. For example, "TTITLE0=Long na", "TTITLE0=me" and "TTITLE1=B" give "Long
            // name" and "B".
            raw.last() += t.value;
        } else {
            raw.append(t.value);
        }
        lastKey = t.key;
    }
    // A single invalid title switches every title to Latin-1. With no TTITLE lines, all_of is true
    // and the list is empty.
    const bool utf8 = std::all_of(raw.begin(), raw.end(), validUtf8);
    QStringList titles;
    for (const QByteArray& title : raw) {
        titles.append(dropControls(utf8 ? QString::fromUtf8(title) : QString::fromLatin1(title)));
    }
    return titles;
}

} // namespace pw::cddb
