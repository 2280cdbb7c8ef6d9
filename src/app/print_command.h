// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "layout/paper.h"

#include <functional>
#include <memory>
#include <optional>
#include <QList>
#include <QObject>
#include <QString>

class QAction;
class QPrinter;

namespace pw {

struct ComposedPages;
class OutputProgress;
class TForm1;

// The window's printing: the print step of composition (the printer dialog, then the jobs) and
// File > Export PDF. The printer chosen in the dialog stays the current printer for later jobs.
// Errors of the printer or the PDF engine reach the crash report as the window's command failures.
class PrintCommand : public QObject {
    Q_OBJECT
public:
    explicit PrintCommand(TForm1& form);
    ~PrintCommand() override;

    // The File menu's "Export PDF ..." entry.
    QAction* exportPdfAction() const { return m_exportPdf; }
    // The File menu's "Print test sheet ...", "Printer calibration ..." and "Bleed ..." entries.
    QList<QAction*> calibrationActions() const { return {m_testSheet, m_calibration, m_bleed}; }

    // What composition's Print mode hands its pages to. Without any printer on the system it says so
    // and offers a PDF instead; a cancelled dialog prints nothing and says nothing.
    void print(ComposedPages& pages);
    // Asks for a file name, composes and writes the PDF.
    void exportPdfClick();

    // The printer dialog, then the test sheet on the printer chosen, then the calibration dialog for it.
    void printTestSheetClick();
    // The calibration dialog for the current printer (or the system's default one).
    void calibrationClick();
    // Asks for the bleed, remembers it and shows it in the preview; a bleed that reaches another
    // side's cut area is said.
    void bleedClick();
    // Sets the bleed of every later composition.
    void setBleed(double mm);

    // The current printer, made at the first print.
    QPrinter& printer();

    // The dialogs, replaceable so that tests can answer them without showing them.
    std::function<bool(QPrinter& printer)> askPrinter; // false when cancelled
    std::function<QString()> askPdfPath;               // empty when cancelled
    std::function<bool()> hasPrinter;                  // any print queue on the system
    std::function<void(const QString& printer)> askCalibration; // the calibration dialog
    // Runs on the worker thread before a print or an export begins drawing (tests hold it there).
    std::function<void(const OutputProgress& progress)> beforeOutput;

private:
    // Asks for the printer (the designed print dialog) and runs `job` on it behind the progress box; a
    // failure goes to the window's report, Cancel is said in the status bar. False when cancelled or
    // failed.
    bool printOnChosenPrinter(const std::function<void(QPrinter& printer, OutputProgress& progress)>& job);
    bool showPrintDialog(QPrinter& printer);
    QString showPdfDialog();
    bool offerPdfInstead();
    void showCalibrationDialog(const QString& printer);
    void sayNoPrinter();
    void exportComposed(ComposedPages& pages);

    TForm1& m_form;
    QAction* m_exportPdf = nullptr;
    QAction* m_testSheet = nullptr;
    QAction* m_calibration = nullptr;
    QAction* m_bleed = nullptr;
    std::unique_ptr<QPrinter> m_printer;
    std::optional<Paper> m_pdfPaper; // the paper chosen in the PDF dialog; the local paper otherwise
};

} // namespace pw
