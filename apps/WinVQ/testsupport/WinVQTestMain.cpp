// The test main of every test program of the main program.
#include "WinVQFixtureSystemINI.h"
#include "WinVQTestAbort.h"
#include "WinVQTestEnvironment.h"
#include "ZENTException.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTTestRegistry.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // The environment comes first, so that anything made on first use sees
    // the test's folders and never the user's.
    WinVQTest::setUpProcessEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    // The registry comes before the tests, as it comes before the
    // application in the program.
    WinVQTest::setUpTestPlatform();
    // The system INI file the program loads at start-up: the fixture's.
    WinVQTest::installFixtureSystemINI();
    // Aborts are counted, not raised; exceptions and log entries go to the
    // system log in the test's data folder.
    WinVQTest::installAbortHook();
    ZENTSysLogSingleton::installHooks();
    // Made now, from the fixture, so that no test's own system INI file
    // decides how the log is made.
    try {
        ZENTSysLogSingleton::getInstance();
    } catch (ZENTException* e) {
        delete e;
    }
    const int result = RUN_ALL_TESTS();
    ZENTSysLogSingleton::removeHooks();
    delete ZENTSysLogSingleton::releaseInstance();
    WinVQTest::removeAbortHook();
    WinVQTest::removeSystemINI();
    WinVQTest::tearDownTestPlatform();
    WinVQTest::tearDownProcessEnvironment();
    return result;
}
