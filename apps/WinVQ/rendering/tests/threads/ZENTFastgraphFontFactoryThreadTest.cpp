// The font factory asked from several threads at once: each parameter set
// still gets exactly one font.
#include "ZENTFontTestSupport.h"

#include <atomic>
#include <thread>
#include <vector>

using WinVQFontTest::sizedFgf;
using Factory = ::ZENTFastgraphFontFactorySingleton;

namespace fontfactorythreadtest {

// The fixture hides the factory class of the same name, which is why the tests reach that class
// through the Factory alias.
class ZENTFastgraphFontFactorySingleton : public WinVQFontFixture { };

TEST_F(ZENTFastgraphFontFactorySingleton, ThreadsAskingAtOnceShareOneFontPerParameterSet)
{
    writeFont("general08.fgf", sizedFgf(8));
    constexpr int threadCount = 4;
    constexpr int colourCount = 6;
    // All rows are sized before the threads start and each thread writes only its own row, so the
    // table needs no lock.
    std::vector<std::vector<ZENTBitmapFont*>> got(threadCount, std::vector<ZENTBitmapFont*>(colourCount));
    std::atomic<int> failures { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([t, &got, &failures] {
            try {
                for (int round = 0; round < 5; ++round) {
                    for (int c = 0; c < colourCount; ++c) {
                        got[t][c] = Factory::getInstance()->getFont(
                            ZENTString("general"), 1024, 0xFF000010u + c, 0, false, false, 0xFF000001u);
                    }
                }
            } catch (ZENTException* e) {
                // Exceptions are thrown as pointers and must be deleted by the catcher. One that
                // left the thread function would end the process, so it is counted instead.
                delete e;
                ++failures;
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures.load(), 0);
    // 4 threads times 5 rounds times 6 colours make 120 requests, but only the colour varies.
    EXPECT_EQ(Factory::getInstance()->getNumberOfFonts(), std::uint32_t(colourCount));
    for (int t = 1; t < threadCount; ++t) {
        EXPECT_EQ(got[t], got[0]);
    }
}

} // namespace fontfactorythreadtest
