#pragma once

// Equalises the elements of a multi-element probe. Each element has its own
// sensitivity; on a live C-scan source the calculator measures the mean gate
// amplitude each element sees (element e is row e of the source's C-scans,
// read in the first column) and turns the differences into per-element gain
// corrections in decibels, so that the elements of a chosen range answer
// alike: the measured gains average 1.0 (0 dB) over the range, a weak
// element gets a positive gain and elements outside the range get 0 dB.
//
// The shared settings sphere makes one, points it at the acquisition board,
// calls calculate with a gate and the [SettingNormalisation] MaximumLevel
// limit and stores the gains in its per-element settings.
//
// calculate runs on the caller's thread and blocks for its seventeen reads
// of the source, each an ordinary client request. The source is not owned.

#include "ZENTException.h"
#include "ZENTSequence.h"

#include <cstdint>

class ZENTCScanDataSource;

ZENT_DECLARE_EXCEPTION(ZENTExceptionVQNormalisationCalculatorClippedValues, ZENTException,
    "ZENTExceptionVQNormalisationCalculatorClippedValues")
ZENT_DECLARE_EXCEPTION(ZENTExceptionVQNormalisationCalculatorUntriggeredGate, ZENTException,
    "ZENTExceptionVQNormalisationCalculatorUntriggeredGate")

class ZENTVQNormalisationCalculator {
public:
    // The elements the per-element tables hold; a source with more rows is
    // refused.
    static constexpr std::int32_t maximumElements = 128;
    // Reads averaged per element.
    static constexpr std::int32_t numberOfReads = 16;

    // No source; every element takes part.
    ZENTVQNormalisationCalculator() = default;
    virtual ~ZENTVQNormalisationCalculator() = default;

    void setDataSource(ZENTCScanDataSource* source) { m_source = source; }
    // The elements to equalise, first to last inclusive; both -1 (or either)
    // makes every element take part.
    void setElementRange(std::int32_t first, std::int32_t last);

    // Measures the amplitude of gate and fills gainsDb with one gain per
    // element (as many as the source's C-scan has rows), each limited to
    // [-limitDb, limitDb]. Throws, leaving gainsDb as it was:
    // - ZENTException "ZENTVQNormalisationCalculator missing data-source."
    //   without a source;
    // - ZENTException "ZENTVQNormalisationCalculator too many elements."
    //   for a C-scan of more than 128 rows;
    // - ZENTException "ZENTVQNormalisationCalculator number of elements
    //   change." when the rows change between reads;
    // - ZENTExceptionVQNormalisationCalculatorClippedValues for a measured
    //   amplitude at the clipping limit (2047 or -2048);
    // - ZENTExceptionVQNormalisationCalculatorUntriggeredGate for a measured
    //   amplitude of 0;
    // and whatever the source throws. The client handle taken from the
    // source is given back on every path.
    void calculate(std::int32_t gate, ZENTSequence<double>& gainsDb, double limitDb);

private:
    // Whether element e is measured.
    bool takesPart(std::int32_t e) const;
    bool getIsRangeInForce() const { return m_firstElement != -1 && m_lastElement != -1; }

    ZENTCScanDataSource* m_source = nullptr;
    std::int32_t m_firstElement = -1;
    std::int32_t m_lastElement = -1;
};
