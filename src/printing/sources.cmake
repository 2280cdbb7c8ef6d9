# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Platterwise developers
# src/printing/: the QPrinter adapter (Qt Print Support): print jobs on a CUPS queue, for the designer
# and for --print.
set(PW_LAYER_SOURCES
  page_printer.h page_printer.cpp
  print_layout.h print_layout.cpp
)
