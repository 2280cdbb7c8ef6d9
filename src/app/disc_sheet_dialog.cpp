// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "app/disc_sheet_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace pw {

namespace {

// Builds the spin box for one paper dimension. The range is set before the value, so the starting
// value is clamped into 50 to 500 mm and the field cannot hold anything outside that span. The
// object name is the one the caller passes, such as "sheet_width".
QDoubleSpinBox* millimetres(QWidget* parent, const char* name, double value) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setRange(50, 500);
    box->setDecimals(2);
    box->setSuffix(QStringLiteral(" mm"));
    box->setValue(value);
    return box;
}

} // namespace

DiscSheetDialog::DiscSheetDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("DiscSheetDialog"));
    setWindowTitle(QStringLiteral("New label sheet"));
    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("sheet_name"));
    // The defaults, 210 by 297 mm, are an A4 sheet.
    m_width = millimetres(this, "sheet_width", 210);
    m_height = millimetres(this, "sheet_height", 297);
    // The default centres put two labels at half the A4 width (105) and at a quarter and three
    // quarters of its height: 297 / 4 = 74.25 and 297 * 3 / 4 = 222.75.
    m_centres = new QLineEdit(QStringLiteral("105,74.25; 105,222.75"), this);
    m_centres->setObjectName(QStringLiteral("sheet_centres"));
    m_centres->setToolTip(
        QStringLiteral("Each label's centre in millimetres from the sheet's top-left corner: "
                       "across,down; across,down ..."));
    // QFormLayout makes each row's text a label buddied to its field, so the "&" letters (Alt+N,
    // Alt+W, Alt+H, Alt+C) move focus to that field.
    form->addRow(QStringLiteral("&Name:"), m_name);
    form->addRow(QStringLiteral("Paper &width:"), m_width);
    form->addRow(QStringLiteral("Paper &height:"), m_height);
    form->addRow(QStringLiteral("Label &centres (mm):"), m_centres);
    column->addLayout(form);
    // Stays empty until accept() puts a parse or store error here. Word wrap keeps a long message
    // from widening the dialog.
    m_problem = new QLabel(this);
    m_problem->setObjectName(QStringLiteral("sheet_problem"));
    m_problem->setWordWrap(true);
    column->addWidget(m_problem);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // OK reaches this class's accept(), which validates and stores the sheet first. Cancel goes
    // straight to QDialog::reject.
    connect(buttons, &QDialogButtonBox::accepted, this, &DiscSheetDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DiscSheetDialog::reject);
    column->addWidget(buttons);
}

// Rebuilds the sheet's text form and leaves all checking to DiscSheet::parse. The A4 defaults give
// "paper=210x297;centres=105,74.25; 105,222.75", because arg(double) writes the shortest form. The
// name is trimmed, so surrounding spaces never become part of it.
DiscSheet DiscSheetDialog::sheet() const {
    const QString text = QStringLiteral("paper=%1x%2;centres=%3")
                             .arg(m_width->value())
                             .arg(m_height->value())
                             .arg(m_centres->text());
    return DiscSheet::parse(m_name->text().trimmed(), text);
}

// The dialog closes only when both parsing and storing succeed. On DiscSheetError the message goes
// under the fields and the early return keeps the dialog open for another try.
void DiscSheetDialog::accept() {
    try {
        storeDiscSheet(sheet());
    } catch (const DiscSheetError& e) {
        m_problem->setText(e.message());
        return;
    }
    QDialog::accept();
}

DiscSheetChoice::DiscSheetChoice(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("DiscSheetTab"));
    setWindowTitle(QStringLiteral("Disc label"));
    auto* column = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("The disc label goes out on this &sheet:"), this);
    m_sheets = new QComboBox(this);
    m_sheets->setObjectName(QStringLiteral("disc_sheet"));
    // The buddy lets the "&sheet" mnemonic put focus on the combo box.
    label->setBuddy(m_sheets);
    column->addWidget(label);
    column->addWidget(m_sheets);
    auto* row = new QHBoxLayout;
    auto* add = new QPushButton(QStringLiteral("&New sheet ..."), this);
    add->setObjectName(QStringLiteral("new_disc_sheet"));
    auto* remove = new QPushButton(QStringLiteral("&Remove"), this);
    remove->setObjectName(QStringLiteral("remove_disc_sheet"));
    row->addWidget(add);
    row->addWidget(remove);
    row->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    connect(add, &QPushButton::clicked, this, &DiscSheetChoice::newSheet);
    connect(remove, &QPushButton::clicked, this, &DiscSheetChoice::removeSheet);
    // Disables Remove for the two built-in sheets, matching the guard in removeSheet(). The
    // connection is made before the first fill(), so the button's state is already right for the
    // sheet selected at start.
    connect(m_sheets, &QComboBox::currentTextChanged, this, [remove](const QString& name) {
        remove->setEnabled(name != TwoLabelsSheetName && name != TraySheetName);
    });
    // Starts on the remembered sheet. If that sheet is no longer listed, fill() falls back to the
    // first entry.
    fill(chosenDiscSheet().name);
}

QString DiscSheetChoice::chosenName() const {
    return m_sheets->currentText();
}

void DiscSheetChoice::remember() const {
    rememberDiscSheet(chosenName());
}

// Clearing the box loses the selection, so the sheet is chosen again by name. A name not in the
// list (findText gives -1) selects index 0 instead.
void DiscSheetChoice::fill(const QString& current) {
    m_sheets->clear();
    m_sheets->addItems(discSheetNames());
    const int index = m_sheets->findText(current);
    m_sheets->setCurrentIndex(index < 0 ? 0 : index);
}

// The dialog's accept() has already stored the sheet. sheet() parses the unchanged fields again
// only to learn the name the new entry should be selected by.
void DiscSheetChoice::newSheet() {
    DiscSheetDialog dialog(this);
    if (dialog.exec() == QDialog::Accepted) {
        fill(dialog.sheet().name);
    }
}

// Refuses the built-in sheets even if the call comes from somewhere other than the disabled
// button. After a removal the list is rebuilt on the two-labels sheet.
void DiscSheetChoice::removeSheet() {
    const QString name = chosenName();
    if (name == TwoLabelsSheetName || name == TraySheetName) {
        return;
    }
    removeDiscSheet(name);
    fill(TwoLabelsSheetName);
}

} // namespace pw
