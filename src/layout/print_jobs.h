// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "layout/calibration.h"
#include "layout/disc_sheet.h"
#include "layout/paper.h"

#include <optional>
#include <QString>

namespace pw {

struct ComposedPages;
class OutputProgress;

// The sheet a job goes out on and the correction of the printer it goes to.
struct SheetOptions {
    Paper paper = Paper::A4;
    Calibration calibration;
    DiscSheet discSheet = twoLabelsSheet(); // what the disc label goes out on, when it is printed
};

// What a run asks of a print queue: a paper and a calibration, each in place of the queue's own (the
// paper the queue is set to, the calibration stored for it) when set.
struct QueueOptions {
    std::optional<Paper> paper;
    std::optional<Calibration> calibration;
    std::optional<DiscSheet> discSheet; // none: the sheet chosen last
};

// The print jobs as one PDF document at `dpi`: the front-and-back sheet, then the inlay sheet when it
// is printed, then the disc label sheet of `options` when the label is printed (pages.discPrint), each
// drawn to its edges on the paper of `options` (A4 unless set; every box at the same
// distance from the sheet's top-left corner) with the calibration of `options` (none unless set). The
// file replaces `path` only once it is complete and on disk (platform/atomic_file.h). With a progress,
// each box drawn is counted, and a cancelled export throws OutputCancelled and leaves `path` as it was.
void exportPdf(ComposedPages& pages, const QString& path, bool inlayPrint, int dpi = 600,
               const SheetOptions& options = {}, OutputProgress* progress = nullptr);

} // namespace pw
