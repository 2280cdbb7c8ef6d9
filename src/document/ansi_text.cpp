#include "document/ansi_text.h"

namespace pw {

// Latin-1 for now; the full code page choice lives here too.
QByteArray toAnsi(const QString& text) {
    QByteArray out;
    out.reserve(text.size());
    for (QChar c : text) {
        out.append(c.unicode() < 256 ? char(c.unicode()) : '?');
    }
    return out;
}

QString fromAnsi(const QByteArray& bytes) { return QString::fromLatin1(bytes); }

} // namespace pw
