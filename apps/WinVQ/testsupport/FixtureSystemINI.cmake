# The fixture system INI file of the test processes: scrambled once at build
# time (never per process, so that tests running at once under ctest -j share
# one finished file) with the cipher tool and the installation password into
# <program folder>/ini_files/WinVQTestSystem.eini, beside the product's
# WinVQSystem.eini, which it never replaces.
set(winvq_fixture_ini_plain "${CMAKE_CURRENT_SOURCE_DIR}/fixture/WinVQTestSystem.ini")
set(winvq_fixture_ini "${WINVQ_BIN_DIR}/ini_files/WinVQTestSystem.eini")
add_custom_command(
  OUTPUT "${winvq_fixture_ini}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${WINVQ_BIN_DIR}/ini_files"
  COMMAND "$<TARGET_FILE:enctool>" "${winvq_fixture_ini_plain}" "${winvq_fixture_ini}" "Wv7q.Ini"
  DEPENDS "${winvq_fixture_ini_plain}" enctool
  COMMENT "Scrambling the fixture system INI file"
  VERBATIM)
add_custom_target(winvq_fixture_system_ini DEPENDS "${winvq_fixture_ini}")
add_dependencies(winvq_testsupport winvq_fixture_system_ini)
target_compile_definitions(winvq_testsupport PRIVATE
  WINVQ_FIXTURE_SYSTEM_INI_NAME="WinVQTestSystem.eini")

# The test logon file beside it, scrambled the same way into
# <program folder>/ini_files/WinVQTestLogons.eini (never over the product's
# WinVQLogons.eini).
set(winvq_fixture_logons_plain "${CMAKE_CURRENT_SOURCE_DIR}/fixture/WinVQTestLogons.ini")
set(winvq_fixture_logons "${WINVQ_BIN_DIR}/ini_files/WinVQTestLogons.eini")
add_custom_command(
  OUTPUT "${winvq_fixture_logons}"
  COMMAND "${CMAKE_COMMAND}" -E make_directory "${WINVQ_BIN_DIR}/ini_files"
  COMMAND "$<TARGET_FILE:enctool>" "${winvq_fixture_logons_plain}" "${winvq_fixture_logons}" "Wv7q.Ini"
  DEPENDS "${winvq_fixture_logons_plain}" enctool
  COMMENT "Scrambling the test logon file"
  VERBATIM)
add_custom_target(winvq_fixture_logon_file DEPENDS "${winvq_fixture_logons}")
add_dependencies(winvq_testsupport winvq_fixture_logon_file)
