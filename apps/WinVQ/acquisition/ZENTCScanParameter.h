#pragma once

// Which gate value an image holds: the gate (0 the interface gate, 1 to 7
// the gates 1 to 7), the metric (0 amplitude, 1 time of flight, -1 not set)
// and whether the value is plain (relative flag 0) or relative to a
// reference gate (relative flag 1; -1 not set). A plain value type, copied
// freely; no locking.
//
// The gate number 8 means "no gate" where a reference gate is chosen
// (setRelativeToGate). The display names of the gates and metrics are
// language texts of the system INI file.

#include "ZENTSequence.h"
#include "ZENTString.h"

#include <cstdint>

class ZENTCScanParameter {
public:
    // The gate number that stands for no gate.
    static constexpr std::int32_t noGate = 8;

    // Gate 0, reference gate 0, metric and relative flag not set (-1).
    ZENTCScanParameter() = default;
    ZENTCScanParameter(std::int32_t gate, std::int32_t metric, std::int32_t referenceGate, std::int32_t isRelative);
    ZENTCScanParameter(const ZENTCScanParameter&) = default;
    ZENTCScanParameter& operator=(const ZENTCScanParameter&) = default;
    virtual ~ZENTCScanParameter() = default;

    void set(std::int32_t gate, std::int32_t metric, std::int32_t referenceGate, std::int32_t isRelative);

    std::int32_t getGate() const { return m_gate; }
    void setGate(std::int32_t gate) { m_gate = gate; }
    std::int32_t getReferenceGate() const { return m_referenceGate; }
    void setReferenceGate(std::int32_t gate) { m_referenceGate = gate; }
    std::int32_t getMetric() const { return m_metric; }
    void setMetric(std::int32_t metric) { m_metric = metric; }
    std::int32_t getIsRelative() const { return m_isRelative; }
    void setIsRelative(std::int32_t isRelative) { m_isRelative = isRelative; }

    // noGate makes the value plain (the reference gate stays as it was);
    // any other gate makes it relative to that gate.
    void setRelativeToGate(std::int32_t gate);

    // All four fields equal.
    bool operator==(const ZENTCScanParameter& other) const;
    bool operator!=(const ZENTCScanParameter& other) const { return !(*this == other); }
    // Gate, metric and relative flag equal; the reference gate is not looked at.
    bool equalsIgnoringReferenceGate(const ZENTCScanParameter& other) const;

    // The eight gate names ("Interface", "Gate1" to "Gate7", index = gate)
    // and the two metric names ("Amp", "Tof", index = metric): texts of the
    // language section "CScanParameter" of the system INI file. A missing
    // section or key throws the INI file's exception.
    static ZENTSequence<ZENTString> getGateNames();
    static ZENTSequence<ZENTString> getMetricNames();

private:
    std::int32_t m_gate = 0;
    std::int32_t m_referenceGate = 0;
    std::int32_t m_metric = -1;
    std::int32_t m_isRelative = -1;
};
