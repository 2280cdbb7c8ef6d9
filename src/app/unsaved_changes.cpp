// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "app/unsaved_changes.h"

#include "app/file_commands.h"
#include "app/main_window.h"

#include <QFileInfo>
#include <QMessageBox>

namespace pw {
// The default answer comes from the real message box; confirmDiscard always calls through ask, so
// a test can put its own function here after construction.
UnsavedChanges::UnsavedChanges(TForm1& form) : m_form(form) {
    ask = [this](const QString& text) { return showQuestion(text); };
}

bool UnsavedChanges::isModified() const {
    return m_form.session().isModified();
}

bool UnsavedChanges::confirmDiscard() {
    if (!isModified()) {
        return true;
    }
    // Only the name part of the path is shown; for example "/home/u/cover.pwc" is shown as
    // "cover.pwc".
    const QString name = QFileInfo(m_form.document().fileName).fileName();
    switch (ask(QStringLiteral("Save changes to \"%1\"?").arg(name))) {
    case Answer::Discard:
        return true;
    case Answer::Cancel:
        return false;
    // Save leaves the switch, and the save command's own result decides whether the action goes
    // on.
    case Answer::Save:
        break;
    }
    // A failed save is reported by the session; the action it was asked for does not run.
    return m_form.fileCommands().Save1Click();
}

UnsavedChanges::Answer UnsavedChanges::showQuestion(const QString& text) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Platterwise"), text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, &m_form);
    box.setObjectName(QStringLiteral("SaveChangesQuestion"));
    box.setDefaultButton(QMessageBox::Save);
    // Any result other than Save or Discard, such as the box being closed without a button, counts
    // as Cancel, so nothing is dropped.
    switch (box.exec()) {
    case QMessageBox::Save:
        return Answer::Save;
    case QMessageBox::Discard:
        return Answer::Discard;
    default:
        return Answer::Cancel;
    }
}

} // namespace pw
