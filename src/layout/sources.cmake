# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Platterwise developers
# src/layout/: the print layout, its renderer, composition, listing, spine text and preview.
set(PW_LAYER_SOURCES
  font_mapping.h font_mapping.cpp
  picture_resampler.h picture_resampler.cpp
  scaled_picture_cache.h scaled_picture_cache.cpp
  spine_text.h spine_text.cpp
  box_picture.h box_picture.cpp
  layout_box.h
  light_rep.h light_rep.cpp
  layout_form.h layout_form.cpp
  flowing_text.h flowing_text.cpp
  page_renderer.h page_renderer.cpp
  track_listing.h track_listing.cpp
  text_fit.h text_fit.cpp
  calibration.h calibration.cpp
  paper.h
  local_paper.h local_paper.cpp
  bleed.h bleed.cpp
  disc_sheet.h disc_sheet.cpp
  disc_label.h disc_label.cpp
  composition.h composition.cpp
  preview_control.h preview_control.cpp
  output_progress.h
  print_jobs.h print_jobs.cpp
  test_sheet.h test_sheet.cpp
  scan_analysis.h scan_analysis.cpp
  sheet_measurement.h sheet_measurement.cpp
)
