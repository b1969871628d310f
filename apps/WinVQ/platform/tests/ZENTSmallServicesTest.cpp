/*
 * Checks the small platform services: debugger output, sleeping, beeping, debug strings, the wait
 * cursor and the modifier keys. Each service is requested from the global class factory, and a
 * capture, sink or headless key state then shows what reached the platform. Services that need
 * extra factory rows first install a scoped registry, which must exist before the request is made.
 * Hooks, sinks and key states are shared by the process, so the tests that change them put them
 * back.
 */
#include "DebugOutputCapture.h"
#include "ZENTBeeperMFC.h"
#include "ZENTClassFactory.h"
#include "ZENTDebugStringMFC.h"
#include "ZENTDebuggerMFC.h"
#include "ZENTFile.h"
#include "ZENTKeyModifierListenerMFC.h"
#include "ZENTLogHook.h"
#include "ZENTSleeperMFC.h"
#include "ZENTSmartPointer2.h"
#include "ZENTTempFolderTest.h"
#include "ZENTTestRegistry.h"
#include "ZENTTestThrow.h"
#include "ZENTWaitCursor.h"
#include "ZENTWaitCursorInternalMFC.h"

#include "WinBeep.h"
#include "WinKeyState.h"
#include "WinWaitCursor.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(ZENTDebuggerMFC, WritesTheTextAsItStands)
{
    DebugOutputCapture capture;
    ZENTSmartPointer2<ZENTDebugger> debugger(createFromClassFactory<ZENTDebugger>(globalClassFactory));
    EXPECT_NE(dynamic_cast<ZENTDebuggerMFC*>(debugger.get()), nullptr);
    // The extra arguments are ignored: the percent codes come out as typed, not replaced by 5 or
    // the second text.
    debugger->output(u"value %d of %s\n", 5, u"ignored");
    debugger->output(u"\u00e9t\u00e9");
    EXPECT_EQ(capture.texts(), (std::vector<std::string> { "value %d of %s\n", "\xc3\xa9t\xc3\xa9" }));
}

TEST(ZENTDebuggerMFC, CarriesTheFoundationsDebuggerTextsOnceInstalled)
{
    DebugOutputCapture capture;
    // Kept so that the hook can be put back, since installing the debugger replaces it for the
    // whole process.
    const ZENTLogHook::Hook previous = ZENTLogHook::getDebugOutputHook();
    ZENTDebuggerMFC::installAsDebugOutputHook();
    ZENTLogHook::writeDebugOutput(u"counted 3\n");
    ZENTLogHook::setDebugOutputHook(previous);
    EXPECT_EQ(capture.texts(), (std::vector<std::string> { "counted 3\n" }));
}

TEST(ZENTSleeperMFC, SuspendsTheCallingThread)
{
    ZENTSmartPointer2<ZENTSleeper> sleeper(createFromClassFactory<ZENTSleeper>(globalClassFactory));
    EXPECT_NE(dynamic_cast<ZENTSleeperMFC*>(sleeper.get()), nullptr);
    const auto start = std::chrono::steady_clock::now();
    sleeper->sleep(20);
    // Only a lower bound is checked, as a busy system may wake the thread much later.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
    sleeper->sleep(0);
}

// The rows of the small services, over the default platform rows.
class ZENTSmallServicesRegistry {
public:
    ZENTSmallServicesRegistry()
    {
        m_registry.add<ZENTBeeper, ZENTBeeperMFC>();
        m_registry.add<ZENTWaitCursorInternal, ZENTWaitCursorInternalMFC>();
        // Maps the class to itself, so that it can be requested by its own name as well as
        // declared directly.
        m_registry.add<ZENTWaitCursor, ZENTWaitCursor>();
        m_registry.add<ZENTDebugString, ZENTDebugStringMFC>();
        m_registry.add<ZENTKeyModifierListener, ZENTKeyModifierListenerMFC>();
    }

private:
    ZENTTestRegistry m_registry;
    // Declared after the registry it points to, so it is destroyed first and the registry is never
    // installed after its own end. The rows are added in the constructor body, when the registry
    // is already installed.
    WinVQTest::ScopedRegistry m_installed { &m_registry };
};

TEST(ZENTBeeperMFC, SoundsTheToneOnThePlatformsDevice)
{
    ZENTSmallServicesRegistry rows;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> tones;
    // The sink refers to the local list of tones, so the previous sink must be restored before
    // that list is destroyed.
    const outside::win::BeepSink previous
        = outside::win::setBeepSink([&](std::uint32_t f, std::uint32_t d) { tones.emplace_back(f, d); });
    ZENTSmartPointer2<ZENTBeeper> beeper(createFromClassFactory<ZENTBeeper>(globalClassFactory));
    beeper->beep(100, 500);
    beeper->beep(2000, 0);
    outside::win::setBeepSink(previous);
    EXPECT_EQ(tones, (std::vector<std::pair<std::uint32_t, std::uint32_t>> { { 100, 500 }, { 2000, 0 } }));
}

class ZENTDebugStringMFCTest : public ZENTTempFolderTest {
protected:
    ZENTSmallServicesRegistry m_rows;
    DebugOutputCapture m_capture;
};

TEST_F(ZENTDebugStringMFCTest, WithoutAFileOnlyTheDebuggerGetsTheText)
{
    debugString(ZENTString(u"plain %d text\n"), ZENTString());
    EXPECT_EQ(m_capture.texts(), std::vector<std::string> { "plain %d text\n" });
}

TEST_F(ZENTDebugStringMFCTest, WithAFileTheTextIsAppendedAsUtf16)
{
    const ZENTString file(drivePath("debug.txt"));
    debugString(ZENTString(u"ab"), file);
    // The second text goes through a separate object, which shows that the file is appended to and
    // not started again.
    ZENTSmartPointer2<ZENTDebugString> second(createFromClassFactory<ZENTDebugString>(globalClassFactory));
    second->set(ZENTString(u"\u00e9"), file);
    second->output();
    EXPECT_EQ(m_capture.texts(), (std::vector<std::string> { "ab", "\xc3\xa9" }));
    // Two bytes per code unit, little-endian, no terminator and no line end.
    EXPECT_EQ(readFile("debug.txt"), std::string("a\0b\0\xe9\0", 6));
}

TEST_F(ZENTDebugStringMFCTest, AFileThatCannotBeOpenedThrowsAfterTheDebuggerOutput)
{
    // An ordinary file stands where the path needs a folder, so nothing can be opened below it.
    writeFile("plain", "x");
    EXPECT_ZENT_THROW(
        debugString(ZENTString(u"lost"), ZENTString(drivePath("plain\\below.txt"))), ZENTExceptionFileError);
    EXPECT_EQ(m_capture.texts(), std::vector<std::string> { "lost" });
}

TEST(ZENTWaitCursor, NestedWaitCursorsEndWithTheOutermost)
{
    ZENTSmallServicesRegistry rows;
    // Depths are compared with this starting value, so the test does not depend on the counter
    // being at zero.
    const std::uint32_t before = outside::win::getWaitCursorDepth();
    {
        ZENTWaitCursor outer;
        EXPECT_EQ(outside::win::getWaitCursorDepth(), before + 1);
        {
            ZENTWaitCursor inner;
            EXPECT_EQ(outside::win::getWaitCursorDepth(), before + 2);
        }
        EXPECT_EQ(outside::win::getWaitCursorDepth(), before + 1);
        // Requested by its own name, it shows the cursor too.
        ZENTSmartPointer2<ZENTWaitCursor> made(createFromClassFactory<ZENTWaitCursor>(globalClassFactory));
        EXPECT_EQ(outside::win::getWaitCursorDepth(), before + 2);
    }
    EXPECT_EQ(outside::win::getWaitCursorDepth(), before);
}

TEST(ZENTKeyModifierListenerMFC, AnswersForEveryCombination)
{
    namespace win = outside::win;
    ZENTSmallServicesRegistry rows;
    ZENTSmartPointer2<ZENTKeyModifierListener> keys(
        createFromClassFactory<ZENTKeyModifierListener>(globalClassFactory));
    // Ctrl counts 1 and Shift 2, and together they give 3. Alt gives 4 only when it is alone: with
    // Ctrl or Shift down it leaves the result unchanged.
    const struct {
        bool ctrl, shift, alt;
        int expected;
    } cases[] = {
        { false, false, false, 0 },
        { true, false, false, 1 },
        { false, true, false, 2 },
        { true, true, false, 3 },
        { false, false, true, 4 },
        { true, false, true, 1 },
        { false, true, true, 2 },
        { true, true, true, 3 },
    };
    for (const auto& c : cases) {
        win::headless::setKeyDown(win::vkControl, c.ctrl);
        win::headless::setKeyDown(win::vkShift, c.shift);
        win::headless::setKeyDown(win::vkMenu, c.alt);
        EXPECT_EQ(keys->getModifiers(), c.expected) << c.ctrl << c.shift << c.alt;
    }
    // Key states outlive the test, and the last case leaves all three keys down.
    win::headless::releaseAllKeys();
}

} // namespace
