# Run by CTest (script mode) through a test program's include file: lists
# the program's GoogleTest cases and registers one CTest test per suite,
# "<prefix><Suite>", which runs that suite's cases in one process.
#
# One process per suite rather than per case: a test program's start-up
# (its shared libraries, the sanitizer runtime, the test environment) is
# paid once per suite instead of once per case, while a failure still
# names its suite in CTest and its case in the output.
#
# A case that needs a process of its own (it tests what happens once per
# process) is named in WINVQ_ISOLATED as "<Suite>.<Case>": it becomes the
# CTest test "<prefix><Suite>.<Case>" and its suite's test leaves it out.
#
# A suite whose name matches one of the regexes in WINVQ_TIMED gets the
# label "timed" besides WINVQ_LABELS.
#
# A timed suite mostly waits on its macro's clock, but when its program
# acts it must get a processor at once; every other suite computes all the
# time. So every suite but a timed one runs under `nice -n 10`: beside a
# timed suite it takes only the time the timed one leaves idle (and CI's
# background builds, under `nice -n 19`, only what both leave).
#
# Expects: WINVQ_EXE, WINVQ_PREFIX, WINVQ_WORKDIR, WINVQ_LABELS, WINVQ_OUT,
# WINVQ_CMAKE, WINVQ_ISOLATED, WINVQ_TIMED, WINVQ_NICE (the nice program, or
# empty).

if(NOT EXISTS "${WINVQ_EXE}")
  # Not built in this tree (the ThreadSanitizer tree builds only some
  # programs): one failing test with no label stands for it.
  file(WRITE "${WINVQ_OUT}"
    "add_test([==[${WINVQ_PREFIX}NOT_BUILT]==] [==[${WINVQ_CMAKE}]==] -E false)\n")
  return()
endif()

execute_process(
  COMMAND "${WINVQ_EXE}" --gtest_list_tests
  WORKING_DIRECTORY "${WINVQ_WORKDIR}"
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE listing_errors
  RESULT_VARIABLE status
  TIMEOUT 60)
if(NOT status EQUAL 0)
  # A program that cannot even list its tests becomes one failing test, so
  # the failure shows in the run instead of vanishing from it.
  file(WRITE "${WINVQ_OUT}"
    "add_test([==[${WINVQ_PREFIX}ListingFailed]==] [==[${WINVQ_CMAKE}]==] -E false)\n"
    "set_tests_properties([==[${WINVQ_PREFIX}ListingFailed]==] PROPERTIES LABELS [==[${WINVQ_LABELS}]==])\n")
  message(WARNING "${WINVQ_EXE} --gtest_list_tests failed (${status}): ${listing_errors}")
  return()
endif()

string(REPLACE ";" "\\;" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(script "")
set(suite "")
set(cases 0)
set(total 0)

macro(winvq_add_test name filter count)
  set(labels "${WINVQ_LABELS}")
  string(REGEX REPLACE "\\..*$" "" test_suite "${filter}")
  set(is_timed FALSE)
  foreach(timed IN LISTS WINVQ_TIMED)
    if(test_suite MATCHES "${timed}")
      list(APPEND labels timed)
      set(is_timed TRUE)
      break()
    endif()
  endforeach()
  if(NOT is_timed AND WINVQ_NICE)
    set(command "[==[${WINVQ_NICE}]==] -n 10 [==[${WINVQ_EXE}]==]")
  else()
    set(command "[==[${WINVQ_EXE}]==]")
  endif()
  string(APPEND script
    "add_test([==[${name}]==] ${command} [==[--gtest_filter=${filter}]==])\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${WINVQ_WORKDIR}]==]")
  if(NOT labels STREQUAL "")
    string(APPEND script " LABELS [==[${labels}]==]")
  endif()
  # The number of cases the test runs, for the run's summary.
  string(APPEND script " ENVIRONMENT WINVQ_SUITE_CASES=${count})\n")
endmacro()

macro(winvq_flush_suite)
  if(NOT suite STREQUAL "" AND cases GREATER 0)
    set(excluded "")
    foreach(isolated IN LISTS WINVQ_ISOLATED)
      string(REGEX REPLACE "\\.[^.]+$" "" isolated_suite "${isolated}")
      if(isolated_suite STREQUAL suite)
        winvq_add_test("${WINVQ_PREFIX}${isolated}" "${isolated}" 1)
        list(APPEND excluded "${isolated}")
        math(EXPR cases "${cases} - 1")
      endif()
    endforeach()
    if(cases GREATER 0)
      set(filter "${suite}.*")
      if(excluded)
        list(JOIN excluded ":" negative)
        string(APPEND filter "-${negative}")
      endif()
      winvq_add_test("${WINVQ_PREFIX}${suite}" "${filter}" ${cases})
    endif()
    list(LENGTH excluded isolated_count)
    math(EXPR total "${total} + ${cases} + ${isolated_count}")
  endif()
endmacro()

foreach(line IN LISTS lines)
  if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
    set(next_suite "${CMAKE_MATCH_1}")
    winvq_flush_suite()
    set(suite "${next_suite}")
    set(cases 0)
  elseif(line MATCHES "^  ([^ ]+)")
    # Disabled cases are not run by a suite's filter, so they do not count.
    if(NOT CMAKE_MATCH_1 MATCHES "^DISABLED_" AND NOT suite MATCHES "^DISABLED_")
      math(EXPR cases "${cases} + 1")
    endif()
  endif()
endforeach()
winvq_flush_suite()

string(APPEND script "# ${total} test cases\n")
file(WRITE "${WINVQ_OUT}" "${script}")
