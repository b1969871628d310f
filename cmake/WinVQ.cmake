# Build conventions shared by every folder: output layout, language level,
# sanitizers, warnings, and the helpers that declare libraries, tests,
# fuzz targets and benchmarks the same way everywhere.

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_C_STANDARD 11)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

# Shared libraries export only what their export macro marks.
set(CMAKE_CXX_VISIBILITY_PRESET hidden)
set(CMAKE_C_VISIBILITY_PRESET hidden)
set(CMAKE_VISIBILITY_INLINES_HIDDEN ON)

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
  set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

# The build tree's bin/ is the program folder: every executable and shared
# library lands there, next to the program's data.
set(WINVQ_BIN_DIR "${CMAKE_BINARY_DIR}/bin")
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${WINVQ_BIN_DIR}")
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY "${WINVQ_BIN_DIR}")
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/lib")

# Installed: everything in <prefix>/lib/winvq, found through $ORIGIN.
set(WINVQ_INSTALL_DIR "lib/winvq")
set(CMAKE_INSTALL_RPATH "$ORIGIN")
set(CMAKE_BUILD_RPATH "${WINVQ_BIN_DIR}")

# Results must not depend on fused multiply-add contraction.
add_compile_options(-ffp-contract=off)

if(WINVQ_SANITIZE AND WINVQ_TSAN)
  message(FATAL_ERROR "WINVQ_SANITIZE and WINVQ_TSAN cannot be combined")
endif()
# The checking builds (sanitizers, fuzzing) keep line tables only (-g1):
# their reports still name file and line, and full debug information more
# than doubled their compile time (variable tracking in large test bodies).
# Code that works with a sanitizer (poisoning pooled memory, skipping what
# cannot run under one) tests these, the same with every compiler.
if(WINVQ_SANITIZE OR WINVQ_FUZZ)
  add_compile_definitions(WINVQ_ADDRESS_SANITIZER)
elseif(WINVQ_TSAN)
  add_compile_definitions(WINVQ_THREAD_SANITIZER)
endif()
if(WINVQ_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -O1 -g1 -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
  # The test programs start thousands of times in a run, and a
  # position-independent program relocates millions of pointers in the
  # sanitizers' check data at each start (a tenth of the test run's
  # processor time): the checking build links its programs at a fixed
  # address instead.
  add_link_options("$<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>")
endif()
if(WINVQ_TSAN)
  add_compile_options(-fsanitize=thread -O1 -g1 -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

if(WINVQ_FUZZ)
  # Coverage for libFuzzer in every library the harnesses reach.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -O1 -g1 -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# Every test program links the whole main program: a fast linker, when
# there is one, saves most of the link time.
find_program(WINVQ_MOLD mold)
if(WINVQ_MOLD AND NOT WINVQ_LINKER STREQUAL "default")
  add_link_options(-fuse-ld=mold)
endif()

find_program(WINVQ_CCACHE ccache)
if(WINVQ_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_C_COMPILER_LAUNCHER "${WINVQ_CCACHE}")
  set(CMAKE_CXX_COMPILER_LAUNCHER "${WINVQ_CCACHE}")
endif()

# Warnings for our own targets (never for third-party code).
function(winvq_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    # ZENTString's assign overloads hide the sequence's virtual assign on
    # purpose (GCC's -Wall does not warn of hiding either).
    target_compile_options(${target} PRIVATE -Wno-overloaded-virtual)
  endif()
  if(WINVQ_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      # GCC 12 raises these falsely inside the standard library.
      target_compile_options(${target} PRIVATE
        -Wno-error=restrict -Wno-error=stringop-overflow
        -Wno-error=array-bounds -Wno-error=maybe-uninitialized)
    endif()
  endif()
endfunction()

# A C program that tests a library's C interface. Under clang's sanitizers
# it is linked as C++: the C++ libraries it loads were compiled with checks
# whose runtime part clang links only into C++ programs.
function(winvq_c_interface_test target)
  winvq_warnings(${target})
  if(WINVQ_SANITIZE AND CMAKE_C_COMPILER_ID STREQUAL "Clang")
    set_target_properties(${target} PROPERTIES LINKER_LANGUAGE CXX)
  endif()
endfunction()

# Installs a target into the program folder; executables also get a link
# in <prefix>/bin.
function(winvq_install target)
  install(TARGETS ${target}
          RUNTIME DESTINATION ${WINVQ_INSTALL_DIR}
          LIBRARY DESTINATION ${WINVQ_INSTALL_DIR})
  get_target_property(kind ${target} TYPE)
  if(kind STREQUAL "EXECUTABLE")
    install(CODE "
      file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin\")
      file(CREATE_LINK \"../${WINVQ_INSTALL_DIR}/${target}\"
           \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/${target}\" SYMBOLIC)")
  endif()
endfunction()

# winvq_library(<name> SHARED|STATIC|OBJECT|MODULE SOURCES ... [PUBLIC_INCLUDE dirs]
#               [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# Shared libraries are installed into the program folder.
function(winvq_library name kind)
  cmake_parse_arguments(A "" "" "SOURCES;PUBLIC_INCLUDE;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} ${kind} ${A_SOURCES})
  winvq_warnings(${name})
  set_property(GLOBAL APPEND PROPERTY WINVQ_UNITY_TARGETS ${name})
  if(A_PUBLIC_INCLUDE)
    target_include_directories(${name} PUBLIC ${A_PUBLIC_INCLUDE})
  endif()
  if(A_PUBLIC_LIBS)
    target_link_libraries(${name} PUBLIC ${A_PUBLIC_LIBS})
  endif()
  if(A_PRIVATE_LIBS)
    target_link_libraries(${name} PRIVATE ${A_PRIVATE_LIBS})
  endif()
  if(kind STREQUAL "SHARED" OR kind STREQUAL "MODULE")
    # A shared library must not leave symbols to be found at load time
    # (clang's sanitizer runtimes are only linked into executables).
    if(NOT (WINVQ_FUZZ OR (CMAKE_CXX_COMPILER_ID STREQUAL "Clang" AND (WINVQ_SANITIZE OR WINVQ_TSAN))))
      target_link_options(${name} PRIVATE -Wl,--no-undefined)
    endif()
    winvq_install(${name})
  endif()
endfunction()

# Test programs whose tests run in the ThreadSanitizer stage depend on this.
if(WINVQ_TESTS AND NOT TARGET winvq_tsan_tests)
  add_custom_target(winvq_tsan_tests)
endif()

# winvq_test(<name> SOURCES ... [LIBS ...] [LABELS ...] [ISOLATED <Suite>.<Case> ...]
#            [TIMED <suite regex> ...] [NO_MAIN])
# One GoogleTest program; each of its suites is registered as the CTest test
# "<name>.<Suite>" so that `ctest -R` selects a library's or a class's tests
# by name. A case that tests what a process does only once is named under
# ISOLATED and runs in a process of its own.
# Suites matching a TIMED regex run the built program with a macro that
# acts at fixed times; they are labelled "timed" (see scripts/test.sh).
find_program(WINVQ_NICE_PROGRAM nice)
function(winvq_test name)
  if(NOT WINVQ_TESTS)
    return()
  endif()
  cmake_parse_arguments(A "NO_MAIN" "" "SOURCES;LIBS;LABELS;ISOLATED;TIMED" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  winvq_warnings(${name})
  set_property(GLOBAL APPEND PROPERTY WINVQ_UNITY_TEST_TARGETS ${name})
  # The test sources themselves are compiled without optimisation: the
  # optimiser took almost half the build's time on their large GoogleTest
  # bodies, which run only once. The code under test keeps the build's
  # optimisation, and the sanitizers check both.
  target_compile_options(${name} PRIVATE -O0)
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock)
  if(NOT A_NO_MAIN)
    target_link_libraries(${name} PRIVATE GTest::gtest_main)
  endif()
  if(A_LABELS)
    if("tsan" IN_LIST A_LABELS)
      add_dependencies(winvq_tsan_tests ${name})
    endif()
  endif()
  # One CTest test per GoogleTest suite, listed when CTest runs (so a
  # program need not run at build time); see WinVQTestSuites.cmake.
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites_include.cmake")
  set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake")
  file(GENERATE OUTPUT "${include_file}" CONTENT
"set(exe [==[$<TARGET_FILE:${name}>]==])
set(list_file [==[${list_file}]==])
if(NOT EXISTS \"\${list_file}\" OR \"\${exe}\" IS_NEWER_THAN \"\${list_file}\"
   OR \"\${CMAKE_CURRENT_LIST_FILE}\" IS_NEWER_THAN \"\${list_file}\"
   OR [==[${PROJECT_SOURCE_DIR}/cmake/WinVQTestSuites.cmake]==] IS_NEWER_THAN \"\${list_file}\")
  set(WINVQ_EXE \"\${exe}\")
  set(WINVQ_PREFIX [==[${name}.]==])
  set(WINVQ_WORKDIR [==[${WINVQ_BIN_DIR}]==])
  set(WINVQ_LABELS [==[${A_LABELS}]==])
  set(WINVQ_OUT \"\${list_file}\")
  set(WINVQ_CMAKE [==[${CMAKE_COMMAND}]==])
  set(WINVQ_ISOLATED [==[${A_ISOLATED}]==])
  set(WINVQ_TIMED [==[${A_TIMED}]==])
  set(WINVQ_NICE [==[${WINVQ_NICE_PROGRAM}]==])
  include([==[${PROJECT_SOURCE_DIR}/cmake/WinVQTestSuites.cmake]==])
endif()
include(\"\${list_file}\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()

# winvq_fuzz_target(<name> SOURCES harness.cpp ... [LIBS ...])
# Called from a tests/ folder. The harness defines LLVMFuzzerTestOneInput.
# In the test tree it is built as a ctest that replays the committed corpus
# in tests/fuzz/<name>/; with WINVQ_FUZZ (clang) it is built instead as the
# libFuzzer program fuzz_<name>.
function(winvq_fuzz_target name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  set(corpus "${CMAKE_CURRENT_SOURCE_DIR}/fuzz/${name}")
  if(WINVQ_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      message(FATAL_ERROR "WINVQ_FUZZ needs clang")
    endif()
    add_executable(fuzz_${name} ${A_SOURCES})
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(fuzz_${name} PRIVATE ${A_LIBS})
    set_property(GLOBAL APPEND PROPERTY WINVQ_FUZZ_TARGETS "fuzz_${name}|${corpus}")
    set_property(GLOBAL APPEND PROPERTY WINVQ_FUZZ_PROGRAMS fuzz_${name})
    return()
  endif()
  if(NOT WINVQ_TESTS)
    return()
  endif()
  add_executable(fuzz_replay_${name} ${A_SOURCES} "${PROJECT_SOURCE_DIR}/cmake/FuzzReplayMain.cpp")
  winvq_warnings(fuzz_replay_${name})
  target_link_libraries(fuzz_replay_${name} PRIVATE ${A_LIBS})
  set_property(GLOBAL APPEND PROPERTY WINVQ_FUZZ_PROGRAMS fuzz_replay_${name})
  add_test(NAME fuzz_replay.${name} COMMAND fuzz_replay_${name} "${corpus}")
  set_tests_properties(fuzz_replay.${name} PROPERTIES LABELS "fuzz")
endfunction()

# winvq_benchmark(<name> SOURCES ... [LIBS ...])
# Built only with WINVQ_BENCH; timed in a Release build folder of their own
# (scripts/bench.sh). A test tree that also builds them (CI's sanitizer
# tree) gets one test per benchmark, labelled bench, that runs every case
# once for the least time: it judges no figure, it only catches a benchmark
# that aborts, leaks or trips a sanitizer. The test command leaves them out
# of its run; CI runs them in a stage of their own.
function(winvq_benchmark name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${A_SOURCES})
  winvq_warnings(${name})
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark)
  set_property(GLOBAL APPEND PROPERTY WINVQ_BENCH_PROGRAMS ${name})
  if(WINVQ_TESTS)
    # One iteration a case: any positive minimum below one iteration's time.
    add_test(NAME bench.${name} COMMAND ${name} --benchmark_min_time=0.000001)
    set_tests_properties(bench.${name} PROPERTIES LABELS "bench")
    # Known long runs start first (bench/CMakeLists.txt lists them).
    foreach(entry ${WINVQ_BENCH_SMOKE_SECONDS})
      if(entry MATCHES "^${name}=([0-9]+)$")
        set_tests_properties(bench.${name} PROPERTIES COST ${CMAKE_MATCH_1})
      endif()
    endforeach()
  endif()
endfunction()
