// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "layout/disc_sheet.h"

#include <QDialog>
#include <QWidget>

class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;

namespace pw {

// A label sheet the user defines: its name, its paper and its labels' centres in millimetres from
// the sheet's top-left corner ("x,y; x,y"). OK keeps it under its name; a sheet the program cannot
// print on is refused with the reason under the fields.
class DiscSheetDialog : public QDialog {
    Q_OBJECT
public:
    explicit DiscSheetDialog(QWidget* parent = nullptr);

    // The sheet as the fields give it; DiscSheetError when it is not one.
    DiscSheet sheet() const;
    void accept() override;

private:
    QLineEdit* m_name = nullptr;
    QDoubleSpinBox* m_width = nullptr;
    QDoubleSpinBox* m_height = nullptr;
    QLineEdit* m_centres = nullptr;
    QLabel* m_problem = nullptr;
};

// The print dialog's "Disc label" tab: the sheet the label goes out on ("two", "tray" or the user's,
// `disc_sheet`), "New sheet ..." and "Remove" for the user's; the choice is remembered once the
// print dialog is confirmed (remember()).
class DiscSheetChoice : public QWidget {
    Q_OBJECT
public:
    explicit DiscSheetChoice(QWidget* parent = nullptr);

    QString chosenName() const;
    void remember() const;

private:
    void fill(const QString& current);
    void newSheet();
    void removeSheet();

    QComboBox* m_sheets = nullptr;
};

} // namespace pw
