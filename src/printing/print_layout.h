#pragma once

class QPrinter;
class QString;

namespace pw {

struct ComposedPages;

// The print step of composition, without its dialog: the front-and-back page as the first job and,
// when the inlay is printed, the inlay page as a second job, one A4 sheet each. Returns the sheets
// that reached the printer.
int printLayout(ComposedPages& pages, QPrinter& printer, bool inlayPrint);

// The print step on a named print queue (the default queue for an empty name), without a dialog: what
// --print does. Throws when there is no such queue.
void printOnQueue(ComposedPages& pages, const QString& printerName);

} // namespace pw
