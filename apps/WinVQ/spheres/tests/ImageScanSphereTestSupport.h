#pragma once

// The image-scan sphere's tests: a C-scan sphere (which answers the index
// operations with its block's indices) over a real C-scan state and
// negotiator of instance 6, without its views: the view operations answer
// from a view record the test sets; a system information stand-in for the
// monitor count and the Shift key.

#include "WinVQFixtureSystemINI.h"
#include "ZENTTestRegistry.h"

#include "ZENTBitmapFont.h"
#include "ZENTCScan.h"
#include "ZENTCScanParameter.h"
#include "ZENTCriticalSectionMFC.h"
#include "ZENTFileMFC.h"
#include "ZENTGaussianAlphaLUT.h"
#include "ZENTINIFile.h"
#include "ZENTMessageBoxMFC.h"
#include "ZENTMutexMFC.h"
#include "ZENTRenderSurfaceDD.h"
#include "ZENTRenderSurfaceImageFactory.h"
#include "ZENTSleeperMFC.h"
#include "ZENTSystemInfoMFC.h"
#include "ZENTTimerMFC.h"
#include "ZENTVQCScanSphere.h"
#include "ZENTVQCScanState.h"
#include "ZENTVQCustomerDialogEntriesImpl.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQStateArbitratorBoundsCheck.h"
#include "ZENTVQStateNegotiator.h"
#include "ZENTVQStateParticipantBoundsCheck.h"
#include "ZENTVQSystemINIFile.h"

#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace ImageScanSphereTest {

inline constexpr std::int32_t instance = 6;

// The display's monitor count and the Shift key, as the test sets them.
class StandInSystemInfo : public ZENTSystemInfoMFC {
public:
    int getNumberOfDisplays() override { return displays; }
    bool getIsModifierKeyDown(int key) override { return key == keyShift && shiftDown; }
    static inline int displays = 1;
    static inline bool shiftDown = false;
};

// What the sphere's view operations answer for every view the test has.
struct ViewRecord {
    ZENTPoint2 centre { 0, 0 };
    ZENTPoint2 origin { 0, 0 };
    ZENTSize2 extent { 0, 0 };
    double metresU = 0.2;
    double metresV = 0.1;
    std::vector<std::uint32_t> channels; // the monitor of each size asked
};

class TestImageScanSphere : public ZENTVQCScanSphere {
public:
    explicit TestImageScanSphere(std::uint32_t views = 1)
        : m_views(views)
        , m_image(400, 100, ZENTCScanParameter())
    {
        m_image.setNumberOfUSamples(400);
        m_image.setNumberOfVSamples(100);
    }

    // The image-scan sphere's init, then the C-scan state and the
    // negotiator over its block, without views.
    void init() override
    {
        ZENTVQImageScanSphere::init();
        auto* state = new ZENTVQCScanState();
        state->setInstanceSphereIndex(getInstanceSphereIndex());
        state->setMasterState(getMasterState());
        setState(state);
        state->init();
        auto* negotiator = addOwnedObject(new ZENTVQStateNegotiator());
        negotiator->setSphereInstanceIndex(getInstanceSphereIndex());
        negotiator->checkReady();
        negotiator->setRange(ZENTVQCScanState::block.first, ZENTVQCScanState::block.last);
        setMediator(negotiator);
        negotiator->addSuggester(state);
        auto* bounds = addOwnedObject(new ZENTVQStateParticipantBoundsCheck());
        bounds->addIndexRange(ZENTVQCScanState::block.first, ZENTVQCScanState::block.last);
        negotiator->addParticipant(bounds);
        auto* arbitrator = addOwnedObject(new ZENTVQStateArbitratorBoundsCheck());
        arbitrator->addIndexRange(ZENTVQCScanState::block.first, ZENTVQCScanState::block.last);
        negotiator->addArbitrator(arbitrator);
        negotiator->setAnteRecipient(state);
        negotiator->addRecipient(static_cast<ZENTVQStateRecipient*>(this));
        negotiator->addProposer(static_cast<ZENTVQStateProposer*>(this));
    }
    void buildDialogs() override { }

    // Settings of another sphere's block (the T-scan's, which is not built
    // here) go to this stand-in for that sphere's mediation when it is set.
    bool proposeSetting(const ZENTVQSetting& setting) override
    {
        const std::int32_t index = setting.getSettingIndex();
        if (outsideBlock && (index < ZENTVQCScanState::block.first || index > ZENTVQCScanState::block.last)) {
            return outsideBlock(setting);
        }
        return ZENTVQCScanSphere::proposeSetting(setting);
    }
    std::function<bool(const ZENTVQSetting&)> outsideBlock;

    ZENTImageScan& getViewImageScan(std::uint32_t view) override
    {
        check(view);
        return m_image;
    }
    void getViewSizeInMetres(std::uint32_t view, std::uint32_t channel, double& u, double& v) override
    {
        check(view);
        m_record.channels.push_back(channel);
        u = m_record.metresU;
        v = m_record.metresV;
    }
    void getViewCentre(ZENTPoint2& out, std::uint32_t view) override
    {
        check(view);
        out = m_record.centre;
    }
    void getViewOrigin(ZENTPoint2& out, std::uint32_t view) override
    {
        check(view);
        out = m_record.origin;
    }
    void getViewExtent(ZENTSize2& out, std::uint32_t view) override
    {
        check(view);
        out = m_record.extent;
    }
    void getViewImageSize(ZENTSize2& out, std::uint32_t view) override
    {
        check(view);
        out = m_image.getSize();
    }

    // Test access to the editing state the mouse handling sets.
    // The list, which the C-scan views' interface gives as a pointer.
    ZENTPtrSequence<ZENTVQDefectPrimitive>& list() { return ZENTVQImageScanSphere::getDefectPrimitives(); }
    using ZENTVQImageScanSphere::setPickTolerance;
    using ZENTVQImageScanSphere::setSelectedPrimitive;
    using ZENTVQImageScanSphere::setShownPrimitive;

    ViewRecord m_record;
    std::uint32_t m_views;
    ZENTCScan m_image;

private:
    void check(std::uint32_t view) const
    {
        if (view >= m_views) {
            throw new ZENTExceptionVQImageScanSphereInvalidControlIndex;
        }
    }
};

class Fixture : public ::testing::Test {
protected:
    Fixture()
    {
        m_registry.add<ZENTSystemInfo, StandInSystemInfo>();
        m_registry.add<ZENTMutex, ZENTMutexMFC>();
        m_registry.add<ZENTFile, ZENTFileMFC>();
        m_registry.add<ZENTINIFile, ZENTINIFile>();
        m_registry.add<ZENTTimer, ZENTTimerMFC, 0>();
        m_registry.add<ZENTCriticalSection, ZENTCriticalSectionMFC>();
        m_registry.add<ZENTMessageBox, ZENTMessageBoxMFC>();
        m_registry.add<ZENTSleeper, ZENTSleeperMFC>();
        m_registry.add<ZENTVQCustomerDialogEntries, ZENTVQCustomerDialogEntriesImpl>();
    }
    void SetUp() override
    {
        WinVQTest::installFixtureSystemINI();
        StandInSystemInfo::displays = 1;
        StandInSystemInfo::shiftDown = false;
        outside::win::headless::setMessageBoxRecording(true);
        m_master = std::make_unique<ZENTVQMasterState>();
        m_master->setInstanceSphereIndex(instance);
        m_master->init();
    }
    void TearDown() override
    {
        m_sphere.reset();
        m_master.reset();
        outside::win::headless::resetMessageBoxes();
    }

    // What the shapes' first construction prepares.
    void addShapeRows()
    {
        m_registry.add<ZENTGaussianAlphaLUT, ZENTGaussianAlphaLUT>();
        m_registry.add<ZENTBitmapFont, ZENTBitmapFont>();
        m_registry.add<ZENTSize2, ZENTSize2>();
        m_registry.add<ZENTRenderSurface, ZENTRenderSurfaceDD>();
        m_registry.add<ZENTRenderSurfaceImageFactory, ZENTRenderSurfaceImageFactory>();
    }

    TestImageScanSphere& makeSphere(std::uint32_t views = 1)
    {
        m_sphere = std::make_unique<TestImageScanSphere>(views);
        // The main window is only stored: nothing of it is used here.
        m_sphere->setMainWindow(reinterpret_cast<ZENTVQMainWindow*>(m_sphere.get()));
        m_sphere->setMasterState(m_master.get());
        m_sphere->setInstanceSphereIndex(instance);
        m_sphere->init();
        return *m_sphere;
    }

    // Commits a setting as a dialog would.
    template <typename T> bool commit(std::int32_t index, std::int32_t unit, T value)
    {
        ZENTVQSetting result;
        return m_sphere->getNegotiator()->negotiate(ZENTVQSetting(instance, index, unit, value), result);
    }
    static ZENTVQSetting stored(std::int32_t index) { return ZENTVQSetting(instance).getCurrentSetting(index); }
    static double storedIn(std::int32_t index, std::int32_t unit)
    {
        return stored(index).convert(unit, false).getDouble();
    }

    ZENTTestRegistry m_registry { ZENTTestRegistry::Rows::None };
    WinVQTest::ScopedRegistry m_scope { &m_registry };
    std::unique_ptr<ZENTVQMasterState> m_master;
    std::unique_ptr<TestImageScanSphere> m_sphere;
};

} // namespace ImageScanSphereTest
