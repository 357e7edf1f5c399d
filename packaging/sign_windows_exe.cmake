# Runs while installing the "windows" component, after the exe has been
# copied: signs it in place with osslsigncode (Authenticode, SHA-256), with
# an RFC 3161 time stamp when a service is named. Run as
#   cmake -DCMAKE_INSTALL_PREFIX=DIR -D<setting>=... -P packaging/sign_windows_exe.cmake
# with these settings:
#   ASHVEIL_OSSLSIGNCODE
#   ASHVEIL_SIGNED_FILE             the exe, in the folder being installed
#                                   into ($DESTDIR and the prefix)
#   ASHVEIL_SIGNING_CERTIFICATE     PKCS#12 file
#   ASHVEIL_SIGNING_PASSWORD_FILE   read by osslsigncode itself (-readpass)
#   ASHVEIL_TIMESTAMP_URL           may be empty
#   ASHVEIL_SIGNED_NAME, ASHVEIL_SIGNED_URL  what Windows shows as the
#                                   program's name and link
# Only paths pass through here and through osslsigncode's command line;
# osslsigncode's output is shown only when it fails, and it never holds the
# password.
set(ASHVEIL_SIGNED_EXE "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${ASHVEIL_SIGNED_FILE}")
foreach(file IN ITEMS "${ASHVEIL_SIGNING_CERTIFICATE}" "${ASHVEIL_SIGNING_PASSWORD_FILE}")
  if(NOT EXISTS "${file}")
    message(FATAL_ERROR "Cannot sign the Windows launcher: ${file} does not exist")
  endif()
endforeach()

set(timestamp "")
if(NOT ASHVEIL_TIMESTAMP_URL STREQUAL "")
  set(timestamp -ts "${ASHVEIL_TIMESTAMP_URL}")
endif()
set(unsigned "${ASHVEIL_SIGNED_EXE}.unsigned")
file(RENAME "${ASHVEIL_SIGNED_EXE}" "${unsigned}")
execute_process(
  COMMAND "${ASHVEIL_OSSLSIGNCODE}" sign
          -pkcs12 "${ASHVEIL_SIGNING_CERTIFICATE}"
          -readpass "${ASHVEIL_SIGNING_PASSWORD_FILE}"
          -h sha256
          -n "${ASHVEIL_SIGNED_NAME}" -i "${ASHVEIL_SIGNED_URL}"
          ${timestamp}
          -in "${unsigned}" -out "${ASHVEIL_SIGNED_EXE}"
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)
file(REMOVE "${unsigned}")
if(NOT result EQUAL 0)
  file(REMOVE "${ASHVEIL_SIGNED_EXE}")
  message(FATAL_ERROR "osslsigncode could not sign the Windows launcher:\n${output}")
endif()
file(CHMOD "${ASHVEIL_SIGNED_EXE}" PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
message(STATUS "Signed: ${ASHVEIL_SIGNED_EXE}")
