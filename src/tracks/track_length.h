#pragma once

#include <optional>
#include <QString>

namespace pw::tracklength {

// A playing length as people type it, in the Length field's form "mm:ss" (minutes with at least two
// digits, so 100 minutes and more are kept): "3:25", "03:25", " 3:25", "325" (the last two digits are
// the seconds) and "1:02:03" (hours, 62:03). Seconds, and the minutes of an hours form, run to 59.
// Nothing when the text cannot be a length ("12:345", "3:75", "abc").
std::optional<QString> normalize(const QString& typed);

} // namespace pw::tracklength
