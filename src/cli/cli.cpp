// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "cli/cli.h"

#include "base/standard_error.h"
#include "base/terminal_text.h"
#include "cli/cli_help.h"
#include "cli/cli_merge.h"
#include "cli/cli_pipes.h"
#include "cli/cli_print.h"
#include "cli/cli_qt_options.h"
#include "cli/version.h"
#include "document/cover_file.h"
#include "pictures/picture_reader.h"
#include "platform/jpeg_decoder.h"

#include <algorithm>
#include <QFileDevice>

namespace pw::cli {

// Qt's own options are dropped first. Nothing left opens the window, and so does exactly one
// argument not starting with '-' (a file to open). Anything else is batch: "cover.pwc" gives
// false, while "cover.pwc --quiet" and a lone "-" give true.
bool isBatchInvocation(const QStringList& args) {
    const QStringList own = withoutQtOptions(args);
    if (own.isEmpty()) {
        return false;
    }
    return !(own.size() == 1 && !own.front().startsWith(QLatin1Char('-')));
}

namespace {

// The lines of a message for the terminal: text from a file or a server can neither retitle nor
// clear the user's terminal nor start a line of its own (terminalText). The designed JPEG message
// keeps its two lines, the only line break of our own text; its carriage return is dropped.
QStringList terminalLines(const QString& message) {
    // Built once, from the text pictureErrorText gives for JpegError(53) with an empty text. A
    // message ending with it keeps that text's own line breaks, and only the part before it passes
    // through terminalText.
    static const QString jpeg = pictureErrorText(JpegError(53, QString()));
    if (message.endsWith(jpeg)) {
        QString own = jpeg;
        own.remove(QLatin1Char('\r'));
        QStringList lines = own.split(QLatin1Char('\n'));
        // The outside part, made safe, opens the first line. The later lines are the program's own
        // text, and writeMessage writes them unchanged.
        lines.front().prepend(terminalText(message.chopped(jpeg.size())));
        return lines;
    }
    return {terminalText(message)};
}

// Only rows under --merge have a "row" field: row 7 gives "row 7: ", and anything else gives an
// empty lead.
QString rowLead(const QHash<QString, QString>& nameFields) {
    return nameFields.contains(QStringLiteral("row"))
               ? QStringLiteral("row %1: ").arg(nameFields.value(QStringLiteral("row")))
               : QString();
}

void buildParser(QCommandLineParser& parser) {
    parser.setApplicationDescription(QStringLiteral("Designs and prints CD jewel-case covers."));
    // A single-dash word such as "-version" is read as "--version", not as a cluster of one-letter
    // options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The cover file to start from."),
                                 QStringLiteral("[FILE]"));
    // help and version are not in optionTable, and helpText lists them by hand, so the two places
    // must change together.
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("help"), QStringLiteral("h")},
                                        QStringLiteral("Show this help.")));
    parser.addOption(QCommandLineOption(QStringLiteral("version"), QStringLiteral("Show the version.")));
    for (const CliOption& o : optionTable()) {
        QCommandLineOption opt(o.names, o.description);
        if (!o.valueName.isEmpty()) {
            opt.setValueName(o.valueName);
        }
        parser.addOption(opt);
    }
}

void usageError(QTextStream& err, const QString& text) {
    writeMessage(err, text);
    writeMessage(err, QStringLiteral("Try 'platterwise --help'."));
}

} // namespace

// The lock is held across all lines of one message, so they stay together. While a
// StandardErrorSilenced lives, the message waits instead of going to /dev/null.
void writeMessage(QTextStream& err, const QString& text, const QString& lead) {
    const std::lock_guard lock(standardErrorLock());
    for (const QString& line : terminalLines(text)) {
        err << MessagePrefix << terminalText(lead) << line << "\n";
    }
    err.flush();
}

void BatchJob::warn(const QString& text) {
    if (!quiet) {
        writeMessage(err, text, QStringLiteral("warning: ") + rowLead(nameFields));
    }
}

void BatchJob::note(const QString& text) {
    if (!quiet) {
        writeMessage(err, text, rowLead(nameFields));
    }
}

int runBatch(const QStringList& args, QTextStream& out, QTextStream& err) {
    QCommandLineParser parser;
    buildParser(parser);
    // Any parse failure, such as an unknown option or a missing value, exits with 2 before
    // anything is read.
    if (!parser.parse(withOptionalPrinter(args))) {
        usageError(err, parser.errorText());
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        out << helpText();
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        out << "Platterwise " << programVersionText() << "\n";
        return 0;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        usageError(err, QStringLiteral("Only one cover file may be given."));
        return 2;
    }

    // parser.values lists each occurrence, so a second value of a non-repeatable option is refused
    // here. Switches have no valueName and are never counted.
    for (const CliOption& o : optionTable()) {
        if (!o.valueName.isEmpty() && !o.repeatable && parser.values(o.names.front()).size() > 1) {
            usageError(err, QStringLiteral("--%1 may be given only once.").arg(o.names.front()));
            return 2;
        }
    }

    CoverSession session;
    BatchJob job{parser, session, out, err};
    job.quiet = parser.isSet(QStringLiteral("quiet"));
    // Only options that have a run step and were given become steps. stable_sort keeps table order
    // among equal `order` values, so edits (100s) run before outputs (200s).
    std::vector<const CliOption*> steps;
    for (const CliOption& o : optionTable()) {
        if (o.run && parser.isSet(o.names.front())) {
            steps.push_back(&o);
        }
    }
    std::stable_sort(steps.begin(), steps.end(),
                     [](const CliOption* a, const CliOption* b) { return a->order < b->order; });
    try {
        // Every check runs before the cover file is loaded, so a bad value ends the run before
        // anything is read or written.
        for (const CliOption& o : optionTable()) {
            if (o.check && parser.isSet(o.names.front())) {
                o.check(parser);
            }
        }
        checkStandardStreams(parser);
        if (!files.isEmpty()) {
            loadCoverFileOrInput(job, files.front());
            for (const QString& note : session.loadNotes()) {
                writeMessage(err, QStringLiteral("note: %1: %2").arg(files.front(), note));
            }
        }
        // runMerge gets the sorted steps, and its result is the exit code. The flush and status
        // check below are not reached on this path.
        if (parser.isSet(QStringLiteral("merge"))) {
            return runMerge(job, steps);
        }
        for (const CliOption* step : steps) {
            step->run(job);
        }
    } catch (const UsageError& e) {
        usageError(err, e.message());
        return 2;
    } catch (const AlbumChoiceNeeded& e) {
        // Not passed through writeMessage: the lines carry no prefix, and cddbLookup already made
        // each one safe.
        err << e.message() << "\n"; // one line per album, each made safe where it was listed
        return 3;
    } catch (const std::exception& e) {
        writeMessage(err, errorMessage(e));
        return 1;
    }
    // Flushing first surfaces a write failure still in the buffer. That failure gives exit 1 even
    // after every step succeeded.
    out.flush();
    if (out.status() != QTextStream::Ok) {
        // The reader of standard output went away (a closed pipe) or the disk is full.
        const auto* file = qobject_cast<const QFileDevice*>(out.device());
        writeMessage(err, QStringLiteral("Cannot write to standard output. ") +
                              (file ? file->errorString() : QStringLiteral("Write error")));
        return 1;
    }
    return 0;
}

} // namespace pw::cli
