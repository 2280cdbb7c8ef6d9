#pragma once

#include "document/cover_document.h"

#include <functional>
#include <QStringList>

namespace pw {

class TForm2;

// Fills every box of the print layout from the document, in full on every run, so that what is
// rendered afterwards always shows the document as it is now.
class Composition {
public:
    // Shown the whole track list, one display line each, before the listing is laid out (the window's
    // "Vypis" box). Batch mode and tests leave it unset.
    using ListingNotice = std::function<void(const QStringList& lines)>;

    explicit Composition(TForm2& layout) : m_layout(layout) {}

    void setListingNotice(ListingNotice notice) { m_notice = std::move(notice); }
    // How far pictures and colour fills reach beyond their cut lines, 0–3 mm (0 unless set); throws
    // ValueError outside that.
    void setBleed(double mm);
    double bleedMm() const { return m_bleedMm; }

    // The composition steps up to the inlay; the caller then previews or prints the layout.
    void compose(const CoverDocument& doc);

    // "%s - %s" of title and subtitle, or the title alone when the subtitle is empty.
    static QString spineText(const CoverDocument& doc);

private:
    void composeTitles(const CoverDocument& doc);
    void composeListing(const CoverDocument& doc);
    void composeSpines(const CoverDocument& doc, const QString& text);

    TForm2& m_layout;
    ListingNotice m_notice;
    double m_bleedMm = 0;
};

} // namespace pw
