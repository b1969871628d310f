#include "ZENTReferenceHandles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

namespace {

// Several threads intern the same new addresses at once: each address must
// come out with one handle, whichever thread got there first.
TEST(ZENTReferenceHandles, SamePointerFromSeveralThreadsGetsOneHandle)
{
    constexpr std::size_t threadCount = 6;
    constexpr std::size_t objectCount = 200;
    std::vector<char> objects(objectCount);
    std::vector<std::vector<std::uint32_t>> seen(threadCount, std::vector<std::uint32_t>(objectCount));
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < threadCount; ++t) {
        threads.emplace_back([&, t] {
            for (std::size_t i = 0; i < objectCount; ++i) {
                // Half the threads walk backwards, so that they meet.
                const std::size_t k = t % 2 == 0 ? i : objectCount - 1 - i;
                seen[t][k] = ZENTReferenceHandles::intern(&objects[k]);
                EXPECT_EQ(ZENTReferenceHandles::resolve(seen[t][k]), &objects[k]);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (std::size_t i = 0; i < objectCount; ++i) {
        for (std::size_t t = 1; t < threadCount; ++t) {
            EXPECT_EQ(seen[t][i], seen[0][i]);
        }
        EXPECT_EQ(ZENTReferenceHandles::resolve(seen[0][i]), &objects[i]);
    }
}

} // namespace
