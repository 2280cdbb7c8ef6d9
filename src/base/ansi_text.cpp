// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "base/ansi_text.h"

#include <QLocale>
#include <QStringDecoder>
#include <QStringEncoder>

namespace pw {

namespace {

QByteArray encoderName(int codePage) {
    return "windows-" + QByteArray::number(codePage);
}

// ICU puts SUB (0x1A) where a character has no mapping; the files expect '?' there. Every character
// on its own: a fresh encoder for each one, as the error state does not reset.
QByteArray encodeOneByOne(const QByteArray& codec, const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype len = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QString one = text.mid(i, len);
        QStringEncoder enc(codec.constData());
        QByteArray b = enc.encode(one);
        if (enc.hasError() || b.size() != 1 || (b[0] == '\x1a' && one != QStringLiteral("\x1a"))) {
            b = "?";
        }
        out += b;
        i += len - 1;
    }
    return out;
}

// The same for a one-byte code page, from a table of its 256 characters built once per conversion.
QByteArray encodeByTable(const QByteArray& codec, const QString& text) {
    QByteArray all(256, '\0');
    for (int b = 0; b < 256; ++b) {
        all[b] = char(b);
    }
    QStringDecoder dec(codec.constData());
    const QString chars = dec.decode(all);
    if (chars.size() != 256) {
        return encodeOneByOne(codec, text);
    }
    // Only characters that come back as the same byte: what the encoder itself maps. Any other
    // character of the first plane reads '?'.
    QByteArray table(0x10000, '?');
    for (int b = 255; b >= 0; --b) { // the lowest byte wins where two decode alike
        const QChar c = chars[b];
        if (c != QChar::ReplacementCharacter) {
            QStringEncoder enc(codec.constData()); // a fresh one: the error state does not reset
            const QByteArray back = enc.encode(QString(c));
            if (!enc.hasError() && back.size() == 1 && back[0] == char(b)) {
                table[c.unicode()] = char(b);
            }
        }
    }
    QByteArray out(text.size(), '?');
    qsizetype n = 0;
    for (qsizetype i = 0; i < text.size(); ++i, ++n) {
        if (text[i].isHighSurrogate() && i + 1 < text.size()) {
            ++i; // no one-byte code page holds a character beyond the first plane
            continue;
        }
        out[n] = table[text[i].unicode()];
    }
    out.truncate(n);
    return out;
}

} // namespace

int codePageForLanguage(const QString& iso) {
    static const struct {
        const char* languages;
        int codePage;
    } table[] = {
        {"cs pl hu sk sl hr ro", 1250},
        {"ru uk bg sr be", 1251},
        {"el", 1253},
        {"tr", 1254},
        {"he", 1255},
        {"ar", 1256},
        {"et lv lt", 1257},
        {"vi", 1258},
    };
    const QString code = iso.toLower();
    for (const auto& row : table) {
        if (!code.isEmpty() && QString::fromLatin1(row.languages).split(QLatin1Char(' ')).contains(code)) {
            return row.codePage;
        }
    }
    return 1252;
}

int ansiCodePage() {
    bool ok = false;
    const int forced = qEnvironmentVariableIntValue("PLATTERWISE_CODEPAGE", &ok);
    if (ok && forced > 0 && QStringEncoder(encoderName(forced).constData()).isValid()) {
        return forced;
    }
    const QString name = QLocale::system().name(); // "cs_CZ"
    return codePageForLanguage(name.section(QLatin1Char('_'), 0, 0));
}

QByteArray toAnsi(const QString& text) {
    const QByteArray codec = encoderName(ansiCodePage());
    QStringEncoder enc(codec.constData());
    QByteArray out = enc.encode(text);
    if (!enc.hasError() && out.size() == text.size() && !out.contains('\x1a')) {
        return out;
    }
    return encodeByTable(codec, text);
}

QString fromAnsi(const QByteArray& bytes) {
    QStringDecoder dec(encoderName(ansiCodePage()).constData());
    return dec.decode(bytes);
}

// Both convert all lines at once: one converter per conversion, however many lines there are.
QByteArray linesToAnsi(const QStringList& lines) {
    if (lines.isEmpty()) {
        return {};
    }
    return toAnsi(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

QStringList linesFromAnsi(const QByteArray& bytes) {
    // CR and LF are single bytes that no code page uses inside a character, so the text splits the same
    // after decoding.
    const QString text = fromAnsi(bytes);
    QStringList lines;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines << text.mid(start, i - start);
            i += (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < text.size()) {
        lines << text.mid(start);
    }
    return lines;
}

} // namespace pw

namespace pw {

QString unrepresentableCharacters(const QString& text) {
    const QByteArray bytes = toAnsi(text); // one byte for each character (surrogate pairs count once)
    QString lost;
    qsizetype b = 0;
    for (qsizetype i = 0; i < text.size() && b < bytes.size(); ++b) {
        const qsizetype len = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QString one = text.mid(i, len);
        if (bytes[b] == '?' && one != QLatin1String("?") && !lost.contains(one)) {
            lost += one;
        }
        i += len;
    }
    return lost;
}

} // namespace pw
