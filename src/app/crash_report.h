// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <exception>
#include <functional>
#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

class QObject;
class QWidget;

namespace pw {

// The crash report: the record appended to "dumperror.log" and the Czech warning box.
namespace crash {

// The text with every C0 control character written out (\r, \n, \0, the others as \xNN), so that
// a message carrying bytes from a file cannot break or forge a record of the log.
QString escapeControls(const QString& text);

// " -> " then a blank and the object name of the sender and of each of its Qt parents in turn
// (unnamed ones are passed over); the application object is never named.
QString senderChain(const QObject* sender);

// "OS: Linux Win:MAJOR.MINOR#BUILD" from a kernel release such as "6.1.0-18-amd64"; empty when the
// release holds no version number.
QString systemLineFor(const QString& kernelRelease);
QString systemLine();

// The two-line record, with CR LF line ends; control characters of the message and chain are escaped.
QString record(const QDateTime& when, const QString& typeName, const QString& message, const QString& chain,
               const QString& system);

// The record's bytes in the system's code page; each character the code page cannot hold is written
// as \u and its four hex digits (a character beyond U+FFFF as its two UTF-16 halves), so that the
// record keeps the whole message.
QByteArray logBytes(const QString& text);

// The nine lines of the warning box, the message escaped as in the record.
QString warningText(const QString& message, const QString& supportMail);

// The first place the log is written to: "dumperror.log" in the folder of the executable, or in the
// user's state folder for an installed program, which never writes into its own folder.
QString logPath();

// Where the log is written, in order of trying: logPath(), then, for a program run from a folder of its
// own that turns out not to be writable, "dumperror.log" in the user's state folder.
QStringList logPaths();

// Appends bytes to the first of the candidates that can be written (creating its folder); returns that
// path, or an empty text when none could.
QString writeLog(const QStringList& candidates, const QByteArray& bytes);

// The support mail address named in the warning (setting "supportMail").
QString supportMail();

// Appends bytes at the end of the log, creating it; returns false (silently) when it cannot.
bool appendToLog(const QString& path, const QByteArray& bytes);

// Logs the error and asks whether to end the program; returns true for Yes.
bool report(QObject* sender, const std::exception& error, QWidget* parent);
// The same for an error already caught: its type name for the log and its message.
bool report(QObject* sender, const QString& typeName, const QString& message, QWidget* parent);

// Replaces the warning box (tests): receives the text, returns true for Yes.
using AskHook = std::function<bool(const QString& text)>;
void setAskHook(AskHook hook);

} // namespace crash
} // namespace pw
