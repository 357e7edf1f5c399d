# ashveil_require_programs(<variable prefix> <who> <group> <program>...)
#
# Finds each program into the cache variable <prefix><PROGRAM>, upper case
# with every character that a variable name cannot hold as "_" (xdg-open
# into ASHVEIL_XDG_OPEN), or stops the configure step with a message that
# names who needs it and the group of scripts/install-deps.sh that
# installs it: a test that cannot find its program would only fail later,
# and less clearly.
function(ashveil_require_programs prefix who group)
  foreach(program IN LISTS ARGN)
    string(MAKE_C_IDENTIFIER "${prefix}${program}" variable)
    string(TOUPPER "${variable}" variable)
    find_program(${variable} ${program})
    if(NOT ${variable})
      message(FATAL_ERROR "${who} need ${program} "
                          "(scripts/install-deps.sh ${group} installs it)")
    endif()
  endforeach()
endfunction()
