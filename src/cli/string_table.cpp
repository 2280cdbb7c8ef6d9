// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "cli/string_table.h"

#include "base/byte_io.h"
#include "base/error.h"
#include "base/regular_file.h"
#include "cli/pe_resources.h"

#include <algorithm>
#include <cstring>
#include <QDir>
#include <QStringDecoder>
#include <QVarLengthArray>

namespace pw {
namespace {

constexpr int StringsPerBlock = 16;
// A translation is a few kilobytes; anything far larger is not one and is not read.
constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

[[noreturn]] void damagedBlock() {
    throw Error(QStringLiteral("The string table of this file is damaged."), "EResourceError");
}

std::optional<QByteArray> readSmallFile(const QString& path) {
    return readSmallRegularFile(path, MaxFileSize);
}

} // namespace

void StringTable::add(int number, QStringView text) {
    if (text.size() > MaxLength) {
        // Never leave half of a surrogate pair at the cut.
        text = text.first(text.at(MaxLength - 1).isHighSurrogate() ? MaxLength - 1 : MaxLength);
    }
    m_entries.push_back(Entry{number, m_texts.size(), text.size()});
    m_texts.append(text);
}

void StringTable::finish() {
    const auto byNumber = [](const Entry& a, const Entry& b) { return a.number < b.number; };
    // A translation is usually written in the order of its numbers, each once: nothing to do then.
    if (std::adjacent_find(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) {
            return a.number >= b.number;
        }) == m_entries.end()) {
        return;
    }
    // Stable, so that of the texts of one number the first added stays first and is the one kept.
    std::stable_sort(m_entries.begin(), m_entries.end(), byNumber);
    const auto kept = std::unique(m_entries.begin(), m_entries.end(),
                                  [](const Entry& a, const Entry& b) { return a.number == b.number; });
    if (kept == m_entries.end()) {
        return;
    }
    m_entries.erase(kept, m_entries.end());
    // The texts of the numbers given twice are dropped.
    QString texts;
    qsizetype total = 0;
    for (const Entry& e : m_entries) {
        total += e.length;
    }
    texts.reserve(total);
    for (Entry& e : m_entries) {
        const qsizetype offset = texts.size();
        texts.append(QStringView(m_texts).mid(e.offset, e.length));
        e.offset = offset;
    }
    m_texts = std::move(texts);
    m_entries.shrink_to_fit();
}

StringTable StringTable::fromPe(const QByteArray& file) {
    const PeResources resources(file);
    StringTable table;
    for (const PeResources::Resource& block : resources.ofType(PeResources::StringType)) {
        if (block.id == 0) {
            damagedBlock();
        }
        const QByteArray bytes = QByteArray::fromRawData(block.data.data(), block.data.size());
        ByteReader reader(bytes);
        for (int i = 0; i < StringsPerBlock; ++i) {
            const char* length = reader.take(2);
            if (!length) {
                damagedBlock();
            }
            const std::uint16_t units = getU16(length);
            const char* chars = reader.take(qint64(units) * 2);
            if (!chars) {
                damagedBlock();
            }
            if (units == 0) {
                continue;
            }
            QString text(units, Qt::Uninitialized);
            for (int k = 0; k < units; ++k) {
                text[k] = QChar(getU16(chars + 2 * k));
            }
            table.add((block.id - 1) * StringsPerBlock + i, text);
        }
    }
    table.finish();
    return table;
}

StringTable StringTable::fromText(const QByteArray& utf8) {
    // One line at a time through one decoder, so that the file is never held a second time as UTF-16
    // and a sequence cut by a line break is still an error. The line break goes through the decoder
    // with its line for that reason, and is dropped from the decoded text.
    QStringDecoder decoder(QStringDecoder::Utf8);
    StringTable table;
    QVarLengthArray<QChar, 1024> decoded;
    const char* const bytes = utf8.constData();
    const qsizetype size = utf8.size();
    // Room for a text a line, up to as many as there are numbers, so that the list does not grow in steps.
    table.m_entries.reserve(std::size_t(std::min<qsizetype>(utf8.count('\n') + 1, 0x10000)));
    for (qsizetype start = 0; start < size;) {
        const void* const found = std::memchr(bytes + start, '\n', std::size_t(size - start));
        const qsizetype end = found ? static_cast<const char*>(found) - bytes + 1 : size;
        decoded.resize(decoder.requiredSpace(end - start));
        const QChar* const decodedEnd = decoder.appendToBuffer(decoded.data(), QByteArrayView(bytes + start, end - start));
        if (decoder.hasError()) {
            throw Error(QStringLiteral("The language file is not UTF-8 text."), "EConvertError");
        }
        start = end;
        QStringView line(decoded.data(), decodedEnd - decoded.data());
        if (line.endsWith(QLatin1Char('\n'))) {
            line.chop(1);
        }
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
        const QStringView trimmed = line.trimmed();
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (trimmed.isEmpty() || trimmed.startsWith(QLatin1Char('#')) || eq < 0) {
            continue;
        }
        bool ok = false;
        const int number = line.left(eq).trimmed().toInt(&ok);
        if (ok && number >= 0 && number <= 0xFFFF) {
            table.add(number, line.mid(eq + 1));
        }
    }
    table.finish();
    return table;
}

std::optional<StringTable> StringTable::loadFromFolder(const QString& folder) {
    const QDir dir(folder);
    if (const auto bytes = readSmallFile(dir.filePath(QStringLiteral("language.dll")))) {
        try {
            return fromPe(*bytes);
        } catch (const Error&) {
        }
    }
    if (const auto bytes = readSmallFile(dir.filePath(QStringLiteral("language.txt")))) {
        try {
            return fromText(*bytes);
        } catch (const Error&) {
        }
    }
    return std::nullopt;
}

std::optional<QString> StringTable::text(int number) const {
    const auto it = std::lower_bound(m_entries.begin(), m_entries.end(), number,
                                     [](const Entry& e, int n) { return e.number < n; });
    if (it == m_entries.end() || it->number != number) {
        return std::nullopt;
    }
    return m_texts.mid(it->offset, it->length);
}

} // namespace pw
