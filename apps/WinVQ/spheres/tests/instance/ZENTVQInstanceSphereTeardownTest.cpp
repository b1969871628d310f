// The instance sphere's teardown: which instances save the default settings
// files, how [CScan] PowerDIUnit decides whether a live board is stopped,
// that a T-scan instance leaves the board alone, that failures are
// contained, and that everything the instance owned is freed and the
// render lock taken again for the next instance.
#include "InstanceSphereTestSupport.h"

#include "ZENTControlRR.h"
#include "ZENTMemoryManager.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSystemInfo.h"
#include "ZENTTestThrow.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQSystemInfo.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace WINVQ_TEST_FILE {

namespace {

using namespace InstanceSphereTest;
namespace headless = outside::win::headless;

class ZENTVQInstanceSphereTeardownTest : public Fixture {
protected:
    // A live C-scan instance on the recording board, initialised.
    SpyInstance& live()
    {
        SpyInstance& sphere = makeLive();
        initOrFail(sphere);
        return sphere;
    }
};

TEST_F(ZENTVQInstanceSphereTeardownTest, ClosingALoadedFileSavesNoDefaultFiles)
{
    start();
    initOrFail(make(drive("scan.wfm")));
    headless::takeMessageBoxRecords();
    close();
    EXPECT_FALSE(std::filesystem::exists(dataFolderFile("cscandef.vq2")));
    EXPECT_FALSE(std::filesystem::exists(dataFolderFile("tscandef.vq2")));
}

TEST_F(ZENTVQInstanceSphereTeardownTest, ClosingANewSetUpSavesItsDefaultFileUnlessSuppressed)
{
    start();
    const std::string tscandef = dataFolderFile("tscandef.vq2");
    const std::string cscandef = dataFolderFile("cscandef.vq2");
    ASSERT_FALSE(tscandef.empty());
    initOrFail(make());
    close();
    EXPECT_TRUE(std::filesystem::exists(tscandef));
    EXPECT_FALSE(std::filesystem::exists(cscandef));
    live();
    close();
    EXPECT_TRUE(std::filesystem::exists(cscandef));
    // The next new T-scan reads it back; suppressed by the application
    // sphere, its close writes nothing.
    SpyInstance& second = make();
    initOrFail(second);
    // The saved file was read back at the start.
    ASSERT_FALSE(second.imported.empty());
    EXPECT_EQ(dataFolderFile("tscandef.vq2"), outside::path::toNative(second.imported.front()).value_or(""));
    for (const std::string& failure : second.failures) {
        EXPECT_EQ(std::string::npos, failure.find("tscandef")) << failure;
    }
    std::filesystem::remove(tscandef);
    second.suppressDefaultSettingsSave();
    close();
    EXPECT_FALSE(std::filesystem::exists(tscandef));
}

TEST_F(ZENTVQInstanceSphereTeardownTest, AFailingDefaultSaveIsContainedAndTheRestIsFreed)
{
    start();
    // A folder where the file should go: the save fails, even for root.
    const std::string tscandef = dataFolderFile("tscandef.vq2");
    std::filesystem::create_directories(tscandef);
    initOrFail(make());
    close(); // must not throw out of the destructor
    EXPECT_TRUE(std::filesystem::is_directory(tscandef));
    // Every sphere was deleted all the same, and the render lock taken.
    for (std::uint32_t kind : { Kind::kindShared, Kind::kindColourMap, Kind::kindEvaluation, Kind::kindTScan }) {
        EXPECT_EQ(1, journal.destroyed[kind]) << kind;
    }
    EXPECT_TRUE(ZENTControlRR::getIsArbitratorLocked());
    std::filesystem::remove_all(tscandef);
}

// PowerDIUnit values and whether the board is stopped.
struct PowerCase {
    const char* name;
    const char* keys;
    bool stops;
};

class ZENTVQInstanceSphereTeardownPowerTest : public ZENTVQInstanceSphereTeardownTest,
                                              public ::testing::WithParamInterface<PowerCase> { };

TEST_P(ZENTVQInstanceSphereTeardownPowerTest, PowerDIUnitDecidesWhetherTheLiveBoardStops)
{
    start(GetParam().keys);
    SpyInstance& sphere = live();
    sphere.suppressDefaultSettingsSave();
    close();
    const std::vector<bool> stopped { false };
    EXPECT_EQ(GetParam().stops ? stopped : std::vector<bool> {}, m_enumerator.board.diStates);
    // The water pump goes off in every case.
    EXPECT_EQ(std::vector<bool> { false }, m_enumerator.board.waterPumpStates);
}

INSTANTIATE_TEST_SUITE_P(PowerDIUnit, ZENTVQInstanceSphereTeardownPowerTest,
    ::testing::Values(PowerCase { "online", "[CScan]\r\nPowerDIUnit = \"online\"\r\n", true },
        PowerCase { "sphere", "[CScan]\r\nPowerDIUnit = \"sphere\"\r\n", true },
        PowerCase { "OnlineCapital", "[CScan]\r\nPowerDIUnit = \"Online\"\r\n", false },
        PowerCase { "always", "[CScan]\r\nPowerDIUnit = \"always\"\r\n", false }),
    [](const ::testing::TestParamInfo<PowerCase>& info) { return std::string(info.param.name); });

TEST_F(ZENTVQInstanceSphereTeardownTest, NoBoardFoundLeavesTheBoardSteps)
{
    start("[CScan]\r\nPowerDIUnit = \"online\"\r\n");
    m_enumerator.withBoard = false;
    live().suppressDefaultSettingsSave();
    close();
    EXPECT_TRUE(m_enumerator.board.diStates.empty());
    EXPECT_TRUE(m_enumerator.board.waterPumpStates.empty());
}

TEST_F(ZENTVQInstanceSphereTeardownTest, TScanInstanceNeverTouchesTheBoard)
{
    start("[CScan]\r\nPowerDIUnit = \"online\"\r\n");
    SpyInstance& sphere = make("", nullptr, &m_enumerator);
    initOrFail(sphere);
    EXPECT_EQ(4, sphere.getInstanceMode());
    sphere.suppressDefaultSettingsSave();
    close();
    EXPECT_TRUE(m_enumerator.board.diStates.empty());
    EXPECT_TRUE(m_enumerator.board.waterPumpStates.empty());
}

TEST_F(ZENTVQInstanceSphereTeardownTest, TeardownFreesAndResetsForTheNextInstance)
{
    start();
    const ZENTString title = m_application->getMainWindow()->getTitle();
    SpyInstance& sphere = make();
    initOrFail(sphere);
    sphere.suppressDefaultSettingsSave();
    EXPECT_FALSE(ZENTControlRR::getIsArbitratorLocked());
    m_application->getMainWindow()->setTitle(ZENTString("changed by the instance"));
    close();
    EXPECT_TRUE(ZENTControlRR::getIsArbitratorLocked());
    EXPECT_EQ(ZENTString(""), ZENTVQSystemInfo::getLayoutName());
    EXPECT_EQ(0, ZENTVQSystemInfo::getLayoutNumber());
    EXPECT_EQ(title, m_application->getMainWindow()->getTitle());
    // Every sphere went, once.
    for (std::uint32_t kind : { Kind::kindShared, Kind::kindColourMap, Kind::kindEvaluation, Kind::kindTScan }) {
        EXPECT_EQ(1, journal.destroyed[kind]) << kind;
    }
    // A second instance initialises on the lock the first left.
    SpyInstance& next = make();
    initOrFail(next);
    next.suppressDefaultSettingsSave();
    EXPECT_EQ(4u,
        next.getNumberOfSpheres(Kind::kindShared) + next.getNumberOfSpheres(Kind::kindColourMap)
            + next.getNumberOfSpheres(Kind::kindEvaluation) + next.getNumberOfSpheres(Kind::kindTScan));
}

TEST_F(ZENTVQInstanceSphereTeardownTest, FailedInitLeavesTheRenderLockAsItFoundIt)
{
    start();
    const bool lockedBefore = ZENTControlRR::getIsArbitratorLocked();
    SpyInstance& sphere = make("", nullptr, nullptr);
    sphere.setFileName(ZENTString(drive("gone.cscan.tif")));
    EXPECT_ZENT_THROW(sphere.init(), ZENTExceptionVQInstanceSphereLoadFailed);
    headless::takeMessageBoxRecords();
    close();
    EXPECT_EQ(lockedBefore, ZENTControlRR::getIsArbitratorLocked());
    // The next instance's init finds the lock as the program left it.
    initOrFail(make());
    EXPECT_FALSE(ZENTControlRR::getIsArbitratorLocked());
}

// The board's memory manager as a scan leaves it with the store: it counts
// the purges of its raw-scan pools.
class RecordingMemoryManager : public ZENTMemoryManager {
public:
    void* allocate(std::uint32_t) override { return nullptr; }
    void free(void* block) override { std::free(block); }
    void purge() override { ++purges; }
    int purges = 0;
};

TEST_F(ZENTVQInstanceSphereTeardownTest, StoreOfAScanGoesAndThenTheRawScanPoolsArePurged)
{
    start();
    RecordingMemoryManager manager;
    SpyInstance& sphere = live();
    sphere.suppressDefaultSettingsSave();
    ASSERT_NE(nullptr, sphere.getGenericDataStore());
    sphere.getGenericDataStore()->setMemoryManager(&manager);
    close();
    EXPECT_EQ(1, manager.purges);
    // A store that no scan lent rows has nothing to purge.
    SpyInstance& fresh = live();
    fresh.suppressDefaultSettingsSave();
    close();
    EXPECT_EQ(1, manager.purges);
}

TEST_F(ZENTVQInstanceSphereTeardownTest, ChangedColourMapsAreSavedAsDefaultsOnlyWhenTheOperatorSaysSo)
{
    start();
    ZENTVQProgrammableColourLUTFactorySingleton* library = getProgrammableColourLUTFactory();
    const std::string colourMaps = dataFolderFile("colourmapdef.cmap.tif");
    std::filesystem::remove(colourMaps);
    auto closeWithChangedMaps = [&](int answer) {
        initOrFail(make());
        library->setIsChanged(true);
        headless::takeMessageBoxRecords();
        headless::scriptMessageBoxAnswer(answer);
        close();
        const auto boxes = headless::takeMessageBoxRecords();
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ(toStd(ZENTVQSystemINIFile::getInstance()->getTextString(
                      ZENTString("MessageBox"), ZENTString("DoYouWantToSaveCMaps"))),
            boxes[0].text);
    };
    library->newColourMap();
    closeWithChangedMaps(outside::win::idNo);
    EXPECT_FALSE(std::filesystem::exists(colourMaps));
    EXPECT_TRUE(std::filesystem::exists(dataFolderFile("tscandef.vq2")));
    closeWithChangedMaps(outside::win::idYes);
    EXPECT_TRUE(std::filesystem::exists(colourMaps));
    // Unchanged maps are not asked about.
    initOrFail(make());
    library->setIsChanged(false);
    headless::takeMessageBoxRecords();
    close();
    EXPECT_TRUE(headless::takeMessageBoxRecords().empty());
}

} // namespace

} // namespace WINVQ_TEST_FILE
