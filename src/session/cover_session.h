// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "document/cover_document.h"
#include "document/cover_file.h"
#include "layout/composition.h"
#include "layout/preview_control.h"

#include <exception>
#include <functional>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUndoStack>

namespace pw {

// Why a command of the session did not do its work: the error's type name (for the crash log) and
// its message exactly as the user sees it.
struct CommandFailure {
    QString typeName;
    QString message;

    static CommandFailure from(const std::exception& error);
    static CommandFailure from(std::exception_ptr error);
};

// What a save writes: the document as it was when the save began, and where and how it goes. A
// worker thread may write it while the session stays with the window (the pictures are shared).
struct SaveJob {
    CoverDocument doc;
    QString path;
    SaveType type = SaveType::Plain;

    // Writes the file; throws on failure and leaves the old file as it was.
    void write(const SaveProgress& progress = {}) const;
};

// The cover being edited: the document, the file it came from and goes to, whether it holds edits no
// save has kept, and the history of edits. The window and the command line drive it alike; it needs
// neither widgets nor a display.
//
// Every change of the document is one step of the undo history with a name ("Title text", "Front
// picture", "Track 3", "New"), and every step, undo and redo emits changed() once. Commands catch the
// program's errors at their own edge: they return false and emit failed() with the error's text, and
// leave the document as it was.
class CoverSession : public QObject {
    Q_OBJECT
public:
    // At most this many steps are kept; older ones are dropped first.
    static constexpr int HistoryLimit = 100;
    // Pictures that only the history still holds may take this much memory; beyond it the oldest
    // steps are dropped.
    static constexpr qint64 HistoryPictureBudget = qint64(512) << 20;

    explicit CoverSession(QObject* parent = nullptr);
    ~CoverSession() override;

    const CoverDocument& document() const { return m_doc; }

    // The file name an untitled document carries ("noname", or the interface language's text).
    QString untitledName() const { return m_untitledName; }
    void setUntitledName(const QString& name);
    bool isUntitled() const { return m_doc.isUntitled(m_untitledName); }

    // The document a window or a run starts from: no step of the history, nothing modified.
    void startWith(CoverDocument doc);

    // Applies `change` to a copy of the document and, when the copy differs, makes it the document as
    // one undo step named `stepName`. Consecutive edits with the same non-zero `mergeKey` merge into
    // one step (typing in one field). An error thrown by `change` leaves everything as it was and
    // travels on to the caller. Returns whether the document changed.
    bool edit(const QString& stepName, const std::function<void(CoverDocument&)>& change, int mergeKey = 0);

    QUndoStack* undoStack() { return &m_history; }
    void undo() { m_history.undo(); }
    void redo() { m_history.redo(); }

    // Whether the document holds edits that no save, load or New has caught up with: the history is
    // away from its clean step.
    bool isModified() const { return !m_history.isClean(); }

    // The name and type the next Save writes, chosen without a save yet (Save as before it writes).
    void setFile(const QString& fileName, SaveType type);

    // New: the document's designed start values under the untitled name, as one undo step "New"
    // (undoing it brings the earlier cover back). The new document counts as unmodified.
    void newDocument();

    // Reads a cover file, plain or compressed. On success the document, its file name and type are
    // the file's, the history is cleared and nothing counts as modified; on failure nothing changes.
    bool load(const QString& path);
    // What the last successful load passed over without failing (an extension block it could not
    // use), one line each; empty after a load without any.
    QStringList loadNotes() const { return m_loadNotes; }

    // Writes the document to its file name as its type says.
    bool save(const SaveProgress& progress = {});
    // Writes the document to `path` as `type`; on success these become its file name and type.
    bool saveAs(const QString& path, SaveType type, const SaveProgress& progress = {});

    // A save in two halves, for a save that runs on a worker thread: the job to write now, and the
    // end of the save once the job has been written (`failure` empty) or has failed.
    SaveJob saveJob() const { return {m_doc, m_doc.fileName, m_doc.saveType}; }
    bool finishSave(const SaveJob& job, std::exception_ptr failure);

    // The document composed into the two pages: what a print job, the preview or an export draws.
    ComposedPages composePages() const;
    // How far the composed pictures and colour fills reach beyond their cut lines, 0–3 mm (a setting
    // of the window or the run, not of the document; 0 unless set). Throws ValueError outside that.
    void setBleed(double mm);
    double bleedMm() const { return m_bleedMm; }

    // The two sheets at true size as a PDF file (600 dpi) on the local paper (layout/local_paper.h), the
    // inlay sheet when it is printed.
    bool exportPdf(const QString& path);
    // The preview image of a view at a zoom, as a PNG file.
    bool exportPng(const QString& path, PreviewView view, int zoom);

    // The message of the last failure, empty after a command that succeeded.
    QString lastError() const { return m_lastError; }

Q_SIGNALS:
    // The document changed: an edit, an undo or redo, New or a load.
    void changed();
    void modifiedChanged(bool modified);
    // The file name or type changed (a load, a save as, New).
    void fileChanged();
    // A command failed; the document is as it was before the command.
    void failed(const pw::CommandFailure& failure);

private:
    friend class DocumentStep;

    // Shows a document kept by a step: its content, with the file it belongs to as it is now unless
    // the step itself changed the file (New).
    void restore(const CoverDocument& doc, bool withFile);
    bool fail(const std::exception& error);
    bool fail(std::exception_ptr error);
    void succeed() { m_lastError.clear(); }
    void trimHistory();

    CoverDocument m_doc;
    QString m_untitledName = DefaultUntitledName;
    QUndoStack m_history;
    QString m_lastError;
    QStringList m_loadNotes;
    bool m_trimming = false;
    double m_bleedMm = 0;
};

} // namespace pw

Q_DECLARE_METATYPE(pw::CommandFailure)
