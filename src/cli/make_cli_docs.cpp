// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
// Writes the manual page or the bash completion of the command line at build time, from the option
// table that --help shows:  make_cli_docs man|bash OUT
#include "cli/cli_manpage.h"

#include <cstdio>
#include <QFile>
#include <QString>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: make_cli_docs man|bash OUT\n", stderr);
        return 2;
    }
    const QByteArray kind(argv[1]);
    const QString text = kind == "man" ? pw::cli::manPage(QStringLiteral(PW_VERSION_TEXT)) : pw::cli::bashCompletion();
    QFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly) || out.write(text.toUtf8()) < 0 || !out.flush()) {
        std::fprintf(stderr, "make_cli_docs: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
