// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "layout/text_fit.h"

#include <QObject>
#include <QPalette>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace pw {

class TForm1;

// Marks, at every change of the document, the fields whose text the printed cover cuts: the title
// and subtitle edits (the title, the subtitle, the spine text made of them) and the listing's "Back"
// check box (tracks left out), each with a warning colour and a tip naming what is cut. Under the
// title and the subtitle, a line says that the text shows on the front only with "front data" on, when
// the user types there while it is off, with a button that turns it on.
class TextFitFlags : public QObject {
    Q_OBJECT
public:
    explicit TextFitFlags(TForm1& form);

    // Called once the data pages exist.
    void attach();
    // Measures the document and flags the fields.
    void update();
    // After New or Load: the front data lines go until the user types again.
    void documentReplaced();

    const TextFit& lastFit() const { return m_fit; }

private:
    void flag(QWidget* field, const QStringList& reasons);
    void userTyped();

    TForm1& m_form;
    TextFit m_fit;
    QLineEdit* m_title = nullptr;
    QLineEdit* m_subtitle = nullptr;
    QWidget* m_listing = nullptr;
    QWidget* m_notice[2] = {};
    QPalette m_plain[3];
};

} // namespace pw
