// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "app/disc_label_page.h"

#include "app/color_combo_box.h"
#include "app/picture_commands.h"
#include "pictures/picture_fit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace pw {

namespace {

// The ring's outer circle fills this square, and the hole is scaled from it.
constexpr int BoxSide = 340; // the picture box, as the front's: the ring's square

// Sets the object name and hands the widget back, so creation and naming fit in one expression.
template <typename T> T* named(T* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The picture in the square box, with the ring's outline over it so that the cut shows.
QPixmap boxPicture(const CoverDocument& doc) {
    QPixmap pixmap(BoxSide, BoxSide);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const PictureSlot& slot = doc.discPicture;
    // The picture is drawn over the whole square; with no picture, a dotted frame marks the square
    // instead.
    if (slot.present() && !slot.image.isNull()) {
        p.drawImage(QRect(0, 0, BoxSide, BoxSide), slot.image);
    } else {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawRect(0, 0, BoxSide - 1, BoxSide - 1);
    }
    const QPointF centre(BoxSide / 2.0, BoxSide / 2.0);
    // The hole's radius follows the document's ratio: with a 120 mm disc and a 15 mm hole it is
    // 170 × 15 / 120 = 21.25 pixels.
    const double inner = BoxSide / 2.0 * doc.discInner / doc.discOuter;
    p.setPen(QPen(QColor(160, 160, 160), 1));
    p.setBrush(Qt::NoBrush);
    // The radius is 0.5 under half the side, so the 1-pixel pen stays inside the 340-pixel pixmap.
    p.drawEllipse(centre, BoxSide / 2.0 - 0.5, BoxSide / 2.0 - 0.5);
    p.drawEllipse(centre, inner, inner);
    return pixmap;
}

} // namespace

DiscLabelPage::DiscLabelPage(CoverSession& session, PictureCommands& pictures, QObject* parent)
    : QObject(parent), m_session(session), m_pictures(pictures) {
    // Both pages are built before the first showDocument, which reads every control they create.
    m_tab = buildPictureTab();
    m_data = buildDataPage();
    connect(&m_session, &CoverSession::changed, this, &DiscLabelPage::showDocument);
    showDocument();
}

// Once the window has set itself as their parent, Qt deletes the pages and this loop passes them
// over.
DiscLabelPage::~DiscLabelPage() {
    // Pages the window never took over are ours to free.
    for (QWidget* page : {m_tab, m_data}) {
        if (page && !page->parent()) {
            delete page;
        }
    }
}

QWidget* DiscLabelPage::buildPictureTab() {
    auto* page = named(new QWidget, "TabSheet6");
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(8, 8, 8, 8);
    m_box = named(new QLabel(page), "bmp_disc");
    m_box->setFixedSize(BoxSide, BoxSide);
    m_box->setAcceptDrops(false);
    column->addWidget(m_box, 0, Qt::AlignHCenter);
    auto* row = new QHBoxLayout;
    const auto button = [&](const char* name, const QString& caption) {
        auto* b = named(new QPushButton(caption, page), name);
        b->setMinimumWidth(93);
        row->addWidget(b);
        return b;
    };
    connect(button("get_disc", QStringLiteral("Get image ...")), &QPushButton::clicked, this,
            [this] { m_pictures.LoadPicture(QLatin1Char('D')); });
    connect(button("clear_disc", QStringLiteral("Clear")), &QPushButton::clicked, this,
            [this] { m_pictures.clearSide(Side::Disc); });
    connect(button("scan_disc", QStringLiteral("Scan")), &QPushButton::clicked, this,
            [this] { m_pictures.ScanPicture(QLatin1Char('D')); });
    m_fit = named(new QComboBox(page), "fit_disc");
    // The items' order is cast straight to PictureFit in the handler below, so it must stay the
    // enum's order.
    m_fit->addItems({QStringLiteral("Stretch"), QStringLiteral("Fill"), QStringLiteral("Fit")});
    m_fit->setToolTip(
        QStringLiteral("How the picture fits the ring's square: stretched over it, filling it (the "
                       "overflow cropped) or fitted inside it on the label's colour"));
    // activated fires only for the user's choices, so setCurrentIndex in showDocument makes no
    // step.
    connect(m_fit, &QComboBox::activated, this,
            [this](int index) { m_pictures.chooseFit(Side::Disc, PictureFit(index)); });
    row->addWidget(m_fit);
    column->addLayout(row);
    column->addStretch(1);
    return page;
}

QWidget* DiscLabelPage::buildDataPage() {
    auto* page = named(new QWidget, "DISC");
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(8, 8, 8, 8);
    auto* header = named(new QLabel(QStringLiteral("Disc label"), page), "discHeader");
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    column->addWidget(header);
    m_discPrint = named(new QCheckBox(QStringLiteral("Print disc label"), page), "disc_print");
    m_discPrint->setFont(bold);
    column->addWidget(m_discPrint);
    m_discData = named(new QCheckBox(QStringLiteral("Title and subtitle on the label"), page), "disc_data");
    column->addWidget(m_discData);
    auto* form = new QFormLayout;
    m_outer = named(new QSpinBox(page), "disc_outer");
    m_outer->setRange(DiscOuterMin, DiscOuterMax);
    m_outer->setSuffix(QStringLiteral(" mm"));
    m_inner = named(new QSpinBox(page), "disc_inner");
    m_inner->setRange(DiscInnerMin, DiscInnerMax);
    m_inner->setSuffix(QStringLiteral(" mm"));
    m_color = named(new ColorComboBox(page), "disc_color");
    form->addRow(QStringLiteral("&Diameter:"), m_outer);
    form->addRow(QStringLiteral("&Hole:"), m_inner);
    form->addRow(QStringLiteral("&Colour:"), m_color);
    column->addLayout(form);
    column->addStretch(1);

    // toggled and valueChanged also fire when showDocument sets the controls; editField's
    // m_showing check keeps those from becoming steps.
    connect(m_discPrint, &QCheckBox::toggled, this,
            [this](bool on) { editField("Print disc label", &CoverDocument::discPrint, on); });
    connect(m_discData, &QCheckBox::toggled, this,
            [this](bool on) { editField("Disc label titles", &CoverDocument::discData, on); });
    // Each spin-box step fires here; merge=true joins the steps into one undo step.
    connect(m_outer, &QSpinBox::valueChanged, this,
            [this](int v) { editField("Disc diameter", &CoverDocument::discOuter, v, true); });
    connect(m_inner, &QSpinBox::valueChanged, this,
            [this](int v) { editField("Disc hole", &CoverDocument::discInner, v, true); });
    // The colour is one step with what it changes: a picture fitted inside the ring takes it.
    connect(m_color, &ColorComboBox::colorChanged, this, [this](WinColor c) {
        // Setting the same colour again, or showing the document, would otherwise make an empty
        // step.
        if (m_showing || m_session.document().discColor == c) {
            return;
        }
        m_session.edit(QStringLiteral("Disc colour"), [c](CoverDocument& d) {
            d.discColor = c;
            // The refit happens inside the same edit, so one undo restores both the colour and the
            // picture.
            refitAfterColorChange(d, Side::Disc);
        });
    });
    return page;
}

// The member pointer gives both the field to write and its offset, which serves as the merge key.
template <typename T>
void DiscLabelPage::editField(const char* stepName, T CoverDocument::*field, T value, bool merge) {
    if (m_showing) {
        return;
    }
    // Steps of one field merge when asked (a spin box stepped or typed in): the field's place in the
    // document tells the fields apart, as the window's own fields do.
    static const CoverDocument probe;
    // A default document serves as a probe to measure the field's byte offset from the start of
    // the object.
    const auto offset =
        reinterpret_cast<const char*>(&(probe.*field)) - reinterpret_cast<const char*>(&probe);
    // Adding 1 keeps a field at offset 0 distinct from 0, which here means "do not merge".
    m_session.edit(
        QString::fromLatin1(stepName), [&](CoverDocument& d) { d.*field = value; },
        merge ? int(offset) + 1 : 0);
}

void DiscLabelPage::showDocument() {
    // While this is set, the control signals caused by the writes below are ignored.
    m_showing = true;
    const CoverDocument& doc = m_session.document();
    m_discPrint->setChecked(doc.discPrint);
    m_discData->setChecked(doc.discData);
    // The spin boxes are written only when their value differs.
    if (m_outer->value() != doc.discOuter) {
        m_outer->setValue(doc.discOuter);
    }
    if (m_inner->value() != doc.discInner) {
        m_inner->setValue(doc.discInner);
    }
    m_color->setColor(doc.discColor);
    const PictureSlot& slot = doc.discPicture;
    // Without an image, the fit the slot holds is shown; with one, the fit the image is actually
    // in.
    m_fit->setCurrentIndex(int(slot.image.isNull() ? slot.fit : slot.currentFit()));
    showPicture();
    m_showing = false;
}

void DiscLabelPage::showPicture() {
    const CoverDocument& doc = m_session.document();
    // The key holds the ring's proportions too, so that a new hole redraws the outline.
    const qint64 key = (doc.discPicture.present() ? doc.discPicture.image.cacheKey() : -1) * 4096 +
                       doc.discOuter * 64 + doc.discInner;
    if (key == m_shownPicture) {
        return;
    }
    m_shownPicture = key;
    m_box->setPixmap(boxPicture(doc));
}

} // namespace pw
