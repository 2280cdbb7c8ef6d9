// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <memory>
#include <QDialog>
#include <QImage>

class QLabel;
class QPushButton;

namespace pw {

class ScanAcquisition;
class StringTable;

// The acquire dialog: the preview of the scanned image, "Aquire" to choose a scanner and scan, OK
// (enabled once an image arrived) and Cancel. It lives for one scan command. Enter presses "Aquire"
// until an image has arrived and OK from then on; Esc cancels.
class TForm6 : public QDialog {
    Q_OBJECT
public:
    // Starts the acquisition object; when the scanner interface cannot start, the error goes to the
    // application's crash report and the dialog has none. A system without the scanner library gets a
    // plain message saying so instead of the crash report.
    explicit TForm6(QWidget* parent = nullptr);
    ~TForm6() override;

    bool hasAcquisition() const { return m_acquisition != nullptr; }
    ScanAcquisition* acquisition() const { return m_acquisition.get(); }
    // The scanned image; null until one arrived.
    const QImage& bitmap() const { return m_bitmap; }

    // The interface language's captions of "Aquire" (970) and Cancel (113); the dialog's caption and
    // OK keep theirs, and so does a button whose number the language lacks.
    void applyLanguage(const StringTable& texts);

    // "Aquire": choose the scanner, show its settings, scan. A cancelled scan says "キャンセルされました";
    // other errors travel on to the crash report. The dialog stays open either way.
    void Button1Click();

private:
    void showCancelled();

    QImage m_bitmap;
    std::unique_ptr<ScanAcquisition> m_acquisition;
    QLabel* m_image1 = nullptr;
    QPushButton* m_aquire = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace pw
