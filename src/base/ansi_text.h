// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace pw {

// The one border between the program's Unicode text and the 8-bit Windows ANSI text of cover files,
// CDDB replies and the crash log. Characters the code page lacks become '?'.
QByteArray toAnsi(const QString& text);
QString fromAnsi(const QByteArray& bytes);

// The Windows code page number in use: PLATTERWISE_CODEPAGE when it names one we can convert,
// otherwise the one Windows uses for the user's locale language, 1252 when none is special.
int ansiCodePage();
// The code page Windows picks for a language given by its ISO 639 code ("cs", "ru", ...).
int codePageForLanguage(const QString& isoLanguage);

// Lines as cover files keep them: each ended by CR LF, the last one too.
QByteArray linesToAnsi(const QStringList& lines);
// Splits 8-bit text into lines at CR LF, CR or LF; a last line without an end counts too.
QStringList linesFromAnsi(const QByteArray& bytes);

} // namespace pw

namespace pw {

// The characters of `text` that the code page in use cannot hold, each once, in order of first
// appearance (empty when every character can be stored). toAnsi writes them as '?'.
QString unrepresentableCharacters(const QString& text);

} // namespace pw
