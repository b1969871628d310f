/*
 * Brings the display, message queue, input and wrong-thread reporter to a known state around each
 * test. Reported calls gather in a list guarded by a mutex, which the test or TearDown takes;
 * whatever is still there at TearDown fails the test.
 */
#include "WinVQHeadlessDisplayTest.h"

#include "ZENTSystemInfoMFC.h"

#include "WinDisplayInfo.h"
#include "WinVQTestMessages.h"

void WinVQHeadlessDisplayTest::SetUp()
{
    setMonitors({ Monitor {} });
    // The reporter captures this, so TearDown has to take it out before the fixture is destroyed.
    outside::mfc::setWrongThreadReporter([this](const char* operation) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_wrongThread.emplace_back(operation);
    });
    WinVQTest::discardQueuedMessages();
    outside::mfc::resetInput();
    m_recorder = std::make_unique<outside::mfc::MessageRecorder>();
}

void WinVQHeadlessDisplayTest::TearDown()
{
    m_recorder.reset();
    WinVQTest::discardQueuedMessages();
    outside::mfc::resetInput();
    outside::mfc::setWrongThreadReporter(nullptr);
    EXPECT_TRUE(takeWrongThreadCalls().empty()) << "window calls were made on a thread that does not own the window";
    outside::win::setDisplayDescription(outside::win::DisplayDescription {});
    ZENTSystemInfoMFC::resetDisplayCaches();
}

void WinVQHeadlessDisplayTest::setMonitors(const std::vector<Monitor>& monitors)
{
    outside::win::DisplayDescription description;
    description.monitors.clear();
    // The last two values are millimetres, cut to whole numbers: 1024 pixels give 270 and 768 give
    // 203.
    for (const Monitor& m : monitors) {
        // 96 pixels per inch.
        description.monitors.push_back(
            outside::win::MonitorDescription { m.width, m.height, m.width * 254 / 960, m.height * 254 / 960 });
    }
    description.bitsPerPixel = 32;
    description.captionHeight = 19;
    description.borderHeight = 1;
    outside::win::setDisplayDescription(description);
    // Cached display values still describe the earlier monitors, so they are dropped once the new
    // description is in place.
    ZENTSystemInfoMFC::resetDisplayCaches();
}

void WinVQHeadlessDisplayTest::useTwoMonitors()
{
    setMonitors({ Monitor { 1024, 768 }, Monitor { 1280, 1024 } });
}

std::size_t WinVQHeadlessDisplayTest::pumpUntilIdle(std::chrono::milliseconds limit)
{
    return outside::mfc::pumpUntilIdle(limit);
}

std::size_t WinVQHeadlessDisplayTest::pumpFor(std::chrono::milliseconds duration)
{
    return outside::mfc::pumpFor(duration);
}

std::vector<std::string> WinVQHeadlessDisplayTest::takeWrongThreadCalls()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The swap leaves an empty list, so calls taken once are not reported again.
    return std::exchange(m_wrongThread, {});
}
