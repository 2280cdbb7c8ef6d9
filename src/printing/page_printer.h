// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "layout/calibration.h"
#include "layout/paper.h"

#include <memory>
#include <QPoint>

class QPainter;
class QPrinter;

namespace pw {

class OutputProgress;
class ScaledPictureCache;
class TLightRep;

// The report layer's print path for one page at a time. StartPrint opens a job for the page on the
// printer, PrintPage renders the page onto the job's next sheet, EndPrint closes the job and sends it.
// A sheet is begun only when a page within the page range is printed, so a job that prints nothing
// sends nothing. In OneDocument mode (a PDF file) the jobs are sheets of one document that finish()
// closes.
class PagePrinter {
public:
    enum class Mode { Jobs, OneDocument };

    explicit PagePrinter(QPrinter& printer, Mode mode = Mode::Jobs, ScaledPictureCache* cache = nullptr);
    ~PagePrinter();
    PagePrinter(const PagePrinter&) = delete;
    PagePrinter& operator=(const PagePrinter&) = delete;

    // The sheet every job goes out on (A4 unless set) and the printer's correction (none unless set);
    // both take effect from the next job.
    void setPaper(Paper paper) { m_paper = paper; }
    void setCalibration(const Calibration& calibration) { m_calibration = calibration; }
    // Counts the boxes drawn on the printer and stops a cancelled print: the job being drawn is then
    // dropped, not sent (OutputCancelled).
    void setProgress(OutputProgress* progress) { m_progress = progress; }

    // Refuses a page whose LastPage is below its FirstPage (LastPage is then set to FirstPage); sets
    // the printer to the paper (A4 or Letter) and the page's orientation, names the job after the page's
    // Title and starts the page count at 0. A page left previewing goes back to idle first.
    void StartPrint(TLightRep& page);
    // Counts the page; within FirstPage..LastPage (0: no upper bound) it is drawn on the printer at
    // its print scale, shifted by the printable area's offset; outside, into a scratch bitmap.
    void PrintPage();
    // Ends the job (in OneDocument mode, keeps the document open for the next page) and sets the
    // page back to idle.
    void EndPrint();
    // Ends the document of OneDocument mode.
    void finish();

    int pageCount() const { return m_pageCount; }
    // Sheets that reached the printer since this object was made.
    int sheetsPrinted() const { return m_sheetsPrinted; }

    // The printer's vertical resolution ÷ 96, used for both directions; 1 when it cannot be read.
    static double printScale(const QPrinter& printer);
    // The distance from the sheet's corner to where the printer's painter starts, in printer dots.
    static QPoint physicalOffset(const QPrinter& printer);

private:
    TLightRep& printingPage(const char* operation) const;
    QPainter& nextSheet();
    void endDocument();

    QPrinter& m_printer;
    Mode m_mode;
    ScaledPictureCache* m_cache;
    Paper m_paper = Paper::A4;
    Calibration m_calibration;
    OutputProgress* m_progress = nullptr;
    TLightRep* m_page = nullptr;
    int m_pageCount = 0;
    int m_sheetsPrinted = 0;
    std::unique_ptr<QPainter> m_painter;
};

} // namespace pw
