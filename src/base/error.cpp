#include "base/error.h"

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
    return QString::fromLocal8Bit(e.what());
}

} // namespace pw
