// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <optional>
#include <vector>
#include <QByteArray>
#include <QString>
#include <QStringView>

namespace pw {

// Texts looked up by number, as a translation of the interface holds them. Each text is at most
// MaxLength characters; longer ones are cut.
class StringTable {
public:
    static constexpr int MaxLength = 255;

    // The string resources of a Windows library (PE): text n is entry n mod 16 of string block
    // n / 16 + 1, a length-prefixed UTF-16 string; an empty entry is no text. Throws pw::Error when
    // the file is not a PE file or its string blocks are damaged.
    static StringTable fromPe(const QByteArray& file);

    // UTF-8 text, one "number=text" a line; blank lines and lines starting with '#' are skipped, and
    // so are lines without a number before '='. The text is everything after the first '=' up to the
    // line's end; of two lines with one number the first counts. Throws pw::Error when the bytes are
    // not UTF-8. Read line by line in one pass, in time linear in the file's size.
    static StringTable fromText(const QByteArray& utf8);

    // Reads "language.dll" in `folder` as a PE file or, when it is absent or cannot be read,
    // "language.txt" beside it. Nothing when neither gives a table; nothing is reported.
    static std::optional<StringTable> loadFromFolder(const QString& folder);

    std::optional<QString> text(int number) const;
    bool isEmpty() const { return m_entries.empty(); }

private:
    struct Entry {
        int number;
        qsizetype offset; // in m_texts
        qsizetype length;
    };

    // Appends a text; finish() then keeps the first text of each number.
    void add(int number, QStringView text);
    void finish();

    // All texts one after the other, and where each lies, in the order of their numbers: one block
    // of memory however many texts a file holds.
    QString m_texts;
    std::vector<Entry> m_entries;
};

} // namespace pw
