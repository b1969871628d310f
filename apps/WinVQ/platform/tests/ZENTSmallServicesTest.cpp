#include "ZENTClassFactory.h"
#include "ZENTDebuggerMFC.h"
#include "ZENTLogHook.h"
#include "ZENTSleeperMFC.h"
#include "ZENTSmartPointer2.h"

#include "WinDebugOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace {

class DebugCapture {
public:
    DebugCapture()
    {
        m_previous = outside::win::setDebugSink([this](std::string_view text) { texts.emplace_back(text); });
    }
    ~DebugCapture() { outside::win::setDebugSink(m_previous); }
    std::vector<std::string> texts;

private:
    outside::win::DebugSink m_previous;
};

TEST(ZENTDebuggerMFC, WritesTheTextAsItStands)
{
    DebugCapture capture;
    ZENTSmartPointer2<ZENTDebugger> debugger(createFromClassFactory<ZENTDebugger>(globalClassFactory));
    EXPECT_NE(dynamic_cast<ZENTDebuggerMFC*>(debugger.get()), nullptr);
    debugger->output(u"value %d of %s\n", 5, u"ignored");
    debugger->output(u"\u00e9t\u00e9");
    EXPECT_EQ(capture.texts, (std::vector<std::string> { "value %d of %s\n", "\xc3\xa9t\xc3\xa9" }));
}

TEST(ZENTDebuggerMFC, CarriesTheFoundationsDebuggerTextsOnceInstalled)
{
    DebugCapture capture;
    const ZENTLogHook::Hook previous = ZENTLogHook::getDebugOutputHook();
    ZENTDebuggerMFC::installAsDebugOutputHook();
    ZENTLogHook::writeDebugOutput(u"counted 3\n");
    ZENTLogHook::setDebugOutputHook(previous);
    EXPECT_EQ(capture.texts, (std::vector<std::string> { "counted 3\n" }));
}

TEST(ZENTSleeperMFC, SuspendsTheCallingThread)
{
    ZENTSmartPointer2<ZENTSleeper> sleeper(createFromClassFactory<ZENTSleeper>(globalClassFactory));
    EXPECT_NE(dynamic_cast<ZENTSleeperMFC*>(sleeper.get()), nullptr);
    const auto start = std::chrono::steady_clock::now();
    sleeper->sleep(20);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(20));
    sleeper->sleep(0);
}

} // namespace
