# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Platterwise developers
# The designer of src/app/ (library pw_app): the main window, its dialogs (about box, splash window)
# and the crash report.
set(PW_LAYER_SOURCES
  application.h application.cpp
  crash_report.h crash_report.cpp
  main_window.h main_window.cpp main_window_pages.cpp
  color_combo_box.h color_combo_box.cpp
  size_spin_edit.h size_spin_edit.cpp
  file_commands.h file_commands.cpp
  unsaved_changes.h unsaved_changes.cpp
  preview_controller.h preview_controller.cpp
  album_dialog.h album_dialog.cpp
  busy_state.h busy_state.cpp
  cddb_lookup_controller.h cddb_lookup_controller.cpp
  disc_lookup_controller.h disc_lookup_controller.cpp
  release_dialog.h release_dialog.cpp
  track_editor.h track_editor.cpp
  disc_label_page.h disc_label_page.cpp
  disc_sheet_dialog.h disc_sheet_dialog.cpp
  track_list_view.h track_list_view.cpp
  drive_picker.h drive_picker.cpp
  command_icons.h command_icons.cpp
  user_settings.h user_settings.cpp
  recent_covers.h recent_covers.cpp
  text_fit_flags.h text_fit_flags.cpp
  keyboard_access.h keyboard_access.cpp
  interface_texts.h interface_texts.cpp
  locale_setup.h locale_setup.cpp
  about_box.h about_box.cpp
  scrolling_credits.h scrolling_credits.cpp
  url_label.h url_label.cpp
  splash_window.h splash_window.cpp
  picture_commands.h picture_commands.cpp
  acquire_dialog.h acquire_dialog.cpp
  scanner_source_dialog.h scanner_source_dialog.cpp
  scanner_settings_dialog.h scanner_settings_dialog.cpp
  ../../resources/splash.qrc
  print_command.h print_command.cpp
  output_progress_box.h output_progress_box.cpp
  color_scheme.h color_scheme.cpp
  calibration_dialog.h calibration_dialog.cpp
  calibration_scan.h calibration_scan.cpp
)
