set(PW_LAYER_SOURCES
  cover_session.cpp
  cover_session.h
)
