# The command line of src/app/ (library pw_cli): batch mode, without Qt Widgets.
set(PW_LAYER_SOURCES
  cli.h cli.cpp cli_options.cpp
  cli_layout.h cli_layout.cpp
  cli_cddb.h cli_cddb.cpp
  cli_print.h cli_print.cpp
  cli_edits.h cli_edits.cpp
  cli_pipes.h cli_pipes.cpp
  cli_merge.h cli_merge.cpp
  cli_qt_options.h cli_qt_options.cpp
  cli_manpage.h cli_manpage.cpp
  version.h version.cpp
  program_paths.h program_paths.cpp
)
