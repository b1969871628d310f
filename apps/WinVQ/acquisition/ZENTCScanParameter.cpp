/*
 * Stores a choice of gate value as four integers, taken as given with no range check, and compares
 * such choices. Full equality builds on the looser comparison and adds the reference gate. The
 * display names are read from the INI singleton on each call, in the order of a fixed key list, so
 * that order ties a name to its gate or metric number.
 */
#include "ZENTCScanParameter.h"

#include "ZENTVQSystemINIFile.h"

namespace {

// The caller keeps count within the length of keys, as the loop indexes the plain array unchecked.
ZENTSequence<ZENTString> readTexts(const char* const* keys, std::uint32_t count)
{
    ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
    const std::uint32_t section = ini->getTextSectionIndex(ZENTString("CScanParameter"));
    ZENTSequence<ZENTString> texts(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        texts[i] = ini->getString(section, ZENTString(keys[i]));
    }
    return texts;
}

} // namespace

ZENTCScanParameter::ZENTCScanParameter(
    std::int32_t gate, std::int32_t metric, std::int32_t referenceGate, std::int32_t isRelative)
    : m_gate(gate)
    , m_referenceGate(referenceGate)
    , m_metric(metric)
    , m_isRelative(isRelative)
{
}

void ZENTCScanParameter::set(
    std::int32_t gate, std::int32_t metric, std::int32_t referenceGate, std::int32_t isRelative)
{
    m_gate = gate;
    m_metric = metric;
    m_referenceGate = referenceGate;
    m_isRelative = isRelative;
}

void ZENTCScanParameter::setRelativeToGate(std::int32_t gate)
{
    // Going from gate 3 to noGate leaves 3 stored, so operator== still tells the result from a
    // plain parameter with reference gate 0, while equalsIgnoringReferenceGate does not.
    if (gate == noGate) {
        m_isRelative = 0;
        return;
    }
    m_isRelative = 1;
    m_referenceGate = gate;
}

bool ZENTCScanParameter::operator==(const ZENTCScanParameter& other) const
{
    return m_referenceGate == other.m_referenceGate && equalsIgnoringReferenceGate(other);
}

bool ZENTCScanParameter::equalsIgnoringReferenceGate(const ZENTCScanParameter& other) const
{
    return m_isRelative == other.m_isRelative && m_metric == other.m_metric && m_gate == other.m_gate;
}

ZENTSequence<ZENTString> ZENTCScanParameter::getGateNames()
{
    static const char* const keys[] = { "Interface", "Gate1", "Gate2", "Gate3", "Gate4", "Gate5", "Gate6", "Gate7" };
    return readTexts(keys, 8);
}

ZENTSequence<ZENTString> ZENTCScanParameter::getMetricNames()
{
    static const char* const keys[] = { "Amp", "Tof" };
    return readTexts(keys, 2);
}
