# What the release archives say about the files of others they carry: for
# each file, the Debian package it came from on the machine that builds the
# release, and that package's copyright file as it is. Included by the
# bundle step of the Linux archive and by the notices step of the Windows
# zip; nothing here is a list written by hand.

# dpkg knows a file by the path its package installed it under, which is
# not always the path the loader or the linker found it at: a library found
# as /lib/x86_64-linux-gnu/libfoo.so.1 may be registered under /usr/lib, or
# only as its real file, the target of the soname link. So each file is
# asked for by every name it goes by, in this order: as found, with its
# links resolved, and in its resolved folder under its own name; each with
# and without the /usr that Debian's merged /usr makes the same folder.
function(ashveil_names_dpkg_may_know file out)
  file(REAL_PATH "${file}" real)
  get_filename_component(folder "${file}" DIRECTORY)
  get_filename_component(name "${file}" NAME)
  file(REAL_PATH "${folder}" real_folder)
  set(names "")
  foreach(path IN ITEMS "${file}" "${real}" "${real_folder}/${name}")
    list(APPEND names "${path}")
    if(path MATCHES "^/usr(/(lib|lib64|bin|sbin)/.*)$")
      list(APPEND names "${CMAKE_MATCH_1}")
    elseif(path MATCHES "^/(lib|lib64|bin|sbin)/")
      list(APPEND names "/usr${path}")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES names)
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# ashveil_pair_lines(TEXT REGEX KEY VALUE KEYS_OUT VALUES_OUT): each line
# of TEXT that matches REGEX (anchored at both ends) gives one entry of two
# lists side by side, KEY and VALUE being REGEX's replacements for the
# line; other lines are passed over. Two lists, not variables named for
# the keys: names could not hold a path or a package's ":arch".
function(ashveil_pair_lines text regex key value keys_out values_out)
  string(REPLACE "\n" ";" lines "${text}")
  set(keys "")
  set(values "")
  foreach(line IN LISTS lines)
    if(line MATCHES "${regex}")
      string(REGEX REPLACE "${regex}" "${key}" found_key "${line}")
      string(REGEX REPLACE "${regex}" "${value}" found_value "${line}")
      list(APPEND keys "${found_key}")
      list(APPEND values "${found_value}")
    endif()
  endforeach()
  set(${keys_out} "${keys}" PARENT_SCOPE)
  set(${values_out} "${values}" PARENT_SCOPE)
endfunction()

# ashveil_debian_packages(OUT FILE...): for each FILE, an entry
# "FILE|PACKAGE|VERSION|SOURCE|SOURCE_VERSION" in OUT, in FILE's order.
# PACKAGE is the installed binary package that owns the file, as dpkg
# knows it. A file that no package owns stops the release with its name:
# its terms cannot be told, so it cannot be shipped.
function(ashveil_debian_packages out)
  find_program(ashveil_dpkg_query dpkg-query)
  if(NOT ashveil_dpkg_query)
    message(FATAL_ERROR "The release's notices come from Debian's package database, and "
                        "this machine has no dpkg-query")
  endif()
  set(candidates "")
  foreach(file IN LISTS ARGN)
    ashveil_names_dpkg_may_know("${file}" names)
    list(APPEND candidates ${names})
  endforeach()
  list(REMOVE_DUPLICATES candidates)
  # One query for all of them: dpkg-query -S fails for the names it does
  # not know and still prints the owners of the others, "package:arch:
  # path" (or "package: path" for a package of no architecture).
  execute_process(COMMAND "${ashveil_dpkg_query}" -S ${candidates}
    OUTPUT_VARIABLE owners ERROR_QUIET)
  # Each path with its owner. "diversion by" lines and the like name no
  # single owner and match nothing.
  ashveil_pair_lines("${owners}" "^([^ ,:]+)((:[^ ,:]+)?): (/.*)$" "\\4" "\\1\\2"
                     known_paths known_owners)

  set(entries "")
  set(packages "")
  foreach(file IN LISTS ARGN)
    ashveil_names_dpkg_may_know("${file}" names)
    set(owner "")
    foreach(name IN LISTS names)
      list(FIND known_paths "${name}" at)
      if(at GREATER -1)
        list(GET known_owners ${at} owner)
        break()
      endif()
    endforeach()
    if(NOT owner)
      message(FATAL_ERROR "${file} belongs to no installed Debian package, so the release "
                          "cannot say under which terms it ships it. Install it from a "
                          "package, or leave it out of the release.")
    endif()
    list(APPEND entries "${file}|${owner}")
    list(APPEND packages "${owner}")
  endforeach()

  list(REMOVE_DUPLICATES packages)
  execute_process(COMMAND "${ashveil_dpkg_query}" -W
      "-f=\${binary:Package}|\${Package}|\${Version}|\${source:Package}|\${source:Version}\n"
      ${packages}
    OUTPUT_VARIABLE versions RESULT_VARIABLE result ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "dpkg-query cannot say the versions of ${packages}: ${error}")
  endif()
  ashveil_pair_lines("${versions}" "^([^|]+)\\|(.*)$" "\\1" "\\2"
                     versioned_packages package_versions)
  set(result "")
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^(.*)\\|([^|]+)$" "\\1" file "${entry}")
    string(REGEX REPLACE "^(.*)\\|([^|]+)$" "\\2" owner "${entry}")
    # dpkg-query -S names a package of one architecture "name:arch", -W
    # answers for it under the same name.
    list(FIND versioned_packages "${owner}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "dpkg-query gave no version of ${owner}, which owns ${file}")
    endif()
    list(GET package_versions ${at} version)
    list(APPEND result "${file}|${version}")
  endforeach()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

# ashveil_copy_copyright(PACKAGE DESTINATION_FOLDER): the package's
# copyright file, /usr/share/doc/PACKAGE/copyright, copied as it is to
# DESTINATION_FOLDER/PACKAGE/copyright. Debian policy puts one there for
# every package; one that is missing stops the release.
function(ashveil_copy_copyright package destination)
  set(source "/usr/share/doc/${package}/copyright")
  if(NOT EXISTS "${source}")
    message(FATAL_ERROR "The package ${package} has no ${source}, so its terms cannot go "
                        "into the release")
  endif()
  file(MAKE_DIRECTORY "${destination}/${package}")
  # By content: the doc folder of one package is at times a link into
  # another's.
  file(COPY_FILE "${source}" "${destination}/${package}/copyright")
endfunction()
