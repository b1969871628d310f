#pragma once

// What the colour-map dialog's tests share: the sphere dialogs' fixture over
// the real colour-map state, with the instance, C-scan and T-scan states of
// the same instance beside it (the dialog reads the instance's view, the
// current C-scan view and the views' metrics), the dialog's own suggester
// connected to the negotiator as the colour-map sphere connects it, a
// colour-map sphere (not initialised) as the pickers' receiver, and three
// maps of the test's own added to the program's colour-map library (and
// taken out again): one for amplitude, one for time of flight and one for
// amplitude with a fixed range of 10 to 90.

#include "SphereDialogTestSupport.h"

#include "MediationTestRoles.h"
#include "ZENTCMapData.h"
#include "ZENTControlRRMessageHandler.h"
#include "ZENTControlRRMessageHandlerMFC.h"
#include "ZENTVQBlockColourSwatchControl.h"
#include "ZENTVQCScanState.h"
#include "ZENTVQColourBlockControl.h"
#include "ZENTVQColourMapDialog.h"
#include "ZENTVQColourMapSphere.h"
#include "ZENTVQColourMapState.h"
#include "ZENTVQColourMappedScanHistogramControl.h"
#include "ZENTVQHSVColourSwatchControl.h"
#include "ZENTVQInstanceState.h"
#include "ZENTVQMacroPlayerSingleton.h"
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"
#include "ZENTVQSystemInfo.h"
#include "ZENTVQTScanState.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ColourMapDialogTest {

using Dialog = ::ZENTVQColourMapDialog;
using SphereDialogTest::instance;
using SphereDialogTest::utf8;

// Parameter group p's member j.
constexpr std::int32_t groupSetting(std::uint32_t group, std::int32_t member)
{
    return Dialog::firstGroupSetting + Dialog::groupSize * std::int32_t(group) + member;
}
// The packed colour-map parameter of a C-scan gate: relative flag, metric,
// gate, scan type 1.
constexpr std::uint32_t cScanParameter(std::uint32_t metric, std::uint32_t gate)
{
    return 2 * (metric + 2 * (gate + 8));
}

class ColourMapDialogFixture : public SphereDialogTest::SphereDialogFixture<Dialog, ZENTVQColourMapState,
                                   ZENTVQColourMapState::block.first, ZENTVQColourMapState::block.last> {
protected:
    ColourMapDialogFixture()
    {
        m_ownRegistry.add<ZENTControlRRMessageHandler, ZENTControlRRMessageHandlerMFC>();
        m_ownRegistry.add<ZENTVQColourBlockControl, ZENTVQColourBlockControl>();
        m_ownRegistry.add<ZENTVQHSVColourSwatchControl, ZENTVQHSVColourSwatchControl>();
        m_ownRegistry.add<ZENTVQBlockColourSwatchControl, ZENTVQBlockColourSwatchControl>();
        m_ownRegistry.add<ZENTVQColourMappedScanHistogramControl, ZENTVQColourMappedScanHistogramControl>();
    }

    void SetUp() override
    {
        SphereDialogFixture::SetUp();
        m_instanceState = std::make_unique<ZENTVQInstanceState>();
        m_instanceState->setMode(1);
        m_cScanState = std::make_unique<ZENTVQCScanState>();
        m_tScanState = std::make_unique<ZENTVQTScanState>();
        for (ZENTVQState* state : { static_cast<ZENTVQState*>(m_instanceState.get()),
                 static_cast<ZENTVQState*>(m_cScanState.get()), static_cast<ZENTVQState*>(m_tScanState.get()) }) {
            state->setInstanceSphereIndex(instance);
            state->setMasterState(m_master.get());
            state->init();
        }
        m_sphere = std::make_unique<ZENTVQColourMapSphere>();
        m_sphere->setInstanceSphereIndex(instance);
        m_negotiator->addProposer(m_sphere.get());

        ZENTVQProgrammableColourLUTFactorySingleton* library = getProgrammableColourLUTFactory();
        m_mapsBefore = library->getNumberOfColourMaps();
        m_amplitudeMap = addMap("amplitude map", true, false, false);
        m_timeOfFlightMap = addMap("time-of-flight map", false, true, false);
        m_fixedMap = addMap("fixed map", true, false, true);
        m_layoutBefore = ZENTVQSystemInfo::getLayoutName();
    }

    void TearDown() override
    {
        close();
        ZENTVQSystemInfo::setLayoutName(m_layoutBefore);
        ZENTVQProgrammableColourLUTFactorySingleton* library = getProgrammableColourLUTFactory();
        while (library->getNumberOfColourMaps() > m_mapsBefore) {
            library->deleteColourMap(library->getNumberOfColourMaps() - 1);
        }
        m_negotiator->removeProposer(m_sphere.get());
        m_sphere.reset();
        m_tScanState.reset();
        m_cScanState.reset();
        m_instanceState.reset();
        delete ZENTVQMacroPlayerSingleton::releaseInstance();
        SphereDialogFixture::TearDown();
    }

    static std::uint32_t addMap(const char* name, bool amplitude, bool timeOfFlight, bool fixed)
    {
        ZENTVQProgrammableColourLUTFactorySingleton* library = getProgrammableColourLUTFactory();
        ZENTCMapData map;
        map.setName(ZENTString(name));
        map.scaleMinimum = 10.0;
        map.scaleMaximum = 90.0;
        map.blocks.setSize(3);
        map.blocks[0] = BlockInfo { 0, 0, 10.0, false, false };
        map.blocks[1] = BlockInfo { 0x808080u, 0x808080u, 10.0, false, false };
        map.blocks[2] = BlockInfo { 0xFFFFFFu, 0xFFFFFFu, 90.0, false, false };
        map.numberOfBlocks = 1;
        map.isAmplitude = amplitude;
        map.isTimeOfFlight = timeOfFlight;
        map.isFixedRange = fixed;
        library->setColourMap(&map);
        return library->getNumberOfColourMaps() - 1;
    }

    // The dialog as the colour-map sphere makes it: its suggester on the
    // negotiator and the sphere set before create.
    Dialog& open(const std::vector<ZENTVQSetting>& before = {})
    {
        return openWith(before, [this](Dialog& dialog) {
            m_negotiator->addSuggester(static_cast<ZENTVQStateSuggester*>(&dialog));
            dialog.setColourMapSphere(m_sphere.get());
        });
    }
    // Stored settings of any state of the instance.
    static void storePlain(std::int32_t index, std::uint32_t value) { store(ZENTVQSetting(instance, index, 1, value)); }
    // Shows a tab through the menu setting.
    void showTab(std::uint32_t tab) { ASSERT_TRUE(commitPlain(Dialog::viewIndexSetting, tab)); }
    // A participant of the colour-map negotiator over some indices, asked
    // before the bounds check; answer decides.
    TestParticipant& addReferee(std::initializer_list<ZENTVQSettingIndex> indices, TestParticipant::Action action)
    {
        m_referees.push_back(std::make_unique<TestParticipant>(m_journal, "referee", indices));
        m_referees.back()->setAction(std::move(action));
        m_negotiator->addParticipant(m_referees.back().get());
        return *m_referees.back();
    }
    void removeReferees()
    {
        for (auto& referee : m_referees) {
            m_negotiator->removeParticipant(referee.get());
        }
    }
    // The names the dialog's scheme dial lists.
    std::vector<std::uint32_t> listedMaps() const
    {
        std::vector<std::uint32_t> maps;
        const ZENTVQCMapNameStrings& names = m_dialog->getSchemeNames();
        for (std::uint32_t i = 0; i < names.getCount(); ++i) {
            maps.push_back(names.getMapIndex(i));
        }
        return maps;
    }

    std::unique_ptr<ZENTVQInstanceState> m_instanceState;
    std::unique_ptr<ZENTVQCScanState> m_cScanState;
    std::unique_ptr<ZENTVQTScanState> m_tScanState;
    std::unique_ptr<ZENTVQColourMapSphere> m_sphere;
    Journal m_journal;
    std::vector<std::unique_ptr<TestParticipant>> m_referees;
    std::uint32_t m_mapsBefore = 0;
    std::uint32_t m_amplitudeMap = 0;
    std::uint32_t m_timeOfFlightMap = 0;
    std::uint32_t m_fixedMap = 0;
    ZENTString m_layoutBefore;
};

} // namespace ColourMapDialogTest
