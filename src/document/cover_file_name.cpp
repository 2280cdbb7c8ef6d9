// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "document/cover_file_name.h"

namespace pw {

namespace {

// The cover file extension `name` ends with (".plw.comp" before ".comp"), or an empty text. A name
// that is only the extension (".plw") has none.
QString coverExtension(const QString& name) {
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    const QString base = name.mid(slash + 1);
    for (const char* ext : {".plw.comp", ".pwx", ".plw", ".comp"}) {
        const QString e = QString::fromLatin1(ext);
        if (base.size() > e.size() && base.endsWith(e, Qt::CaseInsensitive)) {
            return base.right(e.size());
        }
    }
    return {};
}

} // namespace

QString coverFileNameForType(const QString& name, SaveType type) {
    const QString ext = coverExtension(name);
    if (ext.isEmpty()) {
        return name;
    }
    // Of two cover extensions ("x.plw.pwx", as a dialog that swaps the last extension makes of
    // "x.plw.comp") the last one counts.
    QString stem = name.chopped(ext.size());
    stem.chop(coverExtension(stem).size());
    const auto is = [&ext](const char* e) { return ext.compare(QLatin1String(e), Qt::CaseInsensitive) == 0; };
    if (type == SaveType::Compressed) {
        return stem + (is(".plw.comp") ? ext : QStringLiteral(".plw.comp"));
    }
    if (is(".plw.comp")) {
        return stem + ext.left(4); // ".plw" as the user wrote it
    }
    return stem + (is(".comp") ? QStringLiteral(".plw") : ext);
}

} // namespace pw
