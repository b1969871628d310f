#pragma once

// What the T-scan view tests share: a sphere that records what the view
// hands it, a T-scan view whose prints are counted and whose image
// viewports a test can set, and a fixture over an instance with the T-scan
// state whose stores are the real universal and generic data stores.

#include "ColourMappedViewTestSupport.h"
#include "ImageOverlayTestSupport.h"

#include "ZENTGaussianAlphaLUT.h"
#include "ZENTKeyEvent.h"
#include "ZENTMouseEvent.h"
#include "ZENTPoint2M.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQTScanControl.h"
#include "ZENTVQTScanViewSphere.h"
#include "ZENTVQUniversalDataStore.h"

#include <memory>
#include <string>
#include <vector>

namespace WinVQViewsTest {

class RecordingTScanSphere : public ZENTVQTScanViewSphere {
public:
    struct Call {
        std::string handler;
        ZENTPoint2 sample;
        bool inside;
        std::int32_t first;
        std::int32_t fourth;
        std::uint16_t key;
        std::uint32_t modifiers;
    };

    void viewColourLUTChanged(std::int32_t, ZENTVQColourMappedScanControl*, bool) override { }
    void viewFocusChanged(std::int32_t, ZENTVQColourMappedScanControl*, bool) override { }
    std::uint32_t getNumberOfCScanGroups() override { return std::uint32_t(m_groups.size()); }
    std::uint32_t getNumberOfCScanSetsInGroup(std::uint32_t group) override
    {
        return std::uint32_t(m_groups[group].size());
    }
    std::uint32_t getCScanSetNumber(std::uint32_t group, std::uint32_t member) override
    {
        return m_groups[group][member];
    }
    ZENTString getCScanSetName(std::uint32_t setNumber) override
    {
        ZENTString name;
        name.format(u"Set %lu", setNumber);
        return name;
    }
    ZENTSequence<ZENTVQDefectPrimitive*>* getDefectPrimitives() override { return nullptr; }
    std::uint32_t getNumberOfDefectPrimitives() override { return 0; }
    ZENTMutex* getDefectPrimitivesMutex() override { return nullptr; }
    std::uint32_t getOfferedGate(std::uint32_t position) override
    {
        return position < m_offeredGates.size() ? m_offeredGates[position] : position;
    }
    void handleMouseButton(std::int32_t first, const ZENTPoint2M& sample, bool inside, std::int32_t fourth,
        const ZENTMouseEvent&, const ZENTVQImageViewport&) override
    {
        m_calls.push_back({ "button", sample, inside, first, fourth, 0, 0 });
        m_renderLockedInButton = ZENTControlRR::getIsArbitratorLocked();
    }
    void handleMouseMove(std::int32_t first, const ZENTPoint2M& sample, bool inside, std::int32_t fourth,
        const ZENTMouseEvent&, const ZENTVQImageViewport&) override
    {
        m_calls.push_back({ "move", sample, inside, first, fourth, 0, 0 });
    }
    void handleMouseWheel(std::int32_t first, const ZENTPoint2M& sample, bool inside, std::int32_t fourth,
        const ZENTMouseEvent&, const ZENTVQImageViewport&) override
    {
        m_calls.push_back({ "wheel", sample, inside, first, fourth, 0, 0 });
    }
    void handleKeyDown(std::int32_t first, const ZENTKeyEvent& event) override
    {
        m_calls.push_back({ "key", ZENTPoint2(0, 0), false, first, 0, event.getKey(), event.getModifiers() });
    }

    std::vector<std::vector<std::uint32_t>> m_groups;
    // The gates of the focus gate dial; empty for all eight in order.
    std::vector<std::uint32_t> m_offeredGates;
    std::vector<Call> m_calls;
    bool m_renderLockedInButton = false;
};

class TestTScanView : public ZENTVQTScanControl {
public:
    void print(const ZENTPrinterEvent& event) override
    {
        m_prints.push_back(
            { event.getFirstFlag(), event.getSecondFlag(), event.getThirdFlag(), event.getFourthFlag() });
    }
    void setImageViewport(std::uint32_t adapter, const ZENTVQImageViewport& v) { m_imageViewports[adapter] = v; }
    std::vector<std::array<bool, 4>> m_prints;
};

class TScanViewFixture : public ImageOverlayFixture {
protected:
    TScanViewFixture()
    {
        m_fixtureRegistry.reset();
        m_rig.reset();
        m_rig.emplace(instance,
            std::initializer_list<Sphere> { Sphere::shared, Sphere::cScan, Sphere::colourMap, Sphere::tScan });
        m_fixtureRegistry.emplace(&m_registry);
        m_registry.add<ZENTGaussianAlphaLUT, ZENTGaussianAlphaLUT>();
        m_registry.add<ZENTVQGenericDataStore, ZENTVQGenericDataStore>();
        m_registry.add<ZENTVQUniversalDataStore, ZENTVQUniversalDataStore>();
    }

    void TearDown() override
    {
        // The colour-map update a frame may have posted is taken by the
        // application, which owns the message.
        pumpMessages();
        for (TestTScanView* view : m_tScanViews) {
            view->destroy();
            m_root->removeChild(view); // deletes it
        }
        m_tScanViews.clear();
        m_looseTScanViews.clear();
        ImageOverlayFixture::TearDown();
    }

    // A T-scan view of the instance's T-scan state with the recording
    // sphere, constructed only.
    TestTScanView* makeTScanView()
    {
        m_looseTScanViews.push_back(std::make_unique<TestTScanView>());
        TestTScanView* view = m_looseTScanViews.back().get();
        view->setState(&m_rig->state(Sphere::tScan));
        view->setSphere(&m_tScanSphere);
        unlockRenderThread();
        return view;
    }

    // A created T-scan view on the root of the size.
    TestTScanView* addTScanView(const ZENTSize2& size)
    {
        auto* view = new TestTScanView;
        view->setState(&m_rig->state(Sphere::tScan));
        view->setSphere(&m_tScanSphere);
        view->setParent(m_root.get());
        view->setPosition(ZENTPoint2(0, 0));
        view->setLocation(ZENTPoint2(0, 0));
        view->setSize(size);
        view->setWindowSize(size);
        view->create();
        view->setIsVisible(true);
        m_root->addChild(view);
        m_tScanViews.push_back(view);
        view->setIsFrozen(false);
        unlockRenderThread();
        return view;
    }

    void storeSetting(std::int32_t index, std::int32_t unit, double value)
    {
        m_rig->store(ZENTVQSetting(instance, index, unit, value));
    }
    void storeUnsigned(std::int32_t index, std::uint32_t value)
    {
        m_rig->store(ZENTVQSetting(instance, index, 1, value));
    }
    void storeSwitch(std::int32_t index, bool value) { m_rig->store(ZENTVQSetting(instance, index, 1, value)); }

    // The composite as the view last fetched it: u x v samples of value,
    // with the fraction bits.
    static void fillComposite(
        ZENTVQTScanControl& view, std::uint32_t u, std::uint32_t v, std::int32_t value, std::uint32_t bits = 8)
    {
        ZENTTScan& tScan = view.getTScan();
        ZENTTScan fresh(u, v, ZENTCScanParameter(), 0);
        fresh.setNumberOfUSamples(u);
        fresh.setNumberOfVSamples(v);
        for (std::uint32_t y = 0; y < v; ++y) {
            for (std::uint32_t x = 0; x < u; ++x) {
                fresh.setSample(x, y, value);
            }
        }
        fresh.setNumberOfFractionBits(bits);
        tScan = fresh;
    }

    // Settings the view posted since the last call, of the index.
    std::vector<ZENTVQSetting> postedOf(std::int32_t index)
    {
        std::vector<ZENTVQSetting> out;
        for (const ZENTVQSetting& setting : settingsOf(pumpMessages())) {
            if (setting.getSettingIndex() == index) {
                out.push_back(setting);
            }
        }
        return out;
    }

    RecordingTScanSphere m_tScanSphere;
    std::vector<TestTScanView*> m_tScanViews; // owned by the root
    std::vector<std::unique_ptr<TestTScanView>> m_looseTScanViews;
};

} // namespace WinVQViewsTest
