# Sources of src/platform/ (appended to the core library).
list(APPEND PW_CORE_SOURCES
  platform/cabinet.h platform/cabinet.cpp
)
list(APPEND PW_CORE_LIBS PkgConfig::GCAB)
