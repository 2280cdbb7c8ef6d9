// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "document/cover_document.h"

#include <functional>
#include <QString>
#include <QStringList>

namespace pw {

class TForm1;

// The picture commands of the three picture tabs: "Get image ...", "Clear" and "Scan". Every picture
// reaches the document only when it was read or scanned in full; a failed read leaves the side as it
// was and shows the reason.
class PictureCommands {
public:
    explicit PictureCommands(TForm1& form);

    // Connects the tabs' buttons and lets picture files be dropped on the picture boxes.
    void attach();

    // Lets the user choose a file and reads it into the side (F, B or I).
    void LoadPicture(QChar side);
    // Runs the scan dialog for the side; false only when scanning is not available.
    bool ScanPicture(QChar side);
    // Reads `path` into the side, as LoadPicture does once the file is chosen.
    void loadInto(Side side, const QString& path);
    void clearSide(Side side);
    // The side's fit choice ("Stretch", "Fill", "Fit" beside its buttons): the picture is fitted anew
    // from the picture as read.
    void chooseFit(Side side, PictureFit fit);
    // Shows the side's fit in its choice.
    void showFit(Side side);

    // "Get image ..." of the front, back and inlay tabs.
    void BitBtn2Click();
    void BitBtn3Click();
    void FlatButton19Click();
    // "Clear" of the three tabs.
    void FlatButton7Click();
    void FlatButton8Click();
    void FlatButton20Click();
    // "Scan" of the three tabs.
    void scan_frontClick();
    void scan_backClick();
    void scan_inlayClick();

    // The open-picture dialog's filters, the first one chosen when it opens.
    static QStringList pictureFilters();

    // Set by tests to answer without dialogs: the chosen path (empty for cancel), and the error box for
    // a failed read. Unset, the real dialog and box are shown.
    std::function<QString()> askPicturePath;
    std::function<void(const QString& text)> showReadError;

private:
    QString showPictureDialog();
    void showError(const QString& text);

    TForm1& m_form;
};

} // namespace pw
