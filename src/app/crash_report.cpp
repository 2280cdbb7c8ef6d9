// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "app/crash_report.h"

#include "cli/program_paths.h"

#include "base/ansi_text.h"
#include "base/error.h"
#include "base/settings_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSysInfo>

namespace pw::crash {
namespace {

// Function-local static, so the hook is built on first use whatever the order in which the
// program's statics start; an empty hook means the real warning box is shown.
AskHook& askHook() {
    static AskHook hook;
    return hook;
}

// Ninety-two asterisks frame the message and the closing lines of the warning text.
const QString Stars = QString(92, QLatin1Char('*'));

} // namespace

// Reserves the input's size only as a start: each escaped character grows the result by two to
// four characters.
QString escapeControls(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Everything from the blank up is kept, DEL (0x7F) and non-Latin letters included; only C0
        // codes are rewritten.
        if (u >= 0x20) {
            out += c;
        } else if (u == u'\r') {
            out += QStringLiteral("\\r");
        } else if (u == u'\n') {
            out += QStringLiteral("\\n");
        } else if (u == 0) {
            out += QStringLiteral("\\0");
        } else {
            // Other C0 codes become two upper-case hex digits, zero-padded: the bell 0x07 gives
            // "\x07", escape 0x1B gives "\x1B".
            out +=
                QStringLiteral("\\x") + QString::number(u, 16).rightJustified(2, QLatin1Char('0')).toUpper();
        }
    }
    return out;
}

QString senderChain(const QObject* sender) {
    QString chain = QStringLiteral(" -> ");
    // The loop stops at the application object or at the first object without a parent, whichever
    // comes first; a null sender leaves just " -> ".
    for (const QObject* o = sender; o && o != QCoreApplication::instance(); o = o->parent()) {
        if (!o->objectName().isEmpty()) {
            chain += QLatin1Char(' ') + escapeControls(o->objectName());
        }
    }
    return chain;
}

QString systemLineFor(const QString& kernelRelease) {
    // Anchored at the start, so "6.1.0-18-amd64" matches "6.1.0" and the rest is ignored; minor
    // and build are optional groups.
    static const QRegularExpression re(QStringLiteral("^(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    const QRegularExpressionMatch m = re.match(kernelRelease);
    if (!m.hasMatch()) {
        return {};
    }
    // An absent group captures nothing, and toUInt of that is 0, so "6" gives "Win:6.0#0"; leading
    // zeros drop ("05" gives "5").
    const auto number = [&m](int i) { return QString::number(m.captured(i).toUInt()); };
    // "6.1.0-18-amd64" yields "OS: Linux Win:6.1#0".
    return QStringLiteral("OS: Linux Win:%1.%2#%3").arg(number(1), number(2), number(3));
}

QString systemLine() {
    return systemLineFor(QSysInfo::kernelVersion());
}

QString record(const QDateTime& when, const QString& typeName, const QString& message, const QString& chain,
               const QString& system) {
    const QLocale locale = QLocale::system();
    // Date in the system locale's short form and time in its long form, so the stamp's layout
    // follows the user's locale.
    const QString stamp = locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                          locale.toString(when.time(), QLocale::LongFormat);
    // The second line is indented by 24 blanks; every part but the stamp is escaped, so no field
    // can add a line of its own.
    return QStringLiteral("%1 : %2 - %3 \r\n                        [ %4 ](%5)\r\n")
        .arg(stamp, escapeControls(typeName), escapeControls(message), escapeControls(chain),
             escapeControls(system));
}

QString warningText(const QString& message, const QString& supportMail) {
    const QStringList lines{
        Stars,
        QStringLiteral(" o ") + escapeControls(message),
        Stars,
        QStringLiteral("Pozor, v programu došlo k nečekané chybě. Doporučuji uložit všechna data a ukončit "
                       "aplikaci."),
        QStringLiteral("V adresáři s aplikací je vytvořen soubor DUMPERROR.LOG."),
        QStringLiteral("Zašlete jej na email: ") + supportMail,
        QStringLiteral(" o Yes - konec aplikace"),
        QStringLiteral(" o No - pokračuj"),
        Stars,
    };
    // The lines are joined with CR LF and one more CR LF ends the last.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString logPath() {
    return logPaths().front();
}

QStringList logPaths() {
    return paths::crashLogCandidates();
}

// Tries the candidates in order, creating each one's folder first; the first that takes every byte
// wins.
QString writeLog(const QStringList& candidates, const QByteArray& bytes) {
    for (const QString& path : candidates) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (appendToLog(path, bytes)) {
            return path;
        }
    }
    return {};
}

QString supportMail() {
    const QString fallback = QStringLiteral("support@platterwise.org");
    // When the settings cannot be used, they are not opened and the built-in address is returned.
    if (!userSettingsUsable()) {
        return fallback;
    }
    const QSettings settings = userSettings();
    return settings.value(QStringLiteral("supportMail"), fallback).toString();
}

QByteArray logBytes(const QString& text) {
    const QByteArray bytes = toAnsi(text); // one byte for each character (surrogate pairs count once)
    QByteArray out;
    out.reserve(bytes.size());
    qsizetype b = 0;
    for (qsizetype i = 0; i < text.size() && b < bytes.size(); ++b) {
        const qsizetype len = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        // A "?" that stands for a real "?" in the text is kept as it is.
        if (bytes[b] == '?' && text[i] != QLatin1Char('?')) {
            for (qsizetype k = i; k < i + len; ++k) {
                out += "\\u" + QByteArray::number(text[k].unicode(), 16).rightJustified(4, '0').toUpper();
            }
        } else {
            out += bytes[b];
        }
        i += len;
    }
    return out;
}

bool appendToLog(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        return false;
    }
    return file.write(bytes) == bytes.size();
}

bool report(QObject* sender, const std::exception& error, QWidget* parent) {
    return report(sender, QString::fromLatin1(errorTypeName(error)), errorMessage(error), parent);
}

bool report(QObject* sender, const QString& typeName, const QString& message, QWidget* parent) {
    // The record is written before anything is shown, and writeLog's result is not checked: the
    // box appears even when no candidate could be written.
    const QString rec = record(QDateTime::currentDateTime(), typeName, message, senderChain(sender), systemLine());
    writeLog(logPaths(), logBytes(rec));

    const QString text = warningText(message, supportMail());
    // A set hook takes the place of the message box entirely.
    if (askHook()) {
        return askHook()(text);
    }
    return QMessageBox::warning(parent, QStringLiteral("Warning"), text,
                                QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void setAskHook(AskHook hook) {
    askHook() = std::move(hook);
}

} // namespace pw::crash
