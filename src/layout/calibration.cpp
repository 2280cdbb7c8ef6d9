// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "layout/calibration.h"

#include "base/settings_file.h"

#include <cmath>
#include <QStringList>
#include <QUrl>
#include <tuple>

namespace pw {

namespace {

constexpr double MmPerPagePixel = 25.4 / 96.0;

QString figure(double v) {
    return QString::number(v, 'g', 10);
}

void checkOffset(const char* key, double v) {
    if (!std::isfinite(v) || std::abs(v) > Calibration::MaxOffsetMm) {
        throw CalibrationError(QStringLiteral("The offset %1 must lie within ±%2 mm; %3 mm is outside.")
                                   .arg(QLatin1String(key), figure(Calibration::MaxOffsetMm), figure(v)));
    }
}

void checkScale(const char* key, double v) {
    if (!std::isfinite(v) || v < Calibration::MinScalePercent || v > Calibration::MaxScalePercent) {
        throw CalibrationError(QStringLiteral("The scale %1 must lie within %2–%3 %; %4 % is outside.")
                                   .arg(QLatin1String(key), figure(Calibration::MinScalePercent),
                                        figure(Calibration::MaxScalePercent), figure(v)));
    }
}

// The user's settings file is read only when it is a plain file of a sane size (as the window's are).
bool settingsUsable() {
    return userSettingsUsable();
}

QString settingsKey(const QString& printer) {
    return QStringLiteral("printerCalibration/") + QString::fromLatin1(QUrl::toPercentEncoding(printer));
}

} // namespace

double frontCornerXmm() {
    return 37 * MmPerPagePixel; // layout area (37) + LRImage1's left (0)
}

double frontCornerYmm() {
    return 57 * MmPerPagePixel; // layout area (37) + LRImage1's top (20)
}

void Calibration::validate() const {
    checkOffset("dx", dx);
    checkOffset("dy", dy);
    checkScale("sx", sx);
    checkScale("sy", sy);
}

QTransform Calibration::transform(double pixelsPerMm) const {
    // Scale about the sheet's corner first, then move: x' = dx + x × sx.
    return QTransform(sx / 100.0, 0, 0, sy / 100.0, dx * pixelsPerMm, dy * pixelsPerMm);
}

Calibration Calibration::parse(const QString& text) {
    const QString form = QStringLiteral("dx=MM,dy=MM,sx=PERCENT,sy=PERCENT");
    Calibration c;
    QStringList seen;
    for (const QString& item : text.split(QLatin1Char(','))) {
        const QString part = item.trimmed();
        const qsizetype eq = part.indexOf(QLatin1Char('='));
        const QString key = eq < 0 ? part : part.left(eq).trimmed().toLower();
        double* value = key == QLatin1String("dx")   ? &c.dx
                        : key == QLatin1String("dy") ? &c.dy
                        : key == QLatin1String("sx") ? &c.sx
                        : key == QLatin1String("sy") ? &c.sy
                                                     : nullptr;
        if (eq < 0 || !value) {
            throw CalibrationError(
                QStringLiteral("A calibration is written %1, got \"%2\".").arg(form, text));
        }
        if (seen.contains(key)) {
            throw CalibrationError(QStringLiteral("The calibration gives %1 twice: \"%2\".").arg(key, text));
        }
        seen << key;
        QString number = part.mid(eq + 1).trimmed();
        // A unit after the figure is accepted when it is the right one.
        const QString unit = key.startsWith(QLatin1Char('d')) ? QStringLiteral("mm") : QStringLiteral("%");
        if (number.endsWith(unit, Qt::CaseInsensitive)) {
            number.chop(unit.size());
            number = number.trimmed();
        }
        bool ok = false;
        *value = number.toDouble(&ok);
        if (!ok || !std::isfinite(*value)) {
            throw CalibrationError(QStringLiteral("The calibration's %1 needs a number, got \"%2\".")
                                       .arg(key, part.mid(eq + 1).trimmed()));
        }
    }
    c.validate();
    return c;
}

QString Calibration::toString() const {
    return QStringLiteral("dx=%1,dy=%2,sx=%3,sy=%4").arg(figure(dx), figure(dy), figure(sx), figure(sy));
}

Calibration Calibration::fromMeasurements(const Calibration& inEffect, double a, double b, double c,
                                          double d) {
    for (const auto& [name, length] : {std::pair{"C", c}, std::pair{"D", d}}) {
        if (!std::isfinite(length) || length <= 0) {
            throw CalibrationError(QStringLiteral("The length %1 of a 100 mm line must be more than 0 mm.")
                                       .arg(QLatin1String(name)));
        }
    }
    if (!std::isfinite(a) || !std::isfinite(b)) {
        throw CalibrationError(QStringLiteral("The distances A and B need numbers."));
    }
    Calibration result = fromSheetMap(inEffect, c / 100.0, a - c / 100.0 * frontCornerXmm(), d / 100.0,
                                      b - d / 100.0 * frontCornerYmm());
    // Hundredths of a millimetre and of a per cent are finer than any ruler reads.
    for (double* v : {&result.dx, &result.dy, &result.sx, &result.sy}) {
        *v = std::round(*v * 100.0) / 100.0;
        if (*v == 0.0) {
            *v = 0.0; // no "-0"
        }
    }
    result.validate();
    return result;
}

Calibration Calibration::fromSheetMap(const Calibration& inEffect, double qx, double ox, double qy,
                                      double oy) {
    // The sheet came out as x ↦ q·x + o (in mm from the corner) with the calibration in effect; the new
    // one applies the old one after undoing that: x ↦ old((x − o) ÷ q).
    auto axis = [](double oldOffset, double oldScale, double q, double o) {
        const double s = oldScale / 100.0;
        return std::pair{oldOffset - s * o / q, oldScale / q};
    };
    Calibration result;
    std::tie(result.dx, result.sx) = axis(inEffect.dx, inEffect.sx, qx, ox);
    std::tie(result.dy, result.sy) = axis(inEffect.dy, inEffect.sy, qy, oy);
    return result;
}

Calibration storedCalibration(const QString& printer) {
    if (printer.isEmpty() || !settingsUsable()) {
        return {}; // a file, not a printer; or settings that are not read
    }
    const QSettings s = userSettings();
    // Written with quotes, the entry is one text; edited by hand without them, the settings file reads
    // "dx=1.5,dy=-2,..." as a list of its parts, which mean the same.
    const QVariant value = s.value(settingsKey(printer));
    const QString text = value.typeId() == QMetaType::QStringList
                             ? value.toStringList().join(QLatin1Char(','))
                             : value.toString();
    if (text.isEmpty()) {
        return {};
    }
    try {
        return Calibration::parse(text);
    } catch (const CalibrationError&) {
        return {}; // an entry edited by hand into nonsense is not applied
    }
}

void storeCalibration(const QString& printer, const Calibration& calibration) {
    calibration.validate();
    if (!settingsUsable()) {
        return;
    }
    QSettings s = userSettings();
    if (calibration.isIdentity()) {
        s.remove(settingsKey(printer));
    } else {
        s.setValue(settingsKey(printer), calibration.toString());
    }
}

} // namespace pw
