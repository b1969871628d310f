#include "ZENTVQPingPong.h"

#include "ZENTIntegerArithmetic.h"
#include "ZENTVQSetting.h"
#include "ZENTVQSettingsLock.h"
#include "ZENTVQState.h"

#include <cassert>

namespace A = ZENTIntegerArithmetic;

namespace {

// Shared settings of the probe.
constexpr std::int32_t optimiseExcitationPatternIndex = 16;
constexpr std::int32_t numberArrayElementsAbsoluteIndex = 9;
constexpr std::int32_t elementPitchRatioIndex = 31;
constexpr std::int32_t firstTransducerLineIndex = 32;
constexpr std::int32_t leadInElementsIndex = 786;
constexpr std::int32_t leadOutElementsIndex = 787;

// Unit codes the settings are read in.
constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t unitRatio = 32;
constexpr std::int32_t unitElements = 34;

// A number of any numeric type; a bool is 0 or 1.
std::int32_t numberOf(const ZENTValue& value)
{
    if (value.getType() == ZENTValue::typeBool) {
        return value.getBool() ? 1 : 0;
    }
    return value.getAsLong();
}

// The setting of index in the state, converted to unit, as a number.
std::int32_t readSetting(const ZENTVQState& state, std::int32_t index, std::int32_t unit)
{
    return numberOf(state.getSetting(index).convert(unit, false));
}

} // namespace

ZENTVQPingPong::ZENTVQPingPong() = default;

void ZENTVQPingPong::buildTables(const ZENTVQState& state)
{
    std::int32_t leadIn = 0;
    std::int32_t leadOut = 0;
    std::int32_t firstLine = 0;
    std::int32_t step = 0;
    std::int32_t interleave = 0;
    std::int32_t total = 0;
    {
        // The board builds its tables on its own thread while the
        // user-interface thread may store settings.
        ZENTVQSettingsLock lock;
        leadIn = readSetting(state, leadInElementsIndex, unitElements);
        leadOut = readSetting(state, leadOutElementsIndex, unitElements);
        firstLine = numberOf(state.getSetting(firstTransducerLineIndex));
        step = readSetting(state, elementPitchRatioIndex, unitRatio);
        interleave = readSetting(state, optimiseExcitationPatternIndex, unitPlain) != 0 ? 1 : 0;
        total = readSetting(state, numberArrayElementsAbsoluteIndex, unitElements);
    }
    // The settings keep the pitch ratio at 1 or more.
    assert(step >= 1);

    m_leadInElements = leadIn;
    m_leadOutElements = leadOut;
    m_elementOffset = A::multiply(firstLine, step);
    m_step = step;
    m_interleaveFactor = interleavePasses;
    m_interleave = interleave;
    m_totalElements = total;
    m_usableElements = A::subtract(A::subtract(total, leadIn), leadOut);
    m_aScansPerBScan = A::add(A::divide(A::subtract(m_usableElements, 1), step), 1);

    // The interleaved order reads the first elements through
    // getFirstElementOfAScan, which wants built tables: a first build lays
    // down the linear order before it.
    if (m_interleave == 0 || !m_built) {
        fillLinearOrder();
    }
    if (m_interleave != 0) {
        fillInterleavedOrder();
    }
}

void ZENTVQPingPong::clearElements()
{
    for (std::uint32_t s = 0; s < tableSize; ++s) {
        m_elements[s] = 0;
    }
}

std::int32_t ZENTVQPingPong::firstElementOf(std::int32_t position) const
{
    return A::add(A::add(A::multiply(position, m_step), m_leadInElements), m_elementOffset);
}

void ZENTVQPingPong::fillLinearOrder()
{
    clearElements();
    for (std::int32_t s = 0; s < m_aScansPerBScan; ++s) {
        m_elements[std::uint32_t(s)] = firstElementOf(s);
        m_aScanIndices[std::uint32_t(s)] = s;
    }
    m_built = true;
}

void ZENTVQPingPong::fillInterleavedOrder()
{
    clearElements();
    const std::int32_t n = m_aScansPerBScan;
    const std::int32_t k = A::divide(A::add(n, m_interleaveFactor - 1), m_interleaveFactor);
    std::uint32_t slot = 0;
    std::int32_t position = 0;
    std::int32_t pass = 0;
    // At least one slot is written, whatever n is.
    do {
        m_elements[slot] = getFirstElementOfAScan(position);
        m_aScanIndices[slot] = position;
        ++slot;
        position = A::add(position, k);
        if (position >= n) {
            ++pass;
            position = pass;
        }
    } while (pass < k);
}

void ZENTVQPingPong::checkBuilt() const
{
    if (!m_built) {
        throw new ZENTExceptionPingPongTablesNotBuilt;
    }
}

std::int32_t ZENTVQPingPong::getNumberOfAScansPerBScan() const
{
    checkBuilt();
    return m_aScansPerBScan;
}

std::int32_t ZENTVQPingPong::getNumberOfElements() const
{
    checkBuilt();
    return m_totalElements;
}

std::int32_t ZENTVQPingPong::getSequenceElement(std::int32_t slot) const
{
    checkBuilt();
    return m_elements.getAt(std::uint32_t(slot));
}

std::int32_t ZENTVQPingPong::getAScanIndex(std::int32_t slot) const
{
    checkBuilt();
    return m_aScanIndices.getAt(std::uint32_t(slot));
}

std::int32_t ZENTVQPingPong::getFirstElementOfAScan(std::int32_t position) const
{
    checkBuilt();
    return firstElementOf(position);
}
