# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Platterwise developers
# src/cli/ (library pw_cli): the command line, batch mode on a QGuiApplication, without Qt Widgets;
# the version text and record, where the program's files are, and the string and version resources of
# program files.
set(PW_LAYER_SOURCES
  cli.h cli.cpp cli_options.cpp
  cli_layout.h cli_layout.cpp
  cli_cddb.h cli_cddb.cpp
  cli_musicbrainz.h cli_musicbrainz.cpp
  cli_print.h cli_print.cpp
  cli_measure.h cli_measure.cpp
  cli_edits.h cli_edits.cpp
  cli_pipes.h cli_pipes.cpp
  cli_merge.h cli_merge.cpp
  cli_qt_options.h cli_qt_options.cpp
  cli_manpage.h cli_manpage.cpp
  cli_help.h cli_help.cpp
  version.h version.cpp
  program_paths.h program_paths.cpp
  pe_resources.h pe_resources.cpp
  string_table.h string_table.cpp
  file_version_record.h file_version_record.cpp
)
