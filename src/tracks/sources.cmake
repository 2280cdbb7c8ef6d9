# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Platterwise developers
# src/tracks/: the track list, disc addresses and disc id, the CD table of contents, CDDB.
set(PW_LAYER_SOURCES
  cd_info.h cd_info.cpp
  track_list.h track_list.cpp
  track_length.h track_length.cpp
  track_file.h track_file.cpp
  audio_cd.h audio_cd.cpp
  cddb_reply.h cddb_reply.cpp
  cddb_connect.h cddb_connect.cpp
  cddb_config.h cddb_config.cpp
  cddb_lookup.h cddb_lookup.cpp
  disc_id.h disc_id.cpp
  musicbrainz_reply.h musicbrainz_reply.cpp
  musicbrainz_client.h musicbrainz_client.cpp
  disc_lookup.h disc_lookup.cpp
)
# MusicBrainz disc ids and TOC strings.
set(PW_LAYER_LIBS PkgConfig::DISCID)
