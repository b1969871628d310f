// The instance sphere's construction and initialisation in a started
// program: the instance mode a file name gives, the edition, the second
// display, the wizard, the default settings files, the spheres each mode
// requests, the first view, failed loads, the kinds of setting blocks,
// posted settings and replayed mouse actions.
#include "InstanceSphereTestSupport.h"

#include "ZENTControl.h"
#include "ZENTControlRR.h"
#include "ZENTControlRRArbitrator.h"
#include "ZENTMouseEvent.h"
#include "ZENTRenderSurface.h"
#include "ZENTRenderSurfaceLock.h"
#include "ZENTTestThrow.h"
#include "ZENTVQApplicationMessage.h"
#include "ZENTVQButtonSuggester.h"
#include "ZENTVQChildWindow.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQInstanceDialog.h"
#include "ZENTVQInstanceTabDialog.h"
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"
#include "ZENTVQSetting.h"
#include "ZENTVQStoreManager.h"
#include "ZENTVQSystemInfo.h"
#include "ZENTVQWizardShapeCreateState.h"
#include "ZENTVQWizardShapeSelectState.h"
#include "ZENTVQWizardUtilities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <new>

namespace WINVQ_TEST_FILE {

namespace {

using namespace InstanceSphereTest;
namespace headless = outside::win::headless;

class ZENTVQInstanceSphereTest : public Fixture {
protected:
    std::uint32_t spheresBuilt() const
    {
        std::uint32_t n = 0;
        for (std::uint32_t kind = 0; kind < ZENTVQInstanceSphere::numberOfSphereKinds; ++kind) {
            n += m_instance->getNumberOfSpheres(kind);
        }
        return n;
    }
    std::int32_t stored(std::int32_t index) const { return ZENTVQSetting(2).getCurrentSetting(index).getAsLong(); }
    // How often the instance imported a file whose name ends so.
    static int importsOf(const SpyInstance& sphere, const std::string& tail)
    {
        return int(std::count_if(sphere.imported.begin(), sphere.imported.end(), [&](const std::string& file) {
            return file.size() >= tail.size() && file.compare(file.size() - tail.size(), tail.size(), tail) == 0;
        }));
    }
    static constexpr const char* defaultFiles[]
        = { "tscandef.vq2", "cscandef.vq2", "colourmapdef.cmap.tif", "def.cmapvq2" };
};

// File names and the instance mode they give. A file that cannot be read
// ends the load; the mode is decided before.
struct ModeCase {
    const char* name;
    std::int32_t mode;
    bool defectFile;
};

TEST_F(ZENTVQInstanceSphereTest, FileNamesGiveTheirModesCScanPatternsFirst)
{
    start();
    const ModeCase cases[] = {
        { "part.defect.abcscan.tif", 2, true },
        { "part.defect.cscan.tif", 2, true },
        { "part.abcscan.tif", 2, false },
        { "part.cscan.tscan.tif", 2, false },
        { "part.tscan.tif", 3, false },
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        SpyInstance& sphere = make(drive(c.name));
        ASSERT_ZENT_THROW(sphere.init(), ZENTExceptionVQInstanceSphereLoadFailed);
        EXPECT_EQ(c.mode, sphere.getInstanceMode());
        EXPECT_EQ(c.mode, ZENTVQSystemInfo::getInstanceKind());
        EXPECT_EQ(c.defectFile, ZENTVQSystemInfo::getIsDefectFile());
        // The import told the operator, once; the load dropped what it made.
        const auto boxes = headless::takeMessageBoxRecords();
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ(toStd(ZENTVQInstanceSphere::getLoadFailureText(ZENTString(drive(c.name)), false)), boxes[0].text);
        EXPECT_EQ(nullptr, sphere.getGenericDataStore());
        EXPECT_EQ(nullptr, sphere.getUniversalDataStore());
        sphere.suppressDefaultSettingsSave();
        close();
    }
}

// A load that fails where the reader did not report it still says so once:
// memory only when an allocation failed, the damaged file otherwise.
TEST_F(ZENTVQInstanceSphereTest, AnUnreportedLoadFailureShowsOneBoxNamingMemoryOnlyWhenMemoryRanOut)
{
    start();
    const struct {
        const char* name;
        std::function<void()> failure;
        const char* text;
    } cases[] = {
        { "the stores' out of memory", [] { throw new ZENTExceptionGenericDataStoreOutOfMemory; },
            ZENTVQInstanceSphere::loadOutOfMemoryText },
        { "an allocation", [] { throw std::bad_alloc(); }, ZENTVQInstanceSphere::loadOutOfMemoryText },
        { "anything else", [] { throw new ZENTExceptionVQInstanceSphereUnreadableFile; },
            ZENTVQInstanceSphere::damagedFileText },
    };
    // The box names the file on its first line.
    const std::string named = drive("part.cscan.tif") + " could not be loaded.\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SpyInstance& sphere = make(drive("part.cscan.tif"));
        sphere.importFailure = c.failure;
        ASSERT_ZENT_THROW(sphere.init(), ZENTExceptionVQInstanceSphereLoadFailed);
        const auto boxes = headless::takeMessageBoxRecords();
        ASSERT_EQ(1u, boxes.size());
        EXPECT_EQ(named + c.text, boxes[0].text);
        EXPECT_EQ(nullptr, sphere.getGenericDataStore());
        sphere.suppressDefaultSettingsSave();
        close();
    }
}

TEST_F(ZENTVQInstanceSphereTest, NameOfNoKnownKindRequestsNoSphereAndIsRefused)
{
    start();
    std::ofstream(native("notes.tif")) << "notes";
    SpyInstance& sphere = make(drive("notes.tif"));
    EXPECT_ZENT_THROW(sphere.init(), ZENTExceptionVQInstanceSphereUnsupportedInstanceMode);
    EXPECT_EQ(0, sphere.getInstanceMode());
    EXPECT_EQ(0u, spheresBuilt());
    EXPECT_TRUE(headless::takeMessageBoxRecords().empty());
    close();
    // A loadable file of a known kind in its place goes on: a T-scan file
    // of settings only.
    std::filesystem::copy_file(savedTScanDefaults(), native("notes.tscan.tif"));
    journal.reset();
    SpyInstance& tScan = make(drive("notes.tscan.tif"));
    initOrFail(tScan);
    EXPECT_EQ(3, tScan.getInstanceMode());
    for (const std::string& failure : tScan.failures) {
        EXPECT_EQ(std::string::npos, failure.find("notes.tscan.tif")) << failure;
    }
    ASSERT_FALSE(tScan.imported.empty());
    EXPECT_EQ(drive("notes.tscan.tif"), tScan.imported.back());
    EXPECT_NE(nullptr, tScan.getUniversalDataStore());
    EXPECT_EQ(4u, spheresBuilt());
}

TEST_F(ZENTVQInstanceSphereTest, WaveformFileIsModeTwoThroughTheWaveformLoad)
{
    start();
    SpyInstance& sphere = make(drive("missing.wfm"));
    initOrFail(sphere);
    EXPECT_EQ(2, sphere.getInstanceMode());
    // The codec could not read it: its report, and init went on with an
    // empty store that is now the data source.
    const auto boxes = headless::takeMessageBoxRecords();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::string::npos, boxes[0].text.find("missing.wfm"));
    ASSERT_NE(nullptr, sphere.getGenericDataStore());
    EXPECT_EQ(static_cast<ZENTGenericDataSource*>(sphere.getGenericDataStore()), sphere.getDataSource());
    // Not imported as a settings file; only the colour-map defaults were.
    for (const std::string& file : sphere.imported) {
        EXPECT_EQ(std::string::npos, file.find("missing.wfm"));
    }
    // A loaded C-scan without B-scans opens with view button 5.
    EXPECT_EQ(5, stored(ZENTVQInstanceSphere::indexViewBtn));
    EXPECT_EQ(512u, ZENTControlRRArbitrator::getNumberOfPasses());
    EXPECT_FALSE(ZENTControlRR::getIsArbitratorLocked());
}

// New set-ups import their default settings file, loaded files do not; the
// colour-map defaults are the TIFF, and the old form where the TIFF is
// missing or cannot be read. The default files are the ones earlier set-ups
// and the colour-map library leave behind.
TEST_F(ZENTVQInstanceSphereTest, NewSetUpsLoadTheirDefaultFileAndLoadedFilesNeither)
{
    start();
    const std::string colourMaps = dataFolderFile("colourmapdef.cmap.tif");
    const std::string oldColourMaps = dataFolderFile("def.cmapvq2");
    const std::string tScanDefaults = savedTScanDefaults();
    initOrFail(makeLive());
    close();
    // The library writes its maps from the second on: one of the user's.
    ZENTVQProgrammableColourLUTFactorySingleton* library = getProgrammableColourLUTFactory();
    library->newColourMap();
    library->save(0);
    std::filesystem::copy_file(colourMaps, oldColourMaps);
    for (const std::string& file : { tScanDefaults, dataFolderFile("cscandef.vq2"), colourMaps, oldColourMaps }) {
        ASSERT_TRUE(std::filesystem::is_regular_file(file)) << file;
    }
    headless::takeMessageBoxRecords();
    const std::string readable = WinVQStartTest::readBytes(colourMaps);
    const struct {
        const char* name;
        bool tiffThere;
        const char* tiff; // what the TIFF holds
        int tiffImports;
        int oldImports;
        std::size_t failures; // an unreadable file is still a failure
    } colourMapCases[] = {
        { "the TIFF, read", true, nullptr, 1, 0, 0 },
        { "the TIFF missing: the old form", false, nullptr, 0, 1, 0 },
        { "the TIFF unreadable: the old form after it", true, "", 1, 1, 1 },
    };
    for (const auto& c : colourMapCases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(colourMaps);
        if (c.tiffThere) {
            std::ofstream(colourMaps, std::ios::binary) << (c.tiff == nullptr ? readable : std::string(c.tiff));
        }
        SpyInstance& tScan = make();
        initOrFail(tScan);
        headless::takeMessageBoxRecords();
        EXPECT_EQ(4, tScan.getInstanceMode());
        EXPECT_EQ(1, importsOf(tScan, "\\tscandef.vq2"));
        EXPECT_EQ(0, importsOf(tScan, "\\cscandef.vq2"));
        EXPECT_EQ(c.tiffImports, importsOf(tScan, "\\colourmapdef.cmap.tif"));
        EXPECT_EQ(c.oldImports, importsOf(tScan, "\\def.cmapvq2"));
        ASSERT_EQ(c.failures, tScan.failures.size());
        if (c.failures != 0) {
            EXPECT_NE(std::string::npos, tScan.failures[0].find("colourmapdef.cmap.tif")) << tScan.failures[0];
        }
        tScan.suppressDefaultSettingsSave();
        close();
    }
    std::ofstream(colourMaps, std::ios::binary | std::ios::trunc) << readable;
    {
        SpyInstance& cScan = makeLive();
        initOrFail(cScan);
        EXPECT_EQ(1, cScan.getInstanceMode());
        EXPECT_EQ(1, importsOf(cScan, "\\cscandef.vq2"));
        EXPECT_EQ(0, importsOf(cScan, "\\tscandef.vq2"));
        EXPECT_TRUE(cScan.failures.empty());
        EXPECT_EQ(3, stored(ZENTVQInstanceSphere::indexViewBtn));
        EXPECT_EQ(32u, ZENTControlRRArbitrator::getNumberOfPasses());
        cScan.suppressDefaultSettingsSave();
        close();
    }
    {
        SpyInstance& loaded = make(drive("scan.wfm"));
        initOrFail(loaded);
        headless::takeMessageBoxRecords();
        EXPECT_EQ(0, importsOf(loaded, "\\cscandef.vq2"));
        EXPECT_EQ(0, importsOf(loaded, "\\tscandef.vq2"));
        EXPECT_EQ(1, importsOf(loaded, "\\colourmapdef.cmap.tif"));
    }
}

// A first run has none of the default files yet: no set-up tries one, so
// none fails or asks anything.
TEST_F(ZENTVQInstanceSphereTest, DefaultFilesThatAreNotThereAreNotTried)
{
    start();
    for (const char* file : defaultFiles) {
        ASSERT_FALSE(std::filesystem::exists(dataFolderFile(file))) << file;
    }
    const struct {
        const char* name;
        std::function<SpyInstance&()> make;
    } cases[] = {
        { "new T-scan", [this]() -> SpyInstance& { return make(); } },
        { "new C-scan", [this]() -> SpyInstance& { return makeLive(); } },
        { "loaded file", [this]() -> SpyInstance& { return make(drive("scan.wfm")); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SpyInstance& sphere = c.make();
        initOrFail(sphere);
        for (const char* file : defaultFiles) {
            EXPECT_EQ(0, importsOf(sphere, std::string("\\") + file)) << file;
        }
        EXPECT_TRUE(sphere.failures.empty());
        // Only the loaded file's own report: the waveform codec cannot read
        // it.
        const auto boxes = headless::takeMessageBoxRecords();
        for (const auto& box : boxes) {
            EXPECT_NE(std::string::npos, box.text.find("scan.wfm")) << box.text;
        }
        sphere.suppressDefaultSettingsSave();
        close();
        for (const char* file : defaultFiles) {
            EXPECT_FALSE(std::filesystem::exists(dataFolderFile(file))) << file;
        }
    }
}

TEST_F(ZENTVQInstanceSphereTest, LiveSetUpWithoutBoardEnumeratorIsRefused)
{
    start();
    SpyInstance& sphere = make("", &m_source, nullptr);
    EXPECT_ZENT_THROW(sphere.init(), ZENTExceptionVQInstanceSphereMissingBoardEnumerator);
    EXPECT_EQ(1, sphere.getInstanceMode());
    sphere.suppressDefaultSettingsSave();
}

TEST_F(ZENTVQInstanceSphereTest, InstanceIndexZeroIsRefused)
{
    start();
    SpyInstance& sphere = make();
    sphere.setInstanceSphereIndex(0);
    EXPECT_ZENT_THROW(sphere.init(), ZENTExceptionVQInstanceSphereMissingSpecifier);
}

TEST_F(ZENTVQInstanceSphereTest, SystemTypeVQ3DIsEditionOne)
{
    start("[System]\r\nSystemType = \"VQ3D\"\r\n");
    initOrFail(make());
    EXPECT_EQ(1, ZENTVQSystemInfo::getSystemType());
    EXPECT_TRUE(ZENTVQWizardUtilities::isVQ3D);
}

TEST_F(ZENTVQInstanceSphereTest, SystemTypeIsComparedWithLetterCase)
{
    start("[System]\r\nSystemType = \"vq3d\"\r\n");
    initOrFail(make());
    EXPECT_EQ(0, ZENTVQSystemInfo::getSystemType());
    EXPECT_FALSE(ZENTVQWizardUtilities::isVQ3D);
}

TEST_F(ZENTVQInstanceSphereTest, SystemTypeTinvelIsEditionTwo)
{
    start("[System]\r\nSystemType = \"Tinvel\"\r\n");
    initOrFail(make());
    EXPECT_EQ(2, ZENTVQSystemInfo::getSystemType());
    EXPECT_FALSE(ZENTVQWizardUtilities::isVQ3D);
}

TEST_F(ZENTVQInstanceSphereTest, SecondDisplayNeedsTwoDisplayAdapters)
{
    start("[Graphics]\r\nEnableSec2DRendering = \"true\"\r\n");
    SpyInstance& sphere = make();
    initOrFail(sphere);
    EXPECT_EQ(nullptr, sphere.getSecondDisplayWindow());
}

TEST_F(ZENTVQInstanceSphereTest, WizardWithoutShapeCreationKeepsAnUninitialisedSelectState)
{
    start("[Wizard]\r\nIsAvailable = \"true\"\r\nIsShapeCreateAvailable = \"false\"\r\n");
    std::filesystem::create_directories(m_program + "/vq2_settings");
    SpyInstance& sphere = makeLive();
    initOrFail(sphere);
    EXPECT_TRUE(sphere.getIsWizardAvailable());
    EXPECT_FALSE(sphere.getIsShapeCreationAvailable());
    ASSERT_NE(nullptr, sphere.getWizardSelectState());
    EXPECT_EQ(nullptr, sphere.getWizardCreateState());
    // The wizard sphere is requested, the 3D sphere is not.
    EXPECT_EQ(1u, sphere.getNumberOfSpheres(ZENTVQInstanceSphere::kindWizard));
    EXPECT_EQ(0u, sphere.getNumberOfSpheres(ZENTVQInstanceSphere::kind3D));
    EXPECT_TRUE(ZENTVQSystemInfo::getIsWizardAvailable());
    sphere.suppressDefaultSettingsSave();
}

TEST_F(ZENTVQInstanceSphereTest, WizardFolderMissingMeansNoWizard)
{
    start("[Wizard]\r\nIsAvailable = \"true\"\r\nIsShapeCreateAvailable = \"true\"\r\n");
    SpyInstance& sphere = makeLive();
    initOrFail(sphere);
    EXPECT_FALSE(sphere.getIsWizardAvailable());
    EXPECT_EQ(nullptr, sphere.getWizardSelectState());
    EXPECT_EQ(0u, sphere.getNumberOfSpheres(ZENTVQInstanceSphere::kindWizard));
    sphere.suppressDefaultSettingsSave();
}

TEST_F(ZENTVQInstanceSphereTest, NewTScanBuildsItsFourSpheresInOrderWithTabs)
{
    start();
    SpyInstance& sphere = make();
    initOrFail(sphere);
    const std::vector<std::uint32_t> expected
        = { Kind::kindShared, Kind::kindColourMap, Kind::kindEvaluation, Kind::kindTScan };
    EXPECT_EQ(expected, journal.order);
    for (std::uint32_t kind : { Kind::kindAScan, Kind::kindBScan, Kind::kindCScan, Kind::kindGates, Kind::kindTCG }) {
        EXPECT_EQ(0u, sphere.getNumberOfSpheres(kind));
        EXPECT_EQ(nullptr, sphere.findSphereTab(kind));
    }
    for (std::uint32_t kind : expected) {
        EXPECT_EQ(1u, sphere.getNumberOfSpheres(kind));
        EXPECT_NE(nullptr, sphere.findSphereTab(kind));
    }
    // Tabs in the order of the entries: Settings, T-scan, colour map,
    // evaluation.
    const auto x = [&](std::uint32_t kind) { return sphere.findSphereTab(kind)->getPosition().getX(); };
    EXPECT_LT(x(Kind::kindShared), x(Kind::kindTScan));
    EXPECT_LT(x(Kind::kindTScan), x(Kind::kindColourMap));
    EXPECT_LT(x(Kind::kindColourMap), x(Kind::kindEvaluation));
    EXPECT_TRUE(sphere.getInitialSpheresRequested());
    EXPECT_TRUE(sphere.getIsInitialised());
    // The first view of a T-scan set-up, and the render thread may draw.
    EXPECT_EQ(19, stored(ZENTVQInstanceSphere::indexView));
    EXPECT_EQ(4, stored(ZENTVQInstanceSphere::indexMode));
    EXPECT_FALSE(ZENTControlRR::getIsArbitratorLocked());
    EXPECT_NE(nullptr, dynamic_cast<ZENTVQInstanceDialog*>(sphere.getControlDialog()));
    EXPECT_NE(nullptr, dynamic_cast<ZENTVQInstanceTabDialog*>(sphere.getSecondaryDialog()));
    EXPECT_TRUE(sphere.getSecondaryDialog()->getIsVisible());
    EXPECT_EQ(ZENTString("TScanLayout"), ZENTVQSystemInfo::getLayoutName());
}

TEST_F(ZENTVQInstanceSphereTest, NewCScanBuildsItsEightSpheresAndMirrorsTheSharedStates)
{
    start();
    SpyInstance& sphere = makeLive();
    initOrFail(sphere);
    const std::vector<std::uint32_t> expected = { Kind::kindShared, Kind::kindAScan, Kind::kindTCG, Kind::kindGates,
        Kind::kindBScan, Kind::kindEvaluation, Kind::kindCScan, Kind::kindColourMap };
    EXPECT_EQ(expected, journal.order);
    // The C-scan sphere was selected: its dialog was built.
    EXPECT_EQ(1, journal.dialogBuilds[Kind::kindCScan]);
    EXPECT_EQ(std::int32_t(Kind::kindCScan), sphere.getSelectedSphereKind());
    // The instance's mirrors of the shared OnlineState and ApplicationState
    // follow the shared sphere.
    ZENTVQSphere* shared = sphere.getSphere(Kind::kindShared, 0);
    ASSERT_NE(nullptr, shared);
    ZENTVQSetting result;
    ASSERT_TRUE(shared->getNegotiator()->negotiate(
        ZENTVQSetting(2, ZENTVQInstanceSphere::indexSharedApplicationState, 1, std::int32_t(1)), result));
    EXPECT_EQ(1, stored(ZENTVQInstanceSphere::indexApplicationStateMirror));
    EXPECT_EQ(ZENTString("Layout"), ZENTVQSystemInfo::getLayoutName());
    sphere.suppressDefaultSettingsSave();
}

// The pixels of a box of a surface (colour only), row by row.
std::vector<std::uint32_t> boxPixels(ZENTRenderSurface* surface, const ZENTPoint2& corner, const ZENTSize2& size)
{
    ZENTRenderSurfaceLock lock(surface);
    const std::uint32_t* all = surface->getPixels();
    const std::int32_t pitch = surface->getPitch() / 4;
    std::vector<std::uint32_t> pixels;
    for (std::int32_t y = corner.getY(); y < corner.getY() + size.getdY(); ++y) {
        for (std::int32_t x = corner.getX(); x < corner.getX() + size.getdX(); ++x) {
            pixels.push_back(all[y * pitch + x] & 0xFFFFFFu);
        }
    }
    return pixels;
}

// Once init is done every tab of the mode is on the screen as it drew
// itself: its own surface holds its skin and caption (more than one
// colour), and the screen shows those pixels where the tab is. The strip is
// hidden while the spheres add their tabs; nothing else draws them later.
TEST_F(ZENTVQInstanceSphereTest, EveryTabOfTheModeIsDrawnOnTheScreenAfterInit)
{
    start();
    std::filesystem::copy_file(savedTScanDefaults(), native("loaded.tscan.tif"));
    const std::vector<std::uint32_t> cScanKinds = { Kind::kindShared, Kind::kindAScan, Kind::kindTCG, Kind::kindGates,
        Kind::kindBScan, Kind::kindEvaluation, Kind::kindCScan, Kind::kindColourMap };
    const std::vector<std::uint32_t> tScanKinds
        = { Kind::kindShared, Kind::kindColourMap, Kind::kindEvaluation, Kind::kindTScan };
    struct ModeTabs {
        std::int32_t mode;
        std::function<SpyInstance&()> make;
        const std::vector<std::uint32_t>& kinds;
    };
    const ModeTabs cases[] = {
        { 1, [&]() -> SpyInstance& { return makeLive(); }, cScanKinds },
        { 2, [&]() -> SpyInstance& { return make(drive("missing.wfm")); }, cScanKinds },
        { 3, [&]() -> SpyInstance& { return make(drive("loaded.tscan.tif")); }, tScanKinds },
        { 4, [&]() -> SpyInstance& { return make(); }, tScanKinds },
    };
    ZENTRenderSurface* screen = m_application->getMainWindow()->getRenderSurface();
    ASSERT_NE(nullptr, screen);
    for (const ModeTabs& c : cases) {
        SCOPED_TRACE(c.mode);
        SpyInstance& sphere = c.make();
        initOrFail(sphere);
        headless::takeMessageBoxRecords();
        ASSERT_EQ(c.mode, sphere.getInstanceMode());
        ASSERT_TRUE(sphere.getSecondaryDialog()->getIsVisible());
        for (std::uint32_t kind : c.kinds) {
            SCOPED_TRACE(ZENTVQInstanceSphere::sphereKinds[kind].tabEntry);
            ZENTVQButtonSuggester* tab = sphere.findSphereTab(kind);
            ASSERT_NE(nullptr, tab);
            EXPECT_TRUE(tab->getIsVisible());
            const std::vector<std::uint32_t> drawn
                = boxPixels(tab->getRenderSurface(), ZENTPoint2(0, 0), tab->getSize());
            EXPECT_NE(std::count(drawn.begin(), drawn.end(), drawn.front()), std::ptrdiff_t(drawn.size()))
                << "the tab never drew itself";
            EXPECT_TRUE(drawn == boxPixels(screen, tab->getAbsolutePosition(ZENTPoint2(0, 0)), tab->getSize()))
                << "the screen does not show the tab";
        }
        sphere.suppressDefaultSettingsSave();
        close();
    }
}

TEST_F(ZENTVQInstanceSphereTest, SphereKindsOfSettingBlocks)
{
    struct KindCase {
        std::int32_t index;
        std::int32_t kind;
    };
    const KindCase cases[] = { { 1, 5 }, { 2430, 5 }, { 2431, 0 }, { 2592, 1 }, { 2964, 3 }, { 2965, 2 }, { 24090, 4 },
        { 24091, 6 }, { 69939, 7 }, { 69940, 11 }, { 70125, 11 }, { 70165, 8 }, { 70327, 9 }, { 70584, 10 } };
    for (const KindCase& c : cases) {
        EXPECT_EQ(c.kind, ZENTVQInstanceSphere::getSphereKindOfSetting(c.index)) << c.index;
    }
    for (std::int32_t index : { 0, 70126, 70164, 70585 }) {
        EXPECT_ZENT_THROW(ZENTVQInstanceSphere::getSphereKindOfSetting(index),
            ZENTExceptionVQInstanceSphereUnknownSettingSphereIndex);
    }
}

TEST_F(ZENTVQInstanceSphereTest, PostedSettingIsNegotiatedByTheSphereOwningItsIndex)
{
    start();
    SpyInstance& sphere = make();
    initOrFail(sphere);
    // A shared setting reaches the shared sphere's state.
    sphere.handlePostedSetting(ZENTVQSetting(2, ZENTVQInstanceSphere::indexSharedApplicationState, 1, std::int32_t(2)));
    EXPECT_EQ(2, stored(ZENTVQInstanceSphere::indexSharedApplicationState));
    // One of the instance's own block (FocusCScanSetIndex), through the
    // instance.
    sphere.handlePostedSetting(ZENTVQSetting(2, 69979, 1, std::uint32_t(7)));
    EXPECT_EQ(7, stored(69979));
    // A kind the instance has no sphere of: nothing.
    sphere.handlePostedSetting(ZENTVQSetting(2, 2440, 1, std::uint32_t(1)));
    EXPECT_ZENT_THROW(sphere.handlePostedSetting(ZENTVQSetting(2, 70130, 28, true)),
        ZENTExceptionVQInstanceSphereUnknownSettingSphereIndex);
}

TEST_F(ZENTVQInstanceSphereTest, AllSettingsAreCopiedWithTheApplicationsOwn)
{
    start();
    SpyInstance& sphere = make();
    initOrFail(sphere);
    sphere.handlePostedSetting(ZENTVQSetting(2, ZENTVQInstanceSphere::indexSharedApplicationState, 1, std::int32_t(3)));
    std::unique_ptr<ZENTVQMasterState> target(createFromClassFactory<ZENTVQMasterState>(globalClassFactory));
    target->setInstanceSphereIndex(90);
    target->init();
    sphere.copyAllSettingsTo(*target, -1, -1, -1, -1);
    EXPECT_EQ(3, target->getSetting(ZENTVQInstanceSphere::indexSharedApplicationState).getAsLong());
    // The application's version settings come along.
    for (std::int32_t index : { 70132, 70133, 70134 }) {
        EXPECT_EQ(ZENTVQSetting(1).getCurrentSetting(index).getAsLong(), target->getSetting(index).getAsLong())
            << index;
    }
    // A range left out stays as the target had it.
    target->getStoredSetting(ZENTVQInstanceSphere::indexSharedApplicationState)
        = ZENTVQSetting(90, ZENTVQInstanceSphere::indexSharedApplicationState, 1, std::int32_t(0));
    sphere.copyAllSettingsTo(*target, 100, 200, 171, 171);
    EXPECT_EQ(0, target->getSetting(ZENTVQInstanceSphere::indexSharedApplicationState).getAsLong());
}

TEST_F(ZENTVQInstanceSphereTest, MessagesMustHaveTheMessageUnit)
{
    start();
    SpyInstance& sphere = make();
    initOrFail(sphere);
    EXPECT_ZENT_THROW(sphere.proposeMessage(ZENTVQInstanceSphere::indexViewBtn, true),
        ZENTExceptionVQInstanceSphereIndexIsNotMessage);
}

TEST_F(ZENTVQInstanceSphereTest, ReplayedDoubleClickReachesTheInstanceThroughTheViewKindsListener)
{
    start();
    SpyInstance& sphere = make();
    initOrFail(sphere);
    ZENTMouseEvent doubleClick;
    doubleClick.fromString(ZENTString("2, 1, (6400, 4267) 0, 0"));
    ZENTMouseEvent move;
    move.fromString(ZENTString("3, 0, (6400, 4267) 0, 0"));
    using Container = ZENTVQApplicationMessage::MouseEventContainer;
    EXPECT_TRUE(sphere.replayMouseEvent(Container(2, 1, 0, doubleClick)));
    EXPECT_EQ(1u, sphere.getNumberOfScanViewDoubleClicks());
    EXPECT_TRUE(sphere.replayMouseEvent(Container(2, 0, 0, move)));
    EXPECT_EQ(1u, sphere.getNumberOfScanViewDoubleClicks());
    // The colour-map and T-scan views have no listener of the instance.
    EXPECT_FALSE(sphere.replayMouseEvent(Container(2, 6, 0, doubleClick)));
    EXPECT_FALSE(sphere.replayMouseEvent(Container(2, 7, 0, doubleClick)));
    EXPECT_EQ(1u, sphere.getNumberOfScanViewDoubleClicks());
}

TEST_F(ZENTVQInstanceSphereTest, SelectingASphereSwapsTheDialogs)
{
    start();
    SpyInstance& sphere = make();
    initOrFail(sphere);
    sphere.proposeMessage(ZENTVQInstanceSphere::sphereKinds[Kind::kindShared].selectSetting, true);
    EXPECT_EQ(std::int32_t(Kind::kindShared), sphere.getSelectedSphereKind());
    EXPECT_EQ(1, journal.dialogBuilds[Kind::kindShared]);
    sphere.proposeMessage(ZENTVQInstanceSphere::sphereKinds[Kind::kindTScan].selectSetting, true);
    EXPECT_EQ(std::int32_t(Kind::kindTScan), sphere.getSelectedSphereKind());
    EXPECT_EQ(0, sphere.getSelectedSphereIndex());
    // The Select message of a kind with no sphere is shown and thrown on.
    headless::takeMessageBoxRecords();
    EXPECT_ZENT_THROW(sphere.selectSphere(Kind::kindAScan, 0), ZENTExceptionVQInstanceSphereMissingSphereInstance);
}

TEST_F(ZENTVQInstanceSphereTest, ImportNegotiatesWhatTheFileHoldsIntoTheSpheres)
{
    startWithProgramSpheres();
    constexpr std::int32_t range = 173;
    constexpr std::int32_t samples = 6;
    {
        SpyInstance& first = makeLive();
        initOrFail(first);
        ZENTVQSphere* shared = first.getSphere(Kind::kindShared, 0);
        ASSERT_NE(nullptr, shared);
        ZENTVQSetting result;
        ASSERT_TRUE(shared->getNegotiator()->negotiate(ZENTVQSetting(2, range, samples, std::uint32_t(2345)), result));
        ASSERT_EQ(2345, stored(range));
        close(); // saves the C-scan defaults
    }
    // The next set-up's shared sphere was made before the defaults were
    // read; it holds the saved value only because the import negotiated it.
    journal.reset();
    SpyInstance& second = makeLive();
    initOrFail(second);
    second.suppressDefaultSettingsSave();
    EXPECT_EQ(2345, stored(range));
}

TEST_F(ZENTVQInstanceSphereTest, ImportReportsFilesThatCannotBeReadByTheirKind)
{
    startWithProgramSpheres();
    SpyInstance& sphere = makeLive();
    initOrFail(sphere);
    sphere.suppressDefaultSettingsSave();
    headless::takeMessageBoxRecords();
    ZENTVQStoreManager manager;
    manager.setInstanceSpecifier(2);
    auto import = [&](const std::string& name) {
        sphere.importSettingsFile(&manager, ZENTVQInstanceSphere::importMask, ZENTString(drive(name)), false, false);
    };
    // A missing default file: a file error, and not a word.
    EXPECT_ZENT_THROW(import("cscandef.vq2"), ZENTExceptionFileError);
    EXPECT_TRUE(headless::takeMessageBoxRecords().empty());
    // A corrupt default file offers its deletion; No keeps it, Yes deletes
    // it; the caller sees the failure either way.
    std::ofstream(native("cscandef.vq2")) << "not a picture";
    headless::scriptMessageBoxAnswer(outside::win::idNo);
    EXPECT_ZENT_THROW(import("cscandef.vq2"), ZENTException);
    auto boxes = headless::takeMessageBoxRecords();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(ZENTVQInstanceSphere::corruptDefaultFileText, boxes[0].text);
    EXPECT_TRUE(std::filesystem::exists(native("cscandef.vq2")));
    headless::scriptMessageBoxAnswer(outside::win::idYes);
    EXPECT_ZENT_THROW(import("cscandef.vq2"), ZENTException);
    EXPECT_EQ(1u, headless::takeMessageBoxRecords().size());
    EXPECT_FALSE(std::filesystem::exists(native("cscandef.vq2")));
    // Any other file that cannot be read is called damaged.
    std::ofstream(native("part.vq2")) << "not a picture";
    EXPECT_ZENT_THROW(import("part.vq2"), ZENTException);
    boxes = headless::takeMessageBoxRecords();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(drive("part.vq2") + " could not be loaded.\n" + ZENTVQInstanceSphere::damagedFileText, boxes[0].text);
}

TEST_F(ZENTVQInstanceSphereTest, LiveSetUpTakesTheSelfChecksDialogAwayAtItsFirstView)
{
    start();
    int removals = 0;
    SpyInstance& live = makeLive();
    live.setSelfChecksDialogRemover([&removals] { ++removals; });
    initOrFail(live);
    EXPECT_EQ(1, removals);
    live.suppressDefaultSettingsSave();
    close();
    // Other set-ups have shown no self-checks.
    SpyInstance& tScan = make();
    tScan.setSelfChecksDialogRemover([&removals] { ++removals; });
    initOrFail(tScan);
    tScan.suppressDefaultSettingsSave();
    EXPECT_EQ(1, removals);
}

TEST_F(ZENTVQInstanceSphereTest, VisibleChildWindowOfAnySphereCounts)
{
    start();
    SpyInstance& sphere = make();
    initOrFail(sphere);
    sphere.suppressDefaultSettingsSave();
    EXPECT_FALSE(sphere.hasVisibleChildWindow());
    // A view of the evaluation sphere, on the main window (which owns it).
    ZENTVQMainWindow* mainWindow = m_application->getMainWindow();
    auto* window = new ZENTVQChildWindow();
    window->setParent(mainWindow);
    mainWindow->addChild(window);
    auto* control = new ZENTControl();
    control->setParent(window);
    window->addChild(control);
    ZENTVQSphere* evaluation = sphere.getSphere(Kind::kindEvaluation, 0);
    ASSERT_NE(nullptr, evaluation);
    evaluation->addViewControl(window, control);
    window->setIsVisible(false);
    EXPECT_FALSE(sphere.hasVisibleChildWindow());
    window->setIsVisible(true);
    EXPECT_TRUE(sphere.hasVisibleChildWindow());
}

} // namespace

} // namespace WINVQ_TEST_FILE
