# The command line of src/app/ (library pw_cli): batch mode, without Qt Widgets.
set(PW_LAYER_SOURCES
  cli.h cli.cpp cli_options.cpp
  cli_layout.h cli_layout.cpp
  cli_cddb.h cli_cddb.cpp
  cli_musicbrainz.h cli_musicbrainz.cpp
  cli_print.h cli_print.cpp
  version.h version.cpp
  program_paths.h program_paths.cpp
)
