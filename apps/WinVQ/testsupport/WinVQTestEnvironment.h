#pragma once

// The environment every test process of the main program runs in: one
// private temporary root, with every data folder and drive the program
// knows pointed inside it, so that tests running in parallel never share a
// file and never touch the user's own folders.
//
// Made once by the test main before any test runs; removed when the process
// ends (kept when WINVQ_KEEP_TEST_ROOT is set, for looking at a failure).

#include <string>

namespace WinVQTest {

// The native path of this process's temporary root (no trailing slash).
const std::string& testRoot();

// Sets up the temporary root, the environment variables and the headless
// file dialog. Called by the test main; safe to call more than once.
void setUpProcessEnvironment();

// Removes the temporary root unless WINVQ_KEEP_TEST_ROOT is set.
void tearDownProcessEnvironment();

} // namespace WinVQTest
