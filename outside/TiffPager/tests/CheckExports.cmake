# Fails unless the library defines each function of its C interface under
# its plain (unmangled) name.
execute_process(COMMAND nm -D --defined-only "${LIBRARY}" OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
foreach(name CreateAndGetHandleToNewTiffFile SaveFirst8bitPage SaveExtra8bitPage LoadTiffStructures
    LoadTiffPageInfoStructures OpenTiffFileForReading LoadTiff8bitPage CloseTiffFile)
  if(NOT symbols MATCHES "[ \t]T ${name}\n")
    message(FATAL_ERROR "${name} is not exported unmangled")
  endif()
endforeach()
