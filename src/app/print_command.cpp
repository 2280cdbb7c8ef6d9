#include "app/print_command.h"

#include "app/command_icons.h"
#include "app/main_window.h"
#include "app/preview_controller.h"
#include "layout/print_jobs.h"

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

namespace {

// The hourglass while the pages go out; printing blocks the window.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace

PrintCommand::PrintCommand(TForm1& form) : m_form(form) {
    m_exportPdf = new QAction(QStringLiteral("&Export PDF ..."), &form);
    m_exportPdf->setObjectName(QStringLiteral("ExportPDF1"));
    m_exportPdf->setIcon(icons::commandIcon(QStringLiteral("document-export"), QStringLiteral("document-export")));
    connect(m_exportPdf, &QAction::triggered, this, &PrintCommand::exportPdfClick);
    askPrinter = [this](QPrinter& printer) { return showPrintDialog(printer); };
    askPdfPath = [this] { return showPdfDialog(); };
    hasPrinter = [] { return !QPrinterInfo::availablePrinterNames().isEmpty(); };
    form.preview().setPrintStep([this](TForm2& layout) { printStep(layout); });
}

PrintCommand::~PrintCommand() = default;

QPrinter& PrintCommand::printer() {
    if (!m_printer) {
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    }
    return *m_printer;
}

void PrintCommand::printStep(TForm2& layout) {
    if (!hasPrinter()) {
        if (offerPdfInstead()) {
            exportComposed(layout);
        }
        return;
    }
    QPrinter& current = printer();
    if (!askPrinter(current)) {
        return;
    }
    BusyCursor busy;
    printLayout(layout, current, m_form.document().inlayPrint);
}

void PrintCommand::exportPdfClick() {
    m_form.preview().Printuj(QString()); // composes only
    exportComposed(m_form.preview().layoutForm());
}

void PrintCommand::exportComposed(TForm2& layout) {
    QString path = askPdfPath();
    if (path.isEmpty()) {
        return;
    }
    if (QFileInfo(path).suffix().isEmpty()) {
        path += QStringLiteral(".pdf");
    }
    {
        BusyCursor busy;
        exportPdf(layout, path, m_form.document().inlayPrint);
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
