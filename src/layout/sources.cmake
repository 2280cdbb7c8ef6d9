# Sources of src/layout/ (appended to the core library).
list(APPEND PW_CORE_SOURCES)
