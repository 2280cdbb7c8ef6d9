# Sources of src/document/ (appended to the core library).
list(APPEND PW_CORE_SOURCES
  document/error.h document/error.cpp
  document/cover_document.h document/cover_document.cpp
  document/document_fields.h document/document_fields.cpp
  document/ansi_text.h document/ansi_text.cpp
  document/byte_io.h
  document/file_errors.h
  document/bmp_codec.h document/bmp_codec.cpp
  document/cover_records.h document/cover_records.cpp
  document/cover_format.h document/cover_format.cpp
  document/cover_file.h document/cover_file.cpp
)
