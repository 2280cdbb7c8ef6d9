#include "tracks/track_length.h"

#include <QRegularExpression>

namespace pw::tracklength {

std::optional<QString> normalize(const QString& typed) {
    static const QRegularExpression form(QStringLiteral("^(?:(\\d{1,4}):(\\d{2}):(\\d{2})|(\\d{1,5}):(\\d{2})|(\\d{1,6}))$"));
    const QRegularExpressionMatch m = form.match(typed.trimmed());
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    qint64 minutes = 0;
    qint64 seconds = 0;
    if (m.capturedLength(1) > 0) {
        const qint64 hours = m.captured(1).toLongLong();
        const qint64 mins = m.captured(2).toLongLong();
        if (mins > 59) {
            return std::nullopt;
        }
        minutes = hours * 60 + mins;
        seconds = m.captured(3).toLongLong();
    } else if (m.capturedLength(4) > 0) {
        minutes = m.captured(4).toLongLong();
        seconds = m.captured(5).toLongLong();
    } else {
        const qint64 digits = m.captured(6).toLongLong();
        minutes = digits / 100;
        seconds = digits % 100;
    }
    if (seconds > 59) {
        return std::nullopt;
    }
    return QStringLiteral("%1:%2").arg(minutes, 2, 10, QLatin1Char('0')).arg(seconds, 2, 10, QLatin1Char('0'));
}

} // namespace pw::tracklength
