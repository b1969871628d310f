#pragma once

// The B-scan, colour-mapped and colour-map spheres' tests: the spheres made
// for instance 3 over a master state of their own, after a shared sphere of
// that instance, wired as the instance's builders wire them, in the started
// program of the instance tests; further blocks of the instance (C-scan,
// T-scan, gates) made on demand; a colour-mapped view whose data, bit depth
// and parameter the test sets; and participants that note or refuse
// settings.

#include "SharedSphereTestSupport.h"

#include "ZENTVQBScanControl.h"
#include "ZENTVQBScanSphere.h"
#include "ZENTVQBoundedColourLUT.h"
#include "ZENTVQCScanState.h"
#include "ZENTVQChildWindow.h"
#include "ZENTVQColourMapSphere.h"
#include "ZENTVQColourMappedScanControl.h"
#include "ZENTVQGatesState.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"
#include "ZENTVQStateParticipant.h"
#include "ZENTVQTScanState.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace BScanColourMapTest {

using namespace InstanceSphereTest;
using namespace SharedSphereTest;

inline constexpr std::int32_t unitPlain = 1;
inline constexpr std::int32_t unitPercent = 20;

// A colour-mapped view of no window: its samples (empty: no data), bit
// depth, parameter and view number are the test's.
class TestMappedView : public ZENTVQColourMappedScanControl {
public:
    explicit TestMappedView(ZENTCScanParameter parameter = ZENTCScanParameter(0, 0, 0, 0))
        : m_parameter(parameter)
    {
    }
    bool getAreRulersShown() override { return false; }
    const ZENTVQSetting& getHorizontalAxisSetting() override { return m_axis; }
    const ZENTVQSetting& getVerticalAxisSetting() override { return m_axis; }
    ZENTString getViewName() override { return ZENTString("Mapped"); }
    ZENTMutex* getFirstMutex() override { return nullptr; }
    ZENTMutex* getSecondMutex() override { return nullptr; }
    std::int32_t getSphereViewPosition() override { return m_number; }
    std::int32_t getSampleBitDepth() override { return m_bits; }
    ZENTCScanParameter getColourMapParameter() override { return m_parameter; }
    void getDataRange(std::int32_t& minimum, std::int32_t& maximum, bool) override
    {
        minimum = 0x7FFFFFFF;
        maximum = -0x7FFFFFFF - 1;
        for (std::int32_t sample : m_samples) {
            minimum = std::min(minimum, sample);
            maximum = std::max(maximum, sample);
        }
    }
    ZENTVQHistogram* updateHistogram() override { return nullptr; }

    ZENTVQSetting m_axis { 0, 0, 8, 0.25 };
    ZENTCScanParameter m_parameter;
    std::vector<std::int32_t> m_samples;
    std::int32_t m_bits = 11;
    std::int32_t m_number = 1;
};

// Notes the settings of its indices that reach it, in order, and refuses
// them when told to.
class NotingParticipant : public ZENTVQStateParticipant {
public:
    explicit NotingParticipant(std::initializer_list<std::int32_t> indices)
        : m_indices(std::uint32_t(indices.size()))
    {
        std::uint32_t k = 0;
        for (std::int32_t index : indices) {
            m_indices[k++] = index;
        }
    }
    bool participate(const ZENTVQSetting& setting) override
    {
        noted.push_back(setting);
        return !refuses;
    }
    ZENTSequence<ZENTVQSettingIndex>& getIndices() override { return m_indices; }

    std::vector<ZENTVQSetting> noted;
    bool refuses = false;

private:
    ZENTSequence<ZENTVQSettingIndex> m_indices;
};

class SphereFixture : public Fixture {
protected:
    void TearDown() override
    {
        m_colourMap.reset();
        m_bScan.reset();
        m_extraStates.clear();
        m_shared.reset();
        m_master.reset();
        // The library is the program's: it gets back the maps it had.
        if (m_library != nullptr) {
            while (m_library->getNumberOfColourMaps() > m_mapsBefore) {
                m_library->deleteColourMap(m_library->getNumberOfColourMaps() - 1);
            }
            m_library->setIsChanged(m_libraryChangedBefore);
            m_library = nullptr;
        }
        Fixture::TearDown();
    }

    // The program with the product's B-scan and colour-map spheres, and two
    // maps beside the default one in the colour-map library.
    void startProgram()
    {
        start("", { Kind::kindBScan, Kind::kindColourMap });
        m_library = getProgrammableColourLUTFactory();
        m_mapsBefore = m_library->getNumberOfColourMaps();
        m_libraryChangedBefore = m_library->getIsChanged();
        m_library->newColourMap();
        m_library->newColourMap();
    }

    ZENTVQMasterState& master()
    {
        if (!m_master) {
            m_master.reset(createFromClassFactory<ZENTVQMasterState>(globalClassFactory));
            m_master->setInstanceSphereIndex(sphereInstance);
            m_master->init();
        }
        return *m_master;
    }

    ::ZENTVQSharedSphere& shared()
    {
        if (!m_shared) {
            m_shared = std::make_unique<::ZENTVQSharedSphere>();
            m_shared->setMainWindow(m_application->getMainWindow());
            m_shared->setDataSource(nullptr);
            m_shared->setMasterState(&master());
            m_shared->setInstanceSphereIndex(sphereInstance);
            initSphereOrFail(*m_shared);
        }
        return *m_shared;
    }

    // A further block of the instance (C-scan, T-scan, gates ...).
    template <typename State> State& addState()
    {
        std::unique_ptr<State> state(createFromClassFactory<State>(globalClassFactory));
        state->setInstanceSphereIndex(sphereInstance);
        state->setMasterState(&master());
        state->init();
        State& made = *state;
        m_extraStates.push_back(std::move(state));
        return made;
    }

    ::ZENTVQBScanSphere& makeBScan(ZENTBScanDataSource* source = nullptr)
    {
        shared();
        m_bScan = std::make_unique<::ZENTVQBScanSphere>();
        m_bScan->setMainWindow(m_application->getMainWindow());
        m_bScan->setBScanDataSource(source);
        m_bScan->setInstanceSphereIndex(sphereInstance);
        m_bScan->setMasterState(&master());
        initSphereOrFail(*m_bScan);
        return *m_bScan;
    }

    ::ZENTVQColourMapSphere& makeColourMap()
    {
        shared();
        m_colourMap = std::make_unique<::ZENTVQColourMapSphere>();
        m_colourMap->setMainWindow(m_application->getMainWindow());
        m_colourMap->setMasterState(&master());
        m_colourMap->setInstanceSphereIndex(sphereInstance);
        initSphereOrFail(*m_colourMap);
        return *m_colourMap;
    }

    static void initSphereOrFail(::ZENTVQSphere& sphere)
    {
        try {
            sphere.init();
        } catch (ZENTException* e) {
            ADD_FAILURE() << "init threw " << toStd(ZENTString(e->getText()));
            delete e;
        }
    }
    static bool negotiateIn(::ZENTVQSphere& sphere, const ZENTVQSetting& setting)
    {
        ZENTVQSetting result;
        return sphere.getNegotiator()->negotiate(setting, result);
    }
    static ZENTVQSetting stored(std::int32_t index) { return ZENTVQSetting(sphereInstance).getCurrentSetting(index); }
    static std::uint32_t storedUnsigned(std::int32_t index, std::int32_t unit)
    {
        return stored(index).convert(unit, false).getUnsignedLong();
    }
    // Stores a setting as a commit leaves it, without mediation.
    static void store(const ZENTVQSetting& setting)
    {
        ZENTVQSetting(sphereInstance).findState(setting.getSettingIndex())->setSetting(setting);
    }

    // Declared first: the boards outlive the spheres.
    RecordingBoard m_board;
    ZENTVQProgrammableColourLUTFactorySingleton* m_library = nullptr; // the program's
    std::uint32_t m_mapsBefore = 0;
    bool m_libraryChangedBefore = false;
    std::unique_ptr<ZENTVQMasterState> m_master;
    std::unique_ptr<::ZENTVQSharedSphere> m_shared;
    std::vector<std::unique_ptr<ZENTVQState>> m_extraStates;
    std::unique_ptr<::ZENTVQBScanSphere> m_bScan;
    std::unique_ptr<::ZENTVQColourMapSphere> m_colourMap;
};

} // namespace BScanColourMapTest
