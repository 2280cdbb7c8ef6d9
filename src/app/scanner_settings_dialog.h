// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "platform/scanner.h"

#include <QDialog>

class QScrollArea;

namespace pw {

// The scanner's own settings, built from what the scanner says of them: mode, resolution, scan area
// and every other setting it lets a program change, grouped as the scanner groups them. A change goes
// to the scanner at once (settings depend on each other); the form is rebuilt when the scanner says
// others changed with it, and the setting being changed keeps the keyboard focus. "Scan" (the default
// button) starts the scan, Cancel or Esc closes without one.
class ScannerSettingsDialog : public QDialog {
    Q_OBJECT
public:
    ScannerSettingsDialog(ScannerDevice& device, QWidget* parent);

    // True when the user chose "Scan".
    static bool run(QWidget* parent, ScannerDevice& device);

private:
    void rebuild();
    QString focusedSetting() const;
    QWidget* editorFor(const ScannerOption& option, QWidget* parent);
    QWidget* numberEditor(const ScannerOption& option, QWidget* parent);
    void apply(int index, const QVariant& value);

    ScannerDevice& m_device;
    QScrollArea* m_scroll = nullptr;
};

} // namespace pw
