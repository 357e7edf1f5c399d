# ashveil_install_step(COMPONENT <component> SCRIPT <script> [EXCLUDE_FROM_ALL]
#                      [DEFINE <name>=<value>...])
# Runs a step of the install as a script of its own while <component> is
# installed:
#   cmake -DCMAKE_INSTALL_PREFIX=<prefix> -D<name>=<value>... -P <script>
# The script gets the prefix being installed into and, in its environment,
# DESTDIR, so it writes to "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}" as an
# install script does; CPack's staging gives the right folder too. A script
# that fails stops the install. Each script can be tried on its own with
# the same arguments.
function(ashveil_install_step)
  cmake_parse_arguments(PARSE_ARGV 0 step "EXCLUDE_FROM_ALL" "COMPONENT;SCRIPT" "DEFINE")
  set(definitions "")
  foreach(definition IN LISTS step_DEFINE)
    string(APPEND definitions " [==[-D${definition}]==]")
  endforeach()
  set(exclude "")
  if(step_EXCLUDE_FROM_ALL)
    set(exclude EXCLUDE_FROM_ALL)
  endif()
  install(CODE "execute_process(COMMAND \"\${CMAKE_COMMAND}\" \"-DCMAKE_INSTALL_PREFIX=\${CMAKE_INSTALL_PREFIX}\"${definitions} -P [==[${step_SCRIPT}]==] COMMAND_ERROR_IS_FATAL ANY)"
    COMPONENT ${step_COMPONENT} ${exclude})
endfunction()
