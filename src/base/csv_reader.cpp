// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "base/csv_reader.h"

#include "base/error.h"

#include <QStringDecoder>

namespace pw::csv {

namespace {

QString decodeUtf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        int line = 1;
        for (const QByteArray& raw : bytes.split('\n')) {
            QStringDecoder lineDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString decoded = lineDecoder.decode(raw);
            if (lineDecoder.hasError()) {
                break;
            }
            ++line;
        }
        throw ValueError(QStringLiteral("Line %1 of the CSV file is not UTF-8 text.").arg(line));
    }
    return text;
}

[[noreturn]] void malformed(int line, const QString& what) {
    throw ValueError(QStringLiteral("Line %1 of the CSV file: %2.").arg(line).arg(what));
}

} // namespace

QList<Record> read(const QByteArray& bytes) {
    // A UTF-8 byte order mark is dropped before decoding so that it does not become part of the
    // first field.
    const QString text = decodeUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
    QList<Record> records;
    Record record;
    QString field;
    bool quotedField = false; // the field began with a quote (and its closing quote was seen)
    int line = 1;
    record.line = 1;

    // An empty field is appended too, so "a,,b" gives three fields, the middle one empty.
    auto endField = [&] {
        record.fields << field;
        field.clear();
        quotedField = false;
    };
    auto endRecord = [&] {
        endField();
        // A record of one empty field is a blank line and is dropped; a line holding only "" gives
        // that same record, so it is dropped as well.
        const bool blank = record.fields.size() == 1 && record.fields.front().isEmpty();
        if (!blank) {
            records << record;
        }
        record = Record{};
    };

    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('"')) {
            // A quote may only open a field; for example, ab"c is an error at the quote.
            if (!field.isEmpty() || quotedField) {
                malformed(line, QStringLiteral("a quote inside a field that is not quoted as a whole"));
            }
            // The opening line is kept so that a field never closed is reported where it began,
            // not at the end of the file.
            const int opened = line;
            for (++i;; ++i) {
                if (i >= n) {
                    malformed(opened, QStringLiteral("a quoted field is never closed"));
                }
                const QChar q = text[i];
                if (q == QLatin1Char('"')) {
                    // A doubled quote inside a quoted field is one literal quote: "a""b" reads as
                    // a"b.
                    if (i + 1 < n && text[i + 1] == QLatin1Char('"')) {
                        field += q;
                        ++i;
                        continue;
                    }
                    break;
                }
                // Line breaks inside the quoted field stay in its text and are counted, with CR LF
                // counted once, at its LF, so later errors name the right line.
                if (q == QLatin1Char('\n') || (q == QLatin1Char('\r') && !(i + 1 < n && text[i + 1] == QLatin1Char('\n')))) {
                    ++line;
                }
                field += q;
            }
            quotedField = true;
            // After the closing quote, only a comma, a line break or the end of the text may
            // follow.
            if (i + 1 < n && text[i + 1] != QLatin1Char(',') && text[i + 1] != QLatin1Char('\n') &&
                text[i + 1] != QLatin1Char('\r')) {
                malformed(line, QStringLiteral("text after the closing quote of a field"));
            }
        } else if (c == QLatin1Char(',')) {
            endField();
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // CR LF is one break: the LF is skipped so that it does not end a second, blank
            // record.
            if (c == QLatin1Char('\r') && i + 1 < n && text[i + 1] == QLatin1Char('\n')) {
                ++i;
            }
            if (record.line == 0) {
                record.line = line;
            }
            endRecord();
            ++line;
            // Each new record starts on the following line, so a blank line still moves the count;
            // a record with a quoted field that spans lines keeps the line it started on.
            record.line = line;
        } else {
            field += c;
        }
    }
    // Text without a final line break still ends its last record, and "a," ends with an empty
    // second field; after a final break, nothing is pending, so no empty record is made.
    if (!field.isEmpty() || quotedField || !record.fields.isEmpty()) {
        endRecord();
    }
    return records;
}

} // namespace pw::csv
