// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "cli/cli_help.h"

#include <algorithm>

namespace pw::cli {

namespace {

// Where the descriptions start; names that reach it put their description on the next line.
constexpr int DescriptionColumn = 30;

// `text` cut at spaces into lines of at most `width` characters (a longer word stands alone).
QStringList wrapped(const QString& text, int width) {
    // A word is checked only against a non-empty line, so a longer word stands alone. With width
    // 5, "a bb ccc" gives "a bb" (4 characters) and then "ccc".
    QStringList lines;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
            lines << line;
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    if (!line.isEmpty()) {
        lines << line;
    }
    return lines;
}

QString entry(const QString& names, const QString& description, int width) {
    const QString indent(DescriptionColumn, QLatin1Char(' '));
    QStringList lines;
    // A '\n' in a description starts a new paragraph. An empty paragraph yields no line, because
    // wrapped skips empty parts.
    for (const QString& paragraph : description.split(QLatin1Char('\n'))) {
        // At least 20 columns are kept for text: width 80 gives 50, and width 40 gives 20 rather
        // than 10.
        lines += wrapped(paragraph, std::max(20, width - DescriptionColumn));
    }
    QString text = QStringLiteral("  ") + names;
    // Names need a two-space gap before column 30. "  --version" (11 characters) is padded with 19
    // spaces, while a names text of 28 characters or more moves the description to the next line.
    if (text.size() + 2 > DescriptionColumn) {
        text += QLatin1Char('\n') + indent;
    } else {
        text += QString(DescriptionColumn - text.size(), QLatin1Char(' '));
    }
    return text + lines.join(QLatin1Char('\n') + indent) + QLatin1Char('\n');
}

// A one-letter name gets one dash: names {"o", "output"} with value name FILE give "-o, --output
// <FILE>".
QString namesOf(const CliOption& o) {
    QStringList names;
    for (const QString& n : o.names) {
        names << (n.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + n;
    }
    QString text = names.join(QStringLiteral(", "));
    if (!o.valueName.isEmpty()) {
        text += QStringLiteral(" <%1>").arg(o.valueName);
    }
    return text;
}

} // namespace

QString helpText(int width) {
    QString text = QStringLiteral("Usage: platterwise [options] [FILE]\n"
                                  "Designs and prints CD jewel-case covers.\n\nOptions:\n");
    // help and version are listed by hand, as buildParser adds them outside optionTable.
    text += entry(QStringLiteral("-h, --help"), QStringLiteral("Show this help."), width);
    text += entry(QStringLiteral("--version"), QStringLiteral("Show the version."), width);
    for (const CliOption& o : optionTable()) {
        text += entry(namesOf(o), o.description, width);
    }
    text += QStringLiteral("\nArguments:\n");
    text += entry(QStringLiteral("FILE"), QStringLiteral("The cover file to start from."), width);
    return text;
}

} // namespace pw::cli
