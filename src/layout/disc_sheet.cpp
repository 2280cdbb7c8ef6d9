// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "layout/disc_sheet.h"

#include "base/regular_file.h"

#include <algorithm>
#include <cmath>
#include <QSettings>
#include <QStringList>
#include <QUrl>

namespace pw {

namespace {

// Bounds on a user-defined sheet, both ends allowed: each side of its paper must be 50 to 500 mm,
// and it must hold 1 to 12 label centres. validate refuses anything outside them.
constexpr double MinPaperMm = 50;
constexpr double MaxPaperMm = 500;
constexpr qsizetype MaxLabels = 12;

// Each user-defined sheet is kept as one key under this group, and its value is the text form from
// toString. The chosen sheet's name sits under a key of its own, outside the group.
const QString SheetGroup = QStringLiteral("discSheets");
const QString ChosenKey = QStringLiteral("discSheet/chosen");

// This is decided once, on the first call, and kept for the rest of the process. When it is false,
// every function below returns early without touching the settings: nothing is stored or removed,
// no stored sheets are listed, and "two" is the chosen sheet.
bool discSettingsUsable() {
    static const bool safe =
        settingsFilesAreSafe(QStringLiteral("Platterwise"), QStringLiteral("Platterwise"));
    return safe;
}

// Ten significant digits with trailing zeros dropped, so 297 is written "297" and 74.25 is written
// "74.25".
QString sheetFigure(double v) {
    return QString::number(v, 'g', 10);
}

// Percent-encoding turns a '/' in the name into %2F, so a name like "A/B" stays one key inside the
// group instead of opening a subgroup. storedDiscSheets decodes the key back into the name.
QString sheetKey(const QString& name) {
    return SheetGroup + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(name));
}

// Example: name "Avery" with why "names no paper" gives the message: The label sheet "Avery" names
// no paper.
[[noreturn]] void refuseSheet(const QString& name, const QString& why) {
    throw DiscSheetError(QStringLiteral("The label sheet \"%1\" %2.").arg(name, why));
}

// Blanks around the figure are allowed. Text that is not a number, and an infinity or NaN, are
// refused with the raw text quoted in the message.
double sheetNumber(const QString& name, const QString& text) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) {
        refuseSheet(name, QStringLiteral("holds \"%1\" where a number of millimetres belongs").arg(text));
    }
    return v;
}

} // namespace

// With no paper of its own, the sheet takes the job's page size unchanged. Otherwise the size is
// exactly paperMm, named by pageName or, for "Avery" on 210 x 297, "Avery 210 x 297 mm".
// ExactMatch keeps Qt from substituting a standard size that is merely close.
QPageSize DiscSheet::pageSize(Paper jobPaper) const {
    if (paperMm.isEmpty()) {
        return pageSizeOf(jobPaper);
    }
    const QString shown =
        pageName.isEmpty()
            ? QStringLiteral("%1 %2 x %3 mm").arg(name, sheetFigure(paperMm.width()), sheetFigure(paperMm.height()))
            : pageName;
    return QPageSize(paperMm, QPageSize::Millimeter, shown, QPageSize::ExactMatch);
}

// Example: with no centres of its own on A4 (210 x 297 mm), the two centres are (105, 74.25) and
// (105, 222.75). Stored centres are returned as they are, whatever the job's paper.
QList<QPointF> DiscSheet::centres(Paper jobPaper) const {
    if (!centresMm.isEmpty()) {
        return centresMm;
    }
    const QSizeF paper = pageSize(jobPaper).size(QPageSize::Millimeter);
    const double x = paper.width() / 2;
    return {QPointF(x, paper.height() / 4), QPointF(x, paper.height() * 3 / 4)};
}

// Example: paper 210 x 297 with centres (105, 74.25) and (105, 222.75) gives
// paper=210x297;centres=105,74.25;105,222.75, which parse reads back to the same paper and
// centres.
QString DiscSheet::toString() const {
    QStringList points;
    for (const QPointF& c : centresMm) {
        points << sheetFigure(c.x()) + QLatin1Char(',') + sheetFigure(c.y());
    }
    return QStringLiteral("paper=%1x%2;centres=%3")
        .arg(sheetFigure(paperMm.width()), sheetFigure(paperMm.height()), points.join(QLatin1Char(';')));
}

DiscSheet DiscSheet::parse(const QString& name, const QString& text) {
    DiscSheet sheet;
    sheet.name = name;
    // Parts are read in order. paper= sets the paper and ends a run of centres, while centres=
    // starts a run, and each later part without a prefix adds one more X,Y. A bare part before any
    // centres=, or an empty part such as one after a trailing ';', is refused.
    const QStringList parts = text.split(QLatin1Char(';'));
    bool inCentres = false;
    bool paperSeen = false;
    for (const QString& raw : parts) {
        QString part = raw.trimmed();
        if (part.startsWith(QLatin1String("paper="))) {
            const QStringList wh = part.mid(6).split(QLatin1Char('x'));
            if (wh.size() != 2) {
                refuseSheet(name,
                       QStringLiteral("gives its paper as \"%1\", not as WIDTHxHEIGHT").arg(part.mid(6)));
            }
            // A later paper= replaces an earlier one; the range of the figures is checked only by
            // validate.
            sheet.paperMm = QSizeF(sheetNumber(name, wh[0]), sheetNumber(name, wh[1]));
            paperSeen = true;
            inCentres = false;
            continue;
        }
        if (part.startsWith(QLatin1String("centres="))) {
            part = part.mid(8);
            inCentres = true;
        } else if (!inCentres) {
            refuseSheet(name, QStringLiteral("holds \"%1\" where paper= or centres= belongs").arg(part));
        }
        const QStringList xy = part.split(QLatin1Char(','));
        if (xy.size() != 2) {
            refuseSheet(name, QStringLiteral("gives a centre as \"%1\", not as X,Y").arg(part));
        }
        sheet.centresMm << QPointF(sheetNumber(name, xy[0]), sheetNumber(name, xy[1]));
    }
    // Every parsed sheet therefore has a paper, so parse never yields the job's-paper form that
    // validate lets through.
    if (!paperSeen) {
        refuseSheet(name, QStringLiteral("names no paper"));
    }
    sheet.validate();
    return sheet;
}

void DiscSheet::validate() const {
    if (name.trimmed().isEmpty()) {
        throw DiscSheetError(QStringLiteral("A label sheet needs a name."));
    }
    // Only the form with neither paper nor centres stands for the job's paper. A paper without
    // centres is refused below, and so are centres without a paper, whose width of 0 falls out of
    // range.
    if (paperMm.isEmpty() && centresMm.isEmpty()) {
        return; // the two labels on the job's own paper
    }
    const auto inRange = [](double v) { return v >= MinPaperMm && v <= MaxPaperMm; };
    if (!inRange(paperMm.width()) || !inRange(paperMm.height())) {
        refuseSheet(name, QStringLiteral("has a paper of %1 x %2 mm; each side must be %3 to %4 mm")
                         .arg(sheetFigure(paperMm.width()), sheetFigure(paperMm.height()), sheetFigure(MinPaperMm),
                              sheetFigure(MaxPaperMm)));
    }
    if (centresMm.isEmpty() || centresMm.size() > MaxLabels) {
        refuseSheet(name, QStringLiteral("must hold 1 to %1 labels").arg(MaxLabels));
    }
    for (const QPointF& c : centresMm) {
        // Edges count as on the paper, so centres at (0, 0) and at (width, height) both pass. Only
        // the centre point is checked, not whether the whole ring fits on the paper.
        if (c.x() < 0 || c.y() < 0 || c.x() > paperMm.width() || c.y() > paperMm.height()) {
            refuseSheet(name, QStringLiteral("has a label centre at %1, %2 mm, off its paper")
                             .arg(sheetFigure(c.x()), sheetFigure(c.y())));
        }
    }
}

DiscSheet twoLabelsSheet() {
    return DiscSheet{TwoLabelsSheetName, {}, {}, {}};
}

DiscSheet traySheet() {
    // A page of exactly the disc tray's size: the print system gives a queue whose driver has a
    // 120 × 120 mm disc page that page, and others a custom size of 120 × 120 mm.
    return DiscSheet{
        TraySheetName, QSizeF(120, 120), {QPointF(60, 60)}, QStringLiteral("Disc tray 120 x 120 mm")};
}

// Entries are read from the settings on every call, not cached. An entry whose text parse refuses
// is dropped, and the rest are ordered by the locale's collation of their names.
QList<DiscSheet> storedDiscSheets() {
    QList<DiscSheet> sheets;
    if (!discSettingsUsable()) {
        return sheets;
    }
    QSettings s(QStringLiteral("Platterwise"), QStringLiteral("Platterwise"));
    s.beginGroup(SheetGroup);
    for (const QString& key : s.childKeys()) {
        const QString name = QUrl::fromPercentEncoding(key.toLatin1());
        try {
            sheets << DiscSheet::parse(name, s.value(key).toString());
        } catch (const DiscSheetError&) {
            // A damaged entry is passed over, as if it were not there.
        }
    }
    std::sort(sheets.begin(), sheets.end(),
              [](const DiscSheet& a, const DiscSheet& b) { return a.name.localeAwareCompare(b.name) < 0; });
    return sheets;
}

// Two things are refused here that validate alone would let through: the built-in names and the
// job's-paper form. These checks run before the settings test, so an invalid sheet throws even
// when the settings are unusable, while a valid one is then quietly not kept.
void storeDiscSheet(const DiscSheet& sheet) {
    if (sheet.name == TwoLabelsSheetName || sheet.name == TraySheetName) {
        refuseSheet(sheet.name, QStringLiteral("is built in and cannot be changed"));
    }
    if (sheet.paperMm.isEmpty()) {
        refuseSheet(sheet.name, QStringLiteral("names no paper"));
    }
    sheet.validate();
    if (!discSettingsUsable()) {
        return;
    }
    QSettings s(QStringLiteral("Platterwise"), QStringLiteral("Platterwise"));
    s.setValue(sheetKey(sheet.name), sheet.toString());
}

// A name with no stored entry is no error, since QSettings::remove does nothing for a key it
// lacks.
void removeDiscSheet(const QString& name) {
    if (!discSettingsUsable()) {
        return;
    }
    QSettings s(QStringLiteral("Platterwise"), QStringLiteral("Platterwise"));
    s.remove(sheetKey(name));
}

// The built-in names are matched first, so a stored entry under one of those names is never
// returned.
std::optional<DiscSheet> discSheetNamed(const QString& name) {
    if (name == TwoLabelsSheetName) {
        return twoLabelsSheet();
    }
    if (name == TraySheetName) {
        return traySheet();
    }
    for (const DiscSheet& sheet : storedDiscSheets()) {
        if (sheet.name == name) {
            return sheet;
        }
    }
    return std::nullopt;
}

// The built-in names always come first, followed by the stored names in storedDiscSheets' order.
QStringList discSheetNames() {
    QStringList names{TwoLabelsSheetName, TraySheetName};
    for (const DiscSheet& sheet : storedDiscSheets()) {
        names << sheet.name;
    }
    return names;
}

// A missing key gives an empty name, and a name no longer stored gives nothing from
// discSheetNamed; both cases fall back to "two".
DiscSheet chosenDiscSheet() {
    if (!discSettingsUsable()) {
        return twoLabelsSheet();
    }
    const QSettings s(QStringLiteral("Platterwise"), QStringLiteral("Platterwise"));
    return discSheetNamed(s.value(ChosenKey).toString()).value_or(twoLabelsSheet());
}

// The name is kept as given, without checking that such a sheet exists; chosenDiscSheet falls back
// to "two" when it does not.
void rememberDiscSheet(const QString& name) {
    if (!discSettingsUsable()) {
        return;
    }
    QSettings s(QStringLiteral("Platterwise"), QStringLiteral("Platterwise"));
    s.setValue(ChosenKey, name);
}

} // namespace pw
