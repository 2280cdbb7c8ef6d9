# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Platterwise developers
# src/platform/: narrow interfaces and their adapters to the system's libraries.
set(PW_LAYER_SOURCES
  cabinet.h cabinet.cpp
  atomic_file.h atomic_file.cpp
  busy_cursor.h busy_cursor.cpp
  cd_device.h cd_device.cpp
  disc_image.h disc_image.cpp
  http_client.h
  qt_http_client.h qt_http_client.cpp
  wait_indicator.h wait_indicator.cpp
  jpeg_decoder.h jpeg_decoder.cpp
  picture_memory.h picture_memory.cpp
  scanner.h scanner.cpp
)
# SANE is loaded at run time (scanner.cpp): only its header is used here.
set(PW_LAYER_LIBS PkgConfig::GCAB PkgConfig::CDIO JPEG::JPEG ZLIB::ZLIB ${CMAKE_DL_LIBS})
