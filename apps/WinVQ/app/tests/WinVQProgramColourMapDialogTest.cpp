// The colour-map dialog in the whole program: the application started
// in-process as main() starts it, on the headless display and one simulated
// board, logged on automatically. After New C-scan, the instance's
// colour-map tab makes the colour-map sphere's dialog on the scheme tab; turning the Scheme dial commits the
// listed map into the active colour-map group and the C-scan view rebuilds
// its table with that map; the editor tab builds its pickers, and a pick on
// the HSV wheel commits the block colour, which the colour block shows.
#include "ScriptedUserSupport.h"

#include "ZENTMouseEvent.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQColourBlockControl.h"
#include "ZENTVQColourMapDialog.h"
#include "ZENTVQColourMapSphere.h"
#include "ZENTVQColourMappedScanControl.h"
#include "ZENTVQHSVColourSwatchControl.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"
#include "ZENTVQSettingPoster.h"

#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQStartTest;

constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitMessage = 28;
using Dialog = ::ZENTVQColourMapDialog;

class WinVQProgramColourMapDialog : public SimulatedBoardProgramFixture {
protected:
    void TearDown() override
    {
        if (m_instance != nullptr) {
            closeProgram();
            m_instance = nullptr;
        }
        SimulatedBoardProgramFixture::TearDown();
    }

    static void expectNoInternalError()
    {
        for (const auto& box : outside::win::headless::takeMessageBoxRecords()) {
            EXPECT_EQ(box.text.rfind("An internal error", 0), std::string::npos) << box.text;
        }
    }

    // The program started, a new C-scan opened on the simulated board, and
    // its colour-map dialog.
    Dialog* openColourMapDialog()
    {
        m_instance = openNewCScan();
        if (m_instance == nullptr) {
            return nullptr;
        }
        m_colourMap
            = dynamic_cast<ZENTVQColourMapSphere*>(m_instance->getSphere(ZENTVQInstanceSphere::kindColourMap, 0));
        if (m_colourMap == nullptr) {
            return nullptr;
        }
        // The colour-map tab of the instance: the sphere's dialog is made.
        const std::int32_t select
            = ZENTVQInstanceSphere::sphereKinds[ZENTVQInstanceSphere::kindColourMap].selectSetting;
        send(ZENTVQSetting(m_instance->getInstanceSphereIndex(), select, unitMessage, true));
        return dynamic_cast<Dialog*>(m_colourMap->getControlDialog());
    }

    ZENTVQInstanceSphere* m_instance = nullptr;
    ZENTVQColourMapSphere* m_colourMap = nullptr;
};

TEST_F(WinVQProgramColourMapDialog, TheSchemeDialRecoloursTheCScanViewAndAWheelPickCommitsTheBlockColour)
{
    Dialog* dialog = openColourMapDialog();
    ASSERT_NE(nullptr, dialog);
    expectNoInternalError();
    const std::int32_t index = m_instance->getInstanceSphereIndex();
    EXPECT_EQ(0, dialog->getCurrentMenu());
    ASSERT_NE(nullptr, dialog->findSuggester(Dialog::schemeIndexSetting));
    EXPECT_NE(nullptr, dialog->getHistogram());

    // A second map, made by the editor's New; the C-scan
    // view 1 is worked on: its group and its scheme list.
    const std::uint32_t maps = getProgrammableColourLUTFactory()->getNumberOfColourMaps();
    send(ZENTVQSetting(index, Dialog::newMapSetting, unitMessage, true));
    ASSERT_EQ(maps + 1, getProgrammableColourLUTFactory()->getNumberOfColourMaps());
    send(ZENTVQSetting(index, Dialog::colourMapViewSetting, unitPlain, 1u));
    const std::uint32_t group = stored(index, Dialog::activeIndexSetting).getUnsignedLong();
    EXPECT_EQ(1u, group / 32) << "a C-scan parameter";
    const ZENTVQCMapNameStrings& names = dialog->getSchemeNames();
    ASSERT_GE(names.getCount(), 2u) << "the program's library offers more than the default map";
    EXPECT_EQ(
        names.getCount() - 1, stored(index, Dialog::schemeIndexSetting + Dialog::maximumOffset).getUnsignedLong());

    const std::uint32_t position = names.getCount() - 1;
    const std::uint32_t map = names.getMapIndex(position);
    send(ZENTVQSetting(index, Dialog::schemeIndexSetting, unitPlain, position));
    EXPECT_EQ(position, stored(index, Dialog::schemeIndexSetting).getUnsignedLong());
    EXPECT_EQ(
        map, stored(index, Dialog::firstGroupSetting + Dialog::groupSize * std::int32_t(group)).getUnsignedLong());
    // The C-scan view of that group takes the map.
    ZENTVQSphere* cScan = m_instance->getSphere(ZENTVQInstanceSphere::kindCScan, 0);
    ASSERT_NE(nullptr, cScan);
    auto* view = dynamic_cast<ZENTVQColourMappedScanControl*>(cScan->getScanControl(0));
    ASSERT_NE(nullptr, view);
    ASSERT_TRUE(pumpUntil([&] { return !view->getIsRebuildPending() && view->getColourLUT() != nullptr; }));
    EXPECT_EQ(getProgrammableColourLUTFactory()->getColourMapName(map), view->getColourMapName());
    expectNoInternalError();

    // The editor tab: a pick on the wheel becomes the edited block's colour.
    send(ZENTVQSetting(index, Dialog::viewIndexSetting, unitPlain, 1u));

    ASSERT_EQ(1, dialog->getCurrentMenu());
    EXPECT_TRUE(stored(index, Dialog::colourMapEditorOpenSetting).getBool());
    ZENTVQHSVColourSwatchControl* wheel = dialog->getHSVSwatch();
    ASSERT_NE(nullptr, wheel);
    ASSERT_NE(nullptr, dialog->getColourBlock());
    wheel->layout(wheel->getSize());
    const ZENTRect2 disc = wheel->getWheelRect();
    ASSERT_GT(disc.getdX(), 8);
    const ZENTPoint2 at(disc.getPoint().getX() + disc.getdX() / 4, disc.getPoint().getY() + disc.getdY() / 3);
    std::uint32_t picked = 0;
    struct Recorder {
        std::uint32_t* colour;
        void take(const ZENTColourEvent& e) { *colour = e.getColour(); }
    };
    Recorder recorder { &picked };
    wheel->getColourSignal().connect(new NodWinkFunction<Recorder, const ZENTColourEvent&>(&recorder, &Recorder::take));
    wheel->mouseButton(
        ZENTMouseEvent(wheel, ZENTMouseEvent::actionButtonDown, ZENTMouseEvent::buttonLeft, 0, at, 0, false));
    pumpFor(std::chrono::milliseconds(200));
    wheel->getColourSignal().disconnect(&recorder);
    EXPECT_EQ((picked >> 16) & 0xFFu, stored(index, Dialog::blockRedSetting).getUnsignedLong());
    EXPECT_EQ((picked >> 8) & 0xFFu, stored(index, Dialog::blockGreenSetting).getUnsignedLong());
    EXPECT_EQ(picked & 0xFFu, stored(index, Dialog::blockBlueSetting).getUnsignedLong());
    EXPECT_EQ(0xFF000000u | (picked & 0xFFFFFFu), dialog->getColourBlock()->getColour());

    send(ZENTVQSetting(index, Dialog::viewIndexSetting, unitPlain, 0u));
    EXPECT_EQ(0, dialog->getCurrentMenu());
    EXPECT_FALSE(stored(index, Dialog::colourMapEditorOpenSetting).getBool());
    expectNoInternalError();
}

} // namespace

} // namespace WINVQ_TEST_FILE
