# Sources of src/layout/ (appended to the core library).
list(APPEND PW_CORE_SOURCES
  layout/font_mapping.h layout/font_mapping.cpp
  layout/scaled_picture_cache.h layout/scaled_picture_cache.cpp
  layout/spine_text.h layout/spine_text.cpp
  layout/box_picture.h layout/box_picture.cpp
  layout/layout_box.h
  layout/light_rep.h layout/light_rep.cpp
  layout/layout_form.h layout/layout_form.cpp
  layout/flowing_text.h layout/flowing_text.cpp
  layout/page_renderer.h layout/page_renderer.cpp
  layout/track_listing.h layout/track_listing.cpp
  layout/composition.h layout/composition.cpp
  layout/preview_control.h layout/preview_control.cpp
)
