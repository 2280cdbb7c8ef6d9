# src/pictures/: picture slots, picture readers, scanner acquisition.
set(PW_LAYER_SOURCES)
