# Every function of the interface is exported under its plain name: runs
# nm -D on the library (LIBRARY) and looks for each name as a defined text
# symbol.
set(names
  ProbeUnfoldInit ProbeUnfoldUninit ProbeUnfoldLoad ProbeUnfoldGetMissingIniName ProbeUnfoldResetSearch
  ProbeUnfoldFlushArmQueue ProbeUnfoldGetNumberOfCoordinatesInQueue ProbeUnfoldGetNextCoordinate
  ProbeUnfoldGetQuadFileInfo ProbeUnfoldResetConnectionToCom ProbeUnfoldPrepareForNewScan
  ProbeUnfoldSetAScanAcceptMode ProbeUnfoldGetAScanAcceptMode ProbeUnfoldSetNewArmPosition
  ProbeUnfoldSetNewProbePosition ProbeUnfoldSetNewPartPosition ProbeUnfoldGetOperationMode
  ProbeUnfold_GetCodeString ProbeUnfold_GetLastError)
execute_process(COMMAND "${NM}" -D --defined-only "${LIBRARY}" OUTPUT_VARIABLE symbols RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
set(missing "")
foreach(name IN LISTS names)
  if(NOT symbols MATCHES " T ${name}\n")
    list(APPEND missing ${name})
  endif()
endforeach()
# The exported classes, by their mangled names.
foreach(pattern "SimpleArithmeticParserIiE5parse" "QuadFileVariableExtraction19getExtentsVariables"
                "QuadFileVariableExtraction18addOffsetVariables")
  if(NOT symbols MATCHES "${pattern}")
    list(APPEND missing ${pattern})
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "not exported: ${missing}")
endif()
