# src/platform/: narrow interfaces and their adapters to the system's libraries.
set(PW_LAYER_SOURCES
  cabinet.h cabinet.cpp
  unnamed_file.h unnamed_file.cpp
)
set(PW_LAYER_LIBS PkgConfig::GCAB)
