// The wizard settings handler's INI folder under threads: names are
// resolved on one thread while the user-interface thread announces, clears
// and loads (a selection without a settings file) again and again.
#include "ZENTTempFolderTest.h"
#include "ZENTTestRegistry.h"
#include "ZENTVQSetting.h"
#include "ZENTVQWizardSettingsHandler.h"
#include "ZENTVQWizardShapeSelectState.h"
#include "ZENTVQWizardUtilities.h"
#include "ZENTWaitCursor.h"
#include "ZENTWaitCursorInternalMFC.h"

#include "OutsidePath.h"
#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

using Handler = ::ZENTVQWizardSettingsHandler;

// Stands in for the wizard sphere's negotiator: takes every suggestion.
class Taker {
public:
    // Echoing the suggestion back with true makes the handler see its setting as accepted
    // unchanged. The count is a plain int, so suggestions must come from one thread; here that is
    // the thread that announces, loads and clears.
    bool take(const ZENTVQSetting& suggested, ZENTVQSetting& result)
    {
        ++count;
        result = suggested;
        return true;
    }
    int count = 0;
};

// Builds a wizard tree of one part and one tool in the temp folder, a selection over it, and a
// handler whose context holds only that selection.
class ZENTVQWizardSettingsHandlerThreads : public ZENTTempFolderTest {
protected:
    void SetUp() override
    {
        ZENTTempFolderTest::SetUp();
        m_registry.add<ZENTWaitCursorInternal, ZENTWaitCursorInternalMFC>();
        const std::string wizard = ZENTVQWizardUtilities::getWizardDirectoryName(drivePath());
        const std::string native = *outside::path::toNative(wizard);
        for (const char* file : { "parts/01_plate/01_top/01_s1.bmp", "tools/01_probeA/probeA.tini" }) {
            std::filesystem::create_directories(std::filesystem::path(native + "/" + file).parent_path());
            std::ofstream(native + "/" + file) << "";
        }
        std::filesystem::create_directories(native + "/parts/01_plate/01_top/01_probeA");
        // Lies in the same folder as the tool.ini path the test announces, so the bare name can
        // resolve to it.
        std::ofstream(nativePath("probe.ini")) << "[Probe]\n";
        // A failure here ends SetUp and gtest skips the test body, so the body never runs without
        // a handler.
        ASSERT_TRUE(m_selection.init(drivePath()));
        Handler::Context context;
        context.selectState = &m_selection;
        m_handler = std::make_unique<Handler>(context);
        m_handler->getNegotiatorSignal().connect(
            new NodWinkFunctionb2<Taker, const ZENTVQSetting&, ZENTVQSetting&>(&m_taker, &Taker::take));
        outside::win::headless::resetMessageBoxes();
    }
    void TearDown() override
    {
        // The handler was given pointers to m_selection and m_taker, so it goes first.
        m_handler.reset();
        outside::win::headless::resetMessageBoxes();
    }

    ZENTTestRegistry m_registry;
    WinVQTest::ScopedRegistry m_scope { &m_registry };
    ZENTVQWizardShapeSelectState m_selection;
    Taker m_taker;
    std::unique_ptr<Handler> m_handler;
};

TEST_F(ZENTVQWizardSettingsHandlerThreads, NamesResolveWhileTheIniFileIsAnnouncedClearedAndLoaded)
{
    const std::string found = drivePath("probe.ini");
    std::atomic<bool> done { false };
    std::atomic<int> odd { 0 };
    // The reader only counts bad answers; the main thread asserts after the join.
    std::thread reader([&] {
        while (!done.load()) {
            const std::string path = m_handler->getFullIniFilePath("probe.ini");
            const std::string folder = m_handler->getIniFolder();
            // The two calls may see different moments, so each answer is judged alone: the bare
            // name or the full path, and no folder or the temp folder. A half-written string would
            // match neither.
            if ((path != "probe.ini" && path != found) || (!folder.empty() && folder != drivePath())) {
                ++odd;
            }
        }
    });
    for (int i = 0; i < 50; ++i) {
        // The flag is true on even rounds, so each value runs 25 times.
        m_handler->setIniFilePath(drivePath("tool.ini"), i % 2 == 0);
        m_handler->loadSettings();
        m_handler->clearIniFilePath();
    }
    done.store(true);
    reader.join();
    EXPECT_EQ(0, odd.load());
    // The last round ended with a clear, yet the folder is still known: clearing the INI file does
    // not forget where names are looked up.
    EXPECT_EQ(drivePath(), m_handler->getIniFolder());
    EXPECT_EQ(found, m_handler->getFullIniFilePath("probe.ini"));
    EXPECT_FALSE(m_handler->getIsSelectionLoaded());
    // Each round: LdIni, the name and no name; the calibration-points flag;
    // LdIni and no name.
    EXPECT_EQ(50 * 6, m_taker.count);
}

} // namespace
