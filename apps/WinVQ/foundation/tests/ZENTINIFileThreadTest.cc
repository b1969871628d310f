// One INI file object shared by several threads: stores and lookups under
// the object's own mutex, and reads of the system INI file from any thread.
// Run under ThreadSanitizer (label tsan). Kept out of the single-threaded
// test program's source list (its sources are picked up as *.cpp).
#include "ZENTINIFile.h"
#include "ZENTTestThrow.h"
#include "ZENTVQSystemINIFile.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

TEST(ZENTINIFileThreads, ConcurrentStoresAndLookupsKeepEveryKey)
{
    constexpr int threadCount = 4;
    constexpr int keysPerThread = 200;
    ZENTINIFile file;
    file.setIsReadOnly(true);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&file, t] {
            const ZENTString section = ZENTString("Thread") + t;
            for (int k = 0; k < keysPerThread; ++k) {
                file.setInt(section, ZENTString("Key") + k, t * 1000 + k);
                file.setInt(ZENTString("Shared"), ZENTString("Key") + k, k);
                std::int32_t value = -1;
                file.getInt(section, ZENTString("KEY") + k, value);
                EXPECT_EQ(value, t * 1000 + k);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    ZENTSequence<ZENTString> names;
    file.getSectionNames(names);
    EXPECT_EQ(names.getSize(), std::uint32_t(threadCount + 1));
    for (int t = 0; t < threadCount; ++t) {
        ZENTSequence<ZENTString> keys;
        file.getKeyNames(ZENTString("Thread") + t, keys);
        EXPECT_EQ(keys.getSize(), std::uint32_t(keysPerThread));
    }
    ZENTSequence<ZENTString> shared;
    file.getKeyNames(ZENTString("Shared"), shared);
    EXPECT_EQ(shared.getSize(), std::uint32_t(keysPerThread));
}

TEST(ZENTINIFileThreads, SystemINIFileIsReadFromAnyThread)
{
    // The test main loaded the fixture on this thread before the tests.
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 200; ++i) {
                EXPECT_EQ(std::u16string(getMessageBoxText(ZENTString("TestMessage")).getWideString()),
                    u"A message for the tests.");
                EXPECT_TRUE(
                    ZENTVQSystemINIFile::getInstance()->getIsKeyPresent(ZENTString("SysLog"), ZENTString("LogToFile")));
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
}
