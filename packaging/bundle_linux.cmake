# Runs while installing the "linux-bundle" component: copies the Qt
# libraries and plugins the launcher needs beside it, so that the unpacked
# archive runs on an x86-64 distribution without Qt 6. Run as
#   cmake -DCMAKE_INSTALL_PREFIX=DIR -D<setting>=... -P packaging/bundle_linux.cmake
# into $DESTDIR and the prefix, with these settings:
#   ASHVEIL_BUNDLE_EXE      the launcher as built
#   ASHVEIL_QT_PLUGIN_DIR   Qt's plugin folder on the build machine
#   ASHVEIL_PATCHELF, ASHVEIL_STRIP
#
# Layout under the prefix (the game folder):
#   ashveil-launcher   RUNPATH $ORIGIN/lib
#   qt.conf            points Qt at plugins/ beside the launcher
#   lib/*.so.*         RUNPATH $ORIGIN
#   plugins/<kind>/*.so  RUNPATH $ORIGIN/../../lib
#   licenses/          each bundled file's Debian package, name and version,
#                      with its copyright file, and the LGPL 3 and GPL 3

if(NOT ASHVEIL_PATCHELF)
  message(FATAL_ERROR "The Linux archive needs patchelf (scripts/install-deps.sh release)")
endif()
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")

# The plugins a window on X11 or Wayland needs, and no more: the launcher
# draws its own images (BMP and PNG are built into Qt), and a platform
# theme would pull in a whole toolkit.
set(plugins
  platforms/libqxcb.so
  platforms/libqwayland-generic.so
  platforms/libqwayland-egl.so
  xcbglintegrations/libqxcb-glx-integration.so
  xcbglintegrations/libqxcb-egl-integration.so
  wayland-shell-integration/libxdg-shell.so
  wayland-decoration-client/libbradient.so
  wayland-graphics-integration-client/libqt-plugin-wayland-egl.so
  platforminputcontexts/libcomposeplatforminputcontextplugin.so)

# What the archive leaves to the system: the libraries every desktop has,
# listed with the reasons in desktop-libraries.txt. They are not looked up
# at all, so neither they nor what they need themselves go into the
# archive; everything else the launcher and its plugins need does.
file(STRINGS "${CMAKE_CURRENT_LIST_DIR}/desktop-libraries.txt" lines REGEX "^[^#]")
set(system_libraries "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "[ \t].*" "" soname "${line}")
  string(REGEX REPLACE "([][.+*?^$()|\\])" "\\\\\\1" pattern "${soname}")
  list(APPEND system_libraries "^${pattern}$")
endforeach()

set(plugin_files "")
foreach(plugin IN LISTS plugins)
  if(NOT EXISTS "${ASHVEIL_QT_PLUGIN_DIR}/${plugin}")
    message(FATAL_ERROR "The Qt plugin ${plugin} is missing from ${ASHVEIL_QT_PLUGIN_DIR}; "
                        "the build group of scripts/install-deps.sh installs it.")
  endif()
  list(APPEND plugin_files "${ASHVEIL_QT_PLUGIN_DIR}/${plugin}")
endforeach()

file(GET_RUNTIME_DEPENDENCIES
  EXECUTABLES "${ASHVEIL_BUNDLE_EXE}"
  MODULES ${plugin_files}
  PRE_EXCLUDE_REGEXES ${system_libraries}
  RESOLVED_DEPENDENCIES_VAR resolved
  UNRESOLVED_DEPENDENCIES_VAR unresolved)
if(unresolved)
  message(FATAL_ERROR "Libraries the launcher needs were not found: ${unresolved}")
endif()

function(set_runpath file runpath)
  execute_process(COMMAND "${ASHVEIL_PATCHELF}" --set-rpath "${runpath}" "${file}"
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "patchelf failed on ${file}")
  endif()
endfunction()

function(copy_stripped source destination_dir runpath)
  get_filename_component(name "${source}" NAME)
  file(MAKE_DIRECTORY "${destination_dir}")
  # Copied by content under the name the loader asks for (the soname link's
  # name), so no symbolic link goes into the archive.
  file(COPY_FILE "${source}" "${destination_dir}/${name}")
  execute_process(COMMAND "${ASHVEIL_STRIP}" --strip-unneeded "${destination_dir}/${name}"
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "strip failed on ${source}")
  endif()
  set_runpath("${destination_dir}/${name}" "${runpath}")
endfunction()

list(SORT resolved)
set(bundled "")
foreach(library IN LISTS resolved)
  get_filename_component(name "${library}" NAME)
  copy_stripped("${library}" "${root}/lib" "$ORIGIN")
  list(APPEND bundled "${name}")
endforeach()

foreach(plugin IN LISTS plugins)
  get_filename_component(kind "${plugin}" DIRECTORY)
  copy_stripped("${ASHVEIL_QT_PLUGIN_DIR}/${plugin}" "${root}/plugins/${kind}" "$ORIGIN/../../lib")
endforeach()

copy_stripped("${ASHVEIL_BUNDLE_EXE}" "${root}" "$ORIGIN/lib")
file(CHMOD "${root}/ashveil-launcher" PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Qt reads qt.conf from the executable's folder; the paths in it are
# relative to that folder, so the game folder can be anywhere.
file(WRITE "${root}/qt.conf" "[Paths]\nPrefix = .\nPlugins = plugins\n")

# The terms the bundled files ship under: for each, the Debian package it
# was copied from on this machine, and that package's copyright file as it
# is; Qt's LGPL 3 asks for its own text and the GPL's beside them, and for
# a way to the source, which the Debian source package of the version named
# is. The players' words come first (licenses-linux.txt).
include("${CMAKE_CURRENT_LIST_DIR}/debian_notices.cmake")
set(shipped_files ${resolved} ${plugin_files})
set(shipped_names "")
foreach(library IN LISTS resolved)
  get_filename_component(name "${library}" NAME)
  list(APPEND shipped_names "lib/${name}")
endforeach()
foreach(plugin IN LISTS plugins)
  list(APPEND shipped_names "plugins/${plugin}")
endforeach()
ashveil_debian_packages(owners ${shipped_files})
set(licenses "${root}/licenses")
file(REMOVE_RECURSE "${licenses}")
file(MAKE_DIRECTORY "${licenses}")
file(READ "${CMAKE_CURRENT_LIST_DIR}/licenses-linux.txt" listing)
string(APPEND listing "\n")
set(packages "")
foreach(name owner IN ZIP_LISTS shipped_names owners)
  string(REPLACE "|" ";" fields "${owner}")
  list(GET fields 1 package)
  list(GET fields 2 version)
  list(GET fields 3 source)
  list(GET fields 4 source_version)
  string(APPEND listing "${name}\n    package ${package} ${version}, "
                        "source package ${source} ${source_version}\n")
  list(APPEND packages "${package}")
endforeach()
list(REMOVE_DUPLICATES packages)
foreach(package IN LISTS packages)
  ashveil_copy_copyright("${package}" "${licenses}")
endforeach()
foreach(text IN ITEMS LGPL-3 GPL-3)
  file(COPY_FILE "/usr/share/common-licenses/${text}" "${licenses}/${text}")
endforeach()
file(WRITE "${licenses}/README.txt" "${listing}")
list(LENGTH packages package_count)
message(STATUS "Notices of ${package_count} packages in licenses/")

list(JOIN bundled " " bundled_text)
message(STATUS "Bundled beside the launcher: ${bundled_text}")
