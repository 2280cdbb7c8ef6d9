# Sources of src/pictures/ (appended to the core library).
list(APPEND PW_CORE_SOURCES)
