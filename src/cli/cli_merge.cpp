// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "cli/cli_merge.h"

#include "base/csv_reader.h"
#include "base/standard_error.h"
#include "cli/cli_edits.h"
#include "cli/cli_pipes.h"
#include "document/document_fields.h"
#include "pictures/picture_slots.h"
#include "tracks/track_file.h"

#include <atomic>
#include <malloc.h>
#include <mutex>
#include <numeric>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentMap>
#include <unistd.h>

namespace pw::cli {

namespace {

// Matches {NAME} with at least one character and no braces inside, so "{}" and nested braces stay
// literal text. The static local is compiled once and shared by all rows.
const QRegularExpression& placeholder() {
    static const QRegularExpression re(QStringLiteral("\\{([^{}]+)\\}"));
    return re;
}

// These three options take name patterns; --print is not among them.
const char* const OutputOptions[] = {"save-as", "export-pdf", "export-png"};

enum class ColumnKind { Field, Picture, Tracks, NameOnly };

// `side` is meaningful only for a Picture column.
struct Column {
    QString name;
    ColumnKind kind = ColumnKind::NameOnly;
    Side side = Side::Front;
};

// Column names are trimmed. An empty name is a usage error that gives its 1-based column number,
// and "row" is reserved for the row's number. A field name is checked first, then "tracks", then
// "picture." followed by a side; mid(8) skips those eight characters. Unknown names are kept as
// NameOnly, so they still fill placeholders and keep the columns aligned with the values.
QList<Column> readHeader(const QStringList& names, BatchJob& job) {
    QList<Column> columns;
    for (const QString& raw : names) {
        const QString name = raw.trimmed();
        if (name.isEmpty()) {
            throw UsageError(QStringLiteral("Column %1 of the CSV file has no name.").arg(columns.size() + 1));
        }
        if (name == QLatin1String("row") ||
            std::any_of(columns.begin(), columns.end(), [&](const Column& c) { return c.name == name; })) {
            throw UsageError(QStringLiteral("The CSV file names the column \"%1\" twice (\"row\" is the row's "
                                            "number).")
                                 .arg(name));
        }
        Column c{name};
        if (isDocumentField(name)) {
            c.kind = ColumnKind::Field;
        } else if (name == QLatin1String("tracks")) {
            c.kind = ColumnKind::Tracks;
        } else if (name.startsWith(QLatin1String("picture.")) && sideFromName(name.mid(8))) {
            c.kind = ColumnKind::Picture;
            c.side = *sideFromName(name.mid(8));
        } else {
            job.warn(QStringLiteral("the CSV column \"%1\" is no document field; it is used only in output names.")
                         .arg(name));
        }
        columns << c;
    }
    return columns;
}

// Every output pattern names only "row" and the columns, and gives each row a file of its own.
void checkOutputNames(const QCommandLineParser& parser, const QList<Column>& columns,
                      const QList<csv::Record>& rows) {
    // For each output option that is set, the placeholder names are checked first, then every
    // row's expanded name, before any row runs.
    for (const char* option : OutputOptions) {
        if (!parser.isSet(QLatin1String(option))) {
            continue;
        }
        const QString pattern = parser.value(QLatin1String(option));
        for (const QString& name : patternNames(pattern)) {
            if (name != QLatin1String("row") &&
                std::none_of(columns.begin(), columns.end(), [&](const Column& c) { return c.name == name; })) {
                throw UsageError(QStringLiteral("--%1 names {%2}, which is no column of the CSV file (nor {row}).")
                                     .arg(QLatin1String(option), name));
            }
        }
        QHash<QString, int> seen;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QHash<QString, QString> fields{{QStringLiteral("row"), QString::number(i + 1)}};
            // Bounded by both sizes so that short and long rows are never indexed past their end;
            // extra values are ignored here.
            for (qsizetype c = 0; c < columns.size() && c < rows[i].fields.size(); ++c) {
                fields.insert(columns[c].name, rows[i].fields[c]);
            }
            for (const QString& name : patternNames(pattern)) {
                // Gives each name the pattern uses a value, empty for a short row's missing
                // column, because expandNamePattern throws on a name it does not find.
                fields.insert(name, fields.value(name)); // a short row's missing value is empty
            }
            // Paths are compared cleaned and absolute, so "./a.pdf" and "a.pdf" collide.
            // Sanitizing can also merge values: "AC/DC" and "AC_DC" both become "AC_DC". Two rows
            // titled "Live" under "out/{titleText}.pdf" fail as rows 1 and 2.
            const QString path = QDir::cleanPath(QDir::current().absoluteFilePath(expandNamePattern(pattern, fields)));
            if (seen.contains(path)) {
                throw UsageError(QStringLiteral("Rows %1 and %2 would both write \"%3\"; put {row} or a column that "
                                                "differs into the name given to --%4.")
                                     .arg(seen.value(path))
                                     .arg(i + 1)
                                     .arg(path, QLatin1String(option)));
            }
            // Stores the 1-based number of the first row that uses the path, for the message.
            seen.insert(path, int(i + 1));
        }
    }
}

// The value count must equal the column count exactly. An empty value keeps the template's.
// Picture and track paths are resolved against `base`. Field errors are rethrown unchanged; other
// errors are rethrown with the column name in front and the same error type name.
void applyRow(CoverDocument& doc, const QList<Column>& columns, const QStringList& values, const QDir& base) {
    if (values.size() != columns.size()) {
        throw ValueError(QStringLiteral("it has %1 values, the header %2 columns.").arg(values.size()).arg(columns.size()));
    }
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const Column& c = columns[i];
        const QString& value = values[i];
        if (value.isEmpty()) {
            continue;
        }
        try {
            switch (c.kind) {
            case ColumnKind::Field:
                setDocumentField(doc, c.name, value);
                break;
            case ColumnKind::Picture:
                doc.picture(c.side) = readPictureSlot(QDir::cleanPath(base.absoluteFilePath(value)));
                break;
            case ColumnKind::Tracks:
                doc.tracks = trackfile::parse(readInputFile(QDir::cleanPath(base.absoluteFilePath(value))));
                break;
            case ColumnKind::NameOnly:
                break;
            }
        } catch (const std::exception& e) {
            if (c.kind == ColumnKind::Field) {
                throw; // its message names the field
            }
            throw Error(c.name + QStringLiteral(": ") + errorMessage(e), errorTypeName(e));
        }
    }
}

// What the rows report, in order, while they run on several threads.
class MergeReport {
public:
    // One empty slot per row for its standard output. The progress counter is shown only when not
    // quiet and standard error is a terminal.
    MergeReport(BatchJob& job, qsizetype rows) : m_job(job), m_outputs(size_t(rows)), m_rows(rows) {
        m_progress = !job.quiet && ::isatty(STDERR_FILENO) == 1;
    }

    // Takes this report's mutex and the shared standard-error lock. The row's error text is
    // written at once, in completion order, and a failure gets a "row N: " prefix with N counted
    // from 1. Standard output is held back so it comes out in row order.
    void rowDone(qsizetype index, const QString& out, const QString& err, const QString& failure) {
        const std::lock_guard lock(m_mutex);
        const std::lock_guard errLock(standardErrorLock());
        m_job.err << err;
        if (!failure.isEmpty()) {
            ++m_failed;
            clearProgress();
            writeMessage(m_job.err, failure, QStringLiteral("row %1: ").arg(index + 1));
        }
        m_outputs[size_t(index)] = out;
        // Writes the finished rows from the front: if rows finish in the order 2, 0, 1, row 2
        // waits, row 0 is written, then rows 1 and 2. An empty output string still fills its slot,
        // so it never holds up the rows after it.
        while (m_nextOut < m_rows && m_outputs[size_t(m_nextOut)]) {
            m_job.out << *m_outputs[size_t(m_nextOut)];
            m_outputs[size_t(m_nextOut)].reset();
            ++m_nextOut;
        }
        m_job.out.flush();
        ++m_done;
        // "\r" returns to the start of the line, so each count overwrites the last, for example
        // "3/10 covers".
        if (m_progress) {
            m_job.err << "\r" << m_done << "/" << m_rows << " covers";
            m_shown = true;
        }
        m_job.err.flush();
    }

    // The summary is written unless the run is quiet with no failures. The result is the exit
    // status: 1 if any row failed, else 0.
    int finish() {
        const std::lock_guard errLock(standardErrorLock());
        clearProgress();
        if (!m_job.quiet || m_failed > 0) {
            writeMessage(m_job.err, QStringLiteral("%1 %2, %3 failed")
                                        .arg(m_rows)
                                        .arg(m_rows == 1 ? QStringLiteral("cover") : QStringLiteral("covers"))
                                        .arg(m_failed));
        }
        m_job.err.flush();
        return m_failed > 0 ? 1 : 0;
    }

private:
    // "\r" followed by ESC [K erases the counter line, so a message or the summary starts on a
    // clean line.
    void clearProgress() {
        if (m_shown) {
            m_job.err << "\r\033[K";
            m_shown = false;
        }
    }

    BatchJob& m_job;
    std::mutex m_mutex;
    // One slot per row: empty until the row finishes, then reset again once its output has been
    // written.
    std::vector<std::optional<QString>> m_outputs;
    qsizetype m_rows;
    // Index of the first row whose standard output has not yet been written.
    qsizetype m_nextOut = 0;
    qsizetype m_done = 0;
    int m_failed = 0;
    bool m_progress = false;
    bool m_shown = false;
};

} // namespace

// Lists the placeholder names in order of appearance, repeats included.
QStringList patternNames(const QString& pattern) {
    QStringList names;
    for (const QRegularExpressionMatch& m : placeholder().globalMatch(pattern)) {
        names << m.captured(1);
    }
    return names;
}

// Replaces control characters, DEL and /\:*?"<>| with '_'. "." and ".." become "_" and "__", so a
// value cannot name the folder itself or its parent. An empty value stays empty. For example,
// "AC/DC" becomes "AC_DC".
QString safeFileNamePart(const QString& value) {
    QString safe = value;
    for (QChar& c : safe) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || QStringView(u"/\\:*?\"<>|").contains(c)) {
            c = QLatin1Char('_');
        }
    }
    if (safe == QLatin1String(".") || safe == QLatin1String("..")) {
        safe.fill(QLatin1Char('_'));
    }
    return safe;
}

// Takes the fixed text before the first placeholder up to its last '/'. For example,
// "covers/{row}.pdf" gives the absolute "covers" folder, and "{artist}/x.pdf" gives the current
// folder.
QString patternFolder(const QString& pattern) {
    const qsizetype first = placeholder().match(pattern).capturedStart();
    const QString fixed = first < 0 ? pattern : pattern.left(first);
    const qsizetype slash = fixed.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : fixed.left(slash + 1);
    return QDir::cleanPath(QDir::current().absoluteFilePath(folder.isEmpty() ? QStringLiteral(".") : folder));
}

// Rejects an empty name, and an absolute name made from a relative pattern. For example,
// "{artist}/{titleText}.pdf" with an empty artist gives "/….pdf".
bool staysInPatternFolder(const QString& pattern, const QString& expanded) {
    if (expanded.isEmpty() || (QDir::isAbsolutePath(expanded) && !QDir::isAbsolutePath(pattern))) {
        return false;
    }
    const QString folder = patternFolder(pattern);
    const QString path = QDir::cleanPath(QDir::current().absoluteFilePath(expanded));
    // cleanPath drops a trailing '/' except on a root, so one is added here. That way "covers2/…"
    // does not pass as inside "covers".
    return path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

// Copies the literal text between matches and substitutes each value through safeFileNamePart. A
// name missing from `fields` is a usage error.
QString expandNamePattern(const QString& pattern, const QHash<QString, QString>& fields) {
    QString out;
    qsizetype from = 0;
    for (const QRegularExpressionMatch& m : placeholder().globalMatch(pattern)) {
        const QString name = m.captured(1);
        if (!fields.contains(name)) {
            throw UsageError(QStringLiteral("The output name \"%1\" names {%2}, which is no column.").arg(pattern, name));
        }
        out += QStringView(pattern).mid(from, m.capturedStart() - from);
        out += safeFileNamePart(fields.value(name));
        from = m.capturedEnd();
    }
    out += QStringView(pattern).mid(from);
    return out;
}

// Empty nameFields means the job is not a merge row, and the option's value is used as it is.
QString BatchJob::outputPath(const QString& option) const {
    const QString value = parser.value(option);
    if (nameFields.isEmpty()) {
        return value;
    }
    // A row's name may lead into folders of its own ("{artist}/{titleText}.pdf"): they are made.
    const QString path = expandNamePattern(value, nameFields);
    if (!staysInPatternFolder(value, path)) {
        throw ValueError(
            QStringLiteral("The output name \"%1\" made from \"%2\" leads out of the folder \"%3\"; "
                           "a value of the row is empty or names another folder.")
                .arg(path, value, QDir::toNativeSeparators(patternFolder(value))));
    }
    // Creates the parent folder the row's expanded name leads into.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

// The first CSV record is the header. All output names are checked before any step runs. Relative
// picture and track paths in the rows are resolved against inputBaseDir of the CSV path.
int runMerge(BatchJob& job, const std::vector<const CliOption*>& steps) {
    const QString csvPath = job.parser.value(QStringLiteral("merge"));
    QList<csv::Record> records = csv::read(readInputFile(csvPath));
    if (records.isEmpty()) {
        throw ValueError(QStringLiteral("The CSV file \"%1\" holds no header row.").arg(csvPath));
    }
    const QList<Column> columns = readHeader(records.takeFirst().fields, job);
    checkOutputNames(job.parser, columns, records);
    const QDir base = inputBaseDir(csvPath);

    std::vector<const CliOption*> outputs;
    for (const CliOption* step : steps) {
        // Steps with an order below 200 run once, on the shared job; all others are kept and run
        // for every row.
        if (step->order < 200) {
            step->run(job); // the line's edits make the template
        } else {
            outputs.push_back(step);
        }
    }

    // Every row allocates and frees the same large buffers (its picture, the bands of the export). Left to
    // itself the allocator hands them back to the system after each row, and every row then pays for
    // fresh pages again, which costs more than the work done on them; kept, they are reused.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    // Allocations up to 64 MiB (64 << 20) then come from the heap instead of separate mappings,
    // and free memory at the top of the heap is given back to the system only once it exceeds 128
    // MiB.
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
    MergeReport report(job, records.size());
    // Each row gets its own session, started from the template document, and its own streams
    // writing into local strings.
    auto makeRow = [&](const qsizetype& index) {
        QString out, err, failure;
        {
            // The streams live in an inner scope so they are destroyed, and their buffers flushed,
            // before rowDone reads the strings.
            QTextStream rowOut(&out), rowErr(&err);
            CoverSession rowSession;
            rowSession.startWith(job.doc());
            BatchJob row{job.parser, rowSession, rowOut, rowErr, job.quiet};
            row.nameFields.insert(QStringLiteral("row"), QString::number(index + 1));
            const QStringList& values = records[index].fields;
            for (qsizetype c = 0; c < columns.size(); ++c) {
                // A short row gets empty values for its missing columns, so its name pattern still
                // expands.
                row.nameFields.insert(columns[c].name, c < values.size() ? values[c] : QString());
            }
            try {
                row.edit(QStringLiteral("Row"), [&](CoverDocument& d) { applyRow(d, columns, values, base); });
                for (const CliOption* step : outputs) {
                    step->run(row);
                }
            } catch (const std::exception& e) {
                failure = errorMessage(e);
            }
        }
        report.rowDone(index, out, err, failure);
    };
    std::vector<qsizetype> indexes(size_t(records.size()));
    std::iota(indexes.begin(), indexes.end(), qsizetype(0));
    // With --print the rows run one after another on this thread. Otherwise blockingMap spreads
    // them over Qt's global thread pool and returns when all have finished.
    if (job.parser.isSet(QStringLiteral("print"))) {
        std::for_each(indexes.begin(), indexes.end(), makeRow); // sheets come out in row order
    } else {
        QtConcurrent::blockingMap(indexes, makeRow);
    }
    return report.finish();
}

} // namespace pw::cli
