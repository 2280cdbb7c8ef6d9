// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "app/scanner_settings_dialog.h"

#include <climits>
#include <cmath>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QVBoxLayout>

namespace pw {

namespace {

QString numberText(const QVariant& v, ScannerOption::Type type) {
    return type == ScannerOption::Type::Fixed ? QString::number(v.toDouble(), 'g', 6)
                                              : QString::number(v.toInt());
}

// A setting's title as a caption: the scanner's "&" is shown, not taken for a mnemonic.
QString captionOf(const ScannerOption& o) {
    return QString(o.title.isEmpty() ? o.name : o.title).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

QString labelFor(const ScannerOption& o) {
    const QString title = captionOf(o);
    return o.unit.isEmpty() ? title + QLatin1Char(':') : QStringLiteral("%1 (%2):").arg(title, o.unit);
}

} // namespace

ScannerSettingsDialog::ScannerSettingsDialog(ScannerDevice& device, QWidget* parent)
    : QDialog(parent), m_device(device) {
    setObjectName(QStringLiteral("ScannerSettings"));
    setWindowTitle(QStringLiteral("Scanner settings"));
    auto* col = new QVBoxLayout(this);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidgetResizable(true);
    // Tab goes from setting to setting, and the area follows the focus: it needs no stop of its own.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    col->addWidget(m_scroll, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* scan = buttons->button(QDialogButtonBox::Ok);
    scan->setText(QStringLiteral("&Scan"));
    scan->setObjectName(QStringLiteral("ScanButton"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelButton"));
    col->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    rebuild();
    // The round of Tab starts at the first setting and ends with the buttons.
    for (QWidget* editor : m_scroll->widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (editor->isEnabled() && (editor->focusPolicy() & Qt::TabFocus)) {
            editor->setFocus(Qt::OtherFocusReason);
            break;
        }
    }
    resize(440, 520);
}

bool ScannerSettingsDialog::run(QWidget* parent, ScannerDevice& device) {
    ScannerSettingsDialog dialog(device, parent);
    return dialog.exec() == QDialog::Accepted;
}

void ScannerSettingsDialog::rebuild() {
    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("ScannerOptions"));
    auto* layout = new QFormLayout(form);
    for (const ScannerOption& o : m_device.options()) {
        if (o.type == ScannerOption::Type::Group) {
            auto* header = new QLabel(QStringLiteral("<b>%1</b>").arg(o.title.toHtmlEscaped()), form);
            layout->addRow(header);
            continue;
        }
        QWidget* editor = editorFor(o, form);
        editor->setObjectName(o.name);
        editor->setToolTip(o.description);
        editor->setEnabled(o.active && o.settable && editor->isEnabled());
        layout->addRow(o.type == ScannerOption::Type::Button ? QString() : labelFor(o), editor);
    }
    // The old form may hold the widget whose signal brought us here: it goes once that has returned.
    // The setting that had the keyboard focus keeps it in the new form.
    const QString focused = focusedSetting();
    if (QWidget* old = m_scroll->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    m_scroll->setWidget(form);
    if (QWidget* editor = focused.isEmpty() ? nullptr : form->findChild<QWidget*>(focused);
        editor && editor->isEnabled()) {
        editor->setFocus(Qt::OtherFocusReason);
    }
}

// The name of the setting whose editor has the keyboard focus, empty when none has.
QString ScannerSettingsDialog::focusedSetting() const {
    const QWidget* form = m_scroll->widget();
    for (const QWidget* w = QApplication::focusWidget(); form && w; w = w->parentWidget()) {
        if (w->parentWidget() == form) {
            return w->objectName();
        }
    }
    return {};
}

QWidget* ScannerSettingsDialog::editorFor(const ScannerOption& o, QWidget* parent) {
    const int index = o.index;
    switch (o.type) {
    case ScannerOption::Type::Bool: {
        auto* box = new QCheckBox(parent);
        box->setChecked(o.value.toBool());
        connect(box, &QCheckBox::toggled, this, [this, index](bool on) { apply(index, on); });
        return box;
    }
    case ScannerOption::Type::Button: {
        auto* button = new QPushButton(captionOf(o), parent);
        connect(button, &QPushButton::clicked, this, [this, index] { apply(index, QVariant()); });
        return button;
    }
    case ScannerOption::Type::String:
        if (o.constraint != ScannerOption::Constraint::List) {
            auto* edit = new QLineEdit(o.value.toString(), parent);
            connect(edit, &QLineEdit::editingFinished, this,
                    [this, index, edit] { apply(index, edit->text()); });
            return edit;
        }
        [[fallthrough]];
    default:
        return numberEditor(o, parent);
    }
}

// Numbers, and texts from a list: a choice for a list, a spin box for a range or any value. A table of
// values (a gamma curve) is shown but left as the scanner has it.
QWidget* ScannerSettingsDialog::numberEditor(const ScannerOption& o, QWidget* parent) {
    const int index = o.index;
    if (o.count > 1) {
        auto* note = new QLabel(QStringLiteral("(a table of %1 values)").arg(o.count), parent);
        note->setEnabled(false);
        return note;
    }
    if (o.constraint == ScannerOption::Constraint::List) {
        auto* combo = new QComboBox(parent);
        const bool texts = o.type == ScannerOption::Type::String;
        for (const QVariant& c : o.choices) {
            combo->addItem(texts ? c.toString() : numberText(c, o.type), c);
        }
        const int current = texts ? combo->findText(o.value.toString()) : combo->findData(o.value.toDouble());
        combo->setCurrentIndex(std::max(current, 0));
        connect(combo, &QComboBox::activated, this,
                [this, index, combo](int i) { apply(index, combo->itemData(i)); });
        return combo;
    }
    const bool hasRange = o.constraint == ScannerOption::Constraint::Range;
    if (o.type == ScannerOption::Type::Fixed) {
        auto* spin = new QDoubleSpinBox(parent);
        spin->setDecimals(o.step > 0 && o.step < 0.01 ? 4 : 2);
        spin->setRange(hasRange ? o.min : -1e6, hasRange ? o.max : 1e6);
        spin->setSingleStep(o.step > 0 ? o.step : 1.0);
        spin->setValue(o.value.toDouble());
        spin->setKeyboardTracking(false);
        connect(spin, &QDoubleSpinBox::valueChanged, this, [this, index](double v) { apply(index, v); });
        return spin;
    }
    auto* spin = new QSpinBox(parent);
    spin->setRange(hasRange ? int(o.min) : INT_MIN, hasRange ? int(o.max) : INT_MAX);
    spin->setSingleStep(o.step > 0 ? int(o.step) : 1);
    spin->setValue(o.value.toInt());
    spin->setKeyboardTracking(false);
    connect(spin, &QSpinBox::valueChanged, this, [this, index](int v) { apply(index, v); });
    return spin;
}

// A refused value is reported as any failed scanner call is; the form then shows what the scanner
// kept.
void ScannerSettingsDialog::apply(int index, const QVariant& value) {
    bool reload = true;
    try {
        reload = m_device.setOption(index, value);
    } catch (...) {
        rebuild();
        throw;
    }
    if (reload) {
        rebuild();
    }
}

} // namespace pw
