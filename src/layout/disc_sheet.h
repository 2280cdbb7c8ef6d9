// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "base/error.h"
#include "layout/paper.h"

#include <optional>
#include <QList>
#include <QPageSize>
#include <QPointF>
#include <QSizeF>
#include <QString>

namespace pw {

class DiscSheetError : public ValueError {
public:
    explicit DiscSheetError(const QString& message) : ValueError(message) {}
};

// A sheet that disc labels are printed on: its paper and where the labels' centres lie on it.
//
// "two" (the default) puts two labels on the job's own paper (A4 or Letter), their centres on the
// sheet's vertical middle line at a quarter and three quarters of its height. "tray" is one label at
// the centre of a 120 × 120 mm page, for printers that print on the disc through a tray. Every other
// sheet is one the user defined: label sheets differ by maker.
struct DiscSheet {
    QString name;
    QSizeF paperMm;           // empty: the job's own paper
    QList<QPointF> centresMm; // from the sheet's top-left corner; empty: two on the middle line
    QString pageName;         // the page size's name for the print system; empty: "<name> w x h mm"

    // The page the sheet goes out on, for a job on `jobPaper`.
    QPageSize pageSize(Paper jobPaper) const;
    // The labels' centres in millimetres from the sheet's top-left corner, for a job on `jobPaper`.
    QList<QPointF> centres(Paper jobPaper) const;

    // "paper=WxH;centres=X,Y;X,Y…" (millimetres), the form a user-defined sheet is kept in.
    QString toString() const;
    // A user-defined sheet from its text form; DiscSheetError names what is wrong (a paper outside
    // 50–500 mm, no centre or more than 12, a centre off the paper, a name of a built-in sheet).
    static DiscSheet parse(const QString& name, const QString& text);
    // Throws DiscSheetError for a sheet the program cannot print on.
    void validate() const;

    bool operator==(const DiscSheet&) const = default;
};

inline const QString TwoLabelsSheetName = QStringLiteral("two");
inline const QString TraySheetName = QStringLiteral("tray");

DiscSheet twoLabelsSheet();
DiscSheet traySheet();

// The sheets the user defined, remembered by name in the user's settings, in name order.
QList<DiscSheet> storedDiscSheets();
// Keeps a user-defined sheet under its name (replacing one of that name); DiscSheetError for a sheet
// that is not valid or that takes the name of a built-in one.
void storeDiscSheet(const DiscSheet& sheet);
void removeDiscSheet(const QString& name);

// A sheet by name: the built-in "two" and "tray", then the user's; nothing for another name.
std::optional<DiscSheet> discSheetNamed(const QString& name);
// The names a sheet may be chosen by: "two", "tray" and the user's sheets.
QStringList discSheetNames();

// The sheet chosen last (the print dialog's choice, or --disc-sheet), "two" at first or when that
// sheet has gone.
DiscSheet chosenDiscSheet();
void rememberDiscSheet(const QString& name);

} // namespace pw
