/*
 * Exercises two foundation services from several threads at once: the first use of a singleton,
 * and the log hook while one thread has a construction scope open. Each test starts its threads,
 * joins them and then compares what they left in atomic counters or in slots of their own. The
 * atomic flags of the second test fix the order: the scope opens, the workers make their entries,
 * the scope closes.
 */
#include "ZENTException.h"
#include "ZENTLogHook.h"
#include "ZENTSingletonT.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

class Counted : public ZENTSingletonT<Counted> {
public:
    static inline std::atomic<int> constructions { 0 };
    Counted()
    {
        ++constructions;
        // Keeps the first construction running for 5 ms so that the other threads ask for the
        // instance meanwhile.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
};

TEST(ZENTSingletonT, ConcurrentFirstUseMakesOneInstance)
{
    std::vector<std::thread> threads;
    // Sized beforehand with one slot per thread, so the threads write without a lock.
    std::vector<Counted*> seen(8, nullptr);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&seen, i] { seen[i] = Counted::getInstance(); });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_EQ(Counted::constructions.load(), 1);
    for (Counted* instance : seen) {
        EXPECT_EQ(instance, seen[0]);
    }
    delete Counted::releaseInstance();
}

std::atomic<int> g_hookEntries { 0 };

void countingHook(const char16_t*)
{
    ++g_hookEntries;
}

TEST(ZENTLogHook, ConstructionScopeBelongsToItsThreadOnly)
{
    const ZENTLogHook::Hook previous = ZENTLogHook::getExceptionEntryHook();
    ZENTLogHook::setExceptionEntryHook(&countingHook);
    g_hookEntries = 0;
    constexpr int perThread = 50;
    std::atomic<bool> scopeOpen { false };
    std::atomic<bool> done { false };
    std::thread builder([&] {
        // This thread builds "the log": its own entries go to standard
        // error while the other threads' entries still reach the hook.
        ZENTLogHook::ConstructionScope scope;
        scopeOpen = true;
        while (!done) {
            std::this_thread::yield();
        }
        EXPECT_TRUE(ZENTLogHook::getIsLogUnderConstruction());
    });
    while (!scopeOpen) {
        std::this_thread::yield();
    }
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t) {
        workers.emplace_back([] {
            EXPECT_FALSE(ZENTLogHook::getIsLogUnderConstruction());
            for (int i = 0; i < perThread; ++i) {
                delete new ZENTException("worker entry");
            }
        });
    }
    for (std::thread& w : workers) {
        w.join();
    }
    // Set after the workers are joined, so the scope stays open for all 4 * 50 = 200 entries.
    done = true;
    builder.join();
    EXPECT_EQ(g_hookEntries.load(), 4 * perThread);
    ZENTLogHook::setExceptionEntryHook(previous);
}

} // namespace
