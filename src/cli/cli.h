// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "document/cover_document.h"
#include "session/cover_session.h"
#include "base/error.h"

#include <functional>
#include <QHash>
#include <QCommandLineParser>
#include <QStringList>
#include <QTextStream>
#include <vector>

namespace pw::cli {

// A command line that the parser or an option refuses: exit code 2.
class UsageError : public Error {
public:
    explicit UsageError(const QString& message) : Error(message, "EUsageError") {}
};

// Several albums match and --album did not choose one: exit code 3.
class AlbumChoiceNeeded : public Error {
public:
    explicit AlbumChoiceNeeded(const QString& message) : Error(message, "EAlbumChoiceNeeded") {}
};

// What one batch run works on: the cover session that the options drive, as the window drives its own.
struct BatchJob {
    const QCommandLineParser& parser;
    CoverSession& session;
    QTextStream& out;
    QTextStream& err;
    // --quiet: no warnings.
    bool quiet = false;
    // With --merge, the row's values for the output names: "row" and every column.
    QHash<QString, QString> nameFields = {};

    // The file an output option writes: its value, with --merge the row's name made from it ("-" is
    // standard output).
    QString outputPath(const QString& option) const;
    // One warning line on standard error, unless --quiet.
    void warn(const QString& text);
    // A line that tells what happened without being an error or a warning, unless --quiet.
    void note(const QString& text);

    const CoverDocument& doc() const { return session.document(); }
    // Changes the document; an error thrown by `change` changes nothing and ends the run.
    void edit(const QString& stepName, const std::function<void(CoverDocument&)>& change) {
        session.edit(stepName, change);
    }
    // A command of the session that failed ends the run with its message.
    void require(bool succeeded) const {
        if (!succeeded) {
            throw Error(session.lastError());
        }
    }
};

// The start of every error and warning line.
inline constexpr char MessagePrefix[] = "platterwise: ";

// The one way a message reaches standard error: every line of `text` starts with MessagePrefix and
// then `lead` (such as "warning: "); carriage returns are dropped (the designed JPEG messages hold
// "\n\r") and control characters of outside text are written out, so that a line can neither start
// without the prefix nor move the terminal's cursor.
void writeMessage(QTextStream& err, const QString& text, const QString& lead = {});

// One entry of the option table. Options with a `run` step act, in `order`, when given; the others
// (without `run`) only modify the option that reads them.
struct CliOption {
    QStringList names;
    QString valueName; // empty for a switch
    QString description;
    int order = 0; // edits 100..199, outputs 200..299
    std::function<void(BatchJob&)> run;
    // Checks the option's value before anything is loaded or written (usage errors).
    std::function<void(const QCommandLineParser&)> check = {};
    // Whether an option with a value may be given more than once.
    bool repeatable = false;
    // The values the shell completion offers when the value is one of a fixed set (empty when it is
    // free: a file, a number, a name).
    QStringList choices = {};
};

// The one table of options, in the order they act.
const std::vector<CliOption>& optionTable();

// True when the arguments (without the program name) ask for batch mode rather than the window.
bool isBatchInvocation(const QStringList& args);

// Runs batch mode; returns the exit code. `args` includes the program name.
int runBatch(const QStringList& args, QTextStream& out, QTextStream& err);

} // namespace pw::cli
