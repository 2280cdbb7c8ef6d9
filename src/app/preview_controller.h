#pragma once

#include "layout/composition.h"
#include "layout/preview_control.h"
#include "layout/scaled_picture_cache.h"

#include <functional>
#include <QObject>
#include <QString>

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
    void showPreview(ComposedPages& pages);
    void viewChosen();
    void zoomChosen();
    void showListingBox(const QStringList& lines);

    TForm1& m_form;
    TLRPreviewControl m_previewControl;
    ScaledPictureCache m_cache; // the pictures resampled for the preview, kept between refreshes
    ListingNotice m_notice;
    int m_shownZoom = 0; // the zoom of the image shown, 0 when none is
};

} // namespace pw
