#include "base/ansi_text.h"

#include <QLocale>
#include <QStringDecoder>
#include <QStringEncoder>

namespace pw {

namespace {

QByteArray encoderName(int codePage) {
    return "windows-" + QByteArray::number(codePage);
}

// ICU puts SUB (0x1A) where a character has no mapping; the files expect '?' there.
QByteArray encodeEach(const QByteArray& codec, const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype len = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QString one = text.mid(i, len);
        QStringEncoder enc(codec.constData()); // a fresh one: the error state does not reset
        QByteArray b = enc.encode(one);
        if (enc.hasError() || b.size() != 1 || (b[0] == '\x1a' && one != QStringLiteral("\x1a"))) {
            b = "?";
        }
        out += b;
        i += len - 1;
    }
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
    QStringEncoder enc(encoderName(ansiCodePage()).constData());
    QByteArray out = enc.encode(text);
    if (!enc.hasError() && out.size() == text.size() && !out.contains('\x1a')) {
        return out;
    }
    return encodeEach(encoderName(ansiCodePage()), text);
}

QString fromAnsi(const QByteArray& bytes) {
    QStringDecoder dec(encoderName(ansiCodePage()).constData());
    return dec.decode(bytes);
}

QByteArray linesToAnsi(const QStringList& lines) {
    QByteArray out;
    for (const QString& line : lines) {
        out += toAnsi(line);
        out += "\r\n";
    }
    return out;
}

QStringList linesFromAnsi(const QByteArray& bytes) {
    QStringList lines;
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < bytes.size()) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines << fromAnsi(bytes.mid(start, i - start));
            i += (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
            start = i;
        } else {
            ++i;
        }
    }
    if (start < bytes.size()) {
        lines << fromAnsi(bytes.mid(start));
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
