// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "app/file_commands.h"

#include "app/main_window.h"
#include "app/recent_covers.h"
#include "app/unsaved_changes.h"
#include "app/user_settings.h"
#include "base/ansi_text.h"
#include "document/cover_file.h"
#include "document/cover_file_name.h"
#include "document/document_fields.h"

#include <atomic>
#include <exception>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFileDialog>
#include <QFutureWatcher>
#include <QMessageBox>
#include <QProgressDialog>
#include <QScrollArea>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace pw {

// The default dialogs capture this object, and tests may replace any of them.
FileCommands::FileCommands(TForm1& form) : m_form(form) {
    askSavePath = [this](const QString& name, SaveType type) { return showSaveDialog(name, type); };
    askOpenPath = [this] { return showOpenDialog(); };
    askSaveLossy = [this](const QString& text) {
        return QMessageBox::warning(&m_form, QStringLiteral("Platterwise"), text, QMessageBox::Save | QMessageBox::Cancel,
                                    QMessageBox::Cancel) == QMessageBox::Save;
    };
}

QStringList FileCommands::saveFilters() {
    return {QStringLiteral("Platterwise (*.pwx *.plw)"),
            QStringLiteral("Platterwise - compressed (*.plw.comp)")};
}

// showOpenDialog selects index 2, the combined filter. The open filters begin with the save
// filters, so the indexes 0 and 1 mean the same in both lists.
QStringList FileCommands::openFilters() {
    // The loader tells a compressed file by its content, whatever its name: the last type opens any file.
    return saveFilters() << QStringLiteral("Všechny soubory aplikace (*.pwx *.plw *.plw.comp)")
                         << QStringLiteral("All files (*)");
}

// Index 1 gives "plw.comp". Any other index, including -1 for an unknown filter, gives "plw".
// QFileDialog appends the default suffix only to a name typed without one.
void FileCommands::SaveDialog1TypeChange(QFileDialog& dialog, int typeIndex) {
    dialog.setDefaultSuffix(typeIndex == 1 ? QStringLiteral("plw.comp") : QStringLiteral("plw"));
}

std::optional<FileCommands::SaveChoice> FileCommands::showSaveDialog(const QString& currentName,
                                                                     SaveType currentType) {
    QFileDialog dialog(&m_form);
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(saveFilters());
    // "pwx" is the suffix only until a compressed type is offered or a filter is chosen.
    dialog.setDefaultSuffix(QStringLiteral("pwx"));
    // The type chosen last time in this dialog, unless the cover has a name of its own.
    const SaveType offered = currentName == m_form.untitledName() ? settings::lastSaveType().value_or(currentType)
                                                                   : currentType;
    dialog.selectNameFilter(saveFilters().value(offered == SaveType::Compressed ? 1 : 0));
    if (offered == SaveType::Compressed) {
        SaveDialog1TypeChange(dialog, 1);
    }
    // A named cover preselects its own file. An untitled one starts in the last covers folder, if
    // one has been remembered.
    if (currentName != m_form.untitledName()) {
        dialog.selectFile(currentName);
    } else if (const QString folder = settings::lastFolder(settings::FolderKind::Covers); !folder.isEmpty()) {
        dialog.setDirectory(folder);
    }
    // The lambda captures the dialog by reference, which holds because it only runs during exec().
    // indexOf gives -1 for a filter not in the list, and that is treated as plain.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        const int type = int(saveFilters().indexOf(filter));
        SaveDialog1TypeChange(dialog, type);
        // The typed name takes the extension of the chosen kind ("x.pwx" becomes "x.plw.comp", not the
        // "x.comp" that no open filter shows).
        if (const QStringList typed = dialog.selectedFiles(); typed.size() == 1) {
            const QString name = QFileInfo(typed.front()).fileName();
            const QString wanted =
                coverFileNameForType(name, type == 1 ? SaveType::Compressed : SaveType::Plain);
            if (!name.isEmpty() && wanted != name) {
                dialog.selectFile(wanted);
            }
        }
    });
    // Cancelling, or accepting with no file, returns nothing, and neither the folder nor the type
    // is remembered.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    settings::rememberFolder(settings::FolderKind::Covers, dialog.selectedFiles().front());
    // The saved type comes from the filter selected when the dialog closes, not from the extension
    // of the chosen name.
    const bool compressed = saveFilters().indexOf(dialog.selectedNameFilter()) == 1;
    settings::rememberSaveType(compressed ? SaveType::Compressed : SaveType::Plain);
    return SaveChoice{dialog.selectedFiles().front(), compressed ? SaveType::Compressed : SaveType::Plain};
}

// ExistingFile lets the dialog accept only a file that exists.
QString FileCommands::showOpenDialog() {
    QFileDialog dialog(&m_form);
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(openFilters());
    dialog.selectNameFilter(openFilters().value(2));
    dialog.setDefaultSuffix(QStringLiteral("pwx"));
    if (const QString folder = settings::lastFolder(settings::FolderKind::Covers); !folder.isEmpty()) {
        dialog.setDirectory(folder);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    settings::rememberFolder(settings::FolderKind::Covers, dialog.selectedFiles().front());
    return dialog.selectedFiles().front();
}

// The save dialog names where the job goes; false when it was cancelled.
bool FileCommands::chooseTarget(SaveJob& job) {
    // The job's path and type change only when a path came back, so a cancelled dialog leaves the
    // job as it was.
    const std::optional<SaveChoice> choice = askSavePath(job.path, job.type);
    if (!choice || choice->path.isEmpty()) {
        return false;
    }
    job.path = choice->path;
    job.type = choice->type;
    return true;
}

bool FileCommands::Save1Click() {
    SaveJob job = m_form.session().saveJob();
    // A titled cover saves to its own path without a dialog. The && chain stops at a cancelled
    // dialog, so nothing is written.
    return (!m_form.session().isUntitled() || chooseTarget(job)) && save(job);
}

bool FileCommands::Saveas1Click() {
    SaveJob job = m_form.session().saveJob();
    return chooseTarget(job) && save(job);
}

// Names the fields whose characters the cover file's code page cannot hold and asks whether to save
// them as "?" anyway.
bool FileCommands::confirmLossyText() {
    // A field can appear for replaced characters, for being cut (keptCharacters >= 0), or for
    // both.
    const QList<LossyField> lossy = lossyTextFields(m_form.document());
    if (lossy.isEmpty()) {
        return true;
    }
    QStringList lines;
    QStringList cut;
    for (const LossyField& f : lossy) {
        if (!f.characters.isEmpty()) {
            lines << QStringLiteral("%1: %2").arg(f.field, f.characters);
        }
        if (f.keptCharacters >= 0) {
            cut << QStringLiteral("%1: only the first %2 characters").arg(f.field).arg(f.keptCharacters);
        }
    }
    // When only cuts remain, the question leaves out the code page, since no character will turn
    // into "?".
    if (lines.isEmpty()) {
        return askSaveLossy(
            QStringLiteral("The cover file cannot hold these texts whole; they will be cut:\n\n%1\n\n"
                           "Save anyway?")
                .arg(cut.join(QLatin1Char('\n'))));
    }
    // Otherwise the cut lines follow the replaced-character lines in one question.
    lines += cut;
    return askSaveLossy(QStringLiteral("The cover file (code page %1) cannot hold these characters; they will be "
                                       "saved as \"?\":\n\n%2\n\nSave anyway?")
                            .arg(ansiCodePage())
                            .arg(lines.join(QLatin1Char('\n'))));
}

// The lossy question comes before onSaveStarted, so a declined save is never reported as started.
// A plain save writes on this thread and keeps any exception for finishSave() to report.
bool FileCommands::save(const SaveJob& job) {
    if (!confirmLossyText()) {
        return false;
    }
    if (onSaveStarted) {
        onSaveStarted();
    }
    if (job.type == SaveType::Compressed) {
        return saveInBackground(job);
    }
    std::exception_ptr failure;
    try {
        job.write();
    } catch (...) {
        failure = std::current_exception();
    }
    return finishSave(job, failure);
}

// Packing a large cover takes seconds: it runs on a worker thread while a progress box keeps the
// window painted. From the first moment to the last, the box is modal and every command that reads
// or changes the document is disabled, so nothing else can start or edit what is being written. The
// worker writes its own copy of the document as it was when the user saved (pictures are shared).
bool FileCommands::saveInBackground(const SaveJob& job) {
    // The worker sets written while the timer on this thread reads it, hence the atomic. failure
    // is written only by the worker and read only after waitForFinished().
    std::atomic<qint64> written{0};
    std::exception_ptr failure;
    // The busy scope lives until this function returns, which is after finishSave().
    const TForm1::BusyScope busy(m_form);

    // A 0 to 0 range makes the box an endless busy bar, and the empty cancel text leaves it
    // without a Cancel button. A minimum duration of 0 shows it at once.
    QProgressDialog progress(QStringLiteral("Saving compressed cover ..."), QString(), 0, 0, &m_form);
    progress.setObjectName(QStringLiteral("SaveProgress"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    progress.show();

    QFutureWatcher<void> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    QTimer tick;
    // Every 100 ms the byte count is shown in MB. For example, 3,670,016 bytes divided by
    // 1,048,576 gives "3.5 MB written".
    QObject::connect(&tick, &QTimer::timeout, &progress, [&] {
        progress.setLabelText(QStringLiteral("Saving compressed cover ... %1 MB written")
                                  .arg(double(written.load()) / (1 << 20), 0, 'f', 1));
    });
    // The job, written and failure are captured by reference, which is why the function waits for
    // the worker before it returns.
    watcher.setFuture(QtConcurrent::run([this, &job, &written, &failure] {
        try {
            if (beforeBackgroundWrite) {
                beforeBackgroundWrite();
            }
            job.write([&written](qint64 n) { written = n; });
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    tick.start(100);
    // The check skips the event loop when the worker is already done.
    if (!watcher.isFinished()) {
        loop.exec();
    }
    // Makes sure the worker has returned before failure is read and the job is handed on.
    watcher.waitForFinished();
    progress.close();
    return finishSave(job, failure);
}

// A cover joins the recent list only when the session accepts the save.
bool FileCommands::finishSave(const SaveJob& job, const std::exception_ptr& failure) {
    if (!m_form.session().finishSave(job, failure)) {
        return false;
    }
    recent::noteCover(job.path);
    return true;
}

// After a successful load, the data version label shows the file's version, the preview repaints
// and the file becomes a recent cover. A failed load changes none of them.
bool FileCommands::Load_Soubor(const QString& path) {
    CoverSession& session = m_form.session();
    if (!session.load(path)) {
        return false;
    }
    m_form.setDataVersionLabel(
        QStringLiteral("%1 %2").arg(QStringLiteral("Data version :"), session.document().dataVersion));
    m_form.previewArea()->update();
    recent::noteCover(path);
    return true;
}

// The unsaved-changes question comes before the open dialog, so declining it shows no dialog.
bool FileCommands::loadCommand() {
    if (!m_form.unsavedChanges().confirmDiscard()) {
        return false;
    }
    const QString path = askOpenPath();
    return !path.isEmpty() && Load_Soubor(path);
}

// No unsaved-changes question is asked, since the file is read at startup.
bool FileCommands::loadCommandLineFile(const QString& path) {
    return Load_Soubor(path);
}

// Does nothing while the window is busy, for example during a background save. A file that has
// gone is removed from the recent list only where its path matches exactly, through removeAll.
void FileCommands::openCover(const QString& path) {
    if (m_form.isBusy() || !m_form.unsavedChanges().confirmDiscard()) {
        return;
    }
    if (!QFileInfo(path).isFile()) {
        QMessageBox::warning(&m_form, QStringLiteral("Platterwise"),
                             QStringLiteral("The cover file \"%1\" no longer exists.").arg(QDir::toNativeSeparators(path)));
        QStringList list = settings::recentCovers();
        list.removeAll(path);
        settings::setRecentCovers(list);
        return;
    }
    Load_Soubor(path);
}

} // namespace pw
