#pragma once

// An instance for the board's settings tests: master, Shared, Gates and TCG
// states built from the program's catalogues, a setter for any of their
// settings, and the probe and sampling the TCG tests start from (a probe of
// the given number of elements fired one by one, 100 MHz, 6250 m/s, so that
// a metre of depth is 32000 samples and 1 dB/mm is 0.0625 dB per sample).

#include "../../settings/tests/SphereStateTestMaster.h"
#include "ZENTTarnelBoard.h"
#include "ZENTVQSetting.h"

#include "SimDriverCard.h"
#include "ZENTTN.h"
#include "ZENTTNTestInterface.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class BoardInstance {
public:
    explicit BoardInstance(std::int32_t instance)
        : m_instance(instance)
        , m_master(instance)
    {
        m_master.init();
        for (ZENTVQState* state : { static_cast<ZENTVQState*>(&m_shared), static_cast<ZENTVQState*>(&m_gates),
                 static_cast<ZENTVQState*>(&m_tcg) }) {
            state->setInstanceSphereIndex(instance);
            state->setMasterState(&m_master);
            state->init();
        }
        setProbe(33);
        set(4, 4, 100.0); // SampleFrequency, MHz
        set(174, 9, 6250.0); // DefaultMaterialVelocity
    }

    std::int32_t getInstance() const { return m_instance; }

    // A C-scan state too (Length, Height, the pitches), for the tests that
    // need the scan's image size.
    void addCScanState()
    {
        m_cScan = std::make_unique<ZENTVQCScanState>();
        m_cScan->setInstanceSphereIndex(m_instance);
        m_cScan->setMasterState(&m_master);
        m_cScan->init();
    }

    // Stores a value in the state that holds its index.
    template <typename T> void set(std::int32_t index, std::int32_t unit, T value)
    {
        ZENTVQSetting(m_instance).getState(index)->setSetting(ZENTVQSetting(m_instance, index, unit, value));
    }

    // A probe of `elements` elements, no lead-in or lead-out, stepped by one
    // element in the linear order: as many A-scans per B-scan as elements.
    void setProbe(std::uint32_t elements)
    {
        set(9, 34, elements); // NumberArrayElementsAbsolute
        set(786, 34, 0u); // LeadInElements
        set(787, 34, 0u); // LeadOutElements
        set(31, 32, 1u); // ElPchRt
        set(32, 1, 0u); // FirstTransducerLine
        set(16, 1, false); // OptimiseExcitationPattern
    }

private:
    std::int32_t m_instance;
    SphereStateTestMaster m_master;
    ZENTVQSharedState m_shared;
    ZENTVQGatesState m_gates;
    ZENTVQTCGState m_tcg;
    std::unique_ptr<ZENTVQCScanState> m_cScan; // made last, gone first
};

// What the card holds of its last TCG load.
struct LoadedTCG {
    std::uint32_t mode = 0;
    std::uint32_t step = 0;
    std::uint32_t enable = 0;
    std::uint32_t triggerEvent = 0;
    std::uint32_t loads = 0;
    std::vector<std::uint16_t> codes;
};

inline LoadedTCG loadedTCG(std::int32_t card)
{
    LoadedTCG loaded;
    zenttn::getCard(card)->read([&](const simboard::SimDriverState& s) {
        loaded.mode = s.tcgMode;
        loaded.step = s.tcgStep;
        loaded.enable = s.tcgEnable;
        loaded.triggerEvent = s.tcgTriggerEvent;
        loaded.loads = s.tcgLoads;
        loaded.codes = s.tcgCodes;
    });
    return loaded;
}

// Gate g enabled on the board and on the card, with its window, threshold,
// trigger gate and polarity code in the card's record.
inline void programCardGate(ZENTTarnelBoard& board, std::int32_t card, std::int32_t instance, std::uint32_t g,
    std::uint32_t start, std::uint32_t end, std::uint32_t threshold, std::uint32_t trigger = TN_NO_TRIGGER_GATE,
    std::uint32_t polarity = 0)
{
    board.applyGateSetting(ZENTVQSetting(instance, 2613 + 13 * std::int32_t(g), 1, true));
    std::array<std::uint32_t, TN_GATE_RECORD_WORDS> record {};
    ASSERT_EQ(1, TN_GetGate(card, g, record.data()));
    record[simboard::gateword::start] = start;
    record[simboard::gateword::end] = end;
    record[simboard::gateword::threshold] = threshold;
    record[simboard::gateword::trigger] = trigger;
    record[simboard::gateword::polarity] = polarity;
    ASSERT_EQ(1, TN_AddGate(card, record.data()));
}

// The B-scan the card makes for its present settings (without noise the
// same at every position), the slot of each A-scan and the gate
// words of an A-scan of it.
inline simboard::SimBScan cardBScan(std::int32_t card)
{
    const simboard::SimDriverState state = zenttn::getCard(card)->getState();
    return zenttn::getCard(card)->getAcquisition().makeBScan(state, 0);
}
inline std::uint32_t cardSlotOf(std::int32_t card, std::uint32_t aScan)
{
    return simboard::SimDriverCard::getSlotsOfAScans(zenttn::getCard(card)->getState()).at(aScan);
}
inline std::vector<std::uint32_t> cardGateWords(std::int32_t card, const simboard::SimBScan& bScan, std::uint32_t aScan)
{
    return bScan.gateWords.at(cardSlotOf(card, aScan) * zenttn::getCard(card)->getState().setsPerSlot);
}
