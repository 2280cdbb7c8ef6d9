# Sources of src/app/ (the GUI and command-line layer).
list(APPEND PW_APP_SOURCES
  app/application.h app/application.cpp
  app/crash_report.h app/crash_report.cpp
  app/cli.h app/cli.cpp app/cli_options.cpp
  app/version.h app/version.cpp
  app/main_window.h app/main_window.cpp app/main_window_pages.cpp
  app/color_combo_box.h app/color_combo_box.cpp
  app/size_spin_edit.h app/size_spin_edit.cpp
  app/file_commands.h app/file_commands.cpp
  app/preview_controller.h app/preview_controller.cpp
  app/cli_layout.h app/cli_layout.cpp
)
