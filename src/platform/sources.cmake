# src/platform/: narrow interfaces and their adapters to the system's libraries.
set(PW_LAYER_SOURCES
  cabinet.h cabinet.cpp
  jpeg_decoder.h jpeg_decoder.cpp
  scanner.h scanner.cpp
)
set(PW_LAYER_LIBS PkgConfig::GCAB JPEG::JPEG PkgConfig::SANE)
