#pragma once

// The test processes' abort path: the test main replaces the abort signal
// (ZENTAbortHook) with a counter, so that a test sees the program abort and
// goes on. The count is set back to 0 before each test. Any thread.

namespace WinVQTest {

void installAbortHook();
void removeAbortHook();

// How often the abort signal was raised since the test began.
int getAbortCount();
void resetAbortCount();

} // namespace WinVQTest
