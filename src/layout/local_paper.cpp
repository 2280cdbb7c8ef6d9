// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "layout/local_paper.h"

#include "base/regular_file.h"

#include <clocale>
#include <cstdint>
#include <langinfo.h>
#include <locale.h>

namespace pw {

namespace {

// The locale name the environment gives LC_PAPER, by the POSIX order of the variables.
QByteArray paperLocaleName() {
    for (const char* name : {"LC_ALL", "LC_PAPER", "LANG"}) {
        const QByteArray value = qgetenv(name);
        if (!value.isEmpty()) {
            return value;
        }
    }
    return {};
}

bool namesNoPlace(const QByteArray& locale) {
    return locale.isEmpty() || locale == "C" || locale == "POSIX" || locale.startsWith("C.");
}

// glibc gives the numeric items of nl_langinfo in the bits of the returned pointer.
int langinfoNumber(nl_item item, locale_t locale) {
    union {
        unsigned int word;
        char* string;
    } value{};
    value.string = ::nl_langinfo_l(item, locale);
    return int(value.word);
}

std::optional<Paper> paperOfSize(int heightMm, int widthMm) {
    if (heightMm == 297 && widthMm == 210) {
        return Paper::A4;
    }
    if (heightMm == 279 && widthMm == 216) {
        return Paper::Letter;
    }
    return std::nullopt;
}

std::optional<Paper> paperOfFile(const QString& path) {
    // A small regular file only: a FIFO or a device in its place is passed over, not waited on.
    const std::optional<QByteArray> bytes = readSmallRegularFile(path, 4096);
    if (!bytes) {
        return std::nullopt;
    }
    for (const QByteArray& line : bytes->split('\n')) {
        const QByteArray name = line.trimmed();
        if (!name.isEmpty() && !name.startsWith('#')) {
            return paperFromName(QString::fromLatin1(name));
        }
    }
    return std::nullopt;
}

} // namespace

std::optional<Paper> localePaper() {
    if (namesNoPlace(paperLocaleName())) {
        return std::nullopt;
    }
    // A locale object of its own, so that neither the program's locale nor another thread is touched.
    const locale_t locale = ::newlocale(LC_PAPER_MASK, "", locale_t(nullptr));
    if (locale == locale_t(nullptr)) {
        return std::nullopt; // a locale that is not installed
    }
    const std::optional<Paper> paper =
        paperOfSize(langinfoNumber(_NL_PAPER_HEIGHT, locale), langinfoNumber(_NL_PAPER_WIDTH, locale));
    ::freelocale(locale);
    return paper;
}

LocalPaper localPaper(const QString& systemFile) {
    if (const std::optional<Paper> p = paperFromName(qEnvironmentVariable("PAPERSIZE").trimmed())) {
        return {*p, PaperSource::Environment};
    }
    if (const std::optional<Paper> p = localePaper()) {
        return {*p, PaperSource::Locale};
    }
    if (const std::optional<Paper> p = paperOfFile(systemFile)) {
        return {*p, PaperSource::SystemFile};
    }
    return {};
}

} // namespace pw
