// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "cli/cli.h"
#include "app/main_window.h"
#include "app/preview_controller.h"
#include "app/print_command.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace pw;

namespace {

// A null pixmap, before anything is composed, gives a null image.
QImage shown(const TForm1& form) {
    return form.previewImage()->pixmap().toImage();
}

// Emitting activated after setting the index makes it count as a user's choice; setCurrentIndex
// alone is a program's selection, which nothingIsComposedUntilAsked expects to compose nothing.
void choose(QComboBox* box, int index) {
    box->setCurrentIndex(index);
    Q_EMIT box->activated(index);
}

// A vertical wheel turn of `delta` at (10, 10) with the given modifier keys; a negative delta is a
// turn toward the user.
void wheel(QWidget* target, int delta, Qt::KeyboardModifiers keys) {
    const QPointF pos(10, 10);
    QWheelEvent e(pos, target->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, keys,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &e);
}

// The extent of the non-white part of an image.
QRect inkBox(const QImage& img) {
    QRect box;
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            if (img.pixel(x, y) != qRgb(255, 255, 255)) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

} // namespace

// The window is not shown unless a test shows it, and the track listing box is replaced with a
// recorder in init.
class TestPreview : public QObject {
    Q_OBJECT
    std::unique_ptr<TForm1> form;
    QList<QStringList> notices;

    QToolButton* refreshButton() { return form->findChild<QToolButton*>(QStringLiteral("FlatSpeedButton1")); }

private Q_SLOTS:
    void init() {
        form = std::make_unique<TForm1>();
        notices.clear();
        // Each listing the window would show is appended here as one entry of lines, instead of
        // opening a box.
        form->preview().setListingNotice([this](const QStringList& lines) { notices << lines; });
    }
    void cleanup() { form.reset(); }

    // Changing the pickers through setCurrentIndex, without activated, must not compose a preview.
    void nothingIsComposedUntilAsked() {
        QVERIFY(form->previewImage()->pixmap().isNull());
        form->zoomPicker()->setCurrentIndex(3); // a selection by the program, not by the user
        form->viewPicker()->setCurrentIndex(1);
        QVERIFY(form->previewImage()->pixmap().isNull());
    }

    // The label sits 4 px into the area and keeps its 720 × 1060 size at both zooms, while the ink
    // shrinks from within 397 × 561 at the starting zoom to within 198 × 280 at zoom index 0,
    // about half.
    void refreshShowsTheSheetAtTheZoom() {
        QVERIFY(refreshButton());
        refreshButton()->click();
        QCOMPARE(form->previewImage()->pos(), QPoint(4, 4));
        QCOMPARE(form->previewImage()->size(), QSize(720, 1060));
        QImage img = shown(*form);
        QCOMPARE(img.size(), QSize(720, 1060));
        QVERIFY(QRect(0, 0, 397, 561).contains(inkBox(img)));

        choose(form->zoomPicker(), 0);
        img = shown(*form);
        QCOMPARE(img.size(), QSize(720, 1060));
        const QRect ink = inkBox(img);
        QVERIFY(!ink.isEmpty());
        QVERIFY(QRect(0, 0, 198, 280).contains(ink));

        choose(form->viewPicker(), 1);
        // View index 1 is 1049 px high, so the label's height follows the view chosen.
        QCOMPARE(shown(*form).size(), QSize(720, 1049));
    }

    // An edit keeps the old pixmap, shown by its unchanged cache key, until Refresh is pressed
    // again.
    void previewChangesOnlyOnRefresh() {
        refreshButton()->click();
        const qint64 before = form->previewImage()->pixmap().cacheKey();
        form->session().edit(QStringLiteral("Test edit"), [](CoverDocument& d) { d.frontColor = 0x0000FF; });
        QCOMPARE(form->previewImage()->pixmap().cacheKey(), before);
        refreshButton()->click();
        // The stored 0x0000FF shows as pure red, so the document keeps red in its lowest byte.
        QCOMPARE(shown(*form).pixel(30, 40), qRgb(255, 0, 0)); // inside the front at 50 %
    }

    // No listing is shown while backTrackList is off; once it is on, both Refresh and the zoom
    // change show one, which makes two, and each line is the title with its length in brackets for
    // every track, whatever the third field holds.
    void trackListBoxBeforeEachListing() {
        form->session().edit(QStringLiteral("Test edit"), [](CoverDocument& d) {
            d.tracks = {{QStringLiteral("One"), QStringLiteral("01:00"), false},
                        {QStringLiteral("Two"), QStringLiteral("02:00"), true}};
        });
        refreshButton()->click();
        QVERIFY(notices.isEmpty());
        form->session().edit(QStringLiteral("Test edit"), [](CoverDocument& d) { d.backTrackList = true; });
        refreshButton()->click();
        choose(form->zoomPicker(), 2);
        QCOMPARE(notices.size(), 2);
        QCOMPARE(notices.front(),
                 (QStringList{QStringLiteral("One (01:00)"), QStringLiteral("Two (02:00)")}));
    }

    // The window's own box: titled "Vypis", the whole list, one OK button; composition waits for it.
    void trackListBoxIsAMessageBox() {
        // A window of its own, so the real message box is used instead of the recorder set in
        // init.
        TForm1 window; // without the test's replacement for the box
        window.session().edit(QStringLiteral("Test edit"), [](CoverDocument& d) {
            d.backTrackList = true;
            d.tracks = {{QStringLiteral("One"), QStringLiteral("01:00"), false},
                        {QStringLiteral("Two"), QStringLiteral("02:00"), true}};
        });
        QString title, text;
        int buttons = 0;
        bool shownBeforePicture = false;
        // A zero-delay timer fires inside the modal box's own event loop, so it can read the box
        // and find the preview still empty before pressing OK.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            title = box->windowTitle();
            text = box->text();
            buttons = int(box->buttons().size());
            shownBeforePicture = window.previewImage()->pixmap().isNull();
            box->button(QMessageBox::Ok)->click();
        });
        window.findChild<QToolButton*>(QStringLiteral("FlatSpeedButton1"))->click();
        QCOMPARE(title, QStringLiteral("Vypis"));
        QCOMPARE(text, QStringLiteral("One (01:00)\nTwo (02:00)"));
        QCOMPARE(buttons, 1);
        QVERIFY(shownBeforePicture);
        QVERIFY(!window.previewImage()->pixmap().isNull());
    }

    // The command line writes exactly what the window shows for the same document, view and zoom.
    void exportMatchesThePreview() {
        choose(form->viewPicker(), 1);
        choose(form->zoomPicker(), 0);
        QTemporaryDir dir;
        const QString prefix = dir.filePath(QStringLiteral("inlay"));
        QString out, err;
        QTextStream o(&out), e(&err);
        const QStringList args{
            QStringLiteral("platterwise"), QStringLiteral("--export-png"), prefix,
            QStringLiteral("--view"),      QStringLiteral("inlay"),        QStringLiteral("--zoom"),
            QStringLiteral("25")};
        // Batch mode must exit with 0 and write the prefix with ".png" appended.
        QCOMPARE(cli::runBatch(args, o, e), 0);
        QCOMPARE(QImage(prefix + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32),
                 shown(*form).convertToFormat(QImage::Format_RGB32));
    }

    // The Print mode asks for a printer once, and even when that is declined it still returns the
    // composed pages; ComposeOnly asks nothing, and neither mode fills the preview.
    void printComposesAndHandsOverThePages() {
        int asked = 0;
        form->printCommand().hasPrinter = [] { return true; };
        form->printCommand().askPrinter = [&asked](QPrinter&) {
            ++asked;
            return false;
        };
        const ComposedPages pages = form->preview().Printuj(ComposeMode::Print);
        QVERIFY(!pages.LightRep1.box(FrontBackBox::LRImage1).picture.isEmpty());
        form->preview().Printuj(ComposeMode::ComposeOnly);
        QCOMPARE(asked, 1);
        QVERIFY(form->previewImage()->pixmap().isNull());
    }

    // Per row, the expected position of the vertical and the horizontal bar after one turn toward
    // the user: plain scrolls down, Ctrl scrolls sideways, and any Shift leaves both bars at 0.
    void wheelScrolls_data() {
        QTest::addColumn<int>("keys");
        QTest::addColumn<int>("vertical");
        QTest::addColumn<int>("horizontal");
        QTest::newRow("none") << int(Qt::NoModifier) << 30 << 0;
        QTest::newRow("ctrl") << int(Qt::ControlModifier) << 0 << 30;
        QTest::newRow("shift") << int(Qt::ShiftModifier) << 0 << 0;
        QTest::newRow("ctrl shift") << int(Qt::ControlModifier | Qt::ShiftModifier) << 0 << 0;
    }
    void wheelScrolls() {
        QFETCH(int, keys);
        QFETCH(int, vertical);
        QFETCH(int, horizontal);
        // A fixed 300 × 300 area at zoom index 3 gives both bars a range of over 100, so a move
        // can be seen.
        form->previewArea()->setFixedSize(300, 300);
        form->show();
        choose(form->zoomPicker(), 3);
        QScrollBar* v = form->previewArea()->verticalScrollBar();
        QScrollBar* h = form->previewArea()->horizontalScrollBar();
        QVERIFY(v->maximum() > 100 && h->maximum() > 100);
        wheel(form->previewArea()->viewport(), -120, Qt::KeyboardModifiers(keys));
        QCOMPARE(v->value(), vertical);
        QCOMPARE(h->value(), horizontal);
        // A turn away from the user moves back, never past the start.
        wheel(form->previewArea()->viewport(), 360, Qt::KeyboardModifiers(keys));
        QCOMPARE(v->value(), 0);
        QCOMPARE(h->value(), 0);
        QCOMPARE(v->singleStep(), 29);
    }

    // A zoom change keeps the point at the centre of the view at the centre.
    void zoomKeepsTheCentre() {
        form->previewArea()->setFixedSize(300, 300);
        form->show();
        choose(form->zoomPicker(), 1); // 50 %
        QScrollBar* v = form->previewArea()->verticalScrollBar();
        QScrollBar* h = form->previewArea()->horizontalScrollBar();
        v->setValue(200);
        h->setValue(40);
        const QSize view = form->previewArea()->viewport()->size();
        const QPointF before(h->value() + view.width() / 2.0 - 4, v->value() + view.height() / 2.0 - 4);
        choose(form->zoomPicker(), 3); // 100 %
        const QPointF after(h->value() + view.width() / 2.0 - 4, v->value() + view.height() / 2.0 - 4);
        QVERIFY2(qAbs(after.x() - 2 * before.x()) <= 1 && qAbs(after.y() - 2 * before.y()) <= 1,
                 qPrintable(QStringLiteral("%1,%2 -> %3,%4").arg(before.x()).arg(before.y()).arg(after.x()).arg(after.y())));
    }

    // The refresh button takes the focus first, so a click on the image must move it to the scroll
    // area.
    void clickGivesTheAreaTheFocus() {
        form->show();
        QApplication::setActiveWindow(form.get());
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        refreshButton()->setFocus();
        refreshButton()->click();
        QTest::mouseClick(form->previewImage(), Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(form->previewArea()->hasFocus());
    }

    // clear drops the pixmap, leaving the label as it was before any composition.
    void clearEmptiesTheImage() {
        refreshButton()->click();
        form->preview().clear();
        QVERIFY(form->previewImage()->pixmap().isNull());
    }
};

QTEST_MAIN(TestPreview)
#include "test_preview.moc"
