# Sources of src/tracks/ (appended to the core library).
list(APPEND PW_CORE_SOURCES)
