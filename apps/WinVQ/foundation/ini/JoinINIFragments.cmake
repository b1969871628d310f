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
file(WRITE "${OUTPUT}.tmp" "${joined}")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
