#pragma once

#include "layout/calibration.h"
#include "layout/paper.h"

#include <QString>

class QPrinter;

namespace pw {

class TForm2;
class TLightRep;

// The sheet a job goes out on and the correction of the printer it goes to.
struct SheetOptions {
    Paper paper = Paper::A4;
    Calibration calibration;
};

// The print step of composition, without its dialog: the front-and-back page as the first job and,
// when the inlay is printed, the inlay page as a second job, one sheet each. Returns the sheets
// that reached the printer.
int printLayout(TForm2& layout, QPrinter& printer, bool inlayPrint, const SheetOptions& options = {});
// One page as one job (the test sheet).
int printSheet(TLightRep& page, QPrinter& printer, const SheetOptions& options = {});

// The same jobs as one PDF document at `dpi`: the front-and-back sheet, then the inlay sheet when it
// is printed. The file is written beside `path` and renamed onto it only once it is complete.
void exportPdf(TForm2& layout, const QString& path, bool inlayPrint, int dpi = 600,
               const SheetOptions& options = {});
// One page as a PDF of one sheet, written the same way.
void exportSheetPdf(TLightRep& page, const QString& path, const SheetOptions& options = {}, int dpi = 600);

} // namespace pw
