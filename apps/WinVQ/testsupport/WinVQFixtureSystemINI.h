#pragma once

// The fixture system INI file of the test processes (fixture/WinVQTestSystem.ini,
// scrambled by the build into <program folder>\ini_files\WinVQTestSystem.eini):
// [SysLog] LogToFile err and LogToDebugger none, [Language] English, and the
// EnglishMessageBoxText texts.
//
// The test main installs it as the system INI file before the first test, the
// way the application does at start-up (file name, read-only, loaded), and
// deletes the system INI file at the end. Call from the main thread only.

#include <string>

namespace WinVQTest {

// The fixture's path in the program's form.
std::string fixtureSystemINIPath();

// Gives the system INI file (made when there is none) the fixture's name,
// makes it read-only and loads it. Aborts with a message when the fixture is
// missing (the build makes it).
void installFixtureSystemINI();

// Deletes the system INI file, if any; getInstance then makes a new, empty one.
void removeSystemINI();

} // namespace WinVQTest
