// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "document/cover_document.h"

#include <functional>
#include <QString>

namespace pw {

class TForm1;

// Whether the document holds edits that no save has kept, and the question asked before an action
// (Exit, Close, New, Load) would drop them.
class UnsavedChanges {
public:
    explicit UnsavedChanges(TForm1& form);

    // Whether the session holds edits that no save has kept.
    bool isModified() const;

    // Asks "Save changes to "NAME"?" when the document is modified and runs the chosen answer.
    // True when the action may go on: nothing changed, Discard, or a save that succeeded.
    bool confirmDiscard();

    enum class Answer { Save, Discard, Cancel };
    // The question box, replaceable in tests.
    std::function<Answer(const QString& text)> ask;

private:
    Answer showQuestion(const QString& text);

    TForm1& m_form;
};

} // namespace pw
