/*
 * Converts between a gate's distances and sample counts, gives byte access to its 16-bit fields,
 * and compares two gates by their settings. Conversions depend on velocity and sample frequency,
 * so these must be set before a converted value is read.
 */
#include "ZENTVQGate.h"

#include <climits>
#include <cmath>

void ZENTVQGate::setFeaturePosition8(std::uint8_t position)
{
    m_featurePosition = std::uint16_t((m_featurePosition & 0xFF00u) | position);
}

void ZENTVQGate::setAmplitude8(std::int8_t amplitude)
{
    // The cast to an unsigned byte stops sign extension: -1 written over 0x1200 gives 0x12FF and
    // leaves the high byte alone.
    m_amplitude = std::int16_t((std::uint16_t(m_amplitude) & 0xFF00u) | std::uint8_t(amplitude));
}

std::int8_t ZENTVQGate::getAmplitude8() const
{
    return std::int8_t(std::uint8_t(std::uint16_t(m_amplitude) & 0xFFu));
}

void ZENTVQGate::setFoundFlags(bool amplitudeFound, bool depthFound)
{
    m_amplitudeFound = amplitudeFound;
    m_depthFound = depthFound;
}

float ZENTVQGate::getDetectedDistance() const
{
    if (m_sampleFrequency == 0) {
        return 0.0f;
    }
    // Measured from the trigger echo, the difference is taken as unsigned
    // 32-bit; from the A-scan start, the position keeps its sign.
    const bool fromTrigger = m_triggerGate != nullptr && m_triggerGate->getDepthFound();
    const long double samples = fromTrigger ? static_cast<long double>(std::uint32_t(m_detectedPosition)
                                    - std::uint32_t(m_triggerGate->getDetectedPosition()))
                                            : static_cast<long double>(m_detectedPosition);
    // Halved because the echo travels there and back: 1000 samples at 100000000 Hz and a velocity
    // of 6000 give 0.03.
    return float(samples * 0.5L / static_cast<long double>(m_sampleFrequency) * static_cast<long double>(m_velocity));
}

int ZENTVQGate::toSamples(float distance) const
{
    if (m_velocity == 0.0f) {
        return 0;
    }
    const double samples = 2.0 * double(m_sampleFrequency) * double(distance) / double(m_velocity);
    // A NaN would fail both limit tests and reach the cast to int, which is undefined for it.
    if (std::isnan(samples)) {
        return 0;
    }
    const double rounded = std::floor(samples + 0.5);
    if (rounded >= double(INT_MAX)) {
        return INT_MAX;
    }
    if (rounded <= double(INT_MIN)) {
        return INT_MIN;
    }
    return int(rounded);
}

int ZENTVQGate::getWindowStartSamples() const
{
    return toSamples(m_windowStartDistance);
}

int ZENTVQGate::getWindowWidthSamples() const
{
    return toSamples(m_windowWidthDistance);
}

bool ZENTVQGate::differs(const ZENTGate& other) const
{
    const auto* gate = dynamic_cast<const ZENTVQGate*>(&other);
    if (gate == nullptr) {
        return false;
    }
    // Found positions, amplitudes and flags are results rather than settings and are left out, as
    // are the linked gates and the sample frequency.
    return m_windowStartDistance != gate->m_windowStartDistance || m_windowWidthDistance != gate->m_windowWidthDistance
        || m_threshold != gate->m_threshold || m_velocity != gate->m_velocity
        || m_featureDistance != gate->m_featureDistance || m_auxiliaryDistance != gate->m_auxiliaryDistance
        || m_polarity != gate->m_polarity || m_edgeLevel != gate->m_edgeLevel || m_depthPeak != gate->m_depthPeak
        || m_depthFeature != gate->m_depthFeature || m_amplitudePeak != gate->m_amplitudePeak;
}
