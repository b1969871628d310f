# cmake -DOUTPUT=<file> -DFRAGMENTS=<a|b|...> -P JoinINIFragments.cmake
# Joins the plain-text INI fragments in the order given into one file, each
# fragment ending in a line end so that no line of one runs into the next.
if(NOT OUTPUT OR NOT FRAGMENTS)
  message(FATAL_ERROR "JoinINIFragments: OUTPUT and FRAGMENTS are required")
endif()
string(REPLACE "|" ";" FRAGMENTS "${FRAGMENTS}")
set(joined "")
foreach(fragment ${FRAGMENTS})
  file(READ "${fragment}" text)
  string(APPEND joined "${text}")
  if(NOT text MATCHES "\n$")
    string(APPEND joined "\r\n")
  endif()
endforeach()

# The 3D and Tinvel editions lay their windows out as the first edition does
# unless the fragments give them sections of their own: the keys of every
# [VQ2ConfigurableWindowLayouts] section are repeated under the other
# editions' section names. Semicolons (comments) are masked while the text
# is a CMake list of lines.
string(REPLACE ";" "<semicolon>" masked "${joined}")
string(REPLACE "\n" ";" lines "${masked}")
set(in_layouts FALSE)
set(layouts "")
foreach(line IN LISTS lines)
  string(STRIP "${line}" stripped)
  if(stripped MATCHES "^\\[")
    if(stripped STREQUAL "[VQ2ConfigurableWindowLayouts]")
      set(in_layouts TRUE)
    else()
      set(in_layouts FALSE)
    endif()
  elseif(in_layouts AND NOT stripped STREQUAL "" AND NOT stripped MATCHES "^<semicolon>")
    string(APPEND layouts "${stripped}\r\n")
  endif()
endforeach()
string(REPLACE "<semicolon>" ";" layouts "${layouts}")
if(NOT layouts STREQUAL "")
  foreach(edition VQ3D Tinvel)
    if(NOT joined MATCHES "\\[${edition}ConfigurableWindowLayouts\\]")
      string(APPEND joined "\r\n[${edition}ConfigurableWindowLayouts]\r\n${layouts}")
    endif()
  endforeach()
endif()

file(WRITE "${OUTPUT}.tmp" "${joined}")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
