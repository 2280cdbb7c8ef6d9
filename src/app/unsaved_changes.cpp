#include "app/unsaved_changes.h"

#include "app/application.h"
#include "app/file_commands.h"
#include "app/main_window.h"

#include <QFileInfo>
#include <QMessageBox>

namespace pw {
namespace {

// The content a cover file keeps: everything but where it lives and how it was stored.
CoverDocument content(CoverDocument doc) {
    doc.fileName.clear();
    doc.saveType = SaveType::Plain;
    doc.dataVersion.clear();
    return doc;
}

} // namespace

UnsavedChanges::UnsavedChanges(TForm1& form) : m_form(form) {
    ask = [this](const QString& text) { return showQuestion(text); };
}

void UnsavedChanges::edited() {
    m_modified = true;
    m_form.setWindowModified(true);
}

void UnsavedChanges::reset() {
    m_modified = false;
    m_kept = content(m_form.document());
    m_form.setWindowModified(false);
}

bool UnsavedChanges::isModified() const {
    return m_modified || !(content(m_form.document()) == m_kept);
}

bool UnsavedChanges::confirmDiscard() {
    if (!isModified()) {
        return true;
    }
    const QString name = QFileInfo(m_form.document().fileName).fileName();
    switch (ask(QStringLiteral("Save changes to \"%1\"?").arg(name))) {
    case Answer::Discard:
        return true;
    case Answer::Cancel:
        return false;
    case Answer::Save:
        break;
    }
    try {
        return m_form.fileCommands().Save1Click();
    } catch (const std::exception& e) {
        // The failed save is reported as any other error; the action it was asked for does not run.
        if (auto* app = PlatterwiseApplication::instance()) {
            app->handleException(&m_form, e);
        }
        return false;
    }
}

UnsavedChanges::Answer UnsavedChanges::showQuestion(const QString& text) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Platterwise"), text,
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, &m_form);
    box.setObjectName(QStringLiteral("SaveChangesQuestion"));
    box.setDefaultButton(QMessageBox::Save);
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
