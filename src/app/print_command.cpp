// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "app/print_command.h"

#include "app/calibration_dialog.h"
#include "app/command_icons.h"
#include "app/disc_sheet_dialog.h"
#include "app/main_window.h"
#include "app/output_progress_box.h"
#include "app/preview_controller.h"
#include "app/user_settings.h"
#include "layout/bleed.h"
#include "layout/composition.h"
#include "layout/local_paper.h"
#include "layout/output_progress.h"
#include "layout/print_jobs.h"
#include "layout/test_sheet.h"
#include "printing/print_layout.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QStatusBar>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace pw {

// The window is the parent of every action made here, so it owns and deletes them. The dialog
// hooks get their real implementations here, and a test may replace them after construction;
// beforeOutput is left empty.
PrintCommand::PrintCommand(TForm1& form) : m_form(form) {
    m_exportPdf = new QAction(QStringLiteral("&Export PDF ..."), &form);
    m_exportPdf->setObjectName(QStringLiteral("ExportPDF1"));
    m_exportPdf->setIcon(icons::commandIcon(QStringLiteral("document-export"), QStringLiteral("document-export")));
    connect(m_exportPdf, &QAction::triggered, this, &PrintCommand::exportPdfClick);
    askPrinter = [this](QPrinter& printer) { return showPrintDialog(printer); };
    askPdfPath = [this] { return showPdfDialog(); };
    hasPrinter = [] { return !QPrinterInfo::availablePrinterNames().isEmpty(); };

    m_testSheet = new QAction(QStringLiteral("Print &test sheet ..."), &form);
    m_testSheet->setObjectName(QStringLiteral("PrintTestSheet1"));
    m_testSheet->setIcon(icons::ownCommandIcon(QStringLiteral("print-test-sheet")));
    connect(m_testSheet, &QAction::triggered, this, &PrintCommand::printTestSheetClick);
    m_calibration = new QAction(QStringLiteral("Printer &calibration ..."), &form);
    m_calibration->setObjectName(QStringLiteral("PrinterCalibration1"));
    m_calibration->setIcon(icons::ownCommandIcon(QStringLiteral("printer-calibration")));
    connect(m_calibration, &QAction::triggered, this, &PrintCommand::calibrationClick);
    m_bleed = new QAction(QStringLiteral("&Bleed ..."), &form);
    m_bleed->setObjectName(QStringLiteral("Bleed1"));
    m_bleed->setIcon(icons::ownCommandIcon(QStringLiteral("print-bleed")));
    connect(m_bleed, &QAction::triggered, this, &PrintCommand::bleedClick);
    askCalibration = [this](const QString& name) { showCalibrationDialog(name); };
}

PrintCommand::~PrintCommand() = default;

// The printer is made at the first call, in high resolution, and kept afterwards. The printer and
// settings chosen in one print dialog are therefore preset in the next one, and the test sheet and
// calibration dialog use them too.
QPrinter& PrintCommand::printer() {
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    return *m_printer;
}

void PrintCommand::print(ComposedPages& pages) {
    // With no print queue the print dialog is never shown; the same composed pages can go to a PDF
    // instead, and declining ends the command silently.
    if (!hasPrinter()) {
        if (offerPdfInstead()) {
            exportComposed(pages);
        }
        return;
    }
    // The job captures `pages` by reference, so the pages must stay alive while the job runs.
    printOnChosenPrinter([&pages](QPrinter& current, OutputProgress& progress) {
        // A4 or Letter as the printer is set; the printer's own correction.
        printLayout(pages, current, pages.inlayPrint, printerOptions(current), &progress);
    });
}

bool PrintCommand::printOnChosenPrinter(
    const std::function<void(QPrinter& printer, OutputProgress& progress)>& job) {
    // The shared printer is handed to the dialog, so the user's choice is written into it and
    // stays for later jobs.
    QPrinter& current = printer();
    if (!askPrinter(current)) {
        return false;
    }
    try {
        // The busy scope lives only inside the try, so it is released on every exit, including the
        // two exceptions caught below.
        const TForm1::BusyScope busy(m_form);
        const QString name = current.printerName();
        // An empty printer name gives the generic title "Printing ..." instead of quoting an empty
        // name.
        runWithProgressBox(
            &m_form,
            name.isEmpty() ? QStringLiteral("Printing ...")
                           : QStringLiteral("Printing on \"%1\" ...").arg(name),
            [&job, &current](OutputProgress& progress) { job(current, progress); }, beforeOutput);
    } catch (const OutputCancelled&) {
        // OutputCancelled is caught before std::exception, so a cancel is shown in the status bar
        // for 10 seconds and never goes to the failure report.
        m_form.statusBar()->showMessage(QStringLiteral("Printing cancelled."), 10000);
        return false;
    } catch (const std::exception& e) {
        m_form.commandFailed(CommandFailure::from(e));
        return false;
    }
    return true;
}

// Unlike print(), a test sheet has no PDF fallback: with no printer it only says so.
void PrintCommand::printTestSheetClick() {
    if (!hasPrinter()) {
        sayNoPrinter();
        return;
    }
    // The sheet is composed inside the job from printerOptions(current). It therefore uses the
    // paper and calibration of the printer just chosen, not of the one set before the dialog.
    const bool printed = printOnChosenPrinter([](QPrinter& current, OutputProgress& progress) {
        const SheetOptions options = printerOptions(current);
        ComposedPages sheet = testsheet::pages(options.paper, options.calibration);
        printLayout(sheet, current, false, options, &progress);
    });
    // Calibration follows only a finished print; printer() now carries the name chosen in the
    // dialog.
    if (printed) {
        askCalibration(printer().printerName());
    }
}

void PrintCommand::calibrationClick() {
    // m_printer is checked directly so the printer is not created just to read a name. Before any
    // print this falls back to the system default, which may itself be empty.
    QString name = m_printer ? m_printer->printerName() : QString();
    if (name.isEmpty()) {
        name = QPrinterInfo::defaultPrinterName();
    }
    askCalibration(name);
}

void PrintCommand::showCalibrationDialog(const QString& name) {
    CalibrationDialog dialog(name, &m_form);
    // The test-sheet button moves the shared printer to the chosen name and closes this dialog
    // before printing. printTestSheetClick then presets the print dialog to that printer and,
    // after a finished sheet, opens a new calibration dialog.
    dialog.printTestSheet = [this, &dialog](const QString& chosen) {
        printer().setPrinterName(chosen);
        dialog.reject();
        printTestSheetClick();
    };
    dialog.exec();
}

void PrintCommand::sayNoPrinter() {
    QMessageBox box(QMessageBox::Information, QStringLiteral("Print test sheet"),
                    QStringLiteral("No printer is set up on this system."), QMessageBox::Ok, &m_form);
    box.setObjectName(QStringLiteral("NoPrinterBox"));
    box.exec();
}

void PrintCommand::bleedClick() {
    bool ok = false;
    // The box starts at the session's current bleed, allows 0 to bleed::MaxMm with one decimal,
    // and steps by 0.5; from 2.0, one step up gives 2.5.
    const double mm = QInputDialog::getDouble(
        &m_form, QStringLiteral("Bleed"),
        QStringLiteral("Pictures and colour fills reach this far beyond the cut lines (mm, 0 for none):"),
        m_form.session().bleedMm(), 0, bleed::MaxMm, 1, &ok, Qt::WindowFlags(), 0.5);
    // Cancel leaves the session, the settings and the preview untouched.
    if (!ok) {
        return;
    }
    // The session gets the bleed before the preview recomposes, so the new preview is drawn with
    // it; the overlap check then reads the pages composed with the new value.
    setBleed(mm);
    settings::rememberBleed(mm);
    m_form.preview().Printuj(ComposeMode::Preview); // the preview shows the bleed
    const QStringList overlaps = bleed::overlaps(m_form.session().composePages().LightRep1);
    // bleed::overlaps returns one message per overlap, shown one per line; an empty list means no
    // warning.
    if (!overlaps.isEmpty()) {
        QMessageBox::warning(&m_form, QStringLiteral("Bleed"), overlaps.join(QLatin1Char('\n')));
    }
}

void PrintCommand::setBleed(double mm) {
    m_form.session().setBleed(mm);
}

void PrintCommand::exportPdfClick() {
    ComposedPages pages = m_form.preview().Printuj(ComposeMode::ComposeOnly);
    exportComposed(pages);
}

// Shared by File > Export PDF and the no-printer fallback of print(); the pages are already
// composed, and only the file and paper are asked for here.
void PrintCommand::exportComposed(ComposedPages& pages) {
    QString path = askPdfPath();
    if (path.isEmpty()) {
        return;
    }
    // The extension is added only when the name has none: "covers" becomes "covers.pdf", but
    // "covers.v2" is kept as typed.
    if (QFileInfo(path).suffix().isEmpty()) {
        path += QStringLiteral(".pdf");
    }
    // The paper comes from the PDF dialog's file type, or else from the local paper. It is reset
    // at once, so a later export whose path comes from a replaced askPdfPath does not reuse an
    // earlier choice.
    const Paper paper = m_pdfPaper.value_or(localPaper().paper);
    m_pdfPaper.reset();
    try {
        const TForm1::BusyScope busy(m_form);
        // The braces leave the calibration default-initialised.
        SheetOptions options{paper, {}};
        options.discSheet = chosenDiscSheet();
        runWithProgressBox(
            &m_form, QStringLiteral("Exporting the covers to \"%1\" ...").arg(QFileInfo(path).fileName()),
            [&pages, &path, &options](OutputProgress& progress) {
                exportPdf(pages, path, pages.inlayPrint, 600, options, &progress);
            },
            beforeOutput);
    } catch (const OutputCancelled&) {
        // The file that was there is left as it was: the new one replaces it only when complete.
        m_form.statusBar()->showMessage(QStringLiteral("Export cancelled."), 10000);
        return;
    } catch (const std::exception& e) {
        m_form.commandFailed(CommandFailure::from(e));
        return;
    }
    // Reached only when the export neither failed nor was cancelled.
    m_form.statusBar()->showMessage(
        QStringLiteral("Exported the covers to \"%1\".").arg(QDir::toNativeSeparators(path)), 10000);
}

bool PrintCommand::showPrintDialog(QPrinter& printer) {
    QPrintDialog dialog(&printer, &m_form);
    dialog.setObjectName(QStringLiteral("PrinterSetupDialog1"));
    // The print-to-file option is switched off.
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    // setOptionTabs hands the tab to the dialog as a child, so it goes with the dialog when this
    // method returns.
    auto* sheets = new DiscSheetChoice;
    dialog.setOptionTabs({sheets});
    // Only an accepted dialog stores the disc-sheet choice; Cancel keeps the one stored before.
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    sheets->remember(); // printerOptions() then takes it
    return true;
}

QString PrintCommand::showPdfDialog() {
    const QFileInfo doc(m_form.document().fileName);
    // completeBaseName drops only the last suffix: "/d/Blue.plw" suggests "/d/Blue.pdf", while
    // "/d/Blue.plw.comp" suggests "/d/Blue.plw.pdf".
    const QString suggested = doc.dir().filePath(doc.completeBaseName() + QStringLiteral(".pdf"));
    // The paper is offered as the file type, the user's local paper first chosen.
    const QStringList types{QStringLiteral("PDF files, A4 paper (*.pdf)"),
                            QStringLiteral("PDF files, Letter paper (*.pdf)")};
    // The local paper decides which type is preselected: Letter selects the second entry, any
    // other paper the first.
    QString chosen = types.value(localPaper().paper == Paper::Letter ? 1 : 0);
    const QString path = QFileDialog::getSaveFileName(&m_form, QStringLiteral("Export PDF"), suggested,
                                                      types.join(QStringLiteral(";;")), &chosen);
    // Only the Letter entry gives Letter; any other selected filter text gives A4. This is set
    // even when the dialog was cancelled, but exportComposed then stops on the empty path before
    // reading it.
    m_pdfPaper = chosen == types.at(1) ? Paper::Letter : Paper::A4;
    return path;
}

bool PrintCommand::offerPdfInstead() {
    QMessageBox box(QMessageBox::Information, QStringLiteral("Print"),
                    QStringLiteral("No printer is set up on this system.\n\n"
                                   "Do you want to save the covers as a PDF file instead?"),
                    QMessageBox::Yes | QMessageBox::No, &m_form);
    box.setObjectName(QStringLiteral("NoPrinterBox"));
    box.setDefaultButton(QMessageBox::Yes);
    // Yes and No are relabelled after the box is built; Yes stays the default button, so Enter
    // goes on to the PDF export.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Export PDF ..."));
    box.button(QMessageBox::No)->setText(QStringLiteral("Cancel"));
    // Yes is the only answer that exports; No or closing the box ends the print without output.
    return box.exec() == QMessageBox::Yes;
}

} // namespace pw
