// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <optional>
#include <QString>

namespace pw::tracklength {

// The length of a track as people type it, in the track list's form "mm:ss" (minutes with at least
// two digits, so 100 minutes and more are kept whole). Taken: "3:25", "03:25", " 3:25", "325" (the
// last two digits are the seconds), "1:02:03" (hours, minutes, seconds: "62:03"), "3:5" ("03:05");
// a blank text (the empty field, "  :  ") is "00:00". Refused with nullopt: anything else, seconds
// or (with hours) minutes of 60 or more, a part of three digits after a colon ("12:345").
std::optional<QString> normalize(const QString& typed);

} // namespace pw::tracklength
