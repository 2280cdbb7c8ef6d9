# src/platform/: narrow interfaces and their adapters to the system's libraries.
set(PW_LAYER_SOURCES
  cabinet.h cabinet.cpp
)
set(PW_LAYER_LIBS PkgConfig::GCAB)
