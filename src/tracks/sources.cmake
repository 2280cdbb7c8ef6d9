# src/tracks/: the track list, disc addresses and disc id, the CD table of contents, CDDB.
set(PW_LAYER_SOURCES)
