#pragma once

// One gate: a window on the A-scan, in samples, in which an echo is looked
// for, and what was detected in it on the last A-scan evaluated. The A-scan
// view draws and reads out gates; the board (live A-scans) and the software
// gating (stored A-scans) fill them. A gate may be triggered by another gate
// (its window starts after that gate's echo) and ended by another gate.
//
// Distances are one-way sound paths: samples x 0.5 / sample frequency x
// velocity, in the length unit of the velocity. Positions are samples from
// the A-scan start. Polarity, edge level and peak and feature selections use
// the codes of the gate settings (polarity 0 absolute, 1 positive, 2
// negative; peaks 0 the largest, 1 to 10 the n-th, 15 the last; feature 0
// the first sample at or above the threshold, 1 the trailing end, 2 the
// maximum).
//
// Linked gates are not owned: the gating scheme that holds them keeps them
// alive. Used by one thread at a time.

#include <cstdint>

class ZENTGate {
public:
    virtual ~ZENTGate() = default;

    virtual void setWindowStartDistance(float distance) = 0;
    virtual void setWindowWidthDistance(float distance) = 0;
    // A fraction of full scale.
    virtual void setThreshold(float threshold) = 0;
    virtual void setVelocity(float velocity) = 0;
    virtual void setPolarity(int polarity) = 0;
    virtual void setEdgeLevel(int edgeLevel) = 0;
    virtual void setDepthPeak(int depthPeak) = 0;
    virtual void setDepthFeature(int depthFeature) = 0;
    virtual void setAmplitudePeak(int amplitudePeak) = 0;
    // Whether the gate holds results of the last A-scan.
    virtual void setIsValid(bool valid) = 0;
    // Null: not triggered.
    virtual void setTriggerGate(ZENTGate* gate) = 0;
    // Writes the low byte of the feature position.
    virtual void setFeaturePosition8(std::uint8_t position) = 0;
    virtual void setFeaturePosition(std::uint16_t position) = 0;
    virtual void setDetectedPosition(int position) = 0;
    virtual void setWindowStart(int position) = 0;
    virtual void setWindowEnd(int position) = 0;
    // Writes the low byte of the amplitude.
    virtual void setAmplitude8(std::int8_t amplitude) = 0;
    virtual void setAmplitude(std::int16_t amplitude) = 0;
    virtual void setFeatureDistance(float distance) = 0;
    virtual void setFoundFlags(bool amplitudeFound, bool depthFound) = 0;
    // In Hz.
    virtual void setSampleFrequency(std::uint32_t frequency) = 0;
    // Null: not ended by a gate.
    virtual void setEndByGate(ZENTGate* gate) = 0;
    // The window end's offset after the end-by gate's echo, as a distance.
    virtual void setAuxiliaryDistance(float distance) = 0;

    virtual float getWindowStartDistance() const = 0;
    virtual float getWindowWidthDistance() const = 0;
    virtual float getThreshold() const = 0;
    virtual float getVelocity() const = 0;
    virtual int getPolarity() const = 0;
    virtual int getEdgeLevel() const = 0;
    virtual int getDepthPeak() const = 0;
    virtual int getDepthFeature() const = 0;
    virtual int getAmplitudePeak() const = 0;
    virtual ZENTGate* getTriggerGate() const = 0;
    // The low byte of the feature position.
    virtual std::uint8_t getFeaturePosition8() const = 0;
    virtual std::uint16_t getFeaturePosition() const = 0;
    virtual int getDetectedPosition() const = 0;
    virtual int getWindowStart() const = 0;
    virtual int getWindowEnd() const = 0;
    // The low byte of the amplitude.
    virtual std::int8_t getAmplitude8() const = 0;
    virtual std::int16_t getAmplitude() const = 0;
    virtual float getFeatureDistance() const = 0;
    // The depth of the detected position: from the trigger gate's detected
    // position when the gate is triggered by a gate that found a depth, from
    // the A-scan start otherwise.
    virtual float getDetectedDistance() const = 0;
    virtual bool getIsValid() const = 0;
    virtual bool getAmplitudeFound() const = 0;
    virtual bool getDepthFound() const = 0;
    // The window start and width as samples, rounded to the nearest integer.
    virtual int getWindowStartSamples() const = 0;
    virtual int getWindowWidthSamples() const = 0;
    virtual ZENTGate* getEndByGate() const = 0;
    virtual float getAuxiliaryDistance() const = 0;
    // Whether the gate's parameters differ from other's (what was detected
    // is not compared).
    virtual bool differs(const ZENTGate& other) const = 0;

protected:
    ZENTGate() = default;
    ZENTGate(const ZENTGate&) = default;
    ZENTGate& operator=(const ZENTGate&) = default;
};
