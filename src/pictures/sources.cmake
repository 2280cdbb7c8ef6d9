# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Platterwise developers
# src/pictures/: picture slots, picture readers, scanner acquisition.
set(PW_LAYER_SOURCES
  picture_reader.h picture_reader.cpp
  library_warnings.h library_warnings.cpp
  picture_fit.h picture_fit.cpp
  picture_slots.h picture_slots.cpp
  picture_data.h picture_data.cpp
  scan_image.h scan_image.cpp
  picture_density.h picture_density.cpp
  scan_acquisition.h scan_acquisition.cpp
)
