// The test main of every test program of the main program.
#include "WinVQTestEnvironment.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    // The environment comes first, so that anything made on first use sees
    // the test's folders and never the user's.
    WinVQTest::setUpProcessEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    WinVQTest::tearDownProcessEnvironment();
    return result;
}
