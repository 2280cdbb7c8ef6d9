// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "base/error.h"

#include <new>

namespace pw {

Error::Error(const QString& message, const char* typeName)
    : std::runtime_error(message.toStdString()), m_message(message), m_typeName(typeName) {}

const char* errorTypeName(const std::exception& e) {
    if (const auto* err = dynamic_cast<const Error*>(&e)) {
        return err->typeName();
    }
    if (dynamic_cast<const std::bad_alloc*>(&e)) {
        return "EOutOfMemory";
    }
    return "Exception";
}

QString errorMessage(const std::exception& e) {
    if (const auto* err = dynamic_cast<const Error*>(&e)) {
        return err->message();
    }
    if (dynamic_cast<const std::bad_alloc*>(&e)) {
        // The library's own word for it ("std::bad_alloc") tells a user nothing.
        return QStringLiteral("There is not enough memory to hold what this command needs.");
    }
    return QString::fromLocal8Bit(e.what());
}

} // namespace pw
