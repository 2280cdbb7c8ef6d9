// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "platform/scanner.h"

#include <optional>
#include <QDialog>

class QListWidget;

namespace pw {

// Lists the scanners the system found and lets the user choose one.
class ScannerSourceDialog : public QDialog {
    Q_OBJECT
public:
    ScannerSourceDialog(const QList<ScannerSource>& sources, QWidget* parent);

    // The chosen scanner's name, or nothing for cancel.
    static std::optional<QString> choose(QWidget* parent, const QList<ScannerSource>& sources);

private:
    QListWidget* m_list = nullptr;
    QList<ScannerSource> m_sources;
};

} // namespace pw
