# src/base/: what every layer needs: the error type, the ANSI code-page border, little-endian byte helpers.
set(PW_LAYER_SOURCES
  error.h error.cpp
  ansi_text.h ansi_text.cpp
  byte_io.h
)
