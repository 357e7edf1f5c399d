# The maker's two web settings: the account that receives donations and the
# host of the maker's website. Both are checked and turned into the exact
# text the launcher stores; a setting that cannot be what it claims to be
# stops the configure step instead of building a launcher with a broken link.

# The defaults: examples that build and test, and that `make release`
# refuses to ship (packaging/release_settings.cmake).
set(ASHVEIL_EXAMPLE_DONATION_ACCOUNT "donations@example.org")
set(ASHVEIL_EXAMPLE_WEBSITE_HOST "www.example.org")

# Host names: dot-separated labels of letters, digits and hyphens, each 1 to
# 63 characters, not starting or ending with a hyphen, 253 characters in all,
# with at least two labels and a last label that is not all digits.
function(ashveil_check_host_name host what result_var)
  set(error "")
  string(LENGTH "${host}" length)
  set(label "[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?")
  if(length EQUAL 0)
    set(error "${what} is empty")
  elseif(length GREATER 253)
    set(error "${what} \"${host}\" is longer than 253 characters")
  elseif(NOT host MATCHES "^${label}(\\.${label})+$")
    set(error "${what} \"${host}\" is not a host name (letters, digits and hyphens in dot-separated labels, such as www.example.org)")
  else()
    string(REPLACE "." ";" labels "${host}")
    foreach(part IN LISTS labels)
      string(LENGTH "${part}" part_length)
      if(part_length GREATER 63)
        set(error "${what} \"${host}\" has a label longer than 63 characters")
      endif()
    endforeach()
    list(GET labels -1 last)
    if(last MATCHES "^[0-9]+$")
      set(error "${what} \"${host}\" does not end in a top-level domain")
    endif()
  endif()
  set(${result_var} "${error}" PARENT_SCOPE)
endfunction()

# E-mail addresses: a local part of letters, digits and . _ % + - (no dot at
# either end, no two dots in a row), "@", and a host name.
function(ashveil_check_email_address address result_var)
  set(error "")
  if(NOT address MATCHES "^([^@]+)@([^@]+)$")
    set(error "ASHVEIL_DONATION_ACCOUNT \"${address}\" is not an e-mail address (one \"@\" between a name and a host)")
  else()
    set(local_part "${CMAKE_MATCH_1}")
    set(domain "${CMAKE_MATCH_2}")
    string(LENGTH "${local_part}" local_length)
    if(local_length GREATER 64)
      set(error "ASHVEIL_DONATION_ACCOUNT \"${address}\" has a name longer than 64 characters")
    elseif(NOT local_part MATCHES "^[A-Za-z0-9_%+-]+(\\.[A-Za-z0-9_%+-]+)*$")
      set(error "ASHVEIL_DONATION_ACCOUNT \"${address}\" is not an e-mail address (the name before \"@\" may hold letters, digits and . _ % + -)")
    else()
      ashveil_check_host_name("${domain}" "The host of ASHVEIL_DONATION_ACCOUNT" error)
    endif()
  endif()
  set(${result_var} "${error}" PARENT_SCOPE)
endfunction()

# Percent-encodes an account for the donation query: letters, digits, "-"
# and "_" stay; every other character becomes "%" and two lower-case hex
# digits ("@" is "%40", "." is "%2e").
function(ashveil_percent_encode text result_var)
  set(encoded "")
  string(LENGTH "${text}" length)
  if(length GREATER 0)
    math(EXPR last "${length} - 1")
    foreach(index RANGE ${last})
      string(SUBSTRING "${text}" ${index} 1 character)
      if(character MATCHES "^[A-Za-z0-9_-]$")
        string(APPEND encoded "${character}")
      else()
        string(HEX "${character}" hex)
        string(TOLOWER "${hex}" hex)
        string(APPEND encoded "%${hex}")
      endif()
    endforeach()
  endif()
  set(${result_var} "${encoded}" PARENT_SCOPE)
endfunction()

# Checks both settings and stores the account as the donation address
# holds it in `encoded_var`; a bad setting stops with the reason.
function(ashveil_link_settings account host encoded_var)
  ashveil_check_email_address("${account}" error)
  if(error)
    message(FATAL_ERROR "${error}")
  endif()
  ashveil_check_host_name("${host}" "ASHVEIL_WEBSITE_HOST" error)
  if(error)
    message(FATAL_ERROR "${error}")
  endif()
  ashveil_percent_encode("${account}" encoded)
  set(${encoded_var} "${encoded}" PARENT_SCOPE)
endfunction()

# The address "Donate" opens, made once for the launcher (the configured
# header web/link_settings.h) and the metainfo's donation link alike. Every
# value of its query is percent-encoded, with lower-case hex digits, and
# goes to the shell exactly as it stands here.
function(ashveil_donation_address encoded_account result_var)
  set(${result_var}
    "https://www.paypal.com/cgi-bin/webscr?cmd=_donations&business=${encoded_account}&lc=GB&item_name=Velk%20Projects&currency_code=USD&bn=PP%2dDonationsBF%3abtn_donateCC_LG%2egif%3aNonHosted"
    PARENT_SCOPE)
endfunction()
