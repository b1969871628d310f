#pragma once

// The image-scan sphere's tests: a sphere of the class over a real C-scan
// state and negotiator of instance 6, answering the index operations with
// the C-scan block's indices and the view operations from a view record the
// test sets (the C-scan and T-scan views stand behind those operations in
// the program); a system information stand-in for the monitor count and
// the Shift key.

#include "WinVQFixtureSystemINI.h"
#include "ZENTTestRegistry.h"

#include "ZENTCScan.h"
#include "ZENTCScanParameter.h"
#include "ZENTCriticalSectionMFC.h"
#include "ZENTFileMFC.h"
#include "ZENTINIFile.h"
#include "ZENTMessageBoxMFC.h"
#include "ZENTMutexMFC.h"
#include "ZENTSleeperMFC.h"
#include "ZENTSystemInfoMFC.h"
#include "ZENTTimerMFC.h"
#include "ZENTVQCScanState.h"
#include "ZENTVQCustomerDialogEntriesImpl.h"
#include "ZENTVQImageScanSphere.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQStateArbitratorBoundsCheck.h"
#include "ZENTVQStateNegotiator.h"
#include "ZENTVQStateParticipantBoundsCheck.h"
#include "ZENTVQSystemINIFile.h"

#include "WinMessageBox.h"

#include <gtest/gtest.h>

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

class TestImageScanSphere : public ZENTVQImageScanSphere {
public:
    explicit TestImageScanSphere(std::uint32_t views = 1)
        : m_views(views)
        , m_image(400, 100, ZENTCScanParameter())
    {
        m_image.setNumberOfUSamples(400);
        m_image.setNumberOfVSamples(100);
    }
    ~TestImageScanSphere() override { teardown(); }

    // The base's init, then the C-scan state and the negotiator over its
    // block, as the C-scan sphere wires them.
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
    void teardown() override
    {
        if (getNegotiator() != nullptr) {
            getNegotiator()->removeProposer(static_cast<ZENTVQStateProposer*>(this));
        }
        ZENTVQImageScanSphere::teardown();
    }
    void buildDialogs() override { }

    ZENTVQColourMappedScanControl* findViewForScanParameter(const ZENTCScanParameter&, std::uint32_t&) override
    {
        return nullptr;
    }
    std::int32_t getColourMapViewSettingIndex() override { return 3008; }
    std::int32_t getFocusDataSettingIndex(bool amplitude, bool maximum) override
    {
        return 3228 + (amplitude ? 0 : 2) + (maximum ? 1 : 0);
    }
    std::int32_t getLUTSettingIndex() override { return 3227; }
    std::int32_t getEnsurePointIntegSettingIndex() override { return 9927; }
    std::int32_t getSelectedVerboseStringSettingIndex() override { return 3244; }
    std::int32_t getSelectedAnnotationStringSettingIndex() override { return 3245; }
    std::int32_t getAnnotationEditStringSettingIndex() override { return 3254; }
    std::int32_t getFirstTypeIndexSettingIndex() override { return 3269; }
    std::int32_t getLastTypeIndexSettingIndex() override { return 3780; }
    std::int32_t getFirstPointValueSettingIndex() override { return 3782; }
    std::int32_t getLastPointValueSettingIndex() override { return 5829; }
    std::int32_t getNumberOfDefectPrimitivesSettingIndex() override { return 3267; }
    std::int32_t getTotalNumberOfPointValuesSettingIndex() override { return 3781; }
    std::int32_t getFirstCharacterSettingIndex() override { return 5831; }
    std::int32_t getFirstThetaSettingIndex() override { return 7879; }
    std::int32_t getLastCharacterSettingIndex() override { return 7878; }
    std::int32_t getLastThetaSettingIndex() override { return 9926; }
    std::int32_t getTotalNumberOfCharactersSettingIndex() override { return 5830; }
    std::int32_t getFirstStoredDefectSettingIndex() override { return 3267; }
    std::int32_t getLastStoredDefectSettingIndex() override { return 9926; }
    std::int32_t getPitchUSettingIndex() override { return 2973; }
    std::int32_t getPitchVSettingIndex() override { return 2991; }
    std::int32_t getDeletePrimitiveEnabledSettingIndex() override { return 3246; }
    std::int32_t getDrawingEnabledSettingIndex() override { return 3235; }
    std::int32_t getDeleteAllPrimitivesSettingIndex() override { return 3251; }
    std::int32_t getPrimitiveDeleteSettingIndex() override { return 3252; }
    std::int32_t getPrimitiveDeleteIndexSettingIndex() override { return 3253; }
    std::int32_t getToolTypeIndexSettingIndex() override { return 3243; }
    std::int32_t getReferenceAmplitudeSettingIndex() override { return 3255; }
    std::int32_t getDeltaAmplitudeSettingIndex() override { return 3256; }
    std::int32_t getReferenceTimeOfFlightSettingIndex() override { return 3257; }
    std::int32_t getDeltaTimeOfFlightSettingIndex() override { return 3258; }
    std::int32_t getGenRectSettingIndex() override { return 3264; }
    std::int32_t getActiveDefectDropSettingIndex() override { return 3265; }
    std::int32_t getGeneratePresetSizeSettingIndex() override { return 3247; }
    std::int32_t getGenPresetDefectSettingIndex() override { return 3248; }
    std::int32_t getPresetSizeWSettingIndex() override { return 3249; }
    std::int32_t getPresetSizeHSettingIndex() override { return 3250; }
    std::int32_t getUpdateDefectStatsSettingIndex() override { return 3262; }
    std::int32_t getSNRMultiplierSettingIndex() override { return 3259; }
    std::int32_t getUnitDomainSettingIndex() override { return 3266; }
    std::int32_t getSaveDefPsSettingIndex() override { return 9928; }
    std::int32_t getPanUSettingIndex() override { return 3004; }
    std::int32_t getPanVSettingIndex() override { return 3005; }
    std::int32_t getZoomSettingIndex() override { return 3003; }
    std::int32_t getZoomMaximumSettingIndex() override { return 16991; }
    std::int32_t getAspectRatioSettingIndex() override { return 3006; }
    std::int32_t getAspectRatioMaximumSettingIndex() override { return 16994; }
    std::int32_t getFitViewXYFreeAspectSettingIndex() override { return 3013; }
    std::int32_t getFitViewXYSettingIndex() override { return 3014; }
    std::int32_t getFitViewXSettingIndex() override { return 3016; }
    std::int32_t getFitViewYSettingIndex() override { return 3017; }
    std::int32_t getFitViewXYSecSettingIndex() override { return 3015; }
    std::int32_t getSuggestAllInProgressSettingIndex() override { return 9938; }
    std::int32_t getHistogramParametersSettingIndex() override { return 3234; }
    bool getSelectEvaluationSphere() override { return false; }
    bool getDeletePrimitiveEnabled() override { return false; }
    bool getDrawingEnabled() override { return false; }
    std::uint32_t getToolTypeIndex() override { return 0; }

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
    std::uint32_t getActiveViewIndex() override { return 0; }
    void getScanName(ZENTString& out, std::uint32_t) override { out = ZENTString("scan"); }

    // Test access to the editing state the mouse handling sets.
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
