/*
 * Builds the program's version text from the four PW_VERSION_ numbers; for example 1, 2, 3 and 45
 * give "1.2.3 Build 45".
 */
#include "app/version.h"

namespace pw {

QString versionText() {
    return QStringLiteral("%1.%2.%3 Build %4")
        .arg(PW_VERSION_MAJOR)
        .arg(PW_VERSION_MINOR)
        .arg(PW_VERSION_RELEASE)
        .arg(PW_VERSION_BUILD);
}

} // namespace pw
