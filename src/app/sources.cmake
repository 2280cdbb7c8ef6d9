# The designer of src/app/ (library pw_app): the main window, its dialogs and the crash report.
set(PW_LAYER_SOURCES
  application.h application.cpp
  crash_report.h crash_report.cpp
  main_window.h main_window.cpp main_window_pages.cpp
  color_combo_box.h color_combo_box.cpp
  size_spin_edit.h size_spin_edit.cpp
  file_commands.h file_commands.cpp
  unsaved_changes.h unsaved_changes.cpp
  preview_controller.h preview_controller.cpp
  picture_commands.h picture_commands.cpp
  acquire_dialog.h acquire_dialog.cpp
  scanner_source_dialog.h scanner_source_dialog.cpp
  scanner_settings_dialog.h scanner_settings_dialog.cpp
)
