// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "cli/cli.h"

namespace pw::cli {

// --measure-test-sheet SCAN [--scan-dpi N] [--store-calibration PRINTER]: measures a scan of the
// printed test sheet, prints the correction on standard output as "dx=…,dy=…,sx=…,sy=…" and the
// print's skew on standard error, and with --store-calibration stores the correction for that printer.
void measureTestSheetOption(BatchJob& job);
// --scan-dpi and --store-calibration go with --measure-test-sheet; the resolution is a number from
// 1 to 10000 (usage errors).
void checkScanDpi(const QCommandLineParser& parser);
void checkStoreCalibration(const QCommandLineParser& parser);

} // namespace pw::cli
