// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "session/cover_session.h"

#include "base/error.h"
#include "layout/bleed.h"
#include "layout/composition.h"
#include "layout/local_paper.h"
#include "layout/print_jobs.h"
#include "platform/atomic_file.h"

#include <QSet>
#include <vector>

namespace pw {

CommandFailure CommandFailure::from(const std::exception& error) {
    return {QString::fromLatin1(errorTypeName(error)), errorMessage(error)};
}

CommandFailure CommandFailure::from(std::exception_ptr error) {
    try {
        std::rethrow_exception(std::move(error));
    } catch (const std::exception& e) {
        return from(e);
    } catch (...) {
        return {QStringLiteral("Exception"), QStringLiteral("Unknown error")};
    }
}

void SaveJob::write(const SaveProgress& progress) const {
    CoverDocument out = doc;
    out.fileName = path;
    out.saveType = type;
    saveCoverFile(out, path, progress);
}

// One step of the history: the document before and after it. Pictures are shared between the two
// and with the document (QImage shares its pixels), so a step costs next to nothing unless it is the
// last holder of a picture.
class DocumentStep : public QUndoCommand {
public:
    DocumentStep(CoverSession& session, const QString& name, CoverDocument before, CoverDocument after,
                 int mergeKey, bool changesFile)
        : QUndoCommand(name), m_session(session), m_before(std::move(before)), m_after(std::move(after)),
          m_mergeKey(mergeKey), m_changesFile(changesFile) {}

    void undo() override { m_session.restore(m_before, m_changesFile); }
    void redo() override { m_session.restore(m_after, m_changesFile); }
    int id() const override { return m_mergeKey == 0 ? -1 : m_mergeKey; }
    bool mergeWith(const QUndoCommand* other) override {
        const auto* next = dynamic_cast<const DocumentStep*>(other);
        if (!next || next->m_mergeKey != m_mergeKey || next->m_changesFile || m_changesFile) {
            return false;
        }
        m_after = next->m_after;
        return true;
    }

    const CoverDocument& before() const { return m_before; }
    const CoverDocument& after() const { return m_after; }
    int mergeKey() const { return m_mergeKey; }
    bool changesFile() const { return m_changesFile; }

private:
    CoverSession& m_session;
    CoverDocument m_before;
    CoverDocument m_after;
    int m_mergeKey;
    bool m_changesFile;
};

namespace {

// Everything a cover file keeps: the document without where it lives and how it was stored.
bool sameContent(CoverDocument a, const CoverDocument& b) {
    a.fileName = b.fileName;
    a.saveType = b.saveType;
    a.dataVersion = b.dataVersion;
    return a == b;
}

} // namespace

CoverSession::CoverSession(QObject* parent) : QObject(parent) {
    m_doc.fileName = m_untitledName;
    m_history.setUndoLimit(HistoryLimit);
    connect(&m_history, &QUndoStack::cleanChanged, this,
            [this](bool clean) {
                if (!m_trimming) {
                    Q_EMIT modifiedChanged(!clean);
                }
            });
}

CoverSession::~CoverSession() {
    // The steps call back into the session while they are deleted: none may outlive the document.
    m_history.clear();
}

void CoverSession::setUntitledName(const QString& name) {
    const bool untitled = isUntitled();
    m_untitledName = name;
    if (untitled && m_doc.fileName != name) {
        m_doc.fileName = name;
        Q_EMIT fileChanged();
    }
}

void CoverSession::restore(const CoverDocument& doc, bool withFile) {
    const QString fileName = m_doc.fileName;
    const SaveType type = m_doc.saveType;
    const QString version = m_doc.dataVersion;
    m_doc = doc;
    if (!withFile) {
        m_doc.fileName = fileName;
        m_doc.saveType = type;
        m_doc.dataVersion = version;
    } else if (fileName != m_doc.fileName || type != m_doc.saveType) {
        Q_EMIT fileChanged();
    }
    if (!m_trimming) {
        Q_EMIT changed();
    }
}

void CoverSession::startWith(CoverDocument doc) {
    m_history.clear();
    m_doc = std::move(doc);
    m_history.setClean();
    Q_EMIT fileChanged();
    Q_EMIT changed();
}

bool CoverSession::edit(const QString& stepName, const std::function<void(CoverDocument&)>& change,
                        int mergeKey) {
    CoverDocument after = m_doc;
    change(after);
    if (after.tracks != m_doc.tracks) {
        // Whichever way a title came in (typed, pasted, a file, a server), the file must keep it.
        makeTracksStorable(after.tracks);
    }
    if (sameContent(after, m_doc)) {
        return false;
    }
    m_history.push(new DocumentStep(*this, stepName, m_doc, std::move(after), mergeKey, false));
    trimHistory();
    return true;
}

void CoverSession::setFile(const QString& fileName, SaveType type) {
    if (fileName == m_doc.fileName && type == m_doc.saveType) {
        return;
    }
    m_doc.fileName = fileName;
    m_doc.saveType = type;
    Q_EMIT fileChanged();
}

void CoverSession::newDocument() {
    CoverDocument fresh = m_doc;
    fresh.resetForNew(m_untitledName);
    m_history.push(new DocumentStep(*this, QStringLiteral("New"), m_doc, std::move(fresh), 0, true));
    m_history.setClean();
    trimHistory();
}

bool CoverSession::load(const QString& path) {
    CoverDocument loaded = m_doc;
    loaded.fileName = path;
    loaded.saveType = SaveType::Plain;
    QStringList notes;
    try {
        loadCoverFile(loaded, path, &notes);
    } catch (const std::exception& e) {
        return fail(e);
    }
    m_loadNotes = notes;
    m_history.clear();
    m_doc = std::move(loaded);
    m_history.setClean();
    succeed();
    Q_EMIT fileChanged();
    Q_EMIT changed();
    Q_EMIT modifiedChanged(false);
    return true;
}

bool CoverSession::save(const SaveProgress& progress) {
    return saveAs(m_doc.fileName, m_doc.saveType, progress);
}

bool CoverSession::saveAs(const QString& path, SaveType type, const SaveProgress& progress) {
    const SaveJob job{m_doc, path, type};
    try {
        job.write(progress);
    } catch (...) {
        return finishSave(job, std::current_exception());
    }
    return finishSave(job, {});
}

bool CoverSession::finishSave(const SaveJob& job, std::exception_ptr failure) {
    if (failure) {
        return fail(std::move(failure));
    }
    setFile(job.path, job.type);
    // Edits made while a save ran in the background are not in the file.
    if (sameContent(job.doc, m_doc)) {
        m_history.setClean();
    }
    succeed();
    return true;
}

ComposedPages CoverSession::composePages() const {
    return Composition::compose(m_doc, m_bleedMm);
}

void CoverSession::setBleed(double mm) {
    bleed::check(mm);
    m_bleedMm = mm;
}

bool CoverSession::exportPdf(const QString& path) {
    try {
        ComposedPages pages = composePages();
        pw::exportPdf(pages, path, pages.inlayPrint, 600, SheetOptions{localPaper().paper, {}});
    } catch (const std::exception& e) {
        return fail(e);
    }
    succeed();
    return true;
}

bool CoverSession::exportPng(const QString& path, PreviewView view, int zoom) {
    try {
        ComposedPages pages = composePages();
        TLRPreviewControl control;
        const QImage image = renderPreview(pages, control, view, zoom);
        writeFileAtomically(path, [&](QIODevice& file) {
            if (!image.save(&file, "PNG")) {
                throw FileError(QStringLiteral("Cannot save file \"%1\". The picture could not be written.").arg(path));
            }
        });
    } catch (const std::exception& e) {
        return fail(e);
    }
    succeed();
    return true;
}

bool CoverSession::fail(const std::exception& error) {
    const CommandFailure failure = CommandFailure::from(error);
    m_lastError = failure.message;
    Q_EMIT failed(failure);
    return false;
}

bool CoverSession::fail(std::exception_ptr error) {
    const CommandFailure failure = CommandFailure::from(std::move(error));
    m_lastError = failure.message;
    Q_EMIT failed(failure);
    return false;
}

namespace {

// The bytes of the pictures a document holds that are not in `current`, each picture counted once.
void addPictures(const CoverDocument& doc, const QSet<qint64>& current, QSet<qint64>& seen, qint64& bytes) {
    for (Side side : PictureSides) {
        const PictureSlot& slot = doc.picture(side);
        const qint64 key = slot.image.cacheKey();
        if (slot.image.isNull() || current.contains(key) || seen.contains(key)) {
            continue;
        }
        seen.insert(key);
        bytes += slot.image.sizeInBytes();
    }
}

} // namespace

// Drops the oldest steps while the pictures that only the history holds take more than the budget.
// QUndoStack cannot drop its oldest step by itself, so the steps that stay are put back in order:
// pushed again (each push redoes its step) and then undone back to where the history stood.
void CoverSession::trimHistory() {
    QSet<qint64> current;
    for (Side side : PictureSides) {
        current.insert(m_doc.picture(side).image.cacheKey());
    }
    const int count = m_history.count();
    std::vector<qint64> bytesFrom(size_t(count) + 1, 0); // pictures held by steps i..count-1 alone
    QSet<qint64> seen;
    qint64 bytes = 0;
    for (int i = count - 1; i >= 0; --i) {
        const auto* step = static_cast<const DocumentStep*>(m_history.command(i));
        addPictures(step->before(), current, seen, bytes);
        addPictures(step->after(), current, seen, bytes);
        bytesFrom[size_t(i)] = bytes;
    }
    if (bytes <= HistoryPictureBudget) {
        return;
    }
    int drop = 0;
    while (drop < count - 1 && bytesFrom[size_t(drop)] > HistoryPictureBudget) {
        ++drop;
    }
    struct Kept {
        QString name;
        CoverDocument before;
        CoverDocument after;
        int mergeKey;
        bool changesFile;
    };
    std::vector<Kept> kept;
    for (int i = drop; i < count; ++i) {
        const auto* step = static_cast<const DocumentStep*>(m_history.command(i));
        kept.push_back({step->text(), step->before(), step->after(), step->mergeKey(), step->changesFile()});
    }
    const int index = m_history.index() - drop;
    const int clean = m_history.cleanIndex() - drop;
    const CoverDocument shown = m_doc;

    m_trimming = true;
    const bool wasClean = m_history.isClean();
    m_history.clear();
    for (size_t i = 0; i < kept.size(); ++i) {
        // Only the newest step may still merge with the next edit; the others were merged already.
        Kept& k = kept[i];
        const int key = i + 1 == kept.size() ? k.mergeKey : 0;
        m_history.push(new DocumentStep(*this, k.name, std::move(k.before), std::move(k.after), key, k.changesFile));
    }
    if (clean >= 0 && clean <= m_history.count()) {
        m_history.setIndex(clean);
        m_history.setClean();
    } else {
        m_history.resetClean();
    }
    m_history.setIndex(std::max(index, 0));
    m_trimming = false;
    m_doc = shown;
    if (wasClean != m_history.isClean()) {
        Q_EMIT modifiedChanged(!m_history.isClean());
    }
}

} // namespace pw
