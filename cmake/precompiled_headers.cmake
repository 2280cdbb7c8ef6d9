# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Platterwise developers
# Build time. Most of a clean build used to go into parsing the same Qt headers again for every source:
# a test program alone parses the whole of <QtTest>. Those headers are now compiled once per build and
# shared (target_precompile_headers with REUSE_FROM), and the programs are linked with a faster linker.
# A precompiled header is only valid for sources compiled with the same options; GCC checks it
# (-Winvalid-pch, an error in -DPW_WERROR=ON builds), so a target that does not fit its group fails loudly
# instead of quietly parsing everything again. -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without them.
# Other compilers (clang for the fuzzers) judge a shared header by other rules: they build without.
set(PW_SHARED_PRECOMPILED_HEADERS OFF)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  set(PW_SHARED_PRECOMPILED_HEADERS ON)
endif()

# The program's layers: the Gui header set is compiled with pw_platform and reused by the layers above it
# that link no Qt Widgets; the Widgets set is compiled with pw_printing and reused by pw_app. Static
# libraries are compiled as position-independent code, the test programs as position-independent
# executables, which is why the tests have headers of their own.
function(pw_layer_precompiled_headers)
  if(NOT PW_SHARED_PRECOMPILED_HEADERS)
    return()
  endif()
  target_precompile_headers(pw_platform PRIVATE ${CMAKE_SOURCE_DIR}/src/precompiled/qt_gui.h)
  # pw_platform compiles with GLib's -pthread (through libgcab), which defines _REENTRANT; the layers that
  # share its header compile the same way.
  foreach(layer pw_document pw_tracks pw_pictures pw_layout pw_session pw_cli)
    target_precompile_headers(${layer} REUSE_FROM pw_platform)
    target_compile_options(${layer} PRIVATE -pthread)
  endforeach()
  target_precompile_headers(pw_printing PRIVATE ${CMAKE_SOURCE_DIR}/src/precompiled/qt_widgets.h)
  target_precompile_headers(pw_app REUSE_FROM pw_printing)
endfunction()

# The test programs of one kind share headers compiled once: Qt Core only; Qt Gui; the designer's Qt Widgets
# (judged from the libraries a program names). GCC refuses a precompiled header when a macro it was
# compiled with is defined differently, and Qt Test defines the test's own folders (QT_TESTCASE_SOURCEDIR),
# so the headers are compiled with a small program of their own that links Qt without Qt Test.
function(pw_test_precompiled_headers target)
  if(NOT PW_SHARED_PRECOMPILED_HEADERS)
    return()
  endif()
  set(kind core)
  foreach(lib IN LISTS ARGN)
    if(lib MATCHES "^(pw_app|pw_printing|Qt6::PrintSupport)$")
      set(kind widgets)
    elseif(NOT kind STREQUAL "widgets" AND lib MATCHES "^(pw_platform|pw_document|pw_tracks|pw_pictures|pw_layout|pw_session|pw_cli|Qt6::Gui|Qt6::Network|Qt6::Widgets)$")
      set(kind gui)
    endif()
  endforeach()
  set(holder pw_test_precompiled_${kind})
  if(NOT TARGET ${holder})
    add_executable(${holder} ${CMAKE_SOURCE_DIR}/tests/precompiled/holder.cpp)
    set_target_properties(${holder} PROPERTIES AUTOMOC OFF)
    target_compile_options(${holder} PRIVATE ${PW_TEST_COMPILE_OPTIONS})
    if(kind STREQUAL "core")
      target_link_libraries(${holder} PRIVATE Qt6::Core)
    elseif(kind STREQUAL "gui")
      target_link_libraries(${holder} PRIVATE Qt6::Gui)
    else()
      target_link_libraries(${holder} PRIVATE Qt6::Widgets Qt6::PrintSupport)
    endif()
    target_include_directories(${holder} PRIVATE ${CMAKE_SOURCE_DIR})
    target_precompile_headers(${holder} PRIVATE ${CMAKE_SOURCE_DIR}/tests/precompiled/${kind}.h)
  endif()
  target_precompile_headers(${target} REUSE_FROM ${holder})
endfunction()

# The linker: lld where it is installed (scripts/setup.sh installs it), else gold; both link the
# program and its test programs several times faster than the default linker.
include(CheckLinkerFlag)
foreach(linker lld gold)
  check_linker_flag(CXX -fuse-ld=${linker} PW_HAS_LINKER_${linker})
  if(PW_HAS_LINKER_${linker})
    add_link_options(-fuse-ld=${linker})
    break()
  endif()
endforeach()
