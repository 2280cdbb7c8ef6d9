// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// Printer calibration values: the text form, the limits and the correction worked out from a ruler.
#include "layout/calibration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QtTest>

using namespace pw;

// Registers Calibration with Qt's meta-type system, which QTest::addColumn<Calibration> and QFETCH
// need to carry calibrations in data rows.
Q_DECLARE_METATYPE(pw::Calibration)

class TestCalibration : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Calibration>("expected");
        // The brace order is {dx, dy, sx, sy}, as this row shows: "dx=1.5,dy=-0.8,sx=99,sy=101"
        // gives {1.5, -0.8, 99, 101}. A key left out takes the identity: offset 0 mm, scale 100 %.
        QTest::newRow("all four") << "dx=1.5,dy=-0.8,sx=99,sy=101" << Calibration{1.5, -0.8, 99, 101};
        QTest::newRow("some left out") << "sy=100.5" << Calibration{0, 0, 100, 100.5};
        // Keys are matched regardless of case, spaces around keys and values are dropped, and a
        // trailing "%" or "mm" is accepted after its value.
        QTest::newRow("spaces, units, any order") << " SX = 98 % , dy=2mm" << Calibration{0, 2, 98, 100};
        // Both limits are inclusive: -10 and 10 mm, 95 and 105 % are accepted.
        QTest::newRow("on the limits") << "dx=-10,dy=10,sx=95,sy=105" << Calibration{-10, 10, 95, 105};
    }
    void parse() {
        QFETCH(QString, text);
        QFETCH(Calibration, expected);
        QCOMPARE(Calibration::parse(text), expected);
        // The written form must parse back to the same value, so toString and parse stay in step.
        QCOMPARE(Calibration::parse(expected.toString()), expected);
    }

    // Each refusal says what is wrong: the limit it breaks, or the form to use.
    void refused_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("offset too far") << "dx=10.5"
                                        << "The offset dx must lie within ±10 mm; 10.5 mm is outside.";
        QTest::newRow("scale too small") << "sy=94.9"
                                         << "The scale sy must lie within 95–105 %; 94.9 % is outside.";
        QTest::newRow("scale too large") << "sx=110"
                                         << "The scale sx must lie within 95–105 %; 110 % is outside.";
        QTest::newRow("not a number") << "dx=abc"
                                      << "The calibration's dx needs a number, got \"abc\".";
        QTest::newRow("unknown key")
            << "dz=1"
            << "A calibration is written dx=MM,dy=MM,sx=PERCENT,sy=PERCENT, got \"dz=1\".";
        QTest::newRow("no value")
            << "dx"
            << "A calibration is written dx=MM,dy=MM,sx=PERCENT,sy=PERCENT, got \"dx\".";
        QTest::newRow("twice") << "dx=1,dx=2"
                               << "The calibration gives dx twice: \"dx=1,dx=2\".";
        // A unit is tied to its key: "%" after an offset is not stripped, so the value is refused
        // as not a number.
        QTest::newRow("wrong unit") << "dx=1%"
                                    << "The calibration's dx needs a number, got \"1%\".";
        // Empty text is refused, not read as the identity.
        QTest::newRow("empty") << ""
                               << "A calibration is written dx=MM,dy=MM,sx=PERCENT,sy=PERCENT, got \"\".";
    }
    void refused() {
        QFETCH(QString, text);
        QFETCH(QString, message);
        try {
            Calibration::parse(text);
            // Reached only when parse returns. An exception of any other type escapes, and QtTest
            // counts that as a failure.
            QFAIL("accepted");
        } catch (const CalibrationError& e) {
            QCOMPARE(e.message(), message);
        }
    }

    // A printer that scales by q and moves by o prints the test sheet; the correction worked out from
    // the ruler's readings makes it true, whatever correction the sheet was printed with.
    void fromMeasurements_data() {
        QTest::addColumn<double>("qx");
        QTest::addColumn<double>("ox");
        QTest::addColumn<double>("qy");
        QTest::addColumn<double>("oy");
        QTest::addColumn<Calibration>("inEffect");
        QTest::newRow("true printer, none in effect") << 1.0 << 0.0 << 1.0 << 0.0 << Calibration{};
        QTest::newRow("shifted and scaled, none in effect") << 1.012 << 1.3 << 0.985 << -2.1 << Calibration{};
        QTest::newRow("remeasured with one in effect")
            << 1.01 << 0.6 << 0.99 << 0.4 << Calibration{-0.5, -0.3, 99, 101};
    }
    void fromMeasurements() {
        QFETCH(double, qx);
        QFETCH(double, ox);
        QFETCH(double, qy);
        QFETCH(double, oy);
        QFETCH(Calibration, inEffect);
        // Models the whole path: the program maps x to c.dx + x·c.sx/100, then the printer scales
        // that by q and shifts it by o.
        auto printedX = [&](const Calibration& c, double x) { return qx * (c.dx + x * c.sx / 100) + ox; };
        auto printedY = [&](const Calibration& c, double y) { return qy * (c.dy + y * c.sy / 100) + oy; };
        // These are what a ruler on the sheet would give: where the front corner lands (a, b), and
        // how long 100 mm comes out (c, d). With no correction in effect and qx = 1.012, c = 101.2
        // mm.
        const double a = printedX(inEffect, frontCornerXmm());
        const double b = printedY(inEffect, frontCornerYmm());
        const double c = printedX(inEffect, 100) - printedX(inEffect, 0);
        const double d = printedY(inEffect, 100) - printedY(inEffect, 0);
        const Calibration made = Calibration::fromMeasurements(inEffect, a, b, c, d);
        // The corrected printer must put each position, from the sheet's edge out to 200 mm,
        // within 0.05 mm of where it belongs.
        for (double v : {0.0, 9.8, 120.0, 200.0}) {
            QVERIFY2(std::abs(printedX(made, v) - v) < 0.05, qPrintable(made.toString()));
            QVERIFY2(std::abs(printedY(made, v) - v) < 0.05, qPrintable(made.toString()));
        }
    }

    void fromMeasurementsRefusesWhatCannotBeRight() {
        // A printed length of 0 mm for 100 mm cannot give a scale, so it is refused.
        QVERIFY_THROWS_EXCEPTION(CalibrationError, Calibration::fromMeasurements({}, 9.8, 15.1, 0, 100));
        // A printer 12 mm off needs more than the limit allows.
        try {
            // The corner lands 12 mm right of its place, so the correction would need dx near -12,
            // past the ±10 mm limit.
            Calibration::fromMeasurements({}, 9.8 + 12, 15.1, 100, 100);
            QFAIL("accepted");
        } catch (const CalibrationError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("±10 mm")), qPrintable(e.message()));
        }
    }

    // Stored under the printer's name; the identity removes the entry.
    void storedPerPrinter() {
        // Test mode sends QSettings and standard paths to a test location, so the user's own
        // settings stay untouched.
        QStandardPaths::setTestModeEnabled(true);
        const Calibration c{0.5, -0.25, 99.5, 100.4};
        storeCalibration(QStringLiteral("office/laser"), c);
        // Storing the identity removes the entry, and reading a name with no entry gives the
        // identity.
        storeCalibration(QStringLiteral("photo"), {});
        QCOMPARE(storedCalibration(QStringLiteral("office/laser")), c);
        QCOMPARE(storedCalibration(QStringLiteral("photo")), Calibration{});
        // The lookup uses the whole name: "office" finds nothing, although "office/laser" is
        // stored.
        QCOMPARE(storedCalibration(QStringLiteral("office")), Calibration{});
        storeCalibration(QStringLiteral("office/laser"), {});
        QCOMPARE(storedCalibration(QStringLiteral("office/laser")), Calibration{});
        // A value outside the limits is refused on storing as well as on parsing.
        QVERIFY_THROWS_EXCEPTION(CalibrationError,
                                 storeCalibration(QStringLiteral("x"), Calibration{11, 0, 100, 100}));
    }

    // An entry edited by hand reads the same with quotes or without (the settings file then takes the
    // commas for a list).
    void handEditedEntryIsRead_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("quoted") << QByteArray(R"(hand="dx=1.5,dy=-2,sx=100,sy=99.5")");
        QTest::newRow("without quotes") << QByteArray("hand=dx=1.5,dy=-2,sx=100,sy=99.5");
        QTest::newRow("without quotes, spaced") << QByteArray("hand=dx=1.5, dy=-2, sx=100, sy=99.5");
    }
    void handEditedEntryIsRead() {
        QFETCH(QByteArray, line);
        QStandardPaths::setTestModeEnabled(true);
        // The path of the settings file for these names, so the line can be written into it
        // directly, as a hand edit would.
        const QString path =
            QSettings(QStringLiteral("Platterwise"), QStringLiteral("Platterwise")).fileName();
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The entry is written under the [printerCalibration] group, keyed by the printer's name
        // "hand".
        file.write("[printerCalibration]\n" + line + "\n");
        file.close();
        QCOMPARE(storedCalibration(QStringLiteral("hand")), (Calibration{1.5, -2, 100, 99.5}));
        // Removing the file lets the next data row start from an empty settings file.
        QVERIFY(QFile::remove(path));
    }
};

QTEST_GUILESS_MAIN(TestCalibration)
#include "test_calibration.moc"
