// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// Makes the manual's screenshots from the real main window: manual_screenshots OUTPUT_FOLDER
// Run by the build under a virtual X server; each picture shows one step the manual describes, and
// each view of the preview's view picker gets a picture of its own, "preview-<view>.png" (the view's
// caption in lower case, words joined by "-"), which the manual must show (check_manual.py).
#include "app/application.h"
#include "app/calibration_dialog.h"
#include "app/color_scheme.h"
#include "app/main_window.h"
#include "app/preview_controller.h"
#include "tests/layout/synthetic_scan.h"

#include <cstdio>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace {

// A picture for the front: an evening sky over dunes, drawn here so the manual needs no photograph.
QImage frontPicture() {
    QImage image(600, 600, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 600);
    sky.setColorAt(0, QColor(0x2d, 0x34, 0x8f));
    sky.setColorAt(0.6, QColor(0xf3, 0x7a, 0x4a));
    sky.setColorAt(1, QColor(0xfd, 0xcb, 0x6e));
    p.fillRect(image.rect(), sky);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0xe0, 0x8a));
    p.drawEllipse(QPoint(420, 330), 70, 70);
    p.setBrush(QColor(0x3d, 0x2a, 0x4f));
    p.drawPolygon(QPolygon({{0, 600}, {0, 430}, {180, 380}, {330, 450}, {600, 400}, {600, 600}}));
    return image;
}

// A picture for the inlay: calm water under a pale sky.
QImage inlayPicture() {
    QImage image(300, 600, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sea(0, 0, 0, 600);
    sea.setColorAt(0, QColor(0xdf, 0xe9, 0xf5));
    sea.setColorAt(0.45, QColor(0x9e, 0xc5, 0xe8));
    sea.setColorAt(1, QColor(0x1e, 0x4d, 0x7b));
    p.fillRect(image.rect(), sea);
    p.setPen(QPen(QColor(255, 255, 255, 150), 3));
    for (int y = 300; y < 600; y += 24) {
        p.drawLine(20 + y % 60, y, 140 + y % 90, y);
    }
    return image;
}

void fillExampleDocument(pw::CoverDocument& doc);

void fillExample(pw::TForm1& form) {
    form.session().edit(QStringLiteral("Example"), [](pw::CoverDocument& doc) { fillExampleDocument(doc); });
}

void fillExampleDocument(pw::CoverDocument& doc) {
    doc.frontData = true; // the title and subtitle on the front
    doc.titleText = QStringLiteral("Evening Tapes");
    doc.titleSize = 28;
    doc.titleBold = true;
    doc.titleColor = 0xFFFFFF;
    doc.subtitleText = QStringLiteral("Live at the Harbour, 2026");
    doc.subtitleColor = 0xFFFFFF;
    doc.backColor = 0xF0E6DC;
    doc.backTrackList = true;
    doc.inlayPrint = true;
    doc.inlayColor = 0xDCE6F0;
    const char* titles[] = {"Low Tide",      "Lanterns",    "Salt and Cedar",
                            "The Long Pier", "Night Ferry", "Gulls at Dawn"};
    const char* lengths[] = {"04:12", "03:47", "05:05", "06:30", "04:58", "03:21"};
    doc.tracks.clear();
    for (int i = 0; i < 6; ++i) {
        doc.tracks.append({QString::fromLatin1(titles[i]), QString::fromLatin1(lengths[i]), true});
    }
    doc.picture(pw::Side::Front).pictureSource = QStringLiteral("x");
    doc.picture(pw::Side::Front).image = frontPicture();
    doc.picture(pw::Side::Inlay).pictureSource = QStringLiteral("x");
    doc.picture(pw::Side::Inlay).image = inlayPicture();
}

bool save(QWidget& widget, const QDir& out, const char* name) {
    QTest::qWait(150);
    const QString path = out.filePath(QString::fromLatin1(name));
    if (!widget.grab().save(path)) {
        std::fprintf(stderr, "manual_screenshots: cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// A scan of the test sheet being measured: the scan (a printer that shifts and scales a little, the
// sheet askew on a dark glass) with the paper's edges and the targets the dialog found, beside the
// calibration dialog filled from it.
bool saveMeasuredScan(const QDir& out) {
    using namespace pw::test;
    const double dpi = 150;
    const ScanSetup setup{dpi, 1.5, {14, 10}, {230, 310}, 60, 1, 3};
    const QImage scan = scanOf(printedSheet(pw::Paper::A4, {}, {1.006, 0.995, 1.2, -0.8, 0}, dpi), setup);
    const QString path = out.filePath(QStringLiteral("measure-scan-input.png"));
    if (!scan.save(path)) {
        return false;
    }
    pw::CalibrationDialog dialog(QStringLiteral("Office_Laser"));
    dialog.show();
    const bool measured = dialog.measureScanFile(path);
    QFile::remove(path);
    if (!measured) {
        std::fprintf(stderr, "manual_screenshots: the example scan was not measured\n");
        return false;
    }
    // The dialog's own figures say where it found the sheet: draw them over the scan.
    const pw::SheetMeasurement m = pw::measureTestSheet(scan, dpi);
    QImage marked = scan.convertToFormat(QImage::Format_RGB32);
    {
        QPainter p(&marked);
        p.setRenderHint(QPainter::Antialiasing);
        const double ppmm = pixelsPerMm(dpi);
        p.setPen(QPen(QColor(0x1e, 0x88, 0xe5), 5));
        p.drawLine(m.paperCorner, m.paperCorner + m.alongTop * 200 * ppmm);
        p.drawLine(m.paperCorner, m.paperCorner + m.alongLeft * 280 * ppmm);
        p.setPen(QPen(QColor(0xe5, 0x39, 0x35), 4));
        for (const QPointF& t : m.targets) {
            p.drawEllipse(t, 8 * ppmm, 8 * ppmm);
            p.drawLine(t - QPointF(12 * ppmm, 0), t + QPointF(12 * ppmm, 0));
            p.drawLine(t - QPointF(0, 12 * ppmm), t + QPointF(0, 12 * ppmm));
        }
    }
    QTest::qWait(150);
    const QImage shown = dialog.grab().toImage();
    const QImage small = marked.scaledToHeight(shown.height(), Qt::SmoothTransformation);
    QImage picture(small.width() + 12 + shown.width(), shown.height(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    {
        QPainter p(&picture);
        p.drawImage(0, 0, small);
        p.drawImage(small.width() + 12, 0, shown);
    }
    const QString name = out.filePath(QStringLiteral("measure-scan.png"));
    if (!picture.save(name)) {
        std::fprintf(stderr, "manual_screenshots: cannot write %s\n", qPrintable(name));
        return false;
    }
    return true;
}

// "Front, Back" gives "front-back".
QString viewFileName(const QString& caption) {
    QStringList words;
    for (const QString& w :
         caption.toLower().split(QRegularExpression(QStringLiteral("[^a-z0-9]+")), Qt::SkipEmptyParts)) {
        words << w;
    }
    return QStringLiteral("preview-%1.png").arg(words.join(QLatin1Char('-')));
}

void showDataPage(pw::TForm1& form, int node) {
    auto* tree = form.findChild<QTreeWidget*>(QStringLiteral("TreeView1"));
    QTreeWidgetItem* root = tree->topLevelItem(0);
    tree->setCurrentItem(node == 0 ? root : root->child(node - 1));
    form.TreeView1Click();
}

} // namespace

int main(int argc, char** argv) {
    pw::PlatterwiseApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: manual_screenshots OUTPUT_FOLDER\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // The pictures show the window as a new user sees it, whatever the settings of whoever builds.
    QStandardPaths::setTestModeEnabled(true);
    pw::TForm1 form;
    form.preview().setListingNotice([](const QStringList&) {}); // no track list box in the pictures
    form.resize(1100, 700);
    form.show();
    if (!QTest::qWaitForWindowExposed(&form)) {
        std::fprintf(stderr, "manual_screenshots: the window did not show\n");
        return 1;
    }
    fillExample(form);
    form.updateTitle();
    form.Refresh1Click();
    bool ok = save(form, out, "main-window.png");

    form.showEditorTab(3);
    showDataPage(form, 1);
    ok = save(form, out, "data-title.png") && ok;

    form.showEditorTab(4);
    ok = save(form, out, "track-data.png") && ok;

    // Every view at 50 per cent, beside the tab that edits it.
    form.zoomPicker()->setCurrentIndex(1);
    QComboBox* views = form.viewPicker();
    for (int i = 0; i < views->count(); ++i) {
        views->setCurrentIndex(i);
        form.Refresh1Click();
        form.showEditorTab(i == 1 ? 2 : 0);
        ok = save(form, out, viewFileName(views->itemText(i)).toLatin1().constData()) && ok;
    }

    // View > Dark, without remembering it.
    views->setCurrentIndex(0);
    form.Refresh1Click();
    ok = saveMeasuredScan(out) && ok;
    form.showEditorTab(0);
    pw::scheme::useDark(true);
    ok = save(form, out, "main-window-dark.png") && ok;
    pw::scheme::useDark(false);

    form.session().edit(QStringLiteral("Disc label"), [](pw::CoverDocument& d) {
        d.discColor = 0x80C0F0;
        d.discPrint = true;
    });
    form.viewPicker()->setCurrentIndex(2);
    form.zoomPicker()->setCurrentIndex(3);
    form.Refresh1Click();
    form.showEditorTab(5);
    ok = save(form, out, "disc-label.png") && ok;
    return ok ? 0 : 1;
}
