// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "cli/string_table.h"

#include "base/byte_io.h"
#include "base/error.h"
#include "base/regular_file.h"
#include "cli/pe_resources.h"

#include <QDir>
#include <QStringDecoder>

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

void StringTable::add(int number, QString text) {
    if (text.size() > MaxLength) {
        // Never leave half of a surrogate pair at the cut.
        text.truncate(text.at(MaxLength - 1).isHighSurrogate() ? MaxLength - 1 : MaxLength);
    }
    m_texts.try_emplace(number, std::move(text));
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
            table.add((block.id - 1) * StringsPerBlock + i, std::move(text));
        }
    }
    return table;
}

StringTable StringTable::fromText(const QByteArray& utf8) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString all = decoder.decode(utf8);
    if (decoder.hasError()) {
        throw Error(QStringLiteral("The language file is not UTF-8 text."), "EConvertError");
    }
    StringTable table;
    for (QStringView line : QStringView(all).split(QLatin1Char('\n'))) {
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
            table.add(number, line.mid(eq + 1).toString());
        }
    }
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
    const auto it = m_texts.find(number);
    if (it == m_texts.end()) {
        return std::nullopt;
    }
    return it->second;
}

} // namespace pw
