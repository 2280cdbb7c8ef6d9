// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "app/interface_texts.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QWidget>

namespace pw {
namespace {

// The short aliases keep each table row on one line.
constexpr TextTarget C = TextTarget::Caption;
constexpr TextTarget I = TextTarget::Item;

// The menus' designed captions carry their mnemonics ("&File": Alt+F), and so do the labels of the
// "Servers" and "Drive" boxes (Alt+S, Alt+D reach the box); a language's texts bring their own.
// clang-format off
constexpr InterfaceText Table[] = {
    {100, TextTarget::WindowCaption, "", -1, "Platterwise"},
    {102, I, "PageControl1", 0, "Front"},
    {103, I, "PageControl1", 1, "Back"},
    {104, I, "PageControl1", 3, "Data"},
    {105, I, "PageControl1", 4, "Track data"},
    {111, I, "PageControl1", 2, "InLay"},
    {110, C, "zoomLabel", -1, "Zoom"},
    {114, TextTarget::UntitledName, "", -1, "noname"},
    {190, C, "File1", -1, "&File"},
    {191, C, "New1", -1, "&New"},
    {192, C, "Load1", -1, "&Load "},
    {193, C, "Save1", -1, "&Save"},
    {194, C, "Saveas1", -1, "Save &as ..."},
    {195, C, "Print1", -1, "&Print ..."},
    {196, C, "Exit1", -1, "E&xit"},
    {290, C, "Edit1", -1, "&Edit"},
    {291, C, "Front1", -1, "&Front"},
    {292, C, "Back1", -1, "&Back"},
    {293, C, "Data1", -1, "&Data"},
    {294, C, "Refresh1", -1, "&Refresh"},
    {390, C, "Help1", -1, "&Help"},
    {391, C, "About1", -1, "&About"},
    {392, C, "Programhelp1", -1, "&Program help"},
    {101, C, "FlatButton4", -1, "Get image ..."},
    {101, C, "FlatButton5", -1, "Get image ..."},
    {101, C, "FlatButton19", -1, "Get image ..."},
    {106, C, "FlatButton7", -1, "Clear"},
    {106, C, "FlatButton8", -1, "Clear"},
    {106, C, "FlatButton20", -1, "Clear"},
    {196, C, "FlatButton1", -1, "Close"},
    {195, C, "FlatButton2", -1, "Print ..."},
    {112, C, "scan_front", -1, "Scan"},
    {112, C, "scan_back", -1, "Scan"},
    {112, C, "scan_inlay", -1, "Scan"},
    {107, I, "TreeView1", 0, "This cover"},
    {108, I, "TreeView1", 1, "Title"},
    {108, C, "titleHeader", -1, "Title"},
    {109, I, "TreeView1", 2, "Subtitle"},
    {109, C, "subtitleHeader", -1, "Subtitle"},
    {102, I, "TreeView1", 3, "Front"},
    {102, C, "frontHeader", -1, "Front"},
    {103, I, "TreeView1", 4, "Back"},
    {103, C, "backHeader", -1, "Back"},
    {111, I, "TreeView1", 5, "Inlay"},
    {111, C, "inlayHeader", -1, "InLay"},
    {105, I, "TreeView1", 6, "Audio tracks"},
    {901, C, "FlatCheckBox2", -1, "front data"},
    {902, C, "frontColorLabel", -1, "Front color"},
    {902, C, "inlayColorLabel", -1, "Background color"},
    {908, C, "titleTextLabel", -1, "Text"},
    {908, C, "subtitleTextLabel", -1, "Text"},
    {909, C, "titleSizeLabel", -1, "Size"},
    {909, C, "subtitleSizeLabel", -1, "Size"},
    {910, C, "titleAlignmentLabel", -1, "Alignment"},
    {910, C, "subtitleAlignmentLabel", -1, "Alignment"},
    {906, C, "titleFontLabel", -1, "Font name"},
    {906, C, "subtitleFontLabel", -1, "Font name"},
    {911, C, "FlatButton9", -1, "Color"},
    {911, C, "FlatButton6", -1, "Color"},
    {903, C, "FlatCheckBox1", -1, "back data"},
    {904, C, "FlatCheckBox5", -1, "print"},
    {904, C, "FlatCheckBox6", -1, "print"},
    {905, C, "backColorLabel", -1, "Back color"},
    {906, C, "backFontLabel", -1, "Font name"},
    {907, C, "displayTextBar", -1, "Display text"},
    {912, C, "noteLabel", -1, "Note"},
    {916, C, "check_front_border", -1, "add border"},
    {916, C, "check_back_border", -1, "add border"},
    {916, C, "check_inlay_border", -1, "add border"},
    {940, I, "FlatComboBox4", 0, "Front, Back"},
    {941, I, "FlatComboBox4", 1, "InLay"},
    // The track editor of the "Track data" tab.
    {950, C, "trackNumberLabel", -1, "No."},
    {951, C, "trackNameLabel", -1, "Name"},
    {952, C, "trackLengthLabel", -1, "Length"},
    {955, C, "FlatButton3", -1, "Remove"},
    {956, C, "FlatButton10", -1, "Insert"},
    {957, C, "FlatButton12", -1, "All"},
    {958, C, "FlatButton13", -1, "None"},
    {959, C, "FlatButton14", -1, "Invert"},
    {960, C, "FlatButton11", -1, "Read Audio CD"},
    {953, C, "changeBar", -1, "Change"},
    {954, C, "selectionBar", -1, "Selection for print"},
    {961, C, "showTracksBar", -1, "Show list of tracks"},
    {962, C, "itemsHeader", -1, "Track list"},
    {963, C, "FlatButton15", -1, "CDDB"},
    {964, C, "importButton", -1, "Import"},
    {965, C, "FlatButton17", -1, "Edit"},
    {966, C, "FlatButton18", -1, "Apply"},
    {967, C, "otherBar", -1, "Other"},
    {968, C, "Label_Servers", -1, "&Servers"},
    {969, C, "driveLabel", -1, "&Drive"},
    {102, C, "FlatCheckBox3", -1, "Front"},
    {115, C, "FlatCheckBox4", -1, "Back"},
};
// clang-format on

void setCaption(QObject* target, const QString& text) {
    // The first matching type takes the text. A target of any other type is left unchanged.
    if (auto* action = qobject_cast<QAction*>(target)) {
        action->setText(text);
    } else if (auto* menu = qobject_cast<QMenu*>(target)) {
        menu->setTitle(text);
    } else if (auto* button = qobject_cast<QAbstractButton*>(target)) {
        button->setText(text);
    } else if (auto* label = qobject_cast<QLabel*>(target)) {
        label->setText(text);
    } else if (auto* group = qobject_cast<QGroupBox*>(target)) {
        group->setTitle(text);
    }
}

// For tabs and combo boxes, an index past the end is ignored. For a tree, item counts items in the
// iterator's order: every item, parents before their children, across all levels, not only the top
// level.
void setItemCaption(QObject* target, int item, const QString& text) {
    if (auto* tabs = qobject_cast<QTabWidget*>(target)) {
        if (item < tabs->count()) {
            tabs->setTabText(item, text);
        }
    } else if (auto* tree = qobject_cast<QTreeWidget*>(target)) {
        QTreeWidgetItemIterator it(tree);
        // Stops early when the tree runs out. *it is then null and no text is set.
        for (int i = 0; *it && i < item; ++i) {
            ++it;
        }
        if (*it) {
            (*it)->setText(0, text);
        }
    } else if (auto* combo = qobject_cast<QComboBox*>(target)) {
        if (item < combo->count()) {
            combo->setItemText(item, text);
        }
    }
}

} // namespace

// Hands out the whole table, in its written order, as a read-only span.
std::span<const InterfaceText> interfaceTexts() {
    return Table;
}

// Matches both the name and the item, and the first match wins: ("frontHeader", -1) gives "Front".
// A pair not in the table ends the program through qFatal, so callers may ask only for rows that
// exist.
QString designedCaption(const char* name, int item) {
    for (const InterfaceText& t : Table) {
        if (t.item == item && qstrcmp(t.name, name) == 0) {
            return QString::fromLatin1(t.designed);
        }
    }
    qFatal("no designed caption for %s", name);
}

// Each row is looked up by its number. A number the language lacks keeps the designed text. Rows
// sharing a number, such as 101 for the three "Get image ..." buttons, all take the same text.
// untitledName changes only when the language has number 114.
void applyInterfaceTexts(QWidget* window, const LanguageLookup& lookup, QString& untitledName) {
    for (const InterfaceText& t : Table) {
        const std::optional<QString> text = lookup(t.number);
        if (!text) {
            continue;
        }
        switch (t.target) {
        case TextTarget::WindowCaption:
            window->setWindowTitle(*text);
            break;
        case TextTarget::UntitledName:
            untitledName = *text;
            break;
        case TextTarget::Caption:
        case TextTarget::Item: {
            // findChild searches all descendants by object name and returns the first one it
            // finds.
            QObject* target = window->findChild<QObject*>(QString::fromLatin1(t.name));
            if (!target) {
                break; // a control this build of the window does not have
            }
            if (t.target == TextTarget::Caption) {
                setCaption(target, *text);
            } else {
                setItemCaption(target, t.item, *text);
            }
            break;
        }
        }
    }
}

} // namespace pw
