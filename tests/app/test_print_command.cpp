// The window's Print command and File > Export PDF, answered through their dialogs' hooks and the real
// message box; what they print is read back from real PDF files.
#include "tests/layout/pdf_sheet.h"

#include "app/main_window.h"
#include "app/print_command.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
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

    // Through the dialog: cancelled, nothing; confirmed, one A4 portrait sheet whatever the dialog
    // chose, and the preview stays as it was.
    void printThroughDialog_data() {
        QTest::addColumn<bool>("confirm");
        QTest::newRow("cancelled") << false;
        QTest::newRow("confirmed on letter, landscape") << true;
    }
    void printThroughDialog() {
        QFETCH(bool, confirm);
        const QString pdf = dir.filePath(QStringLiteral("printed.pdf"));
        QFile::remove(pdf);
        command().hasPrinter = [] { return true; };
        command().askPrinter = [&](QPrinter& printer) {
            asked << QStringLiteral("printer dialog");
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setResolution(300);
            printer.setPageSize(QPageSize(QPageSize::Letter));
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
            verifyFrontBackSheet(Sheet(rasterisePage(pdf, 1)));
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
