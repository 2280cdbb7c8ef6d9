# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Platterwise developers
# src/document/: the cover document, its field table, the cover file reader/writer and its compressed form.
set(PW_LAYER_SOURCES
  cover_document.h cover_document.cpp
  document_fields.h document_fields.cpp
  document_json.h document_json.cpp
  file_errors.h
  bmp_format.h
  bmp_reader.h bmp_reader.cpp
  bmp_codec.h bmp_codec.cpp
  cover_records.h cover_records.cpp
  cover_extension.h cover_extension.cpp
  disc_label_entry.h disc_label_entry.cpp
  cover_format.h cover_format.cpp
  mapped_file.h mapped_file.cpp
  cover_file.h cover_file.cpp
  cover_file_name.h cover_file_name.cpp
)
