// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "document/cover_document.h"
#include "session/cover_session.h"

#include <QObject>

class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
class QWidget;

namespace pw {

class ColorComboBox;
class PictureCommands;

// The disc label's two views of the session: the "Disc" tab, with the label's picture box `bmp_disc`
// and its "Get image ...", "Clear" and "Scan" buttons and fit choice (`get_disc`, `clear_disc`,
// `scan_disc`, `fit_disc`), and the "Disc label" page of the data tree (`DISC`: the ring's diameter
// `disc_outer`, the hole's `disc_inner`, the colour `disc_color`, "Title and subtitle on the label"
// `disc_data`, "Print disc label" `disc_print`). Every change is one step of the session; the
// controls show its document again after every change, undo and redo.
class DiscLabelPage : public QObject {
    Q_OBJECT
public:
    DiscLabelPage(CoverSession& session, PictureCommands& pictures, QObject* parent = nullptr);
    ~DiscLabelPage() override;

    // The pages, for the window to place (it takes them over).
    QWidget* pictureTab() const { return m_tab; }
    QWidget* dataPage() const { return m_data; }

    // Writes what differs into the controls.
    void showDocument();

private:
    QWidget* buildPictureTab();
    QWidget* buildDataPage();
    // One step of the session; typing in one field merges into one step.
    template <typename T>
    void editField(const char* stepName, T CoverDocument::*field, T value, bool merge = false);
    void showPicture();

    CoverSession& m_session;
    PictureCommands& m_pictures;
    QWidget* m_tab = nullptr;
    QWidget* m_data = nullptr;
    QLabel* m_box = nullptr;
    QComboBox* m_fit = nullptr;
    QSpinBox* m_outer = nullptr;
    QSpinBox* m_inner = nullptr;
    ColorComboBox* m_color = nullptr;
    QCheckBox* m_discData = nullptr;
    QCheckBox* m_discPrint = nullptr;
    qint64 m_shownPicture = -2; // cache key of the picture the box shows; -1 none
    bool m_showing = false;
};

} // namespace pw
