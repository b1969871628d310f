#pragma once

// What the two encoder position maps share: the fixed-point clicks per cell
// of the triggering encoder, the conversion of a count to its cell, the
// driver programming of encoder triggering and the encoder reads of a raw
// scan record. Every refused driver call throws a ZENTException.

#include <cstdint>

struct RawScan;

namespace ZENTVQEncoderTriggering {

// The driver's trigger select of encoder triggering.
inline constexpr std::uint32_t triggerEncoder = 2;

// round(2^bits x pitch in metres x calibration in clicks per metre) of the
// instance's settings; current when the state holds no pitch setting.
std::int32_t computeClicksPerCell(std::int32_t instance, std::int32_t pitchIndex, std::int32_t calibrationIndex,
    std::int32_t bits, std::int32_t current);

// The cell of an encoder count: (count << bits + clicks / 2) / clicks in
// 64-bit arithmetic, truncated towards zero, taken as 32 bits.
std::int32_t cellOf(std::int32_t count, std::int32_t clicksPerCell, std::int32_t bits);

// Resets the encoder's counter; a refusal throws text.
void zeroCounter(std::int32_t card, std::int32_t encoder, const char* text);

// Takes the driver's report of the fraction it programmed: clicksPerCell
// becomes ((clicksPerCell >> bits) << reportedBits) + fraction and bits
// reportedBits. A report that gives no clicks at all (or does not fit)
// leaves both as they were, logs it and returns false.
bool adoptReport(std::int32_t& clicksPerCell, std::int32_t& bits, std::uint32_t fraction, std::uint32_t reportedBits);

// Programs whole clicks and fraction, reads the driver's fraction back into
// clicksPerCell and bits, selects the encoder and encoder triggering. A
// refusal throws "<mapName>::startScan <function> fail". A driver reporting
// no clicks at all leaves both values as they were and logs it.
void program(
    std::int32_t card, std::int32_t encoder, std::int32_t& clicksPerCell, std::int32_t& bits, const char* mapName);

// The encoder's count recorded with B-scan bScan; a record without it
// throws "RawScan_ExtractEncoderValue failed".
std::int32_t extract(std::uint32_t bScan, std::int32_t encoder, RawScan& record);

// RepetitionRate of the instance in Hz over the number of elements.
double bScanRate(std::int32_t instance, std::uint32_t elements);

} // namespace ZENTVQEncoderTriggering
