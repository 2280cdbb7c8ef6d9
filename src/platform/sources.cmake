# Sources of src/platform/ (appended to the core library).
list(APPEND PW_CORE_SOURCES)
