/*
 * Checks that settings can be built from text on one thread while another thread changes the
 * states behind them. The player thread resolves the same full name again and again and counts
 * each wrong result or exception. Meanwhile the main thread runs 200 rounds of registering,
 * naming, storing and removing. Atomic counters and a stop flag are all the test itself shares
 * between the two, and the verdict is read after the join.
 */
#include "../SettingsTestStates.h"
#include "ZENTVQSettingExceptions.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace {

// The macro player's thread builds settings from full names and value texts
// while the user-interface thread registers states, names indices and
// stores settings. Every reading must see a whole state of affairs.
TEST(ZENTVQSetting, SettingsReadFromTextWhileStatesChange)
{
    TestState shared(1, "Shared", 1, 300);
    shared.init();
    shared.store(ZENTVQSetting(1, 72, 10, 20.0), ZENTVQSetting(1, 172, 10, 0.0), ZENTVQSetting(1, 272, 10, 80.0));
    ZENTVQSetting(1, 72, 10, 0.0).setName(ZENTString("Gain"));

    std::atomic<bool> done { false };
    std::atomic<int> failures { 0 };
    std::atomic<int> readings { 0 };
    std::thread player([&] {
        // Ends once the main thread is done and 200 readings were made, so a fast main thread
        // cannot cut the check short.
        while (!done || readings < 200) {
            try {
                const ZENTVQSetting gain(1, ZENTString("Shared.Gain"), ZENTString("12.5dB"));
                const ZENTVQSetting label(1, ZENTString("Shared.Gain"), ZENTString("3dB"));
                ZENTString full;
                ZENTVQSetting(1).getFullName(full, 72);
                // The expected values come from the texts, so the main thread's writes to index 72
                // do not alter them.
                if (gain.getSettingIndex() != 72 || gain.getDouble() != 12.5 || label.getDouble() != 3.0
                    || full != u"Shared.Gain") {
                    ++failures;
                }
            } catch (ZENTException* e) {
                // Exceptions are thrown as pointers, so the catcher frees them; one that left the
                // thread function would end the process.
                delete e;
                ++failures;
            }
            ++readings;
        }
    });

    for (int round = 0; round < 200; ++round) {
        auto other = std::make_unique<TestState>(1, "Other", 301, 600);
        other->init();
        for (std::int32_t index = 301; index < 311; ++index) {
            ZENTVQSetting(1, index, 1, 0).setName(ZENTString("Element") + round);
        }
        shared.setSetting(ZENTVQSetting(1, 72, 10, double(round)));
        shared.setTemporarySetting(ZENTVQSetting(1, 72, 10, 1.0));
        shared.clearTemporarySetting(72);
        other->cleanup();
    }
    done = true;
    player.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_GE(readings.load(), 200);
}

} // namespace
