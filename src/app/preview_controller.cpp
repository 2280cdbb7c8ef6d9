// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "app/preview_controller.h"

#include "app/command_icons.h"
#include "app/main_window.h"
#include "app/print_command.h"
#include "app/user_settings.h"

#include <QAction>
#include <QCheckBox>
#include <QTimer>
#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

namespace pw {

namespace {

// The image sits 4 pixels in from the scrolling area's corner.
constexpr int ImageInset = 4;

// Leaves out the "Vypis" box for one rebuild, also when it fails.
class QuietListing {
public:
    // Sets the flag for the guard's lifetime. The destructor always writes false, not the earlier
    // value, so even if `Printuj` throws the flag is reset.
    QuietListing(bool& flag, bool quiet) : m_flag(flag) { m_flag = quiet; }
    ~QuietListing() { m_flag = false; }
    QuietListing(const QuietListing&) = delete;
    QuietListing& operator=(const QuietListing&) = delete;

private:
    bool& m_flag;
};

} // namespace

PreviewController::PreviewController(TForm1& form) : m_form(form) {
    // By default the track list goes to the "Vypis" box. `setListingNotice` replaces this.
    m_notice = [this](const QStringList& lines) { showListingBox(lines); };
    m_liveAction = new QAction(QStringLiteral("&Live preview"), &form);
    m_liveAction->setObjectName(QStringLiteral("LivePreview1"));
    m_liveAction->setCheckable(true);
    m_liveAction->setIcon(icons::ownCommandIcon(QStringLiteral("preview-live")));
    m_liveAction->setToolTip(QStringLiteral("Rebuild the preview at every change"));
    // `setLive` checks this action itself, which emits `toggled` again with `on == m_live`. The
    // guard stops that echo from looping and from saving the setting twice.
    connect(m_liveAction, &QAction::toggled, this, [this](bool on) {
        if (on != m_live) {
            setLive(on);
            settings::setLivePreview(on);
        }
    });
}

PreviewController::~PreviewController() = default;

void PreviewController::attach() {
    QScrollArea* area = m_form.previewArea();
    QLabel* image = m_form.previewImage();
    area->setFocusPolicy(Qt::StrongFocus);
    // Qt's default is 20 pixels.
    area->verticalScrollBar()->setSingleStep(29);
    area->setWidgetResizable(false);
    // `takeWidget` removes the image without deleting it. `setWidget` would otherwise delete the
    // old widget when the new content replaces it.
    if (area->widget() == image) {
        area->takeWidget();
    }
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("ScrollBox1Content"));
    image->setParent(content);
    image->move(ImageInset, ImageInset);
    image->setAlignment(Qt::AlignCenter);
    // With `widgetResizable` off, the content keeps the size set here and in `showPreview`, and
    // the scroll bars follow it. It starts at just the inset until the first rebuild.
    content->resize(ImageInset, ImageInset);
    area->setWidget(content);
    area->viewport()->installEventFilter(this);
    image->installEventFilter(this);

    // "Live" beside the preview bar's pickers.
    if (QWidget* bar = m_form.findChild<QWidget*>(QStringLiteral("PreviewBar"))) {
        m_liveBox = new QCheckBox(QStringLiteral("Live"), bar);
        m_liveBox->setObjectName(QStringLiteral("LiveCheck"));
        m_liveBox->setToolTip(QStringLiteral("Rebuild the preview at every change"));
        m_liveBox->move(300, 6);
        connect(m_liveBox, &QCheckBox::toggled, m_liveAction, &QAction::setChecked);
    }
    // Applies the saved choice. When it is on, the first live rebuild is queued.
    setLive(settings::livePreview());

    // Only a user's choice rebuilds the preview; selections made by the program do not.
    connect(m_form.viewPicker(), &QComboBox::activated, this, &PreviewController::viewChosen);
    connect(m_form.zoomPicker(), &QComboBox::activated, this, &PreviewController::zoomChosen);
}

void PreviewController::setLive(bool on) {
    m_live = on;
    m_liveAction->setChecked(on);
    if (m_liveBox) {
        m_liveBox->setChecked(on);
    }
    if (on) {
        documentChanged();
    }
}

void PreviewController::documentChanged() {
    // The pending flag collapses a burst: the first change queues a zero-delay timer, and later
    // ones in the same turn return early. For example, three edits in one handler give one
    // rebuild.
    if (!m_live || m_livePending) {
        return;
    }
    m_livePending = true;
    QTimer::singleShot(0, this, &PreviewController::liveRebuild);
}

void PreviewController::liveRebuild() {
    m_livePending = false;
    // While the form is busy the rebuild is dropped, not queued again. The next change queues a
    // new one.
    if (!m_live || m_form.isBusy()) {
        return;
    }
    const QuietListing quiet(m_quietListing, true);
    Printuj(ComposeMode::Preview);
}

ComposedPages PreviewController::Printuj(ComposeMode mode) {
    ComposedPages pages = m_form.session().composePages();
    // The listing notice runs before the preview is shown or the pages are printed, and only when
    // composition produced a listing.
    if (pages.listing && m_notice && !m_quietListing) {
        m_notice(*pages.listing);
    }
    if (mode == ComposeMode::Preview) {
        showPreview(pages);
    } else if (mode == ComposeMode::Print) {
        // Any other mode only composes and returns the pages.
        m_form.printCommand().print(pages);
    }
    return pages;
}

void PreviewController::showPreview(ComposedPages& pages) {
    const int index = m_form.viewPicker()->currentIndex();
    // Index 1 is Inlay, 2 is Disc, and anything else, including -1 for no selection, is FrontBack.
    const PreviewView view = index == 1 ? PreviewView::Inlay : index == 2 ? PreviewView::Disc : PreviewView::FrontBack;
    // Text that is not a number gives 0 from `toInt`.
    const int zoom = m_form.zoomPicker()->currentText().toInt();
    const QImage canvas = renderPreview(pages, m_previewControl, view, zoom, &m_cache);
    // Stored for `zoomChosen`, which scales the scroll position by the ratio of the new zoom to
    // this one.
    m_shownZoom = zoom;
    ++m_rebuilds;
    QLabel* image = m_form.previewImage();
    image->resize(canvas.size());
    image->setPixmap(QPixmap::fromImage(canvas));
    if (QWidget* content = image->parentWidget()) {
        // The content is the canvas plus the inset on each side. For example, an 800×600 canvas
        // gives 808×608.
        content->resize(canvas.width() + 2 * ImageInset, canvas.height() + 2 * ImageInset);
    }
}

void PreviewController::clear() {
    m_form.previewImage()->clear();
    // Zero marks that no image is shown, so the next zoom change skips restoring the scroll
    // position.
    m_shownZoom = 0;
}

// With Live on, the view and zoom pickers rebuild the preview as a live change does: the "Vypis" box
// stays for Refresh and Print.
void PreviewController::viewChosen() {
    {
        const QuietListing quiet(m_quietListing, m_live);
        Printuj(ComposeMode::Preview);
    }
    m_form.previewArea()->update();
    m_form.update();
}

// The point of the sheet at the centre of the view stays there: the sheet scales with the zoom, so
// the point's place in the image scales with it too.
void PreviewController::zoomChosen() {
    QScrollArea* area = m_form.previewArea();
    QScrollBar* h = area->horizontalScrollBar();
    QScrollBar* v = area->verticalScrollBar();
    const QSize view = area->viewport()->size();
    // The view's centre in image coordinates: the scroll value plus half the viewport, less the
    // inset.
    const QPointF centre(h->value() + view.width() / 2.0 - ImageInset, v->value() + view.height() / 2.0 - ImageInset);
    const int before = m_shownZoom;
    {
        const QuietListing quiet(m_quietListing, m_live);
        Printuj(ComposeMode::Preview);
    }
    // With no earlier image there is no ratio to scale by, so the scroll bars are left alone.
    if (before <= 0) {
        return;
    }
    // For example, zoom 100 to 200 with centre x 300 and a view 400 wide gives ratio 2, so h = 600
    // + 4 − 200 = 404.
    const double ratio = double(m_shownZoom) / before;
    h->setValue(qRound(centre.x() * ratio + ImageInset - view.width() / 2.0));
    v->setValue(qRound(centre.y() * ratio + ImageInset - view.height() / 2.0));
}

void PreviewController::showListingBox(const QStringList& lines) {
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Vypis"), lines.join(QLatin1Char('\n')),
                    QMessageBox::Ok, &m_form);
    box.setObjectName(QStringLiteral("Vypis"));
    box.exec();
}

bool PreviewController::eventFilter(QObject* watched, QEvent* event) {
    QScrollArea* area = m_form.previewArea();
    // Returning false lets the label still handle the press. The filter only gives the area
    // keyboard focus.
    if (watched == m_form.previewImage() && event->type() == QEvent::MouseButtonPress) {
        area->setFocus(Qt::MouseFocusReason);
        return false;
    }
    if (watched == area->viewport() && event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        const int step = wheel->angleDelta().y() / 4; // a notch of 120 moves 30 pixels
        const Qt::KeyboardModifiers keys = wheel->modifiers();
        QScrollBar* bar = nullptr;
        // The wheel scrolls only with no mouse button held: vertically with no key, horizontally
        // with Ctrl alone.
        if (wheel->buttons() == Qt::NoButton) {
            if (keys == Qt::NoModifier) {
                bar = area->verticalScrollBar();
            } else if (keys == Qt::ControlModifier) {
                bar = area->horizontalScrollBar();
            }
        }
        if (bar) {
            bar->setValue(bar->value() - step); // the bar keeps the value within its range
        }
        // Every wheel event on the viewport is consumed, including those with other keys or
        // buttons that move nothing, so the scroll area's own wheel handling never runs.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace pw
