# Sources of src/document/ (appended to the core library).
list(APPEND PW_CORE_SOURCES
  document/error.h document/error.cpp
  document/cover_document.h document/cover_document.cpp
  document/document_fields.h document/document_fields.cpp
  document/ansi_text.h document/ansi_text.cpp
  document/cover_file.h document/cover_file.cpp
)
