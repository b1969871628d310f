// The B-scan dialog over the real B-scan state of an instance (with its
// shared state beside it) and the real negotiator: its page, the enabling by
// the application state and the view mode, a page without the vertical pan,
// the gate names of the trigger gate dial, and the colour-map view that each
// build asks for once the dialog's proposer is connected.
#include "SphereDialogTestSupport.h"

#include "ZENTVQBScanDialog.h"
#include "ZENTVQBScanState.h"
#include "ZENTVQCScanState.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using Dialog = ::ZENTVQBScanDialog;
using SphereDialogTest::instance;
using SphereDialogTest::utf8;

constexpr std::int32_t application = Dialog::applicationStateSettingIndex;
constexpr std::int32_t gain = Dialog::gainSettingIndex;
constexpr std::int32_t range = Dialog::rangeSettingIndex;
constexpr std::int32_t viewIndex = Dialog::viewIndexSettingIndex;
constexpr std::int32_t bScanIndex = Dialog::bScanIndexSettingIndex;
constexpr std::int32_t panU = Dialog::panUSettingIndex;
constexpr std::int32_t panV = Dialog::panVSettingIndex;
constexpr std::int32_t zoom = Dialog::zoomSettingIndex;
constexpr std::int32_t aspect = Dialog::aspectRatioSettingIndex;
constexpr std::int32_t viewMode = Dialog::viewModeSettingIndex;
constexpr std::int32_t colourMapView = Dialog::colourMapViewSettingIndex;
constexpr std::int32_t lockToTrigger = Dialog::lockToTriggerSettingIndex;
constexpr std::int32_t triggerGate = Dialog::lockToTriggerGateSettingIndex;

const std::vector<std::int32_t> panZoom = { panU, panV, zoom, aspect };

class BScanDialogFixture : public SphereDialogTest::SphereDialogFixture<Dialog, ZENTVQBScanState,
                               ZENTVQBScanState::block.first, ZENTVQBScanState::block.last> {
protected:
    // The C-scan's pitch gives a B-scan position its length, as in an
    // instance that scans.
    void SetUp() override
    {
        SphereDialogFixture::SetUp();
        m_cScan = std::make_unique<ZENTVQCScanState>();
        m_cScan->setInstanceSphereIndex(instance);
        m_cScan->setMasterState(m_master.get());
        m_cScan->init();
    }
    void TearDown() override
    {
        close();
        m_cScan.reset();
        SphereDialogFixture::TearDown();
    }

    std::string shownText(std::int32_t index) const
    {
        auto* dial = dynamic_cast<::ZENTVQTextDialArrowsSuggester*>(suggester(index));
        EXPECT_NE(dial, nullptr) << index;
        return dial != nullptr && dial->getEditBox() != nullptr ? utf8(dial->getEditBox()->getText()) : "";
    }
    std::unique_ptr<ZENTVQCScanState> m_cScan;
};

using ZENTVQBScanDialog = BScanDialogFixture;

TEST_F(ZENTVQBScanDialog, HasOnePageOfTheBScanControls)
{
    Dialog& dialog = open();
    EXPECT_EQ(utf8(dialog.getDialogName()), "BScanDialog");
    EXPECT_EQ(dialog.getMenuSettingIndex(), viewIndex);
    ASSERT_NE(dialog.getSideTabs(), nullptr);
    // Its one side tab carries its page's caption.
    ASSERT_EQ(dialog.getSideTabs()->getNumberOfOptions(), 1u);
    EXPECT_EQ(utf8(dialog.getSideTabs()->getOption(0)->getTitle()), "B-Scan");
    EXPECT_EQ(bindingsIn(2480, 2517),
        (std::vector<std::int32_t> {
            viewIndex, gain, range, panU, panV, zoom, aspect, viewMode, bScanIndex, lockToTrigger, triggerGate }));
    ASSERT_NE(dialog.getPanUDControl(), nullptr);
    EXPECT_EQ(dialog.getPanUDControl(), suggester(panV));
    EXPECT_EQ(suggester(gain)->getUnit(), 10);
    EXPECT_EQ(suggester(range)->getUnit(), 8);
    EXPECT_EQ(suggester(zoom)->getUnit(), 18);
    EXPECT_EQ(suggester(aspect)->getUnit(), 1);
    EXPECT_DOUBLE_EQ(suggester(range)->getStep().getDouble(), 0.1);
    // One B-scan position in millimetres.
    // One B-scan position: the C-scan's pitch, 0.8 mm.
    EXPECT_DOUBLE_EQ(suggester(bScanIndex)->getStep().getDouble(), 0.8);
    auto* modes = dynamic_cast<::ZENTVQRadioButtonsSuggester*>(suggester(viewMode));
    ASSERT_NE(modes, nullptr);
    ASSERT_EQ(modes->getNumberOfOptions(), 3u);
    EXPECT_EQ(utf8(modes->getOption(0)->getTitle()), "Fit");
    EXPECT_EQ(utf8(modes->getOption(1)->getTitle()), "Lock to C");
    EXPECT_EQ(utf8(modes->getOption(2)->getTitle()), "Manual");
    EXPECT_EQ(utf8(control(lockToTrigger)->getTitle()), "Lock to trigger");
    EXPECT_NEAR(
        ZENTGizmo::toDesignUnits(dynamic_cast<ZENTGizmo*>(control(lockToTrigger))->getSize()).getdX(), 6050, 64);
    // The trigger lock latches.
    ASSERT_NE(button(lockToTrigger), nullptr);
    ASSERT_TRUE(commitBool(lockToTrigger, true));
    EXPECT_TRUE(button(lockToTrigger)->getIsDown());
}

TEST_F(ZENTVQBScanDialog, PanZoomAndAspectRatioAreEditedInTheManualViewModeOnly)
{
    open();
    for (std::uint32_t mode : { 0u, 1u, 2u, 1u, 2u, 0u }) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(commitPlain(viewMode, mode));
        for (std::int32_t index : panZoom) {
            EXPECT_EQ(enabled(index), mode == 2) << index;
        }
        EXPECT_TRUE(enabled(gain));
        EXPECT_TRUE(enabled(viewMode));
    }
}

TEST_F(ZENTVQBScanDialog, TheApplicationStateLocksGainRangeAndWhileScanningTheViewModes)
{
    open();
    ASSERT_TRUE(commitPlain(viewMode, 2));
    struct Case {
        std::int32_t state;
        bool gainRange;
        bool modes;
    };
    for (const Case& c :
        { Case { 1, false, true }, Case { 2, false, false }, Case { 0, true, true }, Case { 3, false, true } }) {
        SCOPED_TRACE(c.state);
        ASSERT_TRUE(commitSigned(application, c.state));
        EXPECT_EQ(enabled(gain), c.gainRange);
        EXPECT_EQ(enabled(range), c.gainRange);
        EXPECT_EQ(enabled(viewMode), c.modes);
        // Never touched by the rules.
        for (std::int32_t index : { bScanIndex, lockToTrigger, triggerGate }) {
            EXPECT_TRUE(enabled(index)) << index;
        }
        for (std::int32_t index : panZoom) {
            EXPECT_TRUE(enabled(index)) << index;
        }
    }
}

TEST_F(ZENTVQBScanDialog, WithoutThePanUDDialAViewModeChangesOnlyTheEnabledStates)
{
    setDeny("BScanDialog", "PanUD", "Operators-invisible Trainees-invisible");
    Dialog& dialog = open();
    EXPECT_EQ(dialog.getPanUDControl(), nullptr);
    EXPECT_EQ(suggester(panV), nullptr);
    const std::uint32_t children = dialog.getNumberOfChildren();
    const std::vector<std::int32_t> before = bindingsIn(2480, 2517);
    const ZENTVQSetting storedPanV = stored(panV);
    ASSERT_TRUE(commitPlain(viewMode, 0));
    EXPECT_FALSE(enabled(panU));
    EXPECT_FALSE(enabled(zoom));
    EXPECT_EQ(dialog.getNumberOfChildren(), children);
    EXPECT_EQ(bindingsIn(2480, 2517), before);
    EXPECT_EQ(stored(panV).getUnsignedLong(), storedPanV.getUnsignedLong());
    ASSERT_TRUE(commitPlain(viewMode, 2));
    EXPECT_TRUE(enabled(panU));
    EXPECT_TRUE(enabled(aspect));
}

TEST_F(ZENTVQBScanDialog, TheTriggerGateDialNamesTheInterfaceAndTheGates)
{
    open();
    ASSERT_TRUE(commitPlain(triggerGate, 0));
    EXPECT_EQ(shownText(triggerGate), "Interface");
    ASSERT_TRUE(commitPlain(triggerGate, 7));
    EXPECT_EQ(shownText(triggerGate), "Gate 7");
    ASSERT_TRUE(commitPlain(triggerGate, 3));
    EXPECT_EQ(shownText(triggerGate), "Gate 3");
}

TEST_F(ZENTVQBScanDialog, OnlyARebuildWithTheProposerConnectedAsksForColourMapViewZero)
{
    Dialog& dialog = open({ ZENTVQSetting(instance, colourMapView, 1, std::uint32_t(3)) });
    // The first build's proposal reached no mediator.
    EXPECT_EQ(stored(colourMapView).getUnsignedLong(), 3u);
    // A view index beyond the one page leaves it shown and rebuilds nothing.
    ASSERT_TRUE(commitPlain(viewIndex, 2));
    EXPECT_EQ(dialog.getCurrentMenu(), 0);
    EXPECT_EQ(stored(colourMapView).getUnsignedLong(), 3u);
    ASSERT_TRUE(commitPlain(viewIndex, 0));
    dialog.showMenu(0, true);
    EXPECT_EQ(stored(colourMapView).getUnsignedLong(), 0u);
    EXPECT_NE(dialog.getPanUDControl(), nullptr);
}

// On the screens the program is run on, each page lies on the screen with
// every title and side tab drawn whole.
TEST_F(ZENTVQBScanDialog, EveryControlOfEveryPageIsOnEveryScreenWithItsTitlesWhole)
{
    expectEveryPageOnEveryScreen([this]() -> Dialog& { return open(); }, [this] { close(); });
}

} // namespace

} // namespace WINVQ_TEST_FILE
