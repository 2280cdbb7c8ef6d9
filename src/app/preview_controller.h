#pragma once

#include "layout/composition.h"
#include "layout/layout_form.h"
#include "layout/preview_control.h"

#include <functional>
#include <QObject>
#include <QString>

namespace pw {

class TForm1;

// Composition and the preview: Printuj, the preview bar's pickers and the preview area's mouse handling.
// It owns the hidden print layout and the preview renderer for the life of the window.
class PreviewController : public QObject {
    Q_OBJECT
public:
    explicit PreviewController(TForm1& form);
    ~PreviewController() override;

    // Called once the main window's controls exist: connects the view and zoom pickers and the
    // preview area's mouse handling.
    void attach();

    // Composes the document into the print layout and acts by the mode letter:
    // "S" shows the chosen view in the preview, "T" prints, any other letter composes only.
    void Printuj(const QString& mode);
    // Empties the preview image (the New command).
    void clear();

    // Replaces the "Vypis" box that shows the track list before the listing is laid out.
    void setListingNotice(Composition::ListingNotice notice);
    // Receives the composed layout when Printuj runs with "T"; without one, "T" only composes.
    void setPrintStep(std::function<void(TForm2&)> step) { m_printStep = std::move(step); }

    TForm2& layoutForm() { return m_layout; }
    Composition& composition() { return m_composition; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPreview();
    void printComposedPages();
    void viewChosen();
    void zoomChosen();
    void showListingBox(const QStringList& lines);

    TForm1& m_form;
    TForm2 m_layout;
    Composition m_composition{m_layout};
    TLRPreviewControl m_previewControl;
    std::function<void(TForm2&)> m_printStep;
    int m_shownZoom = 0; // the zoom of the image shown, 0 when none is
};

} // namespace pw
