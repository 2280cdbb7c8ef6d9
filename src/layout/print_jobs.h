#pragma once

#include <QString>

class QPrinter;

namespace pw {

struct ComposedPages;

// The print step of composition, without its dialog: the front-and-back page as the first job and,
// when the inlay is printed, the inlay page as a second job, one A4 sheet each. Returns the sheets
// that reached the printer.
int printLayout(ComposedPages& pages, QPrinter& printer, bool inlayPrint);

// The same jobs as one PDF document at `dpi`: the front-and-back sheet, then the inlay sheet when it
// is printed. The file is written beside `path` and renamed onto it only once it is complete.
void exportPdf(ComposedPages& pages, const QString& path, bool inlayPrint, int dpi = 600);

} // namespace pw
