// The sphere base's wiring checks and ownership, the application sphere's
// arm-mode names and its board-event callback's posting.
#include "ZENTTestThrow.h"

#include "ZENTApplicationMessage.h"
#include "ZENTApplicationMessageHandlerMFC.h"
#include "ZENTApplicationMessageSenderMFC.h"
#include "ZENTTestRegistry.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQApplicationMessage.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQSetting.h"
#include "ZENTVQSphere.h"
#include "ZENTVQTarnelcallback.h"
#include "ZENTValue.h"

#include "WinThreadMessages.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

namespace win = outside::win;

// A sphere with nothing of its own, and an object that notes its deletion.
class PlainSphere : public ZENTVQSphere {
public:
    void buildDialogs() override { }
};

// Counts through a reference to the caller's int, so that int must outlive whatever owns the
// object.
class Noted : public ZENTObject {
public:
    explicit Noted(int& deleted)
        : m_deleted(deleted)
    {
    }
    ~Noted() override { ++m_deleted; }
    int& m_deleted;
};

// Each step meets just one more condition, so the exception that follows tells which check comes
// next. A change in the order of the checks in init() shows up here as the wrong exception type.
TEST(ZENTVQSphereTest, InitChecksTheMainWindowThenTheIndexThenTheMasterStateOfOtherInstances)
{
    PlainSphere sphere;
    EXPECT_ZENT_THROW(sphere.init(), ZENTExceptionVQSphereMissingMainWindow);
    // The main window is only stored: any pointer will do for the checks.
    auto* window = reinterpret_cast<ZENTVQMainWindow*>(&sphere);
    sphere.setMainWindow(window);
    EXPECT_ZENT_THROW(sphere.init(), ZENTExceptionVQSphereMissingInstanceSphereIndex);
    // Any instance other than the application's needs a master state, so index 2 uncovers the last
    // check and index 1 passes it.
    sphere.setInstanceSphereIndex(2);
    EXPECT_ZENT_THROW(sphere.init(), ZENTExceptionVQSphereMissingMasterState);
    sphere.setInstanceSphereIndex(1); // the application's own needs none
    sphere.init();
    // The pointer really leads to the sphere itself, so it is cleared before the destructor could
    // use it as a window.
    sphere.setMainWindow(nullptr);
}

TEST(ZENTVQSphereTest, TeardownDeletesTheOwnedObjectsOnceAndMayRunAgain)
{
    int deleted = 0;
    {
        // The inner block ends the sphere's life while the counter is still there to be read.
        PlainSphere sphere;
        Noted* first = sphere.addOwnedObject(new Noted(deleted));
        EXPECT_NE(first, nullptr);
        for (int i = 0; i < 4; ++i) {
            sphere.addOwnedObject(new Noted(deleted));
        }
        EXPECT_EQ(sphere.getNumberOfOwnedObjects(), 5u);
        sphere.teardown();
        EXPECT_EQ(deleted, 5);
        EXPECT_EQ(sphere.getNumberOfOwnedObjects(), 0u);
        // Nothing is owned any more, so a second run must delete nothing. The sphere still accepts
        // objects afterwards, and its destructor frees the one added next: 5 + 1 makes the 6
        // below.
        sphere.teardown();
        sphere.addOwnedObject(new Noted(deleted));
    }
    // A sphere deleted without its teardown still frees what it owns.
    EXPECT_EQ(deleted, 6);
}

TEST(ZENTVQAppSphereTest, ArmOperationModeNamesMatchExactlyForNoEmulationAndWithoutCaseForTheOthers)
{
    const struct {
        const char* text;
        std::int32_t mode;
    } cases[] = {
        { "NoEmulation", 0 },
        { "noemulation", 0 },
        { "EmulateWithArm", 1 },
        { "emulatewitharm", 1 },
        { "EmulateWithoutArmWithSync", 2 },
        { "EMULATEWITHOUTARMWITHSYNC", 2 },
        { "EmulateWithoutArmNoSync", 3 },
        { "emulatewithoutarmnosync", 3 },
        { "", 0 },
        { "EmulateWithArm ", 0 },
    };
    // Mode 0 is also the answer for a text that matches no name, which is why "noemulation", the
    // empty text and a name with a trailing space all give 0.
    for (const auto& c : cases) {
        EXPECT_EQ(ZENTVQAppSphere::getArmOperationMode(ZENTString(c.text)), c.mode) << "[" << c.text << "]";
    }
}

TEST(ZENTVQAppSphereTest, InitWithoutAnApplicationThrowsItsOwnException)
{
    ZENTVQAppSphere sphere;
    // No main window is set either, yet it is the missing application that gets reported.
    EXPECT_ZENT_THROW(sphere.init(), ZENTVQAppSphereMissingApplication);
    // Without an instance there is nothing for F1 or a posted setting.
    sphere.functionKey(0x70, 1, 0, 0);
    EXPECT_EQ(sphere.getNumberOfInstances(), 0u);
}

// Takes the application messages of this thread's queue.
std::vector<std::unique_ptr<ZENTVQApplicationMessage>> takePosted()
{
    std::vector<std::unique_ptr<ZENTVQApplicationMessage>> taken;
    win::ThreadMessage m;
    // Each message is removed as it is read, which lets the loop end. Those with another number
    // are dropped.
    while (win::peekMessage(m, true)) {
        if (m.message == ZENTApplicationMessage::threadMessageNumber) {
            // The message travels as a plain pointer in lParam, and whoever takes it from the
            // queue must delete it. One of another class becomes a null entry, which still counts
            // in the size and is caught by the test's null check.
            taken.emplace_back(
                dynamic_cast<ZENTVQApplicationMessage*>(reinterpret_cast<ZENTApplicationMessage*>(m.lParam)));
        }
    }
    return taken;
}

class ZENTVQTarnelcallbackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Empties the queue of what earlier tests on this thread left, since the test counts
        // messages exactly.
        takePosted();
        m_registry.add<ZENTApplicationMessageSender, ZENTApplicationMessageSenderMFC>();
        m_handler = std::make_unique<ZENTApplicationMessageHandlerMFC>();
    }
    void TearDown() override { takePosted(); }

    // Declared before m_scope, which holds its address, so the registry is destroyed after the
    // scope.
    ZENTTestRegistry m_registry;
    WinVQTest::ScopedRegistry m_scope { &m_registry };
    std::unique_ptr<ZENTApplicationMessageHandlerMFC> m_handler;
};

TEST_F(ZENTVQTarnelcallbackTest, EachBoardEventFromAnotherThreadIsPostedAsTheApplicationsTarnelevt)
{
    ZENTVQTarnelcallback callback;
    std::thread board([&callback] {
        callback.boardEvent(1);
        callback.boardEvent(0);
        callback.boardEvent(2);
    });
    // After the join all three events have been posted, so a single pass over the queue finds them
    // without waiting.
    board.join();
    const auto posted = takePosted();
    ASSERT_EQ(posted.size(), 3u);
    // In the order the board sent them, and not sorted: events are neither merged nor reordered,
    // and 0 is posted like any other value.
    const std::uint32_t expected[] = { 1, 0, 2 };
    for (std::size_t i = 0; i < posted.size(); ++i) {
        ASSERT_NE(posted[i], nullptr);
        ASSERT_EQ(posted[i]->getPayloadKind(), ZENTVQApplicationMessage::payloadSetting);
        const ZENTVQSetting& setting = posted[i]->getSetting();
        EXPECT_EQ(setting.getInstanceIndex(), 1);
        EXPECT_EQ(setting.getSettingIndex(), 70135);
        EXPECT_EQ(setting.getUnit(), 36);
        EXPECT_EQ(setting.getUnsignedLong(), expected[i]);
    }
}

} // namespace

} // namespace WINVQ_TEST_FILE
