// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include <functional>
#include <optional>
#include <QString>
#include <span>

class QWidget;

namespace pw {

// What one language text labels.
enum class TextTarget {
    Caption,       // the control, menu or action of that object name
    Item,          // one item of that control: a tab, a tree node in tree order, a picker entry
    WindowCaption, // the main window's caption
    UntitledName,  // the name of a document that was never saved or loaded
};

struct InterfaceText {
    int number; // the text's number in a language file
    TextTarget target;
    const char* name; // object name (Caption, Item)
    int item;         // item index (Item), else -1
    const char* designed;
};

// Every translatable caption of the main window, in the order a language is applied. The window
// is built with the designed captions of this table and translated through it, so a caption cannot
// be built one way and translated another. One number may serve several targets.
std::span<const InterfaceText> interfaceTexts();

// The designed caption of a control (item -1) or of one of its items; a name the table lacks is a
// programming error.
QString designedCaption(const char* name, int item = -1);

// A language's text by number, nothing when the language lacks it.
using LanguageLookup = std::function<std::optional<QString>(int number)>;

// Gives every target found in `window` the language's text of its number, in table order; targets
// whose number the language lacks keep their captions. The untitled name is written to `untitledName`.
void applyInterfaceTexts(QWidget* window, const LanguageLookup& lookup, QString& untitledName);

} // namespace pw
