// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// The calibration dialog measuring a scan of the test sheet: from a picture file, from a scanner that
// hands over a scan of the sheet, and from SANE's test scanner, whose picture holds no sheet.
#include "app/calibration_dialog.h"
#include "app/calibration_scan.h"
#include "platform/scanner.h"
#include "tests/app/modal_fixture.h"
#include "tests/layout/synthetic_scan.h"

#include <cstring>
#include <QDoubleSpinBox>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QtTest>

using namespace pw;
using namespace pw::test;

namespace {

// A scanner with a resolution and a mode setting that hands over one grey picture, in pieces.
class SheetScanner : public ScannerDevice {
public:
    explicit SheetScanner(QImage picture) : m_picture(std::move(picture)) {}

    QList<ScannerOption> options() override {
        ScannerOption mode;
        mode.index = 1;
        mode.name = QStringLiteral("mode");
        mode.type = ScannerOption::Type::String;
        mode.constraint = ScannerOption::Constraint::List;
        mode.choices = {QStringLiteral("Color"), QStringLiteral("Gray"), QStringLiteral("Lineart")};
        mode.value = m_mode;
        ScannerOption resolution;
        resolution.index = 2;
        resolution.name = QStringLiteral("resolution");
        resolution.unit = QStringLiteral("dpi");
        resolution.type = ScannerOption::Type::Int;
        resolution.constraint = ScannerOption::Constraint::List;
        resolution.choices = {75, 150, 200, 300, 600};
        resolution.value = m_dpi;
        return {mode, resolution};
    }
    bool setOption(int index, const QVariant& value) override {
        (index == 1 ? m_mode : m_dpi) = value;
        return false;
    }
    bool setAutomatic(int) override { return false; }
    ScanFrame start() override {
        m_sent = 0;
        ScanFrame f;
        f.bytesPerLine = m_picture.width();
        f.pixelsPerLine = m_picture.width();
        f.lines = m_picture.height();
        return f;
    }
    ScanRead read(char* buffer, qint64 max) override {
        const qint64 total = qint64(m_picture.width()) * m_picture.height();
        if (m_sent >= total) {
            return {ScanRead::Status::EndOfFrame, 0, {}};
        }
        const qint64 n = std::min(max, total - m_sent);
        for (qint64 i = 0; i < n; ++i) {
            const qint64 at = m_sent + i;
            buffer[i] = char(m_picture.constScanLine(int(at / m_picture.width()))[at % m_picture.width()]);
        }
        m_sent += n;
        return {ScanRead::Status::Data, n, {}};
    }
    void cancel() override {}

    QVariant m_mode = QStringLiteral("Color");
    QVariant m_dpi = 75;

private:
    QImage m_picture;
    qint64 m_sent = 0;
};

class OneScanner : public ScannerSystem {
public:
    OneScanner(QImage picture, QVariant* dpi, QVariant* mode)
        : m_picture(std::move(picture)), m_dpi(dpi), m_mode(mode) {}
    QList<ScannerSource> sources() override { return {{QStringLiteral("sheet:0"), {}, {}, {}}}; }
    std::unique_ptr<ScannerDevice> open(const QString&) override {
        return std::make_unique<Recording>(m_picture, m_dpi, m_mode);
    }

private:
    // Keeps what the program set, for the test to read after the dialog closed the scanner.
    struct Recording : SheetScanner {
        Recording(QImage p, QVariant* dpiOut, QVariant* modeOut)
            : SheetScanner(std::move(p)), dpiSet(dpiOut), modeSet(modeOut) {}
        ~Recording() override {
            *dpiSet = m_dpi;
            *modeSet = m_mode;
        }
        QVariant* dpiSet;
        QVariant* modeSet;
    };
    QImage m_picture;
    QVariant* m_dpi;
    QVariant* m_mode;
};

double field(const QDialog& dialog, const char* name) {
    return dialog.findChild<QDoubleSpinBox*>(QString::fromLatin1(name))->value();
}

QString label(const QDialog& dialog, const char* name) {
    return dialog.findChild<QLabel*>(QString::fromLatin1(name))->text();
}

} // namespace

class TestCalibrationScan : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A scan file's readings fill the fields beside the correction in effect; Save stores the scan's
    // correction for the printer, and a reading typed over it goes back to the ruler's.
    void measuresAScanFile() {
        const QString printer = QStringLiteral("scanned-printer");
        storeCalibration(printer, {});
        const PrinterDistortion distortion{1.006, 0.994, 1.4, -0.9, 0};
        const ScanSetup setup{200, 2.0, {20, 15}, {250, 330}, 100, 1, 3};
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sheet.png"));
        QVERIFY(scanOf(printedSheet(Paper::A4, {}, distortion, setup.dpi), setup).save(path));

        CalibrationDialog dialog(printer);
        QVERIFY(dialog.measureScanFile(path));
        const Calibration measured = dialog.result();
        const Calibration expected = expectedCorrection({}, distortion);
        QVERIFY2(std::abs(measured.dx - expected.dx) < 0.15 && std::abs(measured.sy - expected.sy) < 0.05,
                 qPrintable(measured.toString()));
        QVERIFY(std::abs(field(dialog, "MeasureC") - 100.6) < 0.05);
        QVERIFY(std::abs(field(dialog, "MeasureD") - 99.4) < 0.05);
        QCOMPARE(label(dialog, "CalibrationInEffect"), QStringLiteral("none"));
        QVERIFY(label(dialog, "CalibrationScanned").contains(QLatin1String("200 dpi")));
        QVERIFY(dialog.save());
        QCOMPARE(storedCalibration(printer), measured);

        dialog.findChild<QDoubleSpinBox*>(QStringLiteral("MeasureC"))->setValue(100);
        QVERIFY(label(dialog, "CalibrationScanned").isEmpty());
        QCOMPARE(dialog.result(),
                 Calibration::fromMeasurements(measured, field(dialog, "MeasureA"), field(dialog, "MeasureB"),
                                               100, field(dialog, "MeasureD")));
        storeCalibration(printer, {});
    }

    // A scan file that does not say its resolution asks for it; cancelling that measures nothing.
    void asksForAMissingResolution_data() {
        QTest::addColumn<bool>("answer");
        QTest::newRow("answered") << true;
        QTest::newRow("cancelled") << false;
    }
    void asksForAMissingResolution() {
        QFETCH(bool, answer);
        const ScanSetup setup{200, 1.0, {20, 15}, {250, 330}, 100, 0, 0};
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("sheet.bmp"));
        QVERIFY(scanOf(printedSheet(Paper::A4, {}, {}, setup.dpi), setup).save(path, "BMP"));
        {
            QFile f(path); // the bitmap's pixels per metre set to 0: no resolution
            QVERIFY(f.open(QIODevice::ReadWrite));
            f.seek(38);
            f.write(QByteArray(8, '\0'));
        }
        CalibrationDialog dialog(QStringLiteral("scanned-printer"));
        bool asked = false;
        modal_fixture::whenShown(QStringLiteral("ScanResolution"), [&](QWidget* w) {
            auto* ask = qobject_cast<QInputDialog*>(w);
            asked = ask != nullptr;
            if (!ask) {
                return;
            }
            ask->setIntValue(200);
            answer ? ask->accept() : ask->reject();
        });
        QCOMPARE(dialog.measureScanFile(path), answer);
        QVERIFY(asked);
        QCOMPARE(label(dialog, "CalibrationScanned").contains(QLatin1String("(200 dpi)")), answer);
    }

    // A picture without a test sheet changes nothing and says why.
    void refusesAPictureWithoutASheet() {
        const ScanSetup setup{200, 0, {20, 15}, {250, 330}, 100, 0, 0};
        QImage blank(int(210 * pixelsPerMm(200)), int(297 * pixelsPerMm(200)), QImage::Format_RGB32);
        blank.fill(Qt::white);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("blank.png"));
        QVERIFY(scanOf(blank, setup).save(path));
        CalibrationDialog dialog(QStringLiteral("scanned-printer"));
        const double before = field(dialog, "MeasureA");
        QVERIFY(!dialog.measureScanFile(path));
        QVERIFY2(label(dialog, "CalibrationScanned").contains(QLatin1String("holds no test sheet")),
                 qPrintable(label(dialog, "CalibrationScanned")));
        QCOMPARE(field(dialog, "MeasureA"), before);
    }

    // "Scan the test sheet" sets the scanner to grey at 300 dpi and measures what it hands over at the
    // resolution it scanned at.
    void scansTheSheet() {
        const PrinterDistortion distortion{0.995, 1.004, -1.2, 0.8, 0};
        const ScanSetup setup{300, -1.0, {12, 8}, {230, 310}, 90, 1, 2};
        const QImage picture = scanOf(printedSheet(Paper::A4, {}, distortion, setup.dpi), setup);
        QVariant dpi, mode;
        setScannerSystemFactory([&] { return std::make_unique<OneScanner>(picture, &dpi, &mode); });
        CalibrationDialog dialog(QStringLiteral("scanned-printer"));
        const bool measured = dialog.scanTestSheet();
        setScannerSystemFactory({});
        QVERIFY2(measured, qPrintable(label(dialog, "CalibrationScanned")));
        QCOMPARE(dpi.toInt(), 300);
        QCOMPARE(mode.toString(), QStringLiteral("Gray"));
        const Calibration expected = expectedCorrection({}, distortion);
        const Calibration got = dialog.result();
        QVERIFY2(std::abs(got.dx - expected.dx) < 0.1 && std::abs(got.dy - expected.dy) < 0.1 &&
                     std::abs(got.sx - expected.sx) < 0.03 && std::abs(got.sy - expected.sy) < 0.03,
                 qPrintable(got.toString() + QStringLiteral(" against ") + expected.toString()));
    }

    // Through SANE's test scanner: its picture (a black glass) shows no sheet's edges, which the dialog
    // says; nothing is measured.
    void saneTestScannerShowsNoSheet() {
        // SANE stays started to the end of the run, so that what its test backend keeps is still its
        // own when the leak check looks (tests/lsan.supp) and not memory of a library already unloaded.
        static ScannerSystem* const keptStarted = openScannerSystem().release();
        Q_UNUSED(keptStarted);
        CalibrationDialog dialog(QStringLiteral("scanned-printer"));
        QVERIFY(!dialog.scanTestSheet());
        QVERIFY2(label(dialog, "CalibrationScanned").contains(QLatin1String("edges cannot be found")),
                 qPrintable(label(dialog, "CalibrationScanned")));
    }
};

QTEST_MAIN(TestCalibrationScan)
#include "test_calibration_scan.moc"
