#pragma once

#include <QString>

class QPrinter;

namespace pw {

class TForm2;

// The print step of composition, without its dialog: the front-and-back page as the first job and,
// when the inlay is printed, the inlay page as a second job, one A4 sheet each. Returns the sheets
// that reached the printer.
int printLayout(TForm2& layout, QPrinter& printer, bool inlayPrint);

// The same jobs as one PDF document at `dpi`: the front-and-back sheet, then the inlay sheet when it
// is printed. The file replaces `path` only once it is complete and on disk (platform/atomic_file.h).
void exportPdf(TForm2& layout, const QString& path, bool inlayPrint, int dpi = 600);

} // namespace pw
