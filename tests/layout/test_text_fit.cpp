// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "layout/composition.h"
#include "layout/layout_form.h"
#include "layout/page_renderer.h"
#include "layout/text_fit.h"

#include <cmath>
#include <QPainter>
#include <QtTest>

using namespace pw;

namespace {

// Converts page pixels, at 96 to the inch, into dots of a 600-dpi printer: 6.25 dots per page
// pixel.
constexpr double PrintScale = 600.0 / 96.0;

// The subtitle is cleared so that only the title box can be reported as cut.
CoverDocument titled(const QString& title, TextAlignment alignment = AlignLeft, int size = 20) {
    CoverDocument doc;
    doc.frontData = true;
    doc.titleText = title;
    doc.titleAlignment = alignment;
    doc.titleSize = size;
    doc.subtitleText.clear();
    return doc;
}

// Entries are numbered from 1, as in "Track 1", each lasting 03:00 and each flagged for printing.
QList<TrackEntry> tracks(int n, const QString& title = QStringLiteral("Track")) {
    QList<TrackEntry> list;
    for (int i = 1; i <= n; ++i) {
        list.append({QStringLiteral("%1 %2").arg(title).arg(i), QStringLiteral("03:00"), true});
    }
    return list;
}

// The title box of the composed page as a 600-dpi printer draws it, with a margin of white around it:
// whether ink touches the box's left or right edge tells whether the text was cut there.
struct EdgeInk {
    bool left = false;
    bool right = false;
};
// Each page coordinate is shifted by 37 and truncated to whole dots. For example, a box edge at
// page x 0 becomes trunc(37 × 6.25) = 231. The render origin is the rectangle's top-left less the
// margin, so the box starts at (Margin, Margin) in the image.
EdgeInk titleEdgeInk(const CoverDocument& doc) {
    const ComposedPages layout = Composition::compose(doc);
    const LayoutBox& box = layout.LightRep1.box(FrontBackBox::LRItem13);
    const auto dev = [](double v) { return int(std::trunc(v * PrintScale)); };
    const QRect r(QPoint(dev(37 + box.left), dev(37 + box.top)),
                  QPoint(dev(37 + box.right() - 1) - 1, dev(37 + box.bottom() - 1) - 1));
    constexpr int Margin = 20;
    // The image starts white, so any pixel the renderer darkens is ink.
    QImage img(r.size() + QSize(2 * Margin, 2 * Margin), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    // Only the title box: everything else of the page is emptied.
    TLightRep page = layout.LightRep1;
    for (size_t i = 0; i < page.boxes().size(); ++i) {
        if (page.boxes()[i].name != box.name) {
            LayoutBox& other = page.box(i);
            other.text.clear();
            other.picture = BoxPicture();
        }
    }
    PageRenderer::render(p, page, PrintScale, r.topLeft() - QPoint(Margin, Margin));
    p.end();
    EdgeInk ink;
    // Only the box's first and last device columns are read, over its whole height. A grey value
    // under 200 counts as ink, and once a side has ink it stays marked.
    for (int y = Margin; y < Margin + r.height(); ++y) {
        ink.left = ink.left || qGray(img.pixel(Margin, y)) < 200;
        ink.right = ink.right || qGray(img.pixel(Margin + r.width() - 1, y)) < 200;
    }
    return ink;
}

} // namespace

class TestTextFit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The default form with the front, the back and a listing of 12 tracks turned on must report
    // that everything fits.
    void theDesignedCoverFits() {
        TForm2 layout;
        CoverDocument doc;
        doc.frontData = doc.backData = doc.backTrackList = true;
        doc.tracks = tracks(12);
        QVERIFY(measureTextFit(doc, layout.LightRep1).fits());
    }

    // Where the text begins decides which end the box cuts.
    void aLongTitleIsCutByItsAlignment_data() {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<bool>("startLost");
        QTest::addColumn<bool>("endLost");
        QTest::newRow("left") << int(AlignLeft) << false << true;
        QTest::newRow("right") << int(AlignRight) << true << false;
        QTest::newRow("centre") << int(AlignCentre) << true << true;
    }
    // Whatever the alignment, the three parts must join back into the exact title. Only the title
    // is cut, so exactly one warning is expected.
    void aLongTitleIsCutByItsAlignment() {
        QFETCH(int, alignment);
        QFETCH(bool, startLost);
        QFETCH(bool, endLost);
        const QString title = QStringLiteral("very long album title that will not fit the front");
        TForm2 layout;
        const TextFit fit = measureTextFit(titled(title, TextAlignment(alignment)), layout.LightRep1);
        QVERIFY(fit.title);
        QCOMPARE(!fit.title->lostStart.isEmpty(), startLost);
        QCOMPARE(!fit.title->lostEnd.isEmpty(), endLost);
        QCOMPARE(fit.title->lostStart + fit.title->kept + fit.title->lostEnd, title);
        QVERIFY(!fit.subtitle && !fit.spine);
        QCOMPARE(fit.warnings().size(), 1);
    }

    // The measure agrees with the renderer: the longest title said to fit leaves the box's right edge
    // clear on a 600-dpi printer, one more character reaches it.
    void theMeasureAgreesWithThePrintedTitle() {
        // W is added one at a time while a title one W longer still fits, so the loop ends at the
        // longest title that fits. The length check keeps the loop from running forever if nothing
        // were ever cut.
        TForm2 layout;
        QString title = QStringLiteral("W");
        while (!measureTextFit(titled(title + QLatin1Char('W')), layout.LightRep1).title) {
            title += QLatin1Char('W');
            QVERIFY(title.size() < 100);
        }
        QVERIFY(!titleEdgeInk(titled(title)).right);
        title += QLatin1Char('W');
        const TextFit fit = measureTextFit(titled(title), layout.LightRep1);
        QVERIFY(fit.title);
        // With left alignment, the one extra W must be the whole of what is lost at the end.
        QCOMPARE(fit.title->lostEnd, QStringLiteral("W"));
        QVERIFY(titleEdgeInk(titled(title)).right);
    }

    // With front data off, even an 80-character title is not measured.
    void aTitleOffTheFrontIsNotMeasured() {
        TForm2 layout;
        CoverDocument doc = titled(QString(80, QLatin1Char('x')));
        doc.frontData = false;
        QVERIFY(measureTextFit(doc, layout.LightRep1).fits());
    }

    // "Vol. 1" fits, so the 60-character subtitle must be the only cut part, and its warning names
    // the subtitle.
    void aLongSubtitleIsFlaggedAsTheSubtitle() {
        TForm2 layout;
        CoverDocument doc = titled(QStringLiteral("Vol. 1"));
        doc.subtitleText = QString(60, QLatin1Char('m'));
        const TextFit fit = measureTextFit(doc, layout.LightRep1);
        QVERIFY(!fit.title);
        QVERIFY(fit.subtitle);
        QVERIFY(fit.subtitleWarning().startsWith(QStringLiteral("The subtitle does not fit its box: \"")));
    }

    // The ring of Å and the descenders of g, j, p and q take the text to its full height. At size
    // 100 the text is cut at the top and bottom. At size 40 the same text fits.
    void aTitleTallerThanItsBoxIsCutTopAndBottom() {
        TForm2 layout;
        const TextFit big = measureTextFit(titled(QStringLiteral("Ågjpq"), AlignCentre, 100), layout.LightRep1);
        QVERIFY(big.title);
        QVERIFY(big.title->tooTall);
        QVERIFY(big.titleWarning().contains(QStringLiteral("top and bottom are cut")));
        QVERIFY(!measureTextFit(titled(QStringLiteral("Ågjpq"), AlignCentre, 40), layout.LightRep1).title);
    }

    // Upwards (90°) a strip loses the text's start, downwards (270°) its end.
    void spineTextLosesTheEndItsDirectionPutsOutside_data() {
        QTest::addColumn<int>("direction");
        QTest::addColumn<bool>("startLost");
        QTest::addColumn<bool>("endLost");
        QTest::newRow("both up") << 1 << true << false;
        QTest::newRow("left up, right down") << 2 << true << true;
        QTest::newRow("left down, right up") << 3 << true << true;
        QTest::newRow("both down") << 4 << false << true;
    }
    // The spine text joins the title and the subtitle, so the cut parts must rebuild
    // Composition::spineText rather than the title alone.
    void spineTextLosesTheEndItsDirectionPutsOutside() {
        QFETCH(int, direction);
        QFETCH(bool, startLost);
        QFETCH(bool, endLost);
        TForm2 layout;
        CoverDocument doc;
        doc.backData = true;
        doc.spineDirection = direction;
        doc.titleText = QStringLiteral("A very long title for a spine strip of a jewel case");
        doc.subtitleText = QStringLiteral("and a subtitle that is longer still");
        const TextFit fit = measureTextFit(doc, layout.LightRep1);
        QVERIFY(fit.spine);
        QCOMPARE(!fit.spine->lostStart.isEmpty(), startLost);
        QCOMPARE(!fit.spine->lostEnd.isEmpty(), endLost);
        QCOMPARE(fit.spine->lostStart + fit.spine->kept + fit.spine->lostEnd, Composition::spineText(doc));
        doc.backPrint = false; // no back card, no spine text
        QVERIFY(!measureTextFit(doc, layout.LightRep1).spine);
    }

    // A leftOut of -1 asks only that some, but not all, tracks are left out.
    void listedTracksThatDoNotFit_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("leftOut");
        // In style 1, 65 tracks fill both columns exactly, so 68 leaves three out.
        QTest::newRow("style 1, two full columns") << 1 << 65 << "Track" << 0;
        QTest::newRow("style 1, three left out") << 1 << 68 << "Track" << 3;
        QTest::newRow("style 2, short") << 2 << 20 << "Track" << 0;
        // Each entry wraps over several lines: the paragraph runs past the column's bottom.
        QTest::newRow("style 2, long")
            << 2 << 60 << "A rather long title that runs over the width of the listing column once more" << -1;
    }
    // The listing font is fixed to a face that the track listing test measures at 13 pixels per
    // line, so the counts do not depend on the default font.
    void listedTracksThatDoNotFit() {
        QFETCH(int, style);
        QFETCH(int, count);
        QFETCH(QString, title);
        QFETCH(int, leftOut);
        TForm2 layout;
        CoverDocument doc;
        doc.backTrackList = true;
        doc.backFont = QStringLiteral("MS Sans Serif");
        doc.trackListStyle = style;
        doc.tracks = tracks(count, title);
        const int measured = measureTextFit(doc, layout.LightRep1).listingLeftOut;
        if (leftOut >= 0) {
            QCOMPARE(measured, leftOut);
        } else {
            QVERIFY(measured > 0 && measured < count);
        }
    }

    // A | marks the box edge and … shortens a long part. The rows expect at most 11 characters
    // next to each mark: "cdefghijklm" and "z0123456789" of kept, and "the rest of" of lostEnd.
    void excerptsMarkTheBoxEdge_data() {
        QTest::addColumn<QString>("lostStart");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<QString>("lostEnd");
        QTest::addColumn<QString>("excerpt");
        QTest::newRow("end") << "" << "very long album title that will not f" << "it"
                             << QStringLiteral("… will not f|it");
        QTest::newRow("start") << "Vo" << "l. 1" << "" << "Vo|l. 1";
        QTest::newRow("both") << "ab" << "cdefghijklmnopqrstuvwxyz0123456789" << "the rest of it all"
                              << QStringLiteral("ab|cdefghijklm…z0123456789|the rest of…");
    }
    // The fields are given in the order lostStart, kept, lostEnd, then the tall flag, which is
    // false here.
    void excerptsMarkTheBoxEdge() {
        QFETCH(QString, lostStart);
        QFETCH(QString, kept);
        QFETCH(QString, lostEnd);
        QFETCH(QString, excerpt);
        QCOMPARE((TextCut{lostStart, kept, lostEnd, false}.excerpt()), excerpt);
    }

    // The title warning quotes its excerpt and comes before the listing warning. The track count
    // switches between "tracks" and "track" for 1.
    void warningsNameWhatIsCut() {
        TextFit fit;
        fit.title = TextCut{{}, QStringLiteral("very long album title that will not f"), QStringLiteral("it"), false};
        fit.listingLeftOut = 3;
        QCOMPARE(fit.warnings(),
                 QStringList({QStringLiteral("The title does not fit its box: \"… will not f|it\"."),
                              QStringLiteral("3 tracks do not fit in the track listing.")}));
        fit.listingLeftOut = 1;
        QCOMPARE(fit.listingWarning(), QStringLiteral("1 track does not fit in the track listing."));
    }

    // The fit stored by compose must equal a fresh measure of its own composed page. An empty
    // document must compose with nothing cut.
    void compositionKeepsWhatItMeasured() {
        const CoverDocument doc = titled(QString(70, QLatin1Char('n')));
        const ComposedPages pages = Composition::compose(doc);
        QVERIFY(pages.textFit.title);
        QCOMPARE(pages.textFit, measureTextFit(doc, pages.LightRep1));
        QVERIFY(Composition::compose(CoverDocument{}).textFit.fits());
    }
};

QTEST_MAIN(TestTextFit)
#include "test_text_fit.moc"
