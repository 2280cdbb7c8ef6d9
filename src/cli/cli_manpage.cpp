// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "cli/cli_manpage.h"

#include "cli/cli.h"
#include "document/document_fields.h"

#include <QStringList>

namespace pw::cli {

namespace {

// Text as roff shows it: backslashes and hyphens escaped, no line taken for a request.
QString roff(const QString& text) {
    QString out = text;
    out.replace(QLatin1Char('\\'), QLatin1String("\\e"));
    out.replace(QLatin1Char('-'), QLatin1String("\\-"));
    if (out.startsWith(QLatin1Char('.')) || out.startsWith(QLatin1Char('\''))) {
        out.prepend(QLatin1String("\\&"));
    }
    return out;
}

QString optionHeading(const QStringList& names, const QString& valueName) {
    QStringList forms;
    for (const QString& n : names) {
        forms << QStringLiteral("\\fB%1\\fR").arg(roff(QStringLiteral("--") + n));
    }
    QString heading = forms.join(QStringLiteral(", "));
    if (!valueName.isEmpty()) {
        heading += QStringLiteral(" \\fI%1\\fR").arg(roff(valueName));
    }
    return heading;
}

} // namespace

QString manPage(const QString& version) {
    QStringList m;
    m << QStringLiteral(".TH PLATTERWISE 1 \"\" \"Platterwise %1\" \"User Commands\"").arg(roff(version))
      << QStringLiteral(".SH NAME") << QStringLiteral("platterwise \\- design and print CD jewel\\-case covers")
      << QStringLiteral(".SH SYNOPSIS") << QStringLiteral(".B platterwise")
      << QStringLiteral("[\\fIFILE\\fR]")
      << QStringLiteral(".br") << QStringLiteral(".B platterwise")
      << QStringLiteral("[\\fIFILE\\fR] [\\fIEDIT\\fR ...] [\\fIOUTPUT\\fR ...]")
      << QStringLiteral(".SH DESCRIPTION")
      << roff(QStringLiteral("Without arguments, or with only the path of a cover file, platterwise opens the "
                             "designer window (with that file loaded); Qt's own options such as -style, "
                             "-platform and -reverse go to the window."))
      << QStringLiteral(".PP")
      << roff(QStringLiteral("Any other option runs the program without a window, in batch mode: it loads FILE "
                             "(- for standard input) or starts from the designer's start values, applies the "
                             "edits in a fixed order whatever their order on the line, writes the outputs and "
                             "exits. Batch mode always draws offscreen and needs no display. Error and warning "
                             "lines on standard error start with \"platterwise: \"."))
      << QStringLiteral(".SH OPTIONS");
    for (const CliOption& o : optionTable()) {
        m << QStringLiteral(".TP") << optionHeading(o.names, o.valueName) << roff(o.description);
    }
    m << QStringLiteral(".TP") << optionHeading({QStringLiteral("help"), QStringLiteral("h")}, {})
      << roff(QStringLiteral("Show the options."));
    m << QStringLiteral(".TP") << optionHeading({QStringLiteral("version")}, {})
      << roff(QStringLiteral("Show the version."));
    m << QStringLiteral(".SH FIELDS")
      << roff(QStringLiteral("--set, --apply-json, --dump and the columns of --merge name the document's fields: ") +
              documentFieldNames().join(QStringLiteral(", ")) + QLatin1Char('.'))
      << QStringLiteral(".SH MERGING")
      << roff(QStringLiteral("--merge DATA.csv makes one cover per data row of a CSV file (RFC 4180, UTF-8 with "
                             "or without a byte order mark). The header row names the columns: document fields "
                             "take their --set forms; picture.front, picture.back and picture.inlay name picture "
                             "files and tracks a track file, relative to the CSV file's folder; an empty value "
                             "keeps the template's. Each row starts from FILE and the edits on the line. The "
                             "names given to --export-pdf, --export-png and --save-as are patterns: {row} is the "
                             "row's number from 1, {NAME} the row's value of a column, with characters that "
                             "cannot be in a file name replaced by \"_\". Rows are made in parallel; a failed "
                             "row is reported with its number and the others go on."))
      << QStringLiteral(".SH EXIT STATUS") << QStringLiteral(".TP") << QStringLiteral("0")
      << QStringLiteral("Success.") << QStringLiteral(".TP") << QStringLiteral("1")
      << roff(QStringLiteral("An error, or with --merge any failed row; nothing half-written is left at an "
                             "output path."))
      << QStringLiteral(".TP") << QStringLiteral("2") << QStringLiteral("A usage error.") << QStringLiteral(".TP")
      << QStringLiteral("3") << QStringLiteral("An album or release choice is needed.")
      << QStringLiteral(".SH EXAMPLES") << QStringLiteral(".nf")
      << roff(QStringLiteral("platterwise --set titleText=Live --tracks tracks.txt --export-pdf live.pdf"))
      << roff(QStringLiteral("platterwise a.pwx --dump | sed 's/Live/Studio/' | platterwise a.pwx --apply-json - "
                             "--save-as b.pwx"))
      << roff(QStringLiteral("cat a.pwx | platterwise - --export-pdf - | lp"))
      << roff(QStringLiteral("platterwise template.pwx --merge discs.csv --export-pdf 'covers/{row}-{titleText}.pdf'"))
      << QStringLiteral(".fi") << QStringLiteral(".SH ENVIRONMENT") << QStringLiteral(".TP")
      << QStringLiteral(".B PLATTERWISE_CODEPAGE")
      << roff(QStringLiteral("The Windows code page of the texts in cover files."))
      << QStringLiteral(".TP") << QStringLiteral(".B CUPS_SERVER")
      << roff(QStringLiteral("The print server that --print reaches."));
    return m.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

QString bashCompletion() {
    QStringList options{QStringLiteral("--help"), QStringLiteral("--version")};
    QStringList cases;
    QStringList fields;
    for (const QString& f : documentFieldNames()) {
        fields << f + QLatin1Char('=');
    }
    for (const CliOption& o : optionTable()) {
        for (const QString& n : o.names) {
            options << QStringLiteral("--") + n;
        }
        if (o.valueName.isEmpty()) {
            continue;
        }
        QString words;
        QString action;
        const QString& v = o.valueName;
        if (v == QLatin1String("SIDE=IMAGE")) {
            action = QStringLiteral("_platterwise_side_file");
        } else if (v == QLatin1String("SIDE") || v.startsWith(QLatin1String("SIDE="))) {
            words = QStringLiteral("front back inlay");
        } else if (v == QLatin1String("FIELD=VALUE")) {
            words = fields.join(QLatin1Char(' '));
        } else if (v == QLatin1String("VIEW")) {
            words = QStringLiteral("front-back inlay");
        } else if (v == QLatin1String("ZOOM")) {
            words = QStringLiteral("25 50 75 100");
        } else if (v == QLatin1String("TRACKS")) {
            words = QStringLiteral("all none invert");
        } else if (v == QLatin1String("PRINTER")) {
            action = QStringLiteral("_platterwise_printers");
        } else if (v == QLatin1String("URL") || v == QLatin1String("N") || v.startsWith(QLatin1String("N="))) {
            action = QStringLiteral("return 0");
        } else {
            action = QStringLiteral("_platterwise_files");
        }
        const QString pattern = QStringLiteral("--") + o.names.join(QStringLiteral("|--"));
        cases << (words.isEmpty() ? QStringLiteral("        %1) %2; return 0 ;;").arg(pattern, action)
                                  : QStringLiteral("        %1) COMPREPLY=($(compgen -W \"%2\" -- \"$cur\"))%3; "
                                                   "return 0 ;;")
                                        .arg(pattern, words,
                                             words.contains(QLatin1Char('=')) ? QStringLiteral("; compopt -o nospace")
                                                                              : QString()));
    }
    QStringList s;
    s << QStringLiteral("# bash completion for platterwise                        -*- shell-script -*-")
      << QStringLiteral("_platterwise_files() { compopt -o filenames; COMPREPLY=($(compgen -f -- \"$cur\")); }")
      << QStringLiteral("_platterwise_printers() {")
      << QStringLiteral("    COMPREPLY=($(compgen -W \"$(lpstat -e 2>/dev/null)\" -- \"$cur\"))")
      << QStringLiteral("}")
      << QStringLiteral("_platterwise_side_file() {")
      << QStringLiteral("    if [[ $cur == *=* ]]; then")
      << QStringLiteral("        local side=${cur%%=*}")
      << QStringLiteral("        compopt -o filenames")
      << QStringLiteral("        COMPREPLY=($(compgen -f -P \"$side=\" -- \"${cur#*=}\"))")
      << QStringLiteral("    else")
      << QStringLiteral("        COMPREPLY=($(compgen -W \"front= back= inlay=\" -- \"$cur\")); compopt -o nospace")
      << QStringLiteral("    fi")
      << QStringLiteral("}")
      << QStringLiteral("_platterwise() {")
      << QStringLiteral("    local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]}")
      << QStringLiteral("    COMPREPLY=()")
      << QStringLiteral("    case $prev in") << cases << QStringLiteral("    esac")
      << QStringLiteral("    if [[ $cur == -* ]]; then")
      << QStringLiteral("        COMPREPLY=($(compgen -W \"%1\" -- \"$cur\"))").arg(options.join(QLatin1Char(' ')))
      << QStringLiteral("        return 0") << QStringLiteral("    fi")
      << QStringLiteral("    compopt -o filenames")
      << QStringLiteral("    COMPREPLY=($(compgen -f -X '!*.@(pwx|plw|comp|PWX|PLW|COMP)' -- \"$cur\") "
                        "$(compgen -d -- \"$cur\"))")
      << QStringLiteral("}") << QStringLiteral("complete -F _platterwise platterwise");
    return s.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace pw::cli
