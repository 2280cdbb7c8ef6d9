// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "layout/preview_control.h"

#include "base/error.h"
#include "layout/composition.h"
#include "layout/scaled_picture_cache.h"

#include <QtTest>

using namespace pw;

class TestPreviewControl : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives the zoom in percent, whether the inlay page is shown, where the sheet's far
    // corner lands in the image and the image's size. At 25 the sheet is 198x280, as sheetSize(25)
    // gives, but the image stays 720x1060. At 100 the sheet and the image are the same size.
    void zoom_data() {
        QTest::addColumn<int>("zoom");
        QTest::addColumn<bool>("inlay");
        QTest::addColumn<QSize>("sheet");
        QTest::addColumn<QSize>("image");
        QTest::newRow("25") << 25 << false << QSize(198, 280) << QSize(720, 1060);
        QTest::newRow("50") << 50 << false << QSize(397, 561) << QSize(720, 1060);
        QTest::newRow("75") << 75 << true << QSize(595, 842) << QSize(720, 1049);
        QTest::newRow("100") << 100 << false << QSize(720, 1060) << QSize(720, 1060);
        QTest::newRow("100 inlay") << 100 << true << QSize(720, 1049) << QSize(720, 1049);
    }
    // A page covered by one black picture box shows exactly where the sheet lands on the image.
    void zoom() {
        QFETCH(int, zoom);
        QFETCH(bool, inlay);
        QFETCH(QSize, sheet);
        QFETCH(QSize, image);
        ComposedPages layout = designedPages();
        ScaledPictureCache cache;
        TLightRep& page = inlay ? layout.LightRep2 : layout.LightRep1;
        // With the area at the origin, the sheet's top-left corner is image pixel (0,0), so the
        // sheet's size alone tells where dark pixels must end.
        page.areaPosition = QPoint(0, 0);
        LayoutBox cover;
        cover.name = QStringLiteral("cover");
        cover.kind = BoxKind::Picture;
        // A stretched picture box of 794x1123, the size sheetSize(100) gives, so the black fills
        // the whole sheet at every zoom.
        cover.stretch = true;
        cover.width = 794;
        cover.height = 1123;
        QImage black(794, 1123, QImage::Format_RGB32);
        black.fill(Qt::black);
        cover.picture = BoxPicture(black);
        page.addBox(cover);
        TLRPreviewControl control;
        const QImage out =
            renderPreview(layout, control, inlay ? PreviewView::Inlay : PreviewView::FrontBack, zoom);
        QCOMPARE(out.size(), image);
        // Rendering must leave the page back in its idle state.
        QCOMPARE(page.state(), TLightRep::State::Idle);
        auto dark = [&out](int x, int y) { return qGray(out.pixel(x, y)) < 128; };
        QVERIFY(dark(0, 0));
        QVERIFY(dark(sheet.width() - 1, sheet.height() - 1));
        // When the sheet fills the image's width there is no pixel beyond it to check.
        if (sheet.width() < image.width()) {
            QVERIFY(!dark(sheet.width(), 0));
            QVERIFY(!dark(0, sheet.height()));
        }
    }

    void sheetSizes() {
        QCOMPARE(TLRPreviewControl::sheetSize(25), QSize(198, 280));
        QCOMPARE(TLRPreviewControl::sheetSize(100), QSize(794, 1123));
    }

    // 24 and 101 lie just outside the 25 to 100 range that the other tests use.
    void zoomOutOfRangeIsRefused() {
        ComposedPages layout = designedPages();
        ScaledPictureCache cache;
        TLRPreviewControl control;
        QVERIFY_THROWS_EXCEPTION(Error, renderPreview(layout, control, PreviewView::FrontBack, 24));
        QVERIFY_THROWS_EXCEPTION(Error, renderPreview(layout, control, PreviewView::FrontBack, 101));
        // A refused zoom must still leave the page idle.
        QCOMPARE(layout.LightRep1.state(), TLightRep::State::Idle);
    }

    // Switching between the pages keeps the canvas the size of the page's area.
    void canvasFollowsTheView() {
        ComposedPages layout = designedPages();
        ScaledPictureCache cache;
        TLRPreviewControl control;
        // At zoom 50 the sizes match those at 100 in zoom_data, so the canvas follows the view and
        // not the zoom, even with one control reused.
        QCOMPARE(renderPreview(layout, control, PreviewView::FrontBack, 50).size(), QSize(720, 1060));
        QCOMPARE(renderPreview(layout, control, PreviewView::Inlay, 50).size(), QSize(720, 1049));
    }
};

QTEST_MAIN(TestPreviewControl)
#include "test_preview_control.moc"
