#pragma once

// The shared settings dialog's test fixture: the real shared state of an
// instance (with a gates state beside it), mediated by the real negotiator
// wired as the shared sphere wires one, and the dialog made, created, bound
// and registered as the sphere does.
#include "SphereDialogTestSupport.h"

#include "ZENTControl.h"
#include "ZENTControlRRMessageHandler.h"
#include "ZENTControlRRMessageHandlerMFC.h"
#include "ZENTVQGatesState.h"
#include "ZENTVQSharedDialog.h"
#include "ZENTVQSystemInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace SharedDialogTest {

using Dialog = ::ZENTVQSharedDialog;
using SphereDialogTest::instance;
using SphereDialogTest::utf8;

constexpr std::int32_t viewIndex = Dialog::viewIndexSettingIndex;
constexpr std::int32_t onlineState = Dialog::onlineStateSettingIndex;
constexpr std::int32_t applicationState = Dialog::applicationStateSettingIndex;
constexpr std::int32_t vwgActive = Dialog::vwgActiveSettingIndex;
constexpr std::int32_t ditch = Dialog::ditchAScanDataSettingIndex;
constexpr std::int32_t normalisationSet = Dialog::normalisationSetSettingIndex;
constexpr std::int32_t aScanIndex = Dialog::aScanIndexSettingIndex;
constexpr std::int32_t unitDomain = 791;
constexpr std::int32_t gate1IsActive = Dialog::gate1IsActiveSettingIndex;

// The bound controls of the colour-map and printing menu, and of the
// normalisation menu while the instance is not offline and idle, in child
// order.
const std::vector<std::int32_t> menu0Bindings = { 800, 801, 802, 809, 804, 806, 807, 808, 803, 810 };
const std::vector<std::int32_t> menu2Bindings = { 28, 19, 20, 21, 793, 795, 794, 799, 797, 798, 25 };

// Counts the enabling refreshes and the menu each one saw, and notes the
// normalisation menu's builds.
class CountingSharedDialog : public ::ZENTVQSharedDialog {
public:
    void refreshControlStates() override
    {
        menusRefreshed.push_back(getCurrentMenu());
        ::ZENTVQSharedDialog::refreshControlStates();
    }
    std::vector<std::int32_t> menusRefreshed;

    // Whether the normalisation menu's set button was disabled as each
    // build of the menu left it (absent: nothing noted).
    void createMenu2Controls() override
    {
        ::ZENTVQSharedDialog::createMenu2Controls();
        if (auto* set = dynamic_cast<ZENTControl*>(findWidget(normalisationSet))) {
            setBuiltDisabled.push_back(set->getIsDisabled());
        }
    }
    std::vector<bool> setBuiltDisabled;
};

class SharedDialogFixture : public SphereDialogTest::SphereDialogFixture<Dialog, ZENTVQGatesState,
                                ZENTVQGatesState::block.first, ZENTVQGatesState::block.last> {
protected:
    SharedDialogFixture() { m_ownRegistry.add<ZENTControlRRMessageHandler, ZENTControlRRMessageHandlerMFC>(); }

    void SetUp() override
    {
        SphereDialogFixture::SetUp();
        // The shared block's mediation, as the shared sphere makes it.
        m_sharedNegotiator = std::make_unique<ZENTVQStateNegotiator>();
        m_sharedBounds = std::make_unique<ZENTVQStateParticipantBoundsCheck>();
        m_sharedBoundsArbiter = std::make_unique<ZENTVQStateArbitratorBoundsCheck>();
        m_sharedNegotiator->setSphereInstanceIndex(instance);
        m_sharedNegotiator->checkReady();
        m_sharedNegotiator->setRange(sharedFirst, sharedLast);
        m_sharedNegotiator->addSuggester(m_shared.get());
        m_sharedBounds->addIndexRange(sharedFirst, sharedLast);
        m_sharedNegotiator->addParticipant(m_sharedBounds.get());
        m_sharedBoundsArbiter->addIndexRange(sharedFirst, sharedLast);
        m_sharedNegotiator->addArbitrator(m_sharedBoundsArbiter.get());
        m_sharedNegotiator->setAnteRecipient(m_shared.get());
        m_layout = ZENTVQSystemInfo::getLayoutName();
        m_unitDomain = ZENTVQSetting::getUnitDomain();
        m_deferredUnitDomain = ZENTVQSetting::getDeferredUnitDomain();
    }

    void TearDown() override
    {
        closeShared();
        ZENTVQSystemInfo::setLayoutName(m_layout);
        ZENTVQSetting::setUnitDomain(m_unitDomain);
        ZENTVQSetting::setDeferredUnitDomain(m_deferredUnitDomain);
        SphereDialogFixture::TearDown();
        m_sharedNegotiator.reset();
        m_sharedBounds.reset();
        m_sharedBoundsArbiter.reset();
    }

    // The dialog as the shared sphere makes it: parent, state, its own
    // suggester part connected, create, into the frame, bound, registered
    // as a recipient, and the state's suggest-all. Settings the test gives
    // are stored first.
    CountingSharedDialog& openShared(const std::vector<ZENTVQSetting>& before = {})
    {
        for (const ZENTVQSetting& setting : before) {
            store(setting);
        }
        auto made = std::make_unique<CountingSharedDialog>();
        made->setParent(m_frame.get());
        made->setState(m_shared.get());
        m_sharedNegotiator->addSuggester(static_cast<ZENTVQStateSuggester*>(made.get()));
        try {
            made->create();
        } catch (ZENTException* e) {
            ADD_FAILURE() << utf8(ZENTString(e->getText()));
            delete e;
        }
        m_counting = made.release();
        m_dialog = m_counting;
        m_frame->addChild(m_dialog);
        m_dialog->setNegotiator(m_sharedNegotiator.get());
        try {
            m_dialog->bindControls();
            m_sharedNegotiator->addRecipient(m_dialog);
            m_shared->suggestAll();
        } catch (ZENTException* e) {
            ADD_FAILURE() << utf8(ZENTString(e->getText()));
            delete e;
        }
        pumpUntilIdle();
        return *m_counting;
    }
    // Opened on the probe and encoder menu, live and idle.
    CountingSharedDialog& openMenu1(const std::vector<ZENTVQSetting>& before = {})
    {
        std::vector<ZENTVQSetting> settings = before;
        settings.emplace_back(instance, viewIndex, 1, 1u);
        settings.emplace_back(instance, onlineState, 1, true);
        settings.emplace_back(instance, applicationState, 1, std::int32_t(0));
        CountingSharedDialog& dialog = openShared(settings);
        EXPECT_EQ(dialog.getCurrentMenu(), 1);
        return dialog;
    }
    void closeShared()
    {
        if (m_dialog == nullptr) {
            return;
        }
        m_sharedNegotiator->removeRecipient(m_dialog);
        m_frame->removeChild(m_dialog);
        m_dialog = nullptr;
        m_counting = nullptr;
        pumpUntilIdle();
    }

    bool commitShared(const ZENTVQSetting& setting)
    {
        ZENTVQSetting result;
        return m_shared->suggest(setting, result);
    }
    bool commitShared(std::int32_t index, bool value) { return commitShared(ZENTVQSetting(instance, index, 1, value)); }
    bool commitApplicationState(std::int32_t value)
    {
        return commitShared(ZENTVQSetting(instance, applicationState, 1, value));
    }
    bool commitViewIndex(std::uint32_t value) { return commitShared(ZENTVQSetting(instance, viewIndex, 1, value)); }

    // The bound controls but the side tabs.
    std::vector<std::int32_t> boundIndices() const
    {
        std::vector<std::int32_t> indices = bindingsIn(1, 2431);
        indices.erase(std::remove(indices.begin(), indices.end(), viewIndex), indices.end());
        return indices;
    }
    // A button of the test's own in the shown menu, bound to the setting
    // in the switch unit or in unit 1.
    void addTestButton(std::int32_t settingIndex, bool switchSetting)
    {
        ZENTVQCustomerDialogEntry entry;
        entry.text = ZENTString("Test");
        m_dialog->createButton(
            settingIndex, ZENTSize2(4840, 1628), entry, false, true, switchSetting, 1, 0, nullptr, true);
    }

    static constexpr std::int32_t sharedFirst = 1;
    static constexpr std::int32_t sharedLast = 2430;

    CountingSharedDialog* m_counting = nullptr; // the frame's child
    std::unique_ptr<ZENTVQStateNegotiator> m_sharedNegotiator;
    std::unique_ptr<ZENTVQStateParticipantBoundsCheck> m_sharedBounds;
    std::unique_ptr<ZENTVQStateArbitratorBoundsCheck> m_sharedBoundsArbiter;
    ZENTString m_layout;
    std::int32_t m_unitDomain = 0;
    std::int32_t m_deferredUnitDomain = -1;
};

} // namespace SharedDialogTest
