// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <QString>
#include <stdexcept>

namespace pw {

// The one base of every error the program raises. It carries the message text exactly as the user
// sees it and a type name for the crash log.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message, const char* typeName = "Exception");

    QString message() const { return m_message; }
    const char* typeName() const noexcept { return m_typeName; }

private:
    QString m_message;
    const char* m_typeName;
};

// A block that runs past the end of its stream.
class ReadError : public Error {
public:
    explicit ReadError(const QString& message = QStringLiteral("Stream read error"))
        : Error(message, "EReadError") {}
};

// A file that cannot be opened, created, written or renamed.
class FileError : public Error {
public:
    explicit FileError(const QString& message) : Error(message, "EFileError") {}
};

// A bad argument or value from outside (command line, field values).
class ValueError : public Error {
public:
    explicit ValueError(const QString& message) : Error(message, "EValueError") {}
};

// The type name and message of any exception, for reports.
const char* errorTypeName(const std::exception& e);
QString errorMessage(const std::exception& e);

} // namespace pw
