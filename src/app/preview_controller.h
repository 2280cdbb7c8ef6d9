// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "layout/composition.h"
#include "layout/preview_control.h"
#include "layout/scaled_picture_cache.h"

#include <functional>
#include <QObject>
#include <QString>

class QAction;
class QCheckBox;

namespace pw {

class TForm1;

// Composition and the preview: Printuj, the preview bar's pickers and the preview area's mouse handling.
// It keeps the preview renderer and the resampled pictures for the life of the window.
class PreviewController : public QObject {
    Q_OBJECT
public:
    // Shown the whole track list, one display line each, before the listing is laid out.
    using ListingNotice = std::function<void(const QStringList& lines)>;

    explicit PreviewController(TForm1& form);
    ~PreviewController() override;

    // Called once the main window's controls exist: connects the view and zoom pickers and the
    // preview area's mouse handling.
    void attach();

    // The document changed: with Live on, the preview is rebuilt once the edits of this turn of the
    // event loop are in (a burst of them gives one rebuild), without the "Vypis" box.
    void documentChanged();
    // Whether the preview follows every edit; the "Live" check box and Edit > "Live preview".
    bool isLive() const { return m_live; }
    void setLive(bool on);
    QAction* liveAction() const { return m_liveAction; }
    // The preview rebuilds done so far (the benchmark and tests read them).
    int rebuildCount() const { return m_rebuilds; }

    // Composes the document (showing the track list first when the listing is on) and acts by the
    // mode: Preview shows the chosen view, Print hands the pages to the window's print command.
    // Returns the composed pages.
    ComposedPages Printuj(ComposeMode mode);
    // Empties the preview image (the New command).
    void clear();

    // Replaces the "Vypis" box that shows the track list before the listing is laid out.
    void setListingNotice(ListingNotice notice) { m_notice = std::move(notice); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void liveRebuild();
    void showPreview(ComposedPages& pages);
    void viewChosen();
    void zoomChosen();
    void showListingBox(const QStringList& lines);

    TForm1& m_form;
    TLRPreviewControl m_previewControl;
    ScaledPictureCache m_cache; // the pictures resampled for the preview, kept between refreshes
    ListingNotice m_notice;
    int m_shownZoom = 0; // the zoom of the image shown, 0 when none is
    bool m_live = false;
    bool m_livePending = false; // a rebuild is queued for this turn of the event loop
    bool m_quietListing = false; // a live rebuild: no "Vypis" box
    int m_rebuilds = 0;
    QAction* m_liveAction = nullptr;
    QCheckBox* m_liveBox = nullptr;
};

} // namespace pw
