// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Platterwise developers
#include "cli/cli_manpage.h"

#include "cli/cli.h"
#include "document/document_fields.h"

#include <algorithm>
#include <QStringList>

namespace pw::cli {

namespace {

// Text as roff shows it: backslashes and hyphens escaped, no line taken for a request.
QString roff(const QString& text) {
    // Backslashes are replaced first so that the backslashes added for hyphens are not escaped
    // again. For example, a-b\c becomes a\-b\ec.
    QString out = text;
    out.replace(QLatin1Char('\\'), QLatin1String("\\e"));
    out.replace(QLatin1Char('-'), QLatin1String("\\-"));
    // A line beginning with '.' or '\'' would be read by roff as a request. The zero-width \& in
    // front makes it print as text. Only the start of the whole text is checked.
    if (out.startsWith(QLatin1Char('.')) || out.startsWith(QLatin1Char('\''))) {
        out.prepend(QLatin1String("\\&"));
    }
    return out;
}

// Each name becomes a bold "--name" (the hyphens escaped by roff), the names are joined by ", ",
// and a non-empty value name follows in italics. For example, {"help","h"} gives \fB\-\-help\fR,
// \fB\-\-h\fR.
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

// The page is assembled as a list of roff lines and joined with newlines at the end. The version
// is passed through roff because it is placed inside the .TH line.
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
    // One .TP entry per option-table entry, in table order. --help and --version are written by
    // hand after the table's entries.
    for (const CliOption& o : optionTable()) {
        m << QStringLiteral(".TP") << optionHeading(o.names, o.valueName) << roff(o.description);
    }
    m << QStringLiteral(".TP") << optionHeading({QStringLiteral("help"), QStringLiteral("h")}, {})
      << roff(QStringLiteral("Show the options."));
    m << QStringLiteral(".TP") << optionHeading({QStringLiteral("version")}, {})
      << roff(QStringLiteral("Show the version."));
    // The FIELDS section lists the names from documentFieldNames, joined with commas and ending in
    // a full stop.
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
      << roff(QStringLiteral("The print server that --print reaches."))
      << QStringLiteral(".TP") << QStringLiteral(".B XDG_CONFIG_HOME\\fR, \\fBXDG_CONFIG_DIRS")
      << roff(QStringLiteral("Where the configuration folders are (see FILES)."))
      << QStringLiteral(".TP") << QStringLiteral(".B XDG_STATE_HOME")
      << roff(QStringLiteral("Where the user's state folder is (see FILES)."))
      << QStringLiteral(".TP") << QStringLiteral(".B LC_ALL\\fR, \\fBLC_MESSAGES\\fR, \\fBLANG")
      << roff(QStringLiteral("The language of the window, when no language file is found in the places below."));
    m << QStringLiteral(".SH FILES");
    // Each FILES entry is a .TP, an italic path and its text, both escaped by roff. The lambda
    // appends to m by reference, so entries appear in the order of the calls.
    const auto file = [&m](const QString& name, const QString& text) {
        m << QStringLiteral(".TP") << QStringLiteral(".I ") + roff(name) << roff(text);
    };
    file(QStringLiteral("~/.config/Platterwise/Platterwise.conf"),
         QStringLiteral("What the designer remembers: the window, the folders of the file dialogs, the "
                        "preview's view, zoom and Live switch, the recent covers, the colour scheme, the "
                        "bleed, the printers' calibrations, and the MusicBrainz and cover art servers "
                        "(musicBrainzServer, coverArtServer), which batch mode reads too."));
    file(QStringLiteral("cddb.cfg"),
         QStringLiteral("The HTTP proxy (section main: proxyserver, proxyport, proxyusername, proxypassword) "
                        "and the e-mail address sent to CDDB and MusicBrainz servers. Read, never written, "
                        "from the first of: the program's folder; ~/.config/platterwise/ "
                        "($XDG_CONFIG_HOME/platterwise); platterwise/ in each folder of $XDG_CONFIG_DIRS "
                        "(/etc/xdg/platterwise/); ~/.local/share/Platterwise/. Without a proxy there, "
                        "http_proxy and no_proxy apply."));
    file(QStringLiteral("cddb_srv.txt"),
         QStringLiteral("The CDDB servers the window offers, one a line: in the current folder, else in the "
                        "configuration folders above."));
    file(QStringLiteral("language.txt"),
         QStringLiteral("The window's texts in another language (number=text, UTF-8), or language.dll, "
                        "looked for in the places of cddb.cfg; without one, language.LL_CC.txt or "
                        "language.LL.txt of the locale in share/platterwise/ of the installation."));
    file(QStringLiteral("~/.local/state/platterwise/dumperror.log"),
         QStringLiteral("The crash log ($XDG_STATE_HOME/platterwise/) of an installed program; a program "
                        "run from a folder of its own appends it beside itself."));
    file(QStringLiteral("plw.chm"),
         QStringLiteral("A help file in the program's folder, opened by F1 instead of the manual."));
    m << QStringLiteral(".SH SEE ALSO")
      << roff(QStringLiteral("The user manual, share/platterwise/manual/index.html of the installation "
                             "(/usr/share/platterwise/manual/index.html from the package), which F1 opens "
                             "in the window."))
      << QStringLiteral(".PP")
      << QStringLiteral(".BR lp (1),") << QStringLiteral(".BR lpstat (1),")
      << QStringLiteral(".BR cabextract (1),") << QStringLiteral(".BR gcab (1),")
      << QStringLiteral(".BR xdg\\-open (1)");
    // The trailing newline ends the last line of the page.
    return m.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

namespace {

// Whether an option's free value names a file (or a device or image read as one), by its value name.
bool valueIsFile(const QString& valueName) {
    // A value name counts as a file if its part after the last '=' is in this list, or if it
    // contains a dot. For example, "SIDE=IMAGE" yields "IMAGE" and counts; "DATA.csv" counts by
    // its dot; a name without '=' is compared whole.
    static const QStringList fileNames{QStringLiteral("FILE"),   QStringLiteral("OUT"),
                                       QStringLiteral("PREFIX"), QStringLiteral("DEVICE"),
                                       QStringLiteral("IMAGE"),  QStringLiteral("DIR")};
    const QString last = valueName.section(QLatin1Char('='), -1);
    return fileNames.contains(last) || last.contains(QLatin1Char('.'));
}

// The completion of one option's value, as the body of a case branch.
QString valueCompletion(const CliOption& o) {
    // Picks the completion in a fixed order of cases: a comma in the value name means a key=value
    // list; an '=' with a file-like value means a choice followed by a file; other choices
    // complete as plain words; PRINTER asks lpstat; a file-like name completes file names.
    // Anything else yields "true", which leaves COMPREPLY empty.
    const QString& v = o.valueName;
    const QString words = o.choices.join(QLatin1Char(' '));
    if (!o.choices.isEmpty() && v.contains(QLatin1Char(','))) {
        return QStringLiteral("_platterwise_keys \"%1\"").arg(words); // key=value,key=value
    }
    if (!o.choices.isEmpty() && v.contains(QLatin1Char('=')) && valueIsFile(v)) {
        return QStringLiteral("_platterwise_choice_file \"%1\"").arg(words); // SIDE=IMAGE
    }
    if (!o.choices.isEmpty()) {
        // If any choice ends in '=', nospace keeps bash from adding a space after it, so the user
        // can type the value right after the '='.
        const bool open = std::any_of(o.choices.begin(), o.choices.end(),
                                      [](const QString& c) { return c.endsWith(QLatin1Char('=')); });
        return QStringLiteral("COMPREPLY=($(compgen -W \"%1\" -- \"$cur\"))%2")
            .arg(words, open ? QStringLiteral("; compopt -o nospace") : QString());
    }
    if (v == QLatin1String("PRINTER")) {
        return QStringLiteral("_platterwise_printers");
    }
    return valueIsFile(v) ? QStringLiteral("_platterwise_files") : QStringLiteral("true");
}

} // namespace

// The word list starts with --help and --version, then every name of every option. Only options
// that take a value get a case branch.
QString bashCompletion() {
    QStringList options{QStringLiteral("--help"), QStringLiteral("--version")};
    QStringList cases;
    for (const CliOption& o : optionTable()) {
        for (const QString& n : o.names) {
            options << QStringLiteral("--") + n;
        }
        if (o.valueName.isEmpty()) {
            continue;
        }
        // The case pattern joins all of an option's names as alternatives. For example, names
        // {"a","b"} give --a|--b.
        const QString pattern = QStringLiteral("--") + o.names.join(QStringLiteral("|--"));
        // Each branch ends with "return 0" so the generic completion below the case does not
        // overwrite the value's completion.
        cases << QStringLiteral("        %1) %2; return 0 ;;").arg(pattern, valueCompletion(o));
    }
    QStringList s;
    // The script's _platterwise first completes the value of the previous word's option, then
    // option names when the current word starts with '-', and otherwise directories and cover
    // files ending in pwx, plw or comp (upper or lower case). Only the option-list line goes
    // through QString::arg; the other lines, including the %% in ${cur%%=*}, reach bash as
    // written.
    s << QStringLiteral("# bash completion for platterwise                        -*- shell-script -*-")
      << QStringLiteral("_platterwise_files() { compopt -o filenames; COMPREPLY=($(compgen -f -- \"$cur\")); }")
      << QStringLiteral("_platterwise_printers() {")
      << QStringLiteral("    COMPREPLY=($(compgen -W \"$(lpstat -e 2>/dev/null)\" -- \"$cur\"))")
      << QStringLiteral("}")
      // CHOICE=FILE: the choices (each ending in "="), then a file name after the one chosen.
      << QStringLiteral("_platterwise_choice_file() {")
      << QStringLiteral("    if [[ $cur == *=* ]]; then")
      << QStringLiteral("        local choice=${cur%%=*}")
      << QStringLiteral("        compopt -o filenames")
      << QStringLiteral("        COMPREPLY=($(compgen -f -P \"$choice=\" -- \"${cur#*=}\"))")
      << QStringLiteral("    else")
      << QStringLiteral("        COMPREPLY=($(compgen -W \"$1\" -- \"$cur\")); compopt -o nospace")
      << QStringLiteral("    fi")
      << QStringLiteral("}")
      // KEY=VALUE,KEY=VALUE: the keys (each ending in "=") after the last comma.
      << QStringLiteral("_platterwise_keys() {")
      << QStringLiteral("    local done=\"\" part=$cur")
      << QStringLiteral("    if [[ $cur == *,* ]]; then done=${cur%,*},; part=${cur##*,}; fi")
      << QStringLiteral("    COMPREPLY=($(compgen -W \"$1\" -P \"$done\" -- \"$part\")); compopt -o nospace")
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
    // The trailing newline ends the script's last line.
    return s.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace pw::cli
