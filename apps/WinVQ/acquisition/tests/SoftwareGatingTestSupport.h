#pragma once

// What the software gating tests share: an instance whose master, Shared and
// Gates states are built from the program's catalogues (so the gate
// settings hold their real defaults), setters for its gate settings, and
// A-scans with echoes placed by hand.

#include "../../settings/tests/SphereStateTestMaster.h"
#include "ZENTSoftwareGating.h"
#include "ZENTVQGatesSettings.h"
#include "ZENTVQSetting.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

class GatesInstance {
public:
    explicit GatesInstance(std::int32_t instance)
        : m_instance(instance)
        , m_master(instance)
    {
        m_master.init();
        for (ZENTVQState* state : { static_cast<ZENTVQState*>(&m_shared), static_cast<ZENTVQState*>(&m_gates) }) {
            state->setInstanceSphereIndex(instance);
            state->setMasterState(&m_master);
            state->init();
        }
    }

    std::int32_t getInstance() const { return m_instance; }
    ZENTVQGatesState& gatesState() { return m_gates; }
    ZENTVQSharedState& sharedState() { return m_shared; }

    // A gate setting, in the catalogue's unit and type.
    template <typename T> void setGate(std::int32_t gate, ZENTVQGatesSettings::GateSetting k, T value)
    {
        const std::int32_t index = ZENTVQGatesSettings::gateSettingIndex(gate, k);
        m_gates.setSetting(ZENTVQSetting(m_instance, index, unitOf(k), value));
    }
    void setLinks(std::int32_t gate, std::uint32_t triggeredBy, std::uint32_t endBy)
    {
        setGate(gate, ZENTVQGatesSettings::triggeredByIndex, triggeredBy);
        setGate(gate, ZENTVQGatesSettings::endBy, endBy);
    }
    // Shared SampleFrequency, in MHz.
    void setSampleFrequency(double megahertz) { m_shared.setSetting(ZENTVQSetting(m_instance, 4, 4, megahertz)); }
    // The Gates state's mirror of Shared Range, in samples.
    void setRange(std::uint32_t samples) { m_gates.setSetting(ZENTVQSetting(m_instance, 2604, 6, samples)); }

    static std::int32_t unitOf(ZENTVQGatesSettings::GateSetting k)
    {
        switch (k) {
        case ZENTVQGatesSettings::velocity:
            return 9;
        case ZENTVQGatesSettings::start:
        case ZENTVQGatesSettings::width:
            return 6;
        case ZENTVQGatesSettings::threshold:
            return 21;
        case ZENTVQGatesSettings::end:
            return 39;
        default:
            return 1;
        }
    }

private:
    std::int32_t m_instance;
    SphereStateTestMaster m_master;
    ZENTVQSharedState m_shared;
    ZENTVQGatesState m_gates;
};

// An A-scan of n zero samples with echoes written in: each echo is a run of
// samples from its first index.
class TestAScan {
public:
    explicit TestAScan(std::uint32_t n)
        : m_samples(n, 0)
    {
    }
    TestAScan& echo(std::uint32_t first, std::initializer_list<std::int16_t> values)
    {
        for (std::int16_t v : values) {
            m_samples.at(first++) = v;
        }
        return *this;
    }
    const std::int16_t* data() const { return m_samples.data(); }
    std::uint32_t size() const { return std::uint32_t(m_samples.size()); }

private:
    std::vector<std::int16_t> m_samples;
};

// The order 1 to 7.
inline ZENTSequence<std::uint32_t> indexOrder()
{
    ZENTSequence<std::uint32_t> order(7);
    for (std::uint32_t k = 0; k < 7; ++k) {
        order[k] = k + 1;
    }
    return order;
}

inline std::vector<std::uint32_t> toVector(const ZENTSequence<std::uint32_t>& order)
{
    std::vector<std::uint32_t> out;
    for (std::uint32_t k = 0; k < order.getSize(); ++k) {
        out.push_back(order.getAt(k));
    }
    return out;
}
