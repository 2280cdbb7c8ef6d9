// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// The "Data" and "Track data" tabs of the main window: the data tree, the seven data pages and the
// binding of their controls to the cover document.
#include "app/cddb_lookup_controller.h"
#include "app/disc_label_page.h"
#include "app/disc_lookup_controller.h"
#include "app/color_combo_box.h"
#include "app/interface_texts.h"
#include "app/main_window.h"
#include "app/picture_commands.h"
#include "app/preview_controller.h"
#include "app/text_fit_flags.h"
#include "app/size_spin_edit.h"
#include "app/track_editor.h"
#include "pictures/picture_fit.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFontComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>

namespace pw {
namespace {

// Width of every data page and of the notebook that stacks them. Header bars span the full width,
// and edits and pickers subtract their margins from it: an edit at x 8 gets 215 - 16 = 199.
constexpr int PageWidth = 215;

// Sets the object name and hands back the same pointer, so a widget can be created, named and
// stored in one expression. eventFilter finds the direction pictures by these names.
template <typename W> W* named(W* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// A label with its designed caption.
QLabel* label(const char* name, QWidget* parent, int x, int y) {
    // The same key picks the caption through designedCaption and becomes the object name, so a
    // label's text and its name come from one place.
    auto* l = named(new QLabel(designedCaption(name), parent), name);
    l->move(x, y);
    return l;
}

// Starts from the widget's current font, so family and size stay and only the weight changes.
void makeBold(QWidget* w) {
    QFont f = w->font();
    f.setBold(true);
    w->setFont(f);
}

// A small picture of the two spine strips with a word turned as the direction reads.
QPixmap directionPicture(int leftAngle, int rightAngle) {
    // Draws two 12×36 strips side by side, at x 4 and x 24, in a 40×40 white picture. Each strip
    // holds "CD" turned about its centre, and save/restore keeps one strip's turn from adding to
    // the next.
    QPixmap pm(40, 40);
    pm.fill(Qt::white);
    QPainter p(&pm);
    QFont f = p.font();
    f.setPixelSize(9);
    p.setFont(f);
    const int angles[2] = {leftAngle, rightAngle};
    for (int i = 0; i < 2; ++i) {
        const QRect strip(4 + i * 20, 2, 12, 36);
        p.setPen(Qt::black);
        p.drawRect(strip.adjusted(0, 0, -1, -1));
        p.save();
        p.translate(strip.center());
        // An angle of 90 turns the word by -90 degrees; every other angle turns it by +90. So the
        // pair (90, 270) shows the left word reading bottom to top and the right one top to
        // bottom.
        p.rotate(angles[i] == 90 ? -90 : 90);
        p.drawText(QRect(-17, -6, 34, 12), Qt::AlignCenter, QStringLiteral("CD"));
        p.restore();
    }
    return pm;
}

// Shows a font name in a font picker; names match without regard to case.
void showFontName(QFontComboBox* box, const QString& name) {
    // An exact match needs nothing, which leaves a picker that is being typed in untouched.
    if (box->currentText() == name) {
        return;
    }
    // MatchFixedString compares without regard to case, so "arial" selects an "Arial" item. When
    // no item matches, the current index stays where it was.
    const int i = box->findText(name, Qt::MatchFixedString);
    if (i >= 0) {
        box->setCurrentIndex(i);
    }
    // The edit text is set in every case, so the picker shows the document's own spelling even
    // when the selected item differs in case or the font is not in the list.
    box->setEditText(name);
}

// Only scalable fonts are listed. The picker is editable, so a font name the list lacks can still
// be typed and stored. The width keeps equal margins on both sides: x 8 gives 215 - 16 = 199.
QFontComboBox* fontPicker(QWidget* parent, const char* name, int x, int y) {
    auto* box = named(new QFontComboBox(parent), name);
    box->setFontFilters(QFontComboBox::ScalableFonts);
    box->setEditable(true);
    box->setGeometry(x, y, PageWidth - 2 * x, 22);
    return box;
}

} // namespace

// Makes a centred, bold, white caption on a black bar, or on a grey (128,128,128) one when grey is
// set. The bar is 17 pixels high and spans the page width at height y; callers name the returned
// bar themselves.
QWidget* TForm1::headerBar(const QString& text, QWidget* page, bool grey, int y) {
    auto* bar = new QLabel(text, page);
    bar->setAlignment(Qt::AlignCenter);
    // Without auto fill the palette's Window colour is not painted, and the bar would lose its
    // black or grey background.
    bar->setAutoFillBackground(true);
    QPalette pal = bar->palette();
    pal.setColor(QPalette::Window, grey ? QColor(128, 128, 128) : Qt::black);
    pal.setColor(QPalette::WindowText, Qt::white);
    bar->setPalette(pal);
    makeBold(bar);
    bar->setGeometry(0, y, PageWidth, 17);
    return bar;
}

template <typename Field, typename Value>
void TForm1::editField(const QString& stepName, Field CoverDocument::*field, const Value& value, bool merge) {
    // showDocument writes the controls with m_showing set. Their change signals land here and must
    // not become undo steps.
    if (m_showing) {
        return;
    }
    // Consecutive edits of one field merge when asked to: the field's place in the document tells
    // the fields apart.
    static const CoverDocument probe;
    const auto offset = reinterpret_cast<const char*>(&(probe.*field)) - reinterpret_cast<const char*>(&probe);
    // 0 is what a non-merging edit passes. The +1 keeps the field at offset 0 from sending that
    // same 0 when it asks to merge; for example, a field at offset 40 merges under key 41.
    const int key = merge ? int(offset) + 1 : 0;
    // Field(value) converts the signal's value to the field's type, e.g. the int i + 1 of a
    // direction button into spineDirection's type.
    m_session->edit(stepName, [&](CoverDocument& d) { d.*field = Field(value); }, key);
}

template <typename Arg, typename Sender, typename Signal, typename Field>
void TForm1::bind(Sender* sender, Signal signal, Field CoverDocument::*field, const char* stepName, bool merge) {
    // Arg is the parameter type the lambda takes from the signal (const QString& for textChanged).
    // stepName is kept as a bare pointer, so every caller passes a string literal that outlives
    // the connection.
    connect(sender, signal, this, [this, field, stepName, merge](Arg value) {
        editField(QString::fromLatin1(stepName), field, value, merge);
    });
}

void TForm1::bindFlag(QCheckBox* box, bool CoverDocument::*field, const char* stepName) {
    // toggled fires for a user's click and for setChecked alike. Only the m_showing check in
    // editField tells the two apart.
    bind<bool>(box, &QCheckBox::toggled, field, stepName);
}

// A side's colour is one step with what it changes: a picture fitted inside the side takes the new
// colour in its margins.
void TForm1::bindSideColor(ColorComboBox* box, Side side, WinColor CoverDocument::*field, const char* stepName) {
    // The colour set and the refit run inside one session edit, so one undo brings back both the
    // colour and the fitted picture. Because editField is not used, this slot makes its own
    // m_showing check and never merges.
    connect(box, &ColorComboBox::colorChanged, this, [this, side, field, stepName](WinColor c) {
        if (m_showing) {
            return;
        }
        m_session->edit(QString::fromLatin1(stepName), [&](CoverDocument& d) {
            d.*field = c;
            refitAfterColorChange(d, side);
        });
    });
}

QWidget* TForm1::buildDataTab() {
    auto* page = named(new QWidget, "TabSheet3");
    m_tree = named(new QTreeWidget(page), "TreeView1");
    m_tree->setGeometry(4, 4, 217, 345);
    m_tree->setHeaderHidden(true);
    m_tree->setRootIsDecorated(false);
    m_tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tree->setAllColumnsShowFocus(true);
    // The tree keeps the theme's own colours (a forced white background left a dark theme's light text
    // unreadable); only the selection stays marked when the focus moves to the page.
    QPalette pal = m_tree->palette();
    // Copying the active highlight into the inactive group keeps the chosen node visibly marked
    // after the focus moves into the notebook page.
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText,
                 pal.color(QPalette::Active, QPalette::HighlightedText));
    m_tree->setPalette(pal);
    struct Node {
        const char* caption;
        int pageNumber;
    };
    // Page numbers are 1-based notebook indices in buildDataPages' order: 1 title, 2 subtitle, 3
    // front, 4 back, 5 note, 6 items, 7 inlay, 8 disc label. So the root opens the note page, and
    // the fifth child opens inlay before the sixth opens items.
    const int pageNumbers[] = {5, 1, 2, 3, 4, 7, 6}; // of the nodes in tree order
    auto* root = new QTreeWidgetItem(m_tree, {designedCaption("TreeView1", 0)});
    root->setData(0, Qt::UserRole, pageNumbers[0]);
    for (int i = 1; i < 7; ++i) {
        auto* child = new QTreeWidgetItem(root, {designedCaption("TreeView1", i)});
        child->setData(0, Qt::UserRole, pageNumbers[i]);
    }
    // The disc label node has no designed caption and takes the last page, number 8.
    auto* disc = new QTreeWidgetItem(root, {QStringLiteral("Disc label")});
    disc->setData(0, Qt::UserRole, 8);
    // TreeView1Click ignores the signal's item argument and reads the tree's current item instead.
    connect(m_tree, &QTreeWidget::itemClicked, this, &TForm1::TreeView1Click);

    auto* frame = named(new QFrame(page), "Panel3");
    frame->setFrameShape(QFrame::Box);
    // The frame starts at x 226, right of the 217-wide tree at x 4. The notebook sits one pixel
    // inside it.
    frame->setGeometry(226, 4, 217, 365);
    m_notebook = named(new QStackedWidget(frame), "Notebook1");
    m_notebook->setGeometry(1, 1, PageWidth, 363);
    buildDataPages();

    m_dataVer = named(new QLabel(QStringLiteral("Data version:"), page), "data_ver");
    m_dataVer->setGeometry(4, 353, 217, 16);
    return page;
}

void TForm1::TreeView1Click() {
    const QTreeWidgetItem* node = m_tree->currentItem();
    // With no current item there is nothing to show, and the page stays as it is.
    if (!node) {
        return;
    }
    // A node without a number gives 0 and leaves the page unchanged. Number n shows stack index n
    // - 1, so the disc node's 8 shows index 7.
    const int pageNumber = node->data(0, Qt::UserRole).toInt();
    if (pageNumber > 0) {
        m_notebook->setCurrentIndex(pageNumber - 1);
    }
}

void TForm1::buildDataPages() {
    // The order of these calls fixes the stack indices that the tree's page numbers point at, so
    // inserting a page shifts every later number in buildDataTab. m_discLabel must already exist,
    // because its page is taken here.
    m_notebook->addWidget(buildTitlePage(false));
    m_notebook->addWidget(buildTitlePage(true));
    m_notebook->addWidget(buildFrontPage());
    m_notebook->addWidget(buildBackPage());
    m_notebook->addWidget(buildNotePage());
    m_notebook->addWidget(buildItemsPage());
    m_notebook->addWidget(buildInlayPage());
    m_notebook->addWidget(m_discLabel->dataPage());
}

QWidget* TForm1::buildTitlePage(bool subtitle) {
    // k picks the slot in every two-element control array: 0 for the title, 1 for the subtitle.
    const int k = subtitle ? 1 : 0;
    auto* page = named(new QWidget, subtitle ? "subtitle" : "Title");
    const char* header = subtitle ? "subtitleHeader" : "titleHeader";
    headerBar(designedCaption(header), page)->setObjectName(QString::fromLatin1(header));
    label(subtitle ? "subtitleTextLabel" : "titleTextLabel", page, 8, 24);
    m_titleEdit[k] = named(new QLineEdit(page), subtitle ? "FlatEdit1" : "FlatEdit2");
    m_titleEdit[k]->setGeometry(8, 40, PageWidth - 16, 21);
    label(subtitle ? "subtitleSizeLabel" : "titleSizeLabel", page, 8, 68);
    m_sizeEdit[k] = named(new SizeSpinEdit(page), subtitle ? "FlatSpinEditInteger2" : "FlatSpinEditInteger1");
    m_sizeEdit[k]->setGeometry(8, 84, 60, 21);
    m_boldButton[k] = named(new QToolButton(page), subtitle ? "FlatSpeedButton2" : "FlatSpeedButton3");
    m_boldButton[k]->setText(QStringLiteral("B"));
    makeBold(m_boldButton[k]);
    m_boldButton[k]->setCheckable(true);
    m_boldButton[k]->setGeometry(76, 84, 23, 21);
    label(subtitle ? "subtitleAlignmentLabel" : "titleAlignmentLabel", page, 8, 112);
    // Each row lists left, centre and right. That is the same order as values and as
    // m_alignButton's second index, which setAlignment and showAlignment count on.
    static const char* const names[2][3] = {{"disk_all", "disk_alc", "disk_alr"},
                                            {"subtit_all", "subtit_alc", "subtit_alr"}};
    static const char* const marks[3] = {"L", "C", "R"};
    static const TextAlignment values[3] = {AlignLeft, AlignCentre, AlignRight};
    for (int i = 0; i < 3; ++i) {
        QToolButton* b = named(new QToolButton(page), names[k][i]);
        b->setText(QString::fromLatin1(marks[i]));
        b->setCheckable(true);
        // The three buttons sit 25 pixels apart, at x 8, 33 and 58.
        b->setGeometry(8 + i * 25, 128, 23, 21);
        m_alignButton[k][i] = b;
        // clicked rather than toggled: showAlignment's setChecked calls emit no clicked, so
        // filling the controls starts no alignment edit.
        connect(b, &QToolButton::clicked, this,
                [this, subtitle, a = values[i]] { setAlignment(subtitle, a); });
    }
    const char* colorName = subtitle ? "FlatButton6" : "FlatButton9";
    auto* color = named(new QPushButton(designedCaption(colorName), page), colorName);
    color->setGeometry(8, 160, 75, 25);
    label(subtitle ? "subtitleFontLabel" : "titleFontLabel", page, 8, 194);
    m_fontBox[k] = fontPicker(page, subtitle ? "FontComboBox2" : "FontComboBox1", 8, 210);

    // Choosing the member pointers once lets the same four bind calls serve both pages.
    QString CoverDocument::*text = subtitle ? &CoverDocument::subtitleText : &CoverDocument::titleText;
    int CoverDocument::*size = subtitle ? &CoverDocument::subtitleSize : &CoverDocument::titleSize;
    bool CoverDocument::*bold = subtitle ? &CoverDocument::subtitleBold : &CoverDocument::titleBold;
    QString CoverDocument::*font = subtitle ? &CoverDocument::subtitleFont : &CoverDocument::titleFont;
    // Text, size and font edits merge, so typing "Hello" is one undo step rather than five. Each
    // bold toggle stays its own step.
    bind<const QString&>(m_titleEdit[k], &QLineEdit::textChanged, text, subtitle ? "Subtitle text" : "Title text",
                         true);
    bind<int>(m_sizeEdit[k], &QSpinBox::valueChanged, size, subtitle ? "Subtitle size" : "Title size", true);
    bind<bool>(m_boldButton[k], &QToolButton::toggled, bold, subtitle ? "Subtitle bold" : "Title bold");
    // editTextChanged reports each typed character and each item picked from the list.
    bind<const QString&>(m_fontBox[k], &QComboBox::editTextChanged, font, subtitle ? "Subtitle font" : "Title font",
                         true);
    connect(color, &QPushButton::clicked, this, [this, subtitle] { chooseTextColor(subtitle); });
    return page;
}

// A click sets the alignment even when it lets its button up; the group keeps at most one down.
void TForm1::setAlignment(bool subtitle, TextAlignment a) {
    // The edit goes in first, then the other two buttons are let up. The clicked button keeps
    // whatever state the click left it in.
    editField(subtitle ? QStringLiteral("Subtitle alignment") : QStringLiteral("Title alignment"),
              subtitle ? &CoverDocument::subtitleAlignment : &CoverDocument::titleAlignment, a);
    const int k = subtitle ? 1 : 0;
    // Any value other than left or centre counts as right here.
    const int index = a == AlignLeft ? 0 : a == AlignCentre ? 1 : 2;
    for (int i = 0; i < 3; ++i) {
        if (i != index) {
            m_alignButton[k][i]->setChecked(false);
        }
    }
}

void TForm1::showAlignment(bool subtitle) {
    const TextAlignment a = subtitle ? m_doc.subtitleAlignment : m_doc.titleAlignment;
    const int k = subtitle ? 1 : 0;
    // Each button is down only for its own value, so an alignment outside the three leaves all
    // three up. setChecked emits no clicked, so no edit follows.
    m_alignButton[k][0]->setChecked(a == AlignLeft);
    m_alignButton[k][1]->setChecked(a == AlignCentre);
    m_alignButton[k][2]->setChecked(a == AlignRight);
}

// Both "Color" buttons share one dialog, which opens with the colour last chosen in it.
void TForm1::chooseTextColor(bool subtitle) {
    // When the hook is set, it receives the last colour to change in place and reports OK or
    // cancel. Otherwise QColorDialog runs, and it returns an invalid colour on cancel.
    QColor chosen = m_lastDialogColor;
    const bool ok = m_colorDialogHook ? m_colorDialogHook(chosen) : [&] {
        chosen = QColorDialog::getColor(m_lastDialogColor, this);
        return chosen.isValid();
    }();
    if (!ok) {
        return;
    }
    // The colour is remembered only on OK, and it is shared: choosing red for the subtitle opens
    // the next title dialog on red too. The edit is not merged, so each accepted colour is its own
    // undo step.
    m_lastDialogColor = chosen;
    editField(subtitle ? QStringLiteral("Subtitle colour") : QStringLiteral("Title colour"),
              subtitle ? &CoverDocument::subtitleColor : &CoverDocument::titleColor, fromQColor(chosen));
}

QWidget* TForm1::buildFrontPage() {
    auto* page = named(new QWidget, "FRONT");
    named(headerBar(designedCaption("frontHeader"), page), "frontHeader");
    m_frontData = named(new QCheckBox(designedCaption("FlatCheckBox2"), page), "FlatCheckBox2");
    m_frontData->setToolTip(QStringLiteral("show data on front cover side"));
    makeBold(m_frontData);
    m_frontData->move(8, 28);
    m_frontBorder = named(new QCheckBox(designedCaption("check_front_border"), page), "check_front_border");
    m_frontBorder->move(8, 52);
    label("frontColorLabel", page, 8, 84);
    // Index 0 of m_colorBox is the front's box; the back page fills 1 and the inlay page fills 2.
    m_colorBox[0] = named(new ColorComboBox(page), "FlatColorComboBox1");
    m_colorBox[0]->setGeometry(8, 100, 145, 22);
    bindFlag(m_frontData, &CoverDocument::frontData, "Front data");
    bindFlag(m_frontBorder, &CoverDocument::frontBorder, "Front border");
    bindSideColor(m_colorBox[0], Side::Front, &CoverDocument::frontColor, "Front colour");
    return page;
}

QWidget* TForm1::buildBackPage() {
    auto* page = named(new QWidget, "BACK");
    named(headerBar(designedCaption("backHeader"), page), "backHeader");
    m_backData = named(new QCheckBox(designedCaption("FlatCheckBox1"), page), "FlatCheckBox1");
    m_backData->setToolTip(QStringLiteral("show data on back side of cover"));
    makeBold(m_backData);
    m_backData->move(8, 24);
    m_backPrint = named(new QCheckBox(designedCaption("FlatCheckBox5"), page), "FlatCheckBox5");
    m_backPrint->setToolTip(QStringLiteral("Check if you want to print this side\r\nof cover"));
    makeBold(m_backPrint);
    m_backPrint->move(120, 24);
    m_backBorder = named(new QCheckBox(designedCaption("check_back_border"), page), "check_back_border");
    m_backBorder->move(8, 44);
    label("backColorLabel", page, 8, 68);
    m_colorBox[1] = named(new ColorComboBox(page), "FlatColorComboBox2");
    m_colorBox[1]->setGeometry(8, 84, 145, 22);
    label("backFontLabel", page, 8, 112);
    // fontPicker gives a width of 199, which is narrowed here to 215 - 44 = 171. The picker then
    // ends at 179, clear of the bold button at 215 - 31 = 184, which ends at 207.
    m_fontBox[2] = fontPicker(page, "FontComboBox3", 8, 128);
    m_fontBox[2]->setGeometry(8, 128, PageWidth - 44, 22);
    m_backBold = named(new QToolButton(page), "FlatSpeedButton4");
    m_backBold->setText(QStringLiteral("B"));
    makeBold(m_backBold);
    m_backBold->setCheckable(true);
    m_backBold->setGeometry(PageWidth - 31, 128, 23, 22);

    auto* frame = named(new QFrame(page), "GroupBox1");
    frame->setGeometry(4, 158, PageWidth - 8, 190);
    // The grey bar is resized to the group's own width of 207 instead of the page width headerBar
    // gives.
    named(headerBar(designedCaption("displayTextBar"), frame, true), "displayTextBar")
        ->setGeometry(0, 0, PageWidth - 8, 17);
    static const char* const imageNames[4] = {"Image1", "Image5", "Image6", "Image7"};
    // Radio i stores spineDirection i + 1, and its picture uses row i's pair of strip angles: i 2
    // gives direction 3 and angles (270, 90).
    static const int angles[4][2] = {{90, 90}, {90, 270}, {270, 90}, {270, 270}};
    for (int i = 0; i < 4; ++i) {
        // The four choices form a 2×2 grid. i % 2 picks column x 8 or 108, and i / 2 picks row y
        // 24 or 104; i 3 lands at (108, 104). Each radio sits 14 pixels lower than its picture,
        // which lies 24 pixels to its right.
        const int x = 8 + (i % 2) * 100;
        const int y = 24 + (i / 2) * 80;
        m_direction[i] = new QRadioButton(frame);
        m_direction[i]->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        m_direction[i]->move(x, y + 14);
        auto* pic = named(new QLabel(frame), imageNames[i]);
        pic->setPixmap(directionPicture(angles[i][0], angles[i][1]));
        pic->setGeometry(x + 24, y, 40, 40);
        // Mouse events on the picture reach eventFilter, which identifies the picture by its
        // object name.
        pic->installEventFilter(this);
        // toggled also fires for the button going off. Only the button going on records a step, so
        // changing direction is one undo step, not two.
        connect(m_direction[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) {
                editField(QStringLiteral("Spine direction"), &CoverDocument::spineDirection, i + 1);
            }
        });
    }
    bindFlag(m_backData, &CoverDocument::backData, "Back data");
    bindFlag(m_backPrint, &CoverDocument::backPrint, "Print back");
    bindFlag(m_backBorder, &CoverDocument::backBorder, "Back border");
    bindSideColor(m_colorBox[1], Side::Back, &CoverDocument::backColor, "Back colour");
    bind<const QString&>(m_fontBox[2], &QComboBox::editTextChanged, &CoverDocument::backFont, "Back font", true);
    bind<bool>(m_backBold, &QToolButton::toggled, &CoverDocument::backBold, "Back bold");
    return page;
}

// Clicking one of the small direction pictures selects the radio button beside it.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    // Only a mouse release counts, and returning true ends the event there. Any other event or
    // object goes on to QMainWindow's filter.
    if (event->type() == QEvent::MouseButtonRelease) {
        // These names must keep the same order as in buildBackPage, because the index found here
        // picks m_direction[i].
        static const char* const imageNames[4] = {"Image1", "Image5", "Image6", "Image7"};
        for (int i = 0; i < 4; ++i) {
            if (watched->objectName() == QLatin1String(imageNames[i])) {
                // Checking the radio fires its toggled signal and so the spine direction edit.
                m_direction[i]->setChecked(true);
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

QWidget* TForm1::buildNotePage() {
    auto* page = named(new QWidget, "MAIN");
    QLabel* note = label("noteLabel", page, 8, 8);
    note->setToolTip(QStringLiteral("You can write some information about cover"));
    m_note = named(new QPlainTextEdit(page), "FlatMemo1");
    m_note->setGeometry(8, 26, PageWidth - 16, 320);
    // textChanged comes after every keystroke; merging joins them into one "Note" step.
    connect(m_note, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_note->toPlainText();
        editField(QStringLiteral("Note"), &CoverDocument::note,
                  text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n')), true);
    });
    return page;
}

QWidget* TForm1::buildItemsPage() {
    auto* page = named(new QWidget, "ITEMS");
    named(headerBar(designedCaption("itemsHeader"), page), "itemsHeader");
    named(headerBar(designedCaption("showTracksBar"), page, true, 28), "showTracksBar");
    m_backTrackList = named(new QCheckBox(designedCaption("FlatCheckBox4"), page), "FlatCheckBox4");
    m_backTrackList->move(8, 52);
    m_frontTrackList = named(new QCheckBox(designedCaption("FlatCheckBox3"), page), "FlatCheckBox3");
    m_frontTrackList->move(108, 52);
    // The front list box is hidden and disabled, yet it stays bound and is filled by showDocument.
    m_frontTrackList->setVisible(false);
    m_frontTrackList->setEnabled(false);
    m_style[0] = named(new QRadioButton(QStringLiteral("typ 1"), page), "FlatRadioButton1");
    m_style[0]->move(8, 84);
    m_style[1] = named(new QRadioButton(QStringLiteral("typ 2"), page), "FlatRadioButton2");
    m_style[1]->move(108, 84);
    bindFlag(m_backTrackList, &CoverDocument::backTrackList, "Show list of tracks");
    bindFlag(m_frontTrackList, &CoverDocument::frontTrackList, "Front list of tracks");
    // clicked rather than toggled, so showDocument's setChecked adds no step. The two styles are
    // stored as 1 and 2.
    connect(m_style[0], &QRadioButton::clicked, this,
            [this] { editField(QStringLiteral("Listing style"), &CoverDocument::trackListStyle, 1); });
    connect(m_style[1], &QRadioButton::clicked, this,
            [this] { editField(QStringLiteral("Listing style"), &CoverDocument::trackListStyle, 2); });
    return page;
}

QWidget* TForm1::buildInlayPage() {
    auto* page = named(new QWidget, "INLAY");
    named(headerBar(designedCaption("inlayHeader"), page), "inlayHeader");
    m_inlayPrint = named(new QCheckBox(designedCaption("FlatCheckBox6"), page), "FlatCheckBox6");
    m_inlayPrint->setToolTip(QStringLiteral("print inlay"));
    makeBold(m_inlayPrint);
    m_inlayPrint->move(8, 28);
    m_inlayBorder = named(new QCheckBox(designedCaption("check_inlay_border"), page), "check_inlay_border");
    m_inlayBorder->move(8, 52);
    label("inlayColorLabel", page, 8, 84);
    m_colorBox[2] = named(new ColorComboBox(page), "FlatColorComboBox3");
    m_colorBox[2]->setGeometry(8, 100, 145, 22);
    bindFlag(m_inlayPrint, &CoverDocument::inlayPrint, "Print inlay");
    bindFlag(m_inlayBorder, &CoverDocument::inlayBorder, "Inlay border");
    bindSideColor(m_colorBox[2], Side::Inlay, &CoverDocument::inlayColor, "Inlay colour");
    return page;
}

QWidget* TForm1::buildTrackTab() {
    auto* page = named(new QWidget, "TabSheet4");
    // The track editor is parented to the page and edits through the session. m_session, m_cddb
    // and m_discLookup must already exist, since all three are used here, and their controls are
    // added to the page in this order.
    m_trackEditor = new TrackEditor(*m_session, page);
    m_cddb->buildControls(page);
    m_discLookup->buildControls(page);
    return page;
}

void TForm1::setDataVersionLabel(const QString& text) {
    m_dataVer->setText(text);
}

// Writes what differs: a control that already shows its value is left alone, so that the one being
// typed in keeps its cursor and a picture box is redrawn only for another picture.
void TForm1::showDocument() {
    // Set before any control is written. Every change signal below reaches editField or a colour
    // slot while this is true, and is dropped there.
    m_showing = true;
    const auto showText = [](QLineEdit* edit, const QString& text) {
        if (edit->text() != text) {
            edit->setText(text);
        }
    };
    for (int k = 0; k < 2; ++k) {
        const bool sub = k == 1;
        showText(m_titleEdit[k], sub ? m_doc.subtitleText : m_doc.titleText);
        // The size is clamped before it reaches the spin box. An out-of-range size shows clamped
        // while the document keeps its own value, because the spin box's valueChanged is ignored
        // here.
        m_sizeEdit[k]->setValue(clampTextSize(sub ? m_doc.subtitleSize : m_doc.titleSize));
        m_boldButton[k]->setChecked(sub ? m_doc.subtitleBold : m_doc.titleBold);
        showAlignment(sub);
        showFontName(m_fontBox[k], sub ? m_doc.subtitleFont : m_doc.titleFont);
    }
    showFontName(m_fontBox[2], m_doc.backFont);
    m_frontData->setChecked(m_doc.frontData);
    m_frontBorder->setChecked(m_doc.frontBorder);
    m_colorBox[0]->setColor(m_doc.frontColor);
    m_backData->setChecked(m_doc.backData);
    m_backPrint->setChecked(m_doc.backPrint);
    m_backBorder->setChecked(m_doc.backBorder);
    m_colorBox[1]->setColor(m_doc.backColor);
    m_backBold->setChecked(m_doc.backBold);
    // A direction outside 1..4 shows as the first button without changing the document. The four
    // radios share one parent, so checking one lets the others up.
    const int direction = (m_doc.spineDirection >= 1 && m_doc.spineDirection <= 4) ? m_doc.spineDirection : 1;
    m_direction[direction - 1]->setChecked(true);
    const QString note = m_doc.note.join(QLatin1Char('\n'));
    if (m_note->toPlainText() != note) {
        m_note->setPlainText(note);
    }
    m_backTrackList->setChecked(m_doc.backTrackList);
    m_frontTrackList->setChecked(m_doc.frontTrackList);
    // Style 2 checks the second button; every other value checks the first.
    m_style[m_doc.trackListStyle == 2 ? 1 : 0]->setChecked(true);
    m_inlayPrint->setChecked(m_doc.inlayPrint);
    m_inlayBorder->setChecked(m_doc.inlayBorder);
    m_colorBox[2]->setColor(m_doc.inlayColor);
    m_trackEditor->syncTracks();
    for (Side side : AllSides) {
        const PictureSlot& slot = m_doc.picture(side);
        // A box is redrawn only when the cache key it shows differs from the slot's, with -1
        // standing for no picture. So an unchanged picture is not repainted on each keystroke.
        if (m_shownPicture[int(side)] != (slot.present() ? slot.image.cacheKey() : -1)) {
            showPicture(side);
        }
    }
    // Cleared before the fit flags and the preview run, which come after the controls hold the
    // document's values. m_textFitFlags is tested for null here, while m_preview is used without a
    // test.
    m_showing = false;
    if (m_textFitFlags) {
        m_textFitFlags->update();
    }
    m_preview->documentChanged();
}

} // namespace pw
