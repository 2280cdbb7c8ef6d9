// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace pw::csv {

// One record of a CSV file and the line it starts on (from 1).
struct Record {
    QStringList fields;
    int line = 0;
};

// Reads CSV text as RFC 4180 writes it: fields separated by commas, records by CR LF (LF alone and CR
// alone are taken too), fields in double quotes holding commas, line breaks and doubled quotes. UTF-8,
// with or without a byte order mark. Blank lines are passed over; a line break at the end makes no
// empty record. Text that is not UTF-8, a quoted field left open and a quote inside an unquoted field
// or after a closing quote are a ValueError naming the line.
QList<Record> read(const QByteArray& bytes);

} // namespace pw::csv
