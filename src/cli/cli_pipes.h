// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#pragma once

#include "cli/cli.h"

#include <functional>
#include <memory>
#include <QDir>
#include <QTemporaryDir>

namespace pw::cli {

// The most a text input (--tracks, --apply-json, --merge) read from a pipe may hold.
inline constexpr qint64 MaxStreamedTextBytes = 256 * 1024 * 1024;

// True when `path` names a pipe: the /dev/fd/N of a process substitution (<(...)) or a FIFO.
bool isPipe(const QString& path);

// The bytes of a file an option reads (--tracks, --apply-json, --merge), or of standard input for "-".
// A regular file, or a pipe of at most MaxStreamedTextBytes; nothing else is opened.
QByteArray readInputFile(const QString& path);

// The folder that relative paths inside an input file are taken from: the file's own, or the current
// folder for standard input and pipes.
QDir inputBaseDir(const QString& path);

// A file an option reads with a reader that needs a regular file (a picture): the path itself, or for
// a pipe a working copy of what it carries, refused beyond `maxBytes` (the copy is removed with this).
class ReadableFile {
public:
    ReadableFile(const QString& path, qint64 maxBytes);
    const QString& path() const { return m_path; }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
};

// Loads FILE, or for "-" the cover file that standard input holds, exactly as the designer loads one.
void loadCoverFileOrInput(BatchJob& job, const QString& path);

// Standard input can be read once (FILE, --tracks or --apply-json as "-"); an output written to
// standard output ("-" for --export-pdf, --export-png or --save-as) must be the only thing printed
// there; --merge writes files only. Anything else is a usage error.
void checkStandardStreams(const QCommandLineParser& parser);

// Runs `write` on the output's path; for "-" on a working file whose bytes then go to standard output.
void writeOutput(BatchJob& job, const QString& path, const std::function<void(const QString& file)>& write);

} // namespace pw::cli
