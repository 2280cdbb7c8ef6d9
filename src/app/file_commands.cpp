#include "app/file_commands.h"

#include "app/main_window.h"
#include "app/user_settings.h"
#include "app/unsaved_changes.h"
#include "base/ansi_text.h"
#include "document/cover_file.h"
#include "document/document_fields.h"

#include <atomic>
#include <exception>
#include <QEventLoop>
#include <QFileDialog>
#include <QFutureWatcher>
#include <QMessageBox>
#include <QProgressDialog>
#include <QScrollArea>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace pw {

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

QStringList FileCommands::openFilters() {
    return saveFilters() << QStringLiteral("Všechny soubory aplikace (*.pwx *.plw *.plw.comp)");
}

void FileCommands::SaveDialog1TypeChange(QFileDialog& dialog, int typeIndex) {
    dialog.setDefaultSuffix(typeIndex == 1 ? QStringLiteral("plw.comp") : QStringLiteral("plw"));
}

std::optional<FileCommands::SaveChoice> FileCommands::showSaveDialog(const QString& currentName,
                                                                     SaveType currentType) {
    QFileDialog dialog(&m_form);
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(saveFilters());
    dialog.setDefaultSuffix(QStringLiteral("pwx"));
    dialog.selectNameFilter(saveFilters().value(currentType == SaveType::Compressed ? 1 : 0));
    if (currentName != m_form.untitledName()) {
        dialog.selectFile(currentName);
    } else if (const QString folder = settings::lastFolder(settings::FolderKind::Covers); !folder.isEmpty()) {
        dialog.setDirectory(folder);
    }
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        SaveDialog1TypeChange(dialog, int(saveFilters().indexOf(filter)));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    settings::rememberFolder(settings::FolderKind::Covers, dialog.selectedFiles().front());
    const bool compressed = saveFilters().indexOf(dialog.selectedNameFilter()) == 1;
    return SaveChoice{dialog.selectedFiles().front(), compressed ? SaveType::Compressed : SaveType::Plain};
}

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

bool FileCommands::runSaveDialog() {
    CoverDocument& doc = m_form.document();
    const std::optional<SaveChoice> choice = askSavePath(doc.fileName, doc.saveType);
    if (!choice || choice->path.isEmpty()) {
        return false;
    }
    doc.fileName = choice->path;
    doc.saveType = choice->type;
    m_form.updateTitle();
    return true;
}

bool FileCommands::Save1Click() {
    if (m_form.document().isUntitled(m_form.untitledName()) && !runSaveDialog()) {
        return false;
    }
    return save();
}

bool FileCommands::Saveas1Click() {
    return runSaveDialog() && save();
}

// Names the fields whose characters the cover file's code page cannot hold and asks whether to save
// them as "?" anyway.
bool FileCommands::confirmLossyText() {
    const QList<LossyField> lossy = lossyTextFields(m_form.document());
    if (lossy.isEmpty()) {
        return true;
    }
    QStringList lines;
    for (const LossyField& f : lossy) {
        lines << QStringLiteral("%1: %2").arg(f.field, f.characters);
    }
    return askSaveLossy(QStringLiteral("The cover file (code page %1) cannot hold these characters; they will be "
                                       "saved as \"?\":\n\n%2\n\nSave anyway?")
                            .arg(ansiCodePage())
                            .arg(lines.join(QLatin1Char('\n'))));
}

bool FileCommands::save() {
    if (!confirmLossyText()) {
        return false;
    }
    if (onSaveStarted) {
        onSaveStarted();
    }
    const CoverDocument& doc = m_form.document();
    if (doc.saveType == SaveType::Compressed) {
        saveInBackground(doc);
    } else {
        saveCoverFile(doc, doc.fileName);
    }
    m_form.unsavedChanges().reset();
    return true;
}

// Packing a large cover takes seconds: it runs on a worker thread while a progress box keeps the
// window painted. From the first moment to the last, the box is modal and every command that reads
// or changes the document is disabled, so nothing else can start or edit what is being written. The
// worker writes its own copy of the document as it was when the user saved (pictures are shared).
void FileCommands::saveInBackground(const CoverDocument& doc) {
    const CoverDocument copy = doc;
    std::atomic<qint64> written{0};
    std::exception_ptr failure;
    const TForm1::BusyScope busy(m_form);

    QProgressDialog progress(QStringLiteral("Saving compressed cover ..."), QString(), 0, 0, &m_form);
    progress.setObjectName(QStringLiteral("SaveProgress"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(0);
    progress.show();

    QFutureWatcher<void> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &progress, [&] {
        progress.setLabelText(QStringLiteral("Saving compressed cover ... %1 MB written")
                                  .arg(double(written.load()) / (1 << 20), 0, 'f', 1));
    });
    watcher.setFuture(QtConcurrent::run([this, &copy, &written, &failure] {
        try {
            if (beforeBackgroundWrite) {
                beforeBackgroundWrite();
            }
            saveCoverFile(copy, copy.fileName, [&written](qint64 n) { written = n; });
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    tick.start(100);
    if (!watcher.isFinished()) {
        loop.exec();
    }
    watcher.waitForFinished();
    if (failure) {
        std::rethrow_exception(failure);
    }
}

void FileCommands::Load_Soubor() {
    CoverDocument& doc = m_form.document();
    loadCoverFile(doc, doc.fileName);
    m_form.setDataVersionLabel(
        QStringLiteral("%1 %2").arg(QStringLiteral("Data version :"), doc.dataVersion));
    m_form.showDocument();
    m_form.unsavedChanges().reset();
    m_form.previewArea()->update();
}

// The file's name and type are shown from the moment it is chosen; a failed load takes them back,
// so that a following Save cannot write the current cover over the file that failed to load.
void FileCommands::loadNamed(const QString& path) {
    CoverDocument& doc = m_form.document();
    const QString oldName = doc.fileName;
    const SaveType oldType = doc.saveType;
    const QString oldTitle = m_form.windowTitle();
    doc.fileName = path;
    m_form.updateTitle();
    doc.saveType = SaveType::Plain;
    try {
        Load_Soubor();
    } catch (...) {
        doc.fileName = oldName;
        doc.saveType = oldType;
        m_form.setWindowTitle(oldTitle);
        throw;
    }
}

void FileCommands::loadCommand() {
    if (!m_form.unsavedChanges().confirmDiscard()) {
        return;
    }
    const QString path = askOpenPath();
    if (!path.isEmpty()) {
        loadNamed(path);
    }
}

void FileCommands::loadCommandLineFile(const QString& path) {
    loadNamed(path);
}

} // namespace pw
