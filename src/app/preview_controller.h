#pragma once

#include <QString>

namespace pw {

class TForm1;

// Composition and the preview: Printuj and the preview bar's pickers.
class PreviewController {
public:
    explicit PreviewController(TForm1& form);

    // Called once the main window's controls exist: connects the view and zoom pickers and the
    // preview area's mouse handling.
    void attach();

    // Composes the document into the print layout and acts by the mode letter:
    // "S" shows the chosen view in the preview, "T" prints, any other letter composes only.
    void Printuj(const QString& mode);
    // Empties the preview image (the New command).
    void clear();

private:
    TForm1& m_form;
};

} // namespace pw
