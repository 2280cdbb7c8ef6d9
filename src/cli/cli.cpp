// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "cli/cli.h"

#include "base/terminal_text.h"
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

bool isBatchInvocation(const QStringList& args) {
    const QStringList own = withoutQtOptions(args);
    if (own.isEmpty()) {
        return false;
    }
    return !(own.size() == 1 && !own.front().startsWith(QLatin1Char('-')));
}

void BatchJob::warn(const QString& text) {
    if (!quiet) {
        err << MessagePrefix << "warning: ";
        if (nameFields.contains(QStringLiteral("row"))) {
            err << "row " << nameFields.value(QStringLiteral("row")) << ": ";
        }
        err << terminalText(text) << "\n";
        err.flush();
    }
}

namespace {

// An error line for the terminal: text from a file or a server can neither retitle nor clear the
// user's terminal nor start a line of its own. The designed JPEG message keeps its line break, which
// is all of our own text that holds one.
QString terminalMessage(const QString& message) {
    static const QString jpeg = pictureErrorText(JpegError(53, QString()));
    if (message.endsWith(jpeg)) {
        return terminalText(message.chopped(jpeg.size())) + jpeg;
    }
    return terminalText(message);
}

void buildParser(QCommandLineParser& parser) {
    parser.setApplicationDescription(QStringLiteral("Designs and prints CD jewel-case covers."));
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The cover file to start from."),
                                 QStringLiteral("[FILE]"));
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

} // namespace

int runBatch(const QStringList& args, QTextStream& out, QTextStream& err) {
    QCommandLineParser parser;
    buildParser(parser);
    if (!parser.parse(withOptionalPrinter(args))) {
        err << MessagePrefix << terminalText(parser.errorText()) << "\n"
            << "Try 'platterwise --help'.\n";
        return 2;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        out << parser.helpText();
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        out << "Platterwise " << programVersionText() << "\n";
        return 0;
    }
    const QStringList files = parser.positionalArguments();
    if (files.size() > 1) {
        err << MessagePrefix << "Only one cover file may be given.\nTry 'platterwise --help'.\n";
        return 2;
    }

    for (const CliOption& o : optionTable()) {
        if (!o.valueName.isEmpty() && !o.repeatable && parser.values(o.names.front()).size() > 1) {
            err << MessagePrefix << "--" << o.names.front() << " may be given only once.\n"
                << "Try 'platterwise --help'.\n";
            return 2;
        }
    }

    CoverSession session;
    BatchJob job{parser, session, out, err};
    job.quiet = parser.isSet(QStringLiteral("quiet"));
    std::vector<const CliOption*> steps;
    for (const CliOption& o : optionTable()) {
        if (o.run && parser.isSet(o.names.front())) {
            steps.push_back(&o);
        }
    }
    std::stable_sort(steps.begin(), steps.end(),
                     [](const CliOption* a, const CliOption* b) { return a->order < b->order; });
    try {
        for (const CliOption& o : optionTable()) {
            if (o.check && parser.isSet(o.names.front())) {
                o.check(parser);
            }
        }
        checkStandardStreams(parser);
        if (!files.isEmpty()) {
            loadCoverFileOrInput(job, files.front());
            for (const QString& note : session.loadNotes()) {
                err << MessagePrefix
                    << terminalMessage(QStringLiteral("note: %1: %2").arg(files.front(), note)) << "\n";
            }
        }
        if (parser.isSet(QStringLiteral("merge"))) {
            return runMerge(job, steps);
        }
        for (const CliOption* step : steps) {
            step->run(job);
        }
    } catch (const UsageError& e) {
        err << MessagePrefix << terminalMessage(e.message()) << "\n"
            << "Try 'platterwise --help'.\n";
        return 2;
    } catch (const AlbumChoiceNeeded& e) {
        err << e.message() << "\n"; // one line per album, each made safe where it was listed
        return 3;
    } catch (const std::exception& e) {
        err << MessagePrefix << terminalMessage(errorMessage(e)) << "\n";
        return 1;
    }
    out.flush();
    if (out.status() != QTextStream::Ok) {
        // The reader of standard output went away (a closed pipe) or the disk is full.
        const auto* file = qobject_cast<const QFileDevice*>(out.device());
        err << MessagePrefix << "Cannot write to standard output. "
            << (file ? file->errorString() : QStringLiteral("Write error")) << "\n";
        return 1;
    }
    return 0;
}

} // namespace pw::cli
