// Settings posted from worker threads and from the user-interface thread
// (the test's main thread, through the test application), also run under
// ThreadSanitizer.
#include "ZENTVQSettingPoster.h"

#include "ZENTApplicationMessageHandlerMFC.h"
#include "ZENTLogEntryCapture.h"
#include "ZENTVQApplicationMessage.h"
#include "ZENTVQSetting.h"
#include "ZENTVQTestApplication.h"

#include "WinThreadMessages.h"
#include "WinVQTestMessages.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace win = outside::win;

// The fixture bears the name of the class under test and hides it inside the test bodies, so these
// create the poster as ::ZENTVQSettingPoster.
class ZENTVQSettingPoster : public ::testing::Test {
protected:
    // Drained before and after each test, so that a message one test leaves in the thread's queue
    // does not turn up among the settings the next one counts.
    void SetUp() override { drainQueue(); }
    void TearDown() override { drainQueue(); }

    static void drainQueue() { WinVQTest::discardQueuedMessages(); }

    // The settings the application has received so far, in arrival order.
    static std::vector<const ZENTVQSetting*> receivedSettings(const ZENTVQTestApplication& application)
    {
        // The pointers refer to settings inside the application's received messages; they hold
        // good while those messages live and own nothing.
        std::vector<const ZENTVQSetting*> settings;
        for (ZENTApplicationMessage* message : application.getReceivedMessages()) {
            auto* productMessage = dynamic_cast<ZENTVQApplicationMessage*>(message);
            // EXPECT instead of ASSERT, because a fatal assertion cannot be used in a function
            // that returns a value. A message of another type fails the test and is skipped, so
            // the cast result is not dereferenced when null.
            EXPECT_NE(productMessage, nullptr);
            if (productMessage != nullptr) {
                EXPECT_EQ(productMessage->getKind(), ZENTApplicationMessage::kindApplication);
                settings.push_back(&productMessage->getSetting());
            }
        }
        return settings;
    }
};

TEST_F(ZENTVQSettingPoster, ASettingPostedTwiceFromAWorkerArrivesAsTwoIndependentCopiesInOrder)
{
    ZENTVQTestApplication application;
    ZENTVQSetting setting(2, 4711, 1, std::int32_t(10));
    // The worker changes the main thread's object through a reference. That is no data race, since
    // the main thread does not touch the object again until join() has returned.
    std::thread worker([&setting] {
        ::ZENTVQSettingPoster poster;
        poster.post(setting);
        // Changed at once after the first post.
        setting = ZENTVQSetting(2, 4711, 1, std::int32_t(20));
        poster.post(setting);
        // Changed after the last post as well: 30 must not show up in either copy.
        setting = ZENTVQSetting(2, 4711, 1, std::int32_t(30));
    });
    worker.join();
    // Both posts are complete after the join, yet nothing may arrive until this thread processes
    // its messages.
    EXPECT_TRUE(application.getReceivedMessages().empty());

    EXPECT_TRUE(application.processMessages());
    const auto settings = receivedSettings(application);
    ASSERT_EQ(settings.size(), 2u);
    // Different addresses show two separate objects; the values 10 and 20 show that each copy was
    // taken at the time of its post.
    EXPECT_NE(settings[0], settings[1]);
    EXPECT_NE(settings[0], &setting);
    EXPECT_EQ(settings[0]->getLong(), 10);
    EXPECT_EQ(settings[1]->getLong(), 20);
    for (const ZENTVQSetting* copy : settings) {
        EXPECT_EQ(copy->getInstanceIndex(), 2);
        EXPECT_EQ(copy->getSettingIndex(), 4711);
        EXPECT_EQ(copy->getUnit(), 1);
    }
}

TEST_F(ZENTVQSettingPoster, SettingsFromSeveralWorkersKeepEachWorkersOrder)
{
    constexpr int workers = 4;
    constexpr int postsEach = 50;
    ZENTVQTestApplication application;
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w) {
        threads.emplace_back([w] {
            ::ZENTVQSettingPoster poster;
            for (int i = 0; i < postsEach; ++i) {
                // Worker w uses setting index 100 + w, so the index tells later who posted. The
                // setting is a temporary that dies with this statement, so the message must carry
                // a copy.
                poster.post(ZENTVQSetting(1, 100 + w, 1, std::int32_t(i)));
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_TRUE(application.processMessages());

    std::map<int, std::vector<int>> valuesByWorker;
    for (const ZENTVQSetting* setting : receivedSettings(application)) {
        // Index 102 goes to worker 2. How the workers' posts interleave is left open; just the
        // order within each worker is compared, 0 to 49.
        valuesByWorker[setting->getSettingIndex() - 100].push_back(setting->getLong());
    }
    ASSERT_EQ(valuesByWorker.size(), std::size_t(workers));
    std::vector<int> expected;
    for (int i = 0; i < postsEach; ++i) {
        expected.push_back(i);
    }
    for (const auto& [worker, values] : valuesByWorker) {
        EXPECT_EQ(values, expected) << "worker " << worker;
    }
}

TEST_F(ZENTVQSettingPoster, ASettingPostedOnTheUserInterfaceThreadArrivesOnlyInALaterTurnOfTheLoop)
{
    ZENTVQTestApplication application;
    ::ZENTVQSettingPoster poster;
    poster.post(ZENTVQSetting(1, 7, 1, std::int32_t(3)));
    // The receiving thread is the posting one here, and still the setting must wait in the queue
    // and not be delivered inside post().
    EXPECT_TRUE(application.getReceivedMessages().empty());

    EXPECT_TRUE(application.processMessages());
    const auto settings = receivedSettings(application);
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_EQ(settings[0]->getSettingIndex(), 7);
    EXPECT_EQ(settings[0]->getLong(), 3);
}

TEST_F(ZENTVQSettingPoster, APostWithoutAUserInterfaceThreadIsLoggedAndFreesItsCopy)
{
    // No test application is made in this test, so no user-interface thread is registered; the
    // refusal below depends on that.
    ASSERT_EQ(ZENTApplicationMessageHandlerMFC::getUserInterfaceThreadId(), 0u);
    ZENTLogEntryCapture capture;
    ::ZENTVQSettingPoster poster;
    poster.post(ZENTVQSetting(1, 7, 1, std::int32_t(3)));
    // Fatal on failure, because the next lines index the first entry.
    ASSERT_EQ(ZENTLogEntryCapture::entries().size(), 1u);
    EXPECT_EQ(ZENTLogEntryCapture::entries()[0].first, 4u);
    EXPECT_EQ(ZENTLogEntryCapture::entries()[0].second,
        u"ZENTApplicationMessage::post: an application message of kind 3 was refused.\n");
    // LeakSanitizer checks that the message and its copy were freed.
}

} // namespace
