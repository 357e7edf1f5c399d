# The program's version in the forms the Windows resources and manifest
# write it, all from project(VERSION); the Windows build and the benchmarks'
# Win32 references read them from here.
#   ASHVEIL_VERSION_NUMBERS  "1, 0, 0, 0"  the version resource's FILEVERSION
#   ASHVEIL_VERSION_DOTTED   "1.0.0.0"     the manifest's assemblyIdentity
#   ASHVEIL_VERSION_TEXT     "1.00"        what the file's properties show:
#                                          the major version and the minor in
#                                          two digits, the way the launcher
#                                          has always written it
set(ASHVEIL_VERSION_NUMBERS
  "${PROJECT_VERSION_MAJOR}, ${PROJECT_VERSION_MINOR}, ${PROJECT_VERSION_PATCH}, 0")
set(ASHVEIL_VERSION_DOTTED
  "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
if(PROJECT_VERSION_MINOR LESS 10)
  set(ASHVEIL_VERSION_TEXT "${PROJECT_VERSION_MAJOR}.0${PROJECT_VERSION_MINOR}")
else()
  set(ASHVEIL_VERSION_TEXT "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}")
endif()
