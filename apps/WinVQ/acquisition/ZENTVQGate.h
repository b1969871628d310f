#pragma once

// The program's gate (see ZENTGate): plain members set and read through the
// interface, everything zero, false or null after construction, and the
// three computed values (detected distance, window start and width in
// samples). Made and owned by a gating scheme (ZENTVQGates).

#include "ZENTGate.h"

#include <cstdint>

class ZENTVQGate : public ZENTGate {
public:
    ZENTVQGate() = default;
    ~ZENTVQGate() override = default;

    ZENTVQGate(const ZENTVQGate&) = delete;
    ZENTVQGate& operator=(const ZENTVQGate&) = delete;

    void setWindowStartDistance(float distance) override { m_windowStartDistance = distance; }
    void setWindowWidthDistance(float distance) override { m_windowWidthDistance = distance; }
    void setThreshold(float threshold) override { m_threshold = threshold; }
    void setVelocity(float velocity) override { m_velocity = velocity; }
    void setPolarity(int polarity) override { m_polarity = polarity; }
    void setEdgeLevel(int edgeLevel) override { m_edgeLevel = edgeLevel; }
    void setDepthPeak(int depthPeak) override { m_depthPeak = depthPeak; }
    void setDepthFeature(int depthFeature) override { m_depthFeature = depthFeature; }
    void setAmplitudePeak(int amplitudePeak) override { m_amplitudePeak = amplitudePeak; }
    void setIsValid(bool valid) override { m_isValid = valid; }
    void setTriggerGate(ZENTGate* gate) override { m_triggerGate = gate; }
    void setFeaturePosition8(std::uint8_t position) override;
    void setFeaturePosition(std::uint16_t position) override { m_featurePosition = position; }
    void setDetectedPosition(int position) override { m_detectedPosition = position; }
    void setWindowStart(int position) override { m_windowStart = position; }
    void setWindowEnd(int position) override { m_windowEnd = position; }
    void setAmplitude8(std::int8_t amplitude) override;
    void setAmplitude(std::int16_t amplitude) override { m_amplitude = amplitude; }
    void setFeatureDistance(float distance) override { m_featureDistance = distance; }
    void setFoundFlags(bool amplitudeFound, bool depthFound) override;
    void setSampleFrequency(std::uint32_t frequency) override { m_sampleFrequency = frequency; }
    void setEndByGate(ZENTGate* gate) override { m_endByGate = gate; }
    void setAuxiliaryDistance(float distance) override { m_auxiliaryDistance = distance; }

    float getWindowStartDistance() const override { return m_windowStartDistance; }
    float getWindowWidthDistance() const override { return m_windowWidthDistance; }
    float getThreshold() const override { return m_threshold; }
    float getVelocity() const override { return m_velocity; }
    int getPolarity() const override { return m_polarity; }
    int getEdgeLevel() const override { return m_edgeLevel; }
    int getDepthPeak() const override { return m_depthPeak; }
    int getDepthFeature() const override { return m_depthFeature; }
    int getAmplitudePeak() const override { return m_amplitudePeak; }
    ZENTGate* getTriggerGate() const override { return m_triggerGate; }
    std::uint8_t getFeaturePosition8() const override { return std::uint8_t(m_featurePosition & 0xFFu); }
    std::uint16_t getFeaturePosition() const override { return m_featurePosition; }
    int getDetectedPosition() const override { return m_detectedPosition; }
    int getWindowStart() const override { return m_windowStart; }
    int getWindowEnd() const override { return m_windowEnd; }
    std::int8_t getAmplitude8() const override;
    std::int16_t getAmplitude() const override { return m_amplitude; }
    float getFeatureDistance() const override { return m_featureDistance; }
    // A trigger gate whose detected position lies after this gate's gives
    // the 32-bit wrapped difference, as the hardware's positions do. A gate
    // without a sample frequency has no distance: 0.
    float getDetectedDistance() const override;
    bool getIsValid() const override { return m_isValid; }
    bool getAmplitudeFound() const override { return m_amplitudeFound; }
    bool getDepthFound() const override { return m_depthFound; }
    // 2 x sample frequency x distance / velocity, rounded, halves upward; 0
    // without a velocity, and limited to the int range.
    int getWindowStartSamples() const override;
    int getWindowWidthSamples() const override;
    ZENTGate* getEndByGate() const override { return m_endByGate; }
    float getAuxiliaryDistance() const override { return m_auxiliaryDistance; }
    // False when other is not a ZENTVQGate; otherwise whether any of the six
    // distances and factors (window start and width, threshold, velocity,
    // feature and auxiliary distance) or polarity, edge level, depth peak,
    // depth feature or amplitude peak differ.
    bool differs(const ZENTGate& other) const override;

private:
    int toSamples(float distance) const;

    float m_windowStartDistance = 0.0f;
    float m_windowWidthDistance = 0.0f;
    float m_threshold = 0.0f;
    float m_velocity = 0.0f;
    float m_featureDistance = 0.0f;
    float m_auxiliaryDistance = 0.0f;
    std::uint32_t m_sampleFrequency = 0;
    std::int32_t m_detectedPosition = 0;
    std::int32_t m_windowStart = 0;
    std::int32_t m_windowEnd = 0;
    std::uint16_t m_featurePosition = 0;
    std::int16_t m_amplitude = 0;
    std::int32_t m_polarity = 0;
    bool m_isValid = false;
    ZENTGate* m_triggerGate = nullptr; // not owned
    ZENTGate* m_endByGate = nullptr; // not owned
    std::int32_t m_edgeLevel = 0;
    std::int32_t m_depthPeak = 0;
    std::int32_t m_depthFeature = 0;
    std::int32_t m_amplitudePeak = 0;
    bool m_amplitudeFound = false;
    bool m_depthFound = false;
};
