#pragma once

// What the encoder position-map tests add to the position-map fixture: a
// state of the instance holding the encoder settings (calibrations, encoder
// numbers, directions, element pitch, elements, repetition rate), and raw
// scan records whose B-scans carry given encoder counts.

#include "PositionMapTestSupport.h"
#include "ZENTVQBScanUVIndicesMap.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace EncoderMapTest {

using namespace PositionMapTest;

constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitHertz = 2;
constexpr std::int32_t unitClicksPerMetre = 24;
constexpr std::int32_t unitVCells = 27;

class EncoderFixture : public Fixture {
protected:
    EncoderFixture()
    {
        m_master.init();
        setCalibration(5, 15778);
        setCalibration(7, 1000);
        setPlain(6, 0);
        setPlain(8, 1);
        setPlain(41, 3);
        setBool(12, false);
        setBool(13, false);
        setBool(35, false);
        setBool(2987, true);
        m_master.setSetting(ZENTVQSetting(instance, 10, unitMillimetres, 1.6));
        m_master.setSetting(ZENTVQSetting(instance, 177, unitHertz, std::uint32_t(10000)));
        setPitchMillimetres(0.8);
        m_cScan.setSetting(ZENTVQSetting(instance, 2991, unitMetres, 0.001));
        m_cScan.setSetting(ZENTVQSetting(instance, 2972, unitVCells, std::uint32_t(20)));
    }

    void setCalibration(std::int32_t index, std::uint32_t clicksPerMetre)
    {
        m_master.setSetting(ZENTVQSetting(instance, index, unitClicksPerMetre, clicksPerMetre));
    }
    void setPlain(std::int32_t index, std::int32_t value)
    {
        m_master.setSetting(ZENTVQSetting(instance, index, unitPlain, value));
    }
    void setBool(std::int32_t index, bool value)
    {
        if (index >= 2965) {
            m_cScan.setSetting(ZENTVQSetting(instance, index, unitPlain, value));
        } else {
            m_master.setSetting(ZENTVQSetting(instance, index, unitPlain, value));
        }
    }

    // Starts a scan of length U cells and forgets its driver calls.
    template <typename Map> void startScanOf(Map& map, std::uint32_t length)
    {
        setLength(length);
        map.startScan();
        zenttn::clearCallLog();
    }

    static std::vector<ZENTVQBScanUVIndicesMap::UVIndex> uvIndicesOf(ZENTVQBScanUVIndicesMap& map)
    {
        std::vector<ZENTVQBScanUVIndicesMap::UVIndex> list;
        for (std::uint32_t i = 0; i < map.getNumberOfUVIndices(); ++i) {
            list.push_back(map.getUVIndex(i));
        }
        return list;
    }

    // One B-scan per entry of counts (per encoder), aScans A-scans each.
    static std::unique_ptr<RawScanTestRecord> makeCountRecord(
        std::uint32_t aScans, const std::vector<std::vector<std::int32_t>>& counts)
    {
        auto record = makeRecord(aScans, std::uint32_t(counts.size()));
        for (std::uint32_t b = 0; b < counts.size(); ++b) {
            for (std::uint32_t e = 0; e < counts[b].size(); ++e) {
                record->setTrailerWord(b, e, std::uint32_t(counts[b][e]));
            }
        }
        return record;
    }

    TestState m_master { instance, "Encoders", 1, 600 };
};

} // namespace EncoderMapTest
