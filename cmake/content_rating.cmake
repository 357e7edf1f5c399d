# The game's content rating for the metainfo: the OARS 1.1 attributes that
# the maker gives as "id=value" items (ASHVEIL_CONTENT_RATING, separated by
# commas or semicolons), each id at most once, each value none, mild,
# moderate or intense. Without any, the
# metainfo claims no rating at all: an empty <content_rating/> would say
# "nothing of concern", which only the maker can say.
set(ashveil_oars_attributes
  violence-cartoon violence-fantasy violence-realistic violence-bloodshed
  violence-sexual violence-desecration violence-slavery violence-worship
  drugs-alcohol drugs-narcotics drugs-tobacco
  sex-nudity sex-themes sex-homosexuality sex-prostitution sex-adultery sex-appearance
  language-profanity language-humor language-discrimination
  social-chat social-info social-audio social-location social-contacts
  money-purchasing money-gambling)

# The reason goes on a line of its own, which CMake prints as it is.
function(ashveil_content_rating_error reason)
  message(FATAL_ERROR "ASHVEIL_CONTENT_RATING is not a content rating:\n  ${reason}")
endfunction()

# Sets `result_var` to the <content_rating> element, its lines indented by
# `indent`, or to nothing; a malformed rating stops with the reason.
function(ashveil_content_rating_xml rating indent result_var)
  set(xml "")
  set(seen "")
  string(REPLACE "," ";" items "${rating}")
  foreach(item IN LISTS items)
    if(NOT item MATCHES "^([a-z-]+)=([a-z]+)$")
      ashveil_content_rating_error("\"${item}\" is not an OARS attribute and its value (id=value, e.g. violence-realistic=intense)")
    endif()
    set(id "${CMAKE_MATCH_1}")
    set(value "${CMAKE_MATCH_2}")
    if(NOT id IN_LIST ashveil_oars_attributes)
      ashveil_content_rating_error("\"${id}\" is not an OARS 1.1 attribute")
    endif()
    if(NOT value MATCHES "^(none|mild|moderate|intense)$")
      ashveil_content_rating_error("the value of ${id} is \"${value}\", not none, mild, moderate or intense")
    endif()
    if(id IN_LIST seen)
      ashveil_content_rating_error("${id} is named twice")
    endif()
    list(APPEND seen "${id}")
    string(APPEND xml "${indent}  <content_attribute id=\"${id}\">${value}</content_attribute>\n")
  endforeach()
  if(xml)
    set(xml "${indent}<content_rating type=\"oars-1.1\">\n${xml}${indent}</content_rating>\n")
  endif()
  set(${result_var} "${xml}" PARENT_SCOPE)
endfunction()
