#pragma once

#include <QString>

namespace pw {

// The program's version text: major.minor.release " Build " build.
QString versionText();

} // namespace pw
