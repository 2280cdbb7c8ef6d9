// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "base/error.h"

namespace pw {

// A picture block that does not hold a valid Windows bitmap file.
class InvalidGraphic : public Error {
public:
    InvalidGraphic() : Error(QStringLiteral("Bitmap image is not valid"), "EInvalidGraphic") {}
};

// A file whose content breaks the cover file layout (wrong magic, marker or version).
class CoverFormatError : public Error {
public:
    explicit CoverFormatError(const QString& message) : Error(message, "Exception") {}
};

} // namespace pw
