#include "app/print_command.h"

#include "app/command_icons.h"
#include "app/main_window.h"
#include "app/preview_controller.h"
#include "layout/composition.h"
#include "layout/print_jobs.h"
#include "printing/print_layout.h"
#include "platform/busy_cursor.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QStatusBar>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace pw {

PrintCommand::PrintCommand(TForm1& form) : m_form(form) {
    m_exportPdf = new QAction(QStringLiteral("&Export PDF ..."), &form);
    m_exportPdf->setObjectName(QStringLiteral("ExportPDF1"));
    m_exportPdf->setIcon(icons::commandIcon(QStringLiteral("document-export"), QStringLiteral("document-export")));
    connect(m_exportPdf, &QAction::triggered, this, &PrintCommand::exportPdfClick);
    askPrinter = [this](QPrinter& printer) { return showPrintDialog(printer); };
    askPdfPath = [this] { return showPdfDialog(); };
    hasPrinter = [] { return !QPrinterInfo::availablePrinterNames().isEmpty(); };
}

PrintCommand::~PrintCommand() = default;

QPrinter& PrintCommand::printer() {
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    return *m_printer;
}

void PrintCommand::print(ComposedPages& pages) {
    if (!hasPrinter()) {
        if (offerPdfInstead()) {
            exportComposed(pages);
        }
        return;
    }
    QPrinter& current = printer();
    if (!askPrinter(current)) {
        return;
    }
    try {
        BusyCursor busy;
        printLayout(pages, current, pages.inlayPrint);
    } catch (const std::exception& e) {
        m_form.commandFailed(CommandFailure::from(e));
    }
}

void PrintCommand::exportPdfClick() {
    ComposedPages pages = m_form.preview().Printuj(ComposeMode::ComposeOnly);
    exportComposed(pages);
}

void PrintCommand::exportComposed(ComposedPages& pages) {
    QString path = askPdfPath();
    if (path.isEmpty()) {
        return;
    }
    if (QFileInfo(path).suffix().isEmpty()) {
        path += QStringLiteral(".pdf");
    }
    try {
        BusyCursor busy;
        exportPdf(pages, path, pages.inlayPrint);
    } catch (const std::exception& e) {
        m_form.commandFailed(CommandFailure::from(e));
        return;
    }
    m_form.statusBar()->showMessage(
        QStringLiteral("Exported the covers to \"%1\".").arg(QDir::toNativeSeparators(path)), 10000);
}

bool PrintCommand::showPrintDialog(QPrinter& printer) {
    QPrintDialog dialog(&printer, &m_form);
    dialog.setObjectName(QStringLiteral("PrinterSetupDialog1"));
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    return dialog.exec() == QDialog::Accepted;
}

QString PrintCommand::showPdfDialog() {
    const QFileInfo doc(m_form.document().fileName);
    const QString suggested = doc.dir().filePath(doc.completeBaseName() + QStringLiteral(".pdf"));
    return QFileDialog::getSaveFileName(&m_form, QStringLiteral("Export PDF"), suggested,
                                        QStringLiteral("PDF files (*.pdf)"));
}

bool PrintCommand::offerPdfInstead() {
    QMessageBox box(QMessageBox::Information, QStringLiteral("Print"),
                    QStringLiteral("No printer is set up on this system.\n\n"
                                   "Do you want to save the covers as a PDF file instead?"),
                    QMessageBox::Yes | QMessageBox::No, &m_form);
    box.setObjectName(QStringLiteral("NoPrinterBox"));
    box.setDefaultButton(QMessageBox::Yes);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Export PDF ..."));
    box.button(QMessageBox::No)->setText(QStringLiteral("Cancel"));
    return box.exec() == QMessageBox::Yes;
}

} // namespace pw
