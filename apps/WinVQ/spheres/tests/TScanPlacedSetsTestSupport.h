#pragma once

// The T-scan sphere over a composite of 200 x 100 cells of 1 mm, with sets
// placed by their settings: each set a generic store of the real universal
// store holding the amplitude and time-of-flight C-scans of gate 0, every
// cell one value, composed where its settings place it once the test makes
// its group.

#include "TScanSphereTestSupport.h"

#include "ZENTCScan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TScanPlacedSetsTest {

using namespace TScanSphereTest;
using TScan = ::ZENTVQTScanSphere;

inline constexpr std::int32_t unitMetres = 7;
inline constexpr std::int32_t unitMillimetres = 8;
inline constexpr std::int32_t unitRadians = 22;
inline constexpr std::int32_t unitDegrees = 23;

inline std::int32_t setSetting(std::uint32_t set, std::int32_t offset)
{
    return TScan::firstSetSetting + TScan::settingsPerSet * std::int32_t(set) + offset;
}

// A set as the test places it: origin and span in whole cells (1 mm), the
// angle in radians.
struct Placed {
    std::int32_t u;
    std::int32_t v;
    std::int32_t spanU;
    std::int32_t spanV;
    double theta = 0.0;
};

class PlacedSetsFixture : public Fixture {
protected:
    // A T-scan of 200 x 100 cells of 1 mm, and the sphere over it.
    TScan& makeTScan()
    {
        m_store->setRequestedTScanWidth(200);
        m_store->setRequestedTScanHeight(100);
        m_store->reset();
        TestTScanSphere& sphere = makeSphere();
        negotiate(TScan::indexPitchU, unitMillimetres, 1.0);
        negotiate(TScan::indexPitchV, unitMillimetres, 1.0);
        return sphere;
    }

    template <typename T> void negotiate(std::int32_t index, std::int32_t unit, T value)
    {
        ZENTVQSetting result;
        ASSERT_TRUE(m_sphere->getNegotiator()->negotiate(ZENTVQSetting(sphereInstance, index, unit, value), result))
            << "setting " << index;
    }

    // Adds a set with the amplitude and time-of-flight C-scans of gate 0
    // of its span, as a scan file brings them, every cell holding value,
    // and places it by its settings.
    void addSet(const Placed& placed, std::int32_t value = 500)
    {
        const std::uint32_t set = m_store->getNumberOfGenericDataStores();
        ZENTVQGenericDataStore& store = addStore("Set " + std::to_string(set), 0);
        const auto u = std::uint32_t(placed.spanU);
        const auto v = std::uint32_t(placed.spanV);
        store.setDataExtentU(u);
        store.setDataExtentV(v);
        for (std::int32_t metric = 0; metric < 2; ++metric) {
            ZENTCScan cScan(u, v, ZENTCScanParameter(0, metric, 0, 0));
            for (std::uint32_t y = 0; y < v; ++y) {
                for (std::uint32_t x = 0; x < u; ++x) {
                    cScan.setSample(x, y, value);
                }
            }
            store.putCScan(std::uint32_t(metric), cScan);
        }
        place(set, placed);
    }

    void place(std::uint32_t set, const Placed& placed)
    {
        negotiate(setSetting(set, TScan::setSpanUOffset), unitMetres, placed.spanU / 1000.0);
        negotiate(setSetting(set, TScan::setSpanVOffset), unitMetres, placed.spanV / 1000.0);
        negotiate(setSetting(set, TScan::setPositionUOffset), unitMetres, placed.u / 1000.0);
        negotiate(setSetting(set, TScan::setPositionVOffset), unitMetres, placed.v / 1000.0);
        negotiate(setSetting(set, TScan::setThetaOffset), unitRadians, placed.theta);
    }

    // n sets side by side, each a group of its own and composed, as adding
    // them does.
    TScan& singleGroups(std::uint32_t n)
    {
        TScan& sphere = makeTScan();
        for (std::uint32_t s = 0; s < n; ++s) {
            addSet({ std::int32_t(30 * s), 10, 20, 10 });
            sphere.makeSingleSetGroup(s, false);
            sphere.setGroupExpanded(sphere.getNumberOfGroups() - 1, false);
        }
        return sphere;
    }

    static std::vector<std::uint32_t> members(TScan& sphere, std::uint32_t group)
    {
        std::vector<std::uint32_t> out;
        for (std::uint32_t e = 0; e < sphere.getGroupElementCount(group); ++e) {
            out.push_back(sphere.getGroupElementSetIndex(group, e));
        }
        return out;
    }

    // The set composed at a cell (gate 0), noIndex for none.
    std::uint32_t sourceAt(std::int32_t u, std::int32_t v)
    {
        std::uint32_t source = 0;
        return m_store->getSourceStore(ZENTPoint2(u, v), 0, &source) ? source : TScan::noIndex;
    }

    // The values committed for index since the recorder was last cleared.
    std::vector<ZENTVQSetting> commitsOf(std::int32_t index) const
    {
        std::vector<ZENTVQSetting> out;
        for (const ZENTVQSetting& setting : m_recorder.commits) {
            if (setting.getSettingIndex() == index) {
                out.push_back(setting);
            }
        }
        return out;
    }
};

} // namespace TScanPlacedSetsTest
