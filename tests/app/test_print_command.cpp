// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// The window's Print command and File > Export PDF, answered through their dialogs' hooks and the real
// message box; what they print is read back from real PDF files.
#include "tests/layout/pdf_sheet.h"

#include "app/calibration_dialog.h"
#include "app/main_window.h"
#include "app/print_command.h"
#include "app/user_settings.h"
#include "layout/output_progress.h"
#include "layout/test_sheet.h"

#include <QAction>
#include <QApplication>
#include <QDoubleSpinBox>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace pw;
using namespace pw::test;

class TestPrintCommand : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> form;
    QTemporaryDir dir;
    QStringList asked; // the dialogs that were shown, in order
    std::function<bool(QPrinter&)> systemDialog; // the window's own printer dialog

    PrintCommand& command() { return form->printCommand(); }
    void clickPrint() {
        QTest::mouseClick(form->findChild<QPushButton*>(QStringLiteral("FlatButton2")), Qt::LeftButton);
    }

    // Answers the next message box with the button of that role; records its text.
    void answerBox(QMessageBox::StandardButton button) {
        QTimer::singleShot(0, this, [this, button] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                asked << box->objectName() + QLatin1Char(':') + box->text();
                box->button(button)->click();
            }
        });
    }

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true); // settings under ~/.qttest, not the user's own
        if (!havePoppler()) {
            QSKIP("pdfinfo (poppler-utils) is needed");
        }
    }

    void init() {
        form = std::make_unique<TForm1>();
        asked.clear();
        systemDialog = command().askPrinter;
        command().askPdfPath = [this] {
            asked << QStringLiteral("pdf dialog");
            return dir.filePath(QStringLiteral("covers"));
        };
        command().askPrinter = [this](QPrinter&) {
            asked << QStringLiteral("printer dialog");
            return false;
        };
        QFile::remove(dir.filePath(QStringLiteral("covers.pdf")));
    }

    // With no printer at all the command says so and offers the PDF export.
    void noPrinterOffersPdf_data() {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<bool>("inlay");
        QTest::newRow("export, with inlay") << true << true;
        QTest::newRow("export, no inlay") << true << false;
        QTest::newRow("cancel") << false << false;
    }
    void noPrinterOffersPdf() {
        QFETCH(bool, accept);
        QFETCH(bool, inlay);
        command().hasPrinter = [] { return false; };
        form->session().edit(QStringLiteral("Test edit"), [inlay](CoverDocument& d) { d.inlayPrint = inlay; });
        answerBox(accept ? QMessageBox::Yes : QMessageBox::No);
        clickPrint();
        QCOMPARE(asked.value(0).section(QLatin1Char(':'), 0, 0), QStringLiteral("NoPrinterBox"));
        QVERIFY(asked.value(0).contains(QLatin1String("No printer is set up")));
        const QString pdf = dir.filePath(QStringLiteral("covers.pdf"));
        QCOMPARE(QFile::exists(pdf), accept);
        if (accept) {
            QCOMPARE(asked.size(), 2);
            QCOMPARE(pdfPageCount(pdf), inlay ? 2 : 1);
        } else {
            QCOMPARE(asked.size(), 1);
        }
    }

    // Export PDF goes out on the paper of the user's place (here PAPERSIZE) when no dialog chose one.
    void exportPdfOnTheLocalPaper_data() {
        QTest::addColumn<QByteArray>("papersize");
        QTest::addColumn<QSizeF>("sheetMm");
        QTest::newRow("letter") << QByteArray("letter") << QSizeF(215.9, 279.4);
        QTest::newRow("a4") << QByteArray("a4") << QSizeF(210, 297);
    }
    void exportPdfOnTheLocalPaper() {
        QFETCH(QByteArray, papersize);
        QFETCH(QSizeF, sheetMm);
        const QByteArray saved = qgetenv("PAPERSIZE");
        const auto restore = qScopeGuard([saved] { qputenv("PAPERSIZE", saved); });
        qputenv("PAPERSIZE", papersize);
        form->findChild<QAction*>(QStringLiteral("ExportPDF1"))->trigger();
        const QString pdf = dir.filePath(QStringLiteral("covers.pdf"));
        QVERIFY(QFile::exists(pdf));
        const Sheet sheet(rasterisePage(pdf, 1));
        PW_VERIFY_MM(sheet.sizeMm().width(), sheetMm.width());
        PW_VERIFY_MM(sheet.sizeMm().height(), sheetMm.height());
    }

    // Through the dialog: cancelled, nothing; confirmed, one portrait sheet on the dialog's paper when
    // that is Letter, A4 for any other paper, and the preview stays as it was.
    void printThroughDialog_data() {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<int>("paper");
        QTest::addColumn<QSizeF>("sheetMm");
        QTest::newRow("cancelled") << false << int(QPageSize::Letter) << QSizeF();
        QTest::newRow("confirmed on letter, landscape") << true << int(QPageSize::Letter) << QSizeF(215.9, 279.4);
        QTest::newRow("confirmed on legal") << true << int(QPageSize::Legal) << QSizeF(210, 297);
    }
    void printThroughDialog() {
        QFETCH(bool, confirm);
        QFETCH(int, paper);
        QFETCH(QSizeF, sheetMm);
        const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
        QFile::remove(pdf);
        command().hasPrinter = [] { return true; };
        command().askPrinter = [&](QPrinter& printer) {
            asked << QStringLiteral("printer dialog");
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setResolution(300);
            printer.setPageSize(QPageSize(QPageSize::PageSizeId(paper)));
            printer.setPageOrientation(QPageLayout::Landscape);
            return confirm;
        };
        const QPixmap before = form->previewImage()->pixmap();
        form->findChild<QAction*>(QStringLiteral("Print1"))->trigger();
        QCOMPARE(asked, QStringList{"printer dialog"});
        QCOMPARE(QFile::exists(pdf), confirm);
        QCOMPARE(form->previewImage()->pixmap().cacheKey(), before.cacheKey());
        if (confirm) {
            QCOMPARE(pdfPageCount(pdf), 1);
            const Sheet sheet(rasterisePage(pdf, 1));
            PW_VERIFY_MM(sheet.sizeMm().width(), sheetMm.width());
            PW_VERIFY_MM(sheet.sizeMm().height(), sheetMm.height());
            // The front where the layout puts it, from the sheet's top-left corner.
            const auto front = sheet.spanX(15.1 + 60, 0, 200);
            PW_VERIFY_MM(front.first, 9.8);
            PW_VERIFY_MM(front.second - front.first, 120.1);
            PW_VERIFY_MM(sheet.spanY(9.8 + 60, 0, 140).first, 15.1);
            // The printer chosen stays current for the next print.
            form->findChild<QAction*>(QStringLiteral("Print1"))->trigger();
            QCOMPARE(command().printer().outputFileName(), pdf);
        }
    }

    // The system's printer dialog itself opens at each print; cancelled, nothing is printed and no
    // message follows.
    void systemPrinterDialogCancelled() {
        command().hasPrinter = [] { return true; };
        command().askPrinter = systemDialog;
        const QString pdf = dir.filePath(QStringLiteral("never.pdf"));
        command().printer().setOutputFileName(pdf);
        QStringList seen;
        for (int round = 0; round < 2; ++round) {
            QTimer::singleShot(0, this, [&seen] {
                QWidget* modal = QApplication::activeModalWidget();
                seen << (modal ? QString::fromLatin1(modal->metaObject()->className()) + QLatin1Char(':') +
                                     modal->objectName()
                               : QString());
                if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                    QTest::keyClick(dialog, Qt::Key_Escape);
                }
            });
            clickPrint();
        }
        QCOMPARE(seen.size(), 2);
        for (const QString& s : seen) {
            QVERIFY2(s.endsWith(QLatin1String(":PrinterSetupDialog1")), qPrintable(s));
        }
        QVERIFY(qobject_cast<QPrintDialog*>(form->findChild<QDialog*>(QStringLiteral("PrinterSetupDialog1"))) ==
                nullptr); // gone again
        QVERIFY(!QFile::exists(pdf));
        QVERIFY(QApplication::activeModalWidget() == nullptr); // no message after it
    }

    // The calibration dialog works the correction out of the ruler's readings and stores it under the
    // printer's name; a reading beyond the limits is refused with the limit named, and nothing is stored.
    void calibrationDialogStoresPerPrinter() {
        const QString printer = QStringLiteral("lab-printer");
        storeCalibration(printer, {});
        CalibrationDialog dialog(printer, form.get());
        QCOMPARE(dialog.printerName(), printer);
        auto set = [&dialog](const char* name, double mm) {
            dialog.findChild<QDoubleSpinBox*>(QString::fromLatin1(name))->setValue(mm);
        };
        // The square 1 mm too far right and 0.5 mm too high, lines 101 and 99 mm long.
        set("MeasureA", frontCornerXmm() * 1.01 + 1.0);
        set("MeasureB", frontCornerYmm() * 0.99 - 0.5);
        set("MeasureC", 101);
        set("MeasureD", 99);
        QVERIFY(dialog.save());
        const Calibration stored = storedCalibration(printer);
        QVERIFY2(std::abs(stored.dx + 0.99) < 0.02 && std::abs(stored.dy - 0.51) < 0.02, qPrintable(stored.toString()));
        QVERIFY2(std::abs(stored.sx - 99.01) < 0.02 && std::abs(stored.sy - 101.01) < 0.02, qPrintable(stored.toString()));

        CalibrationDialog again(printer, form.get());
        QCOMPARE(again.findChild<QLabel*>(QStringLiteral("CalibrationInEffect"))->text(), stored.toString());
        again.findChild<QDoubleSpinBox*>(QStringLiteral("MeasureC"))->setValue(90);
        answerBox(QMessageBox::Ok);
        QVERIFY(!again.save());
        QVERIFY2(asked.value(0).contains(QStringLiteral("95–105 %")), qPrintable(asked.value(0)));
        QCOMPARE(storedCalibration(printer), stored);
        again.reset();
        QCOMPARE(storedCalibration(printer), Calibration{});
    }

    // File > "Print test sheet ...": the printer dialog; once confirmed, the sheet on the printer's paper
    // (Letter here) with its 100 mm line true, then the calibration dialog for that printer.
    void testSheetMenuEntry_data() {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("cancelled") << false;
        QTest::newRow("confirmed on letter") << true;
    }
    void testSheetMenuEntry() {
        QFETCH(bool, confirm);
        const QString pdf = dir.filePath(QStringLiteral("sheet.pdf"));
        QFile::remove(pdf);
        command().hasPrinter = [] { return true; };
        command().askPrinter = [this, pdf, confirm](QPrinter& printer) {
            asked << QStringLiteral("printer dialog");
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setResolution(300);
            printer.setPageSize(QPageSize(QPageSize::Letter));
            return confirm;
        };
        command().askCalibration = [this](const QString&) { asked << QStringLiteral("calibration dialog"); };
        QAction* entry = form->findChild<QAction*>(QStringLiteral("PrintTestSheet1"));
        QVERIFY(entry);
        QCOMPARE(entry->text(), QStringLiteral("Print &test sheet ..."));
        entry->trigger();
        if (!confirm) {
            QCOMPARE(asked, QStringList{"printer dialog"});
            QVERIFY(!QFile::exists(pdf));
            return;
        }
        QCOMPARE(asked, (QStringList{"printer dialog", "calibration dialog"}));
        QCOMPARE(pdfPageCount(pdf), 1);
        const Sheet s(rasterisePage(pdf, 1));
        PW_VERIFY_MM(s.sizeMm().width(), 215.9);
        PW_VERIFY_MM(s.sizeMm().height(), 279.4);
        const auto across = s.spanX(testsheet::CrossCentreY, 20, 150);
        PW_VERIFY_MM(across.first, testsheet::CrossCentreX - 50);
        PW_VERIFY_MM(across.second - across.first, 100.0);
    }

    // File > "Bleed ...": the bleed asked for is remembered, and a dark front then reaches 2 mm past
    // its cut lines in what is exported.
    void bleedMenuEntry() {
        const auto forget = qScopeGuard([] { settings::rememberBleed(0); });
        form->session().edit(QStringLiteral("Test edit"), [](CoverDocument& d) { d.frontColor = 0x202020; });
        QTimer::singleShot(0, this, [this] {
            if (auto* input = qobject_cast<QInputDialog*>(QApplication::activeModalWidget())) {
                asked << QStringLiteral("bleed dialog");
                input->setDoubleValue(2.0);
                input->accept();
            }
        });
        QAction* entry = form->findChild<QAction*>(QStringLiteral("Bleed1"));
        QVERIFY(entry);
        entry->trigger();
        QCOMPARE(asked, QStringList{"bleed dialog"});
        QCOMPARE(form->session().bleedMm(), 2.0);
        QCOMPARE(settings::bleedMm(), 2.0);
        form->findChild<QAction*>(QStringLiteral("ExportPDF1"))->trigger();
        const Sheet s(rasterisePage(dir.filePath(QStringLiteral("covers.pdf")), 1));
        const auto across = s.spanX(75, 0, 140);
        PW_VERIFY_MM(across.first, 9.8 - 2);
        PW_VERIFY_MM(across.second, 9.8 + 120.1 + 2);
        const auto down = s.spanY(70, 0, 140);
        PW_VERIFY_MM(down.first, 15.1 - 2);
    }

    // Cancel in the progress box stops the export, and the PDF that was there stays byte for byte;
    // nothing is left beside it. (The export is held before it draws until Cancel was pressed.)
    void cancelledExportKeepsTheOldFile() {
        const QString pdf = dir.filePath(QStringLiteral("covers.pdf"));
        const QByteArray old("%PDF-1.4\n% the covers exported before\n");
        {
            QFile f(pdf);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
        }
        const QStringList before = QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
        command().beforeOutput = [](const OutputProgress& progress) {
            QDeadlineTimer deadline(20000);
            while (!progress.cancelled() && !deadline.hasExpired()) {
                QThread::msleep(5);
            }
        };
        QTimer press;
        connect(&press, &QTimer::timeout, this, [this] {
            if (auto* box = form->findChild<QProgressDialog*>(QStringLiteral("OutputProgress"))) {
                if (auto* cancel = box->findChild<QPushButton*>()) {
                    cancel->click();
                }
            }
        });
        press.start(20);
        form->findChild<QAction*>(QStringLiteral("ExportPDF1"))->trigger();
        press.stop();
        command().beforeOutput = nullptr;
        QCOMPARE(asked, QStringList{"pdf dialog"});
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), old);
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System), before);
        QCOMPARE(form->statusBar()->currentMessage(), QStringLiteral("Export cancelled."));
        // Every command is back.
        QVERIFY(form->findChild<QAction*>(QStringLiteral("ExportPDF1"))->isEnabled());
    }

    void exportPdfMenuEntry() {
        form->session().edit(QStringLiteral("Test edit"), [](CoverDocument& d) { d.inlayPrint = true; });
        QAction* entry = form->findChild<QAction*>(QStringLiteral("ExportPDF1"));
        QVERIFY(entry);
        QCOMPARE(entry->text(), QStringLiteral("&Export PDF ..."));
        entry->trigger();
        QCOMPARE(asked, QStringList{"pdf dialog"});
        QCOMPARE(pdfPageCount(dir.filePath(QStringLiteral("covers.pdf"))), 2);
    }
};

QTEST_MAIN(TestPrintCommand)
#include "test_print_command.moc"
