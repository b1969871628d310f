// The test main of every test program of the main program.
#include "WinVQFixtureSystemINI.h"
#include "WinVQTestEnvironment.h"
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
    const int result = RUN_ALL_TESTS();
    WinVQTest::removeSystemINI();
    WinVQTest::tearDownTestPlatform();
    WinVQTest::tearDownProcessEnvironment();
    return result;
}
