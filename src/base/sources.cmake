# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Platterwise developers
# src/base/: what every layer needs: the error type, the ANSI code-page border, little-endian byte reading and writing,
# the regular-file check, the one settings file, the lock of standard error.
# the regular-file check, text made safe for the terminal.
set(PW_LAYER_SOURCES
  error.h error.cpp
  regular_file.h regular_file.cpp
  picture_limit.h picture_limit.cpp
  settings_file.h settings_file.cpp
  standard_error.h standard_error.cpp
  csv_reader.h csv_reader.cpp
  ansi_text.h ansi_text.cpp
  terminal_text.h terminal_text.cpp
  byte_io.h
)
