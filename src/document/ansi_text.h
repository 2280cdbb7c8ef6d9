#pragma once

#include <QByteArray>
#include <QString>

namespace pw {

// The one border between the program's Unicode text and the 8-bit Windows ANSI text of cover files,
// CDDB replies and the crash log. Characters the code page lacks become '?'.
QByteArray toAnsi(const QString& text);
QString fromAnsi(const QByteArray& bytes);

} // namespace pw
