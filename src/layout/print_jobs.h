#pragma once

#include <QString>

namespace pw {

struct ComposedPages;

// The print jobs as one PDF document at `dpi`: the front-and-back sheet, then the inlay sheet when it
// is printed, each an A4 page drawn to its edges. The file replaces `path` only once it is complete and
// on disk (platform/atomic_file.h).
void exportPdf(ComposedPages& pages, const QString& path, bool inlayPrint, int dpi = 600);

} // namespace pw
