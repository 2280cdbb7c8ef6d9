# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Platterwise developers
# A layer sees only its own folder and the layers below it (src/CMakeLists.txt). An include that climbs
# out of its folder with "../" would reach around that, so it fails the configuration, in the program's
# sources, the tests and the benchmarks alike.
file(GLOB_RECURSE pw_lint_sources CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/src/*.h ${CMAKE_SOURCE_DIR}/src/*.cpp
  ${CMAKE_SOURCE_DIR}/tests/*.h ${CMAKE_SOURCE_DIR}/tests/*.cpp
  ${CMAKE_SOURCE_DIR}/bench/*.h ${CMAKE_SOURCE_DIR}/bench/*.cpp)
set(pw_lint_failures)
foreach(source IN LISTS pw_lint_sources)
  file(STRINGS ${source} climbing REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*\\.\\./")
  if(climbing)
    file(RELATIVE_PATH name ${CMAKE_SOURCE_DIR} ${source})
    list(APPEND pw_lint_failures "${name}: ${climbing}")
  endif()
endforeach()
if(pw_lint_failures)
  list(JOIN pw_lint_failures "\n  " text)
  message(FATAL_ERROR "Includes that climb out of their layer with \"../\" (include \"layer/file.h\" instead):\n  ${text}")
endif()
