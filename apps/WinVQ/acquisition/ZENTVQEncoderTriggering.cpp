/*
 * Does the fixed-point arithmetic between encoder clicks and image cells, and makes the card calls
 * that set up encoder triggering. computeClicksPerCell produces the scaled value, program splits
 * it for the card and takes the driver's fraction back through adoptReport, and cellOf divides
 * counts by the result. The scaled value and its number of fraction bits must be kept together.
 */
#include "ZENTVQEncoderTriggering.h"

#include "ZENTBasicMaths.h"
#include "ZENTException.h"
#include "ZENTLogEntryHook.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTVQSetting.h"

#include "RawScan.h"
#include "RawScanExtract.h"
#include "ZENTTN.h"

#include <cstdint>
#include <string>

namespace {

constexpr std::int32_t unitMetres = 7;
constexpr std::int32_t unitClicksPerMetre = 24;
constexpr std::int32_t repetitionRateIndex = 177;
constexpr std::int32_t unitHertz = 2;

// The card call runs while the argument is evaluated, and a result of 0 means it was refused. The
// throw then skips the calls that follow in program.
void require(std::int32_t result, const char* mapName, const char* function)
{
    if (result == 0) {
        throw new ZENTException((std::string(mapName) + "::startScan " + function + " fail").c_str());
    }
}

} // namespace

namespace ZENTVQEncoderTriggering {

std::int32_t computeClicksPerCell(std::int32_t instance, std::int32_t pitchIndex, std::int32_t calibrationIndex,
    std::int32_t bits, std::int32_t current)
{
    const ZENTVQSetting reader(instance);
    if (!reader.hasState(pitchIndex)) {
        return current;
    }
    const double pitch = reader.getCurrentSetting(pitchIndex).convert(unitMetres, false).getDouble();
    const double calibration
        = reader.getCurrentSetting(calibrationIndex).convert(unitClicksPerMetre, false).getAsLong();
    // At 16 bits, a pitch of 0.001 m and 2500 clicks per metre give 2.5 clicks, stored as 163840.
    return ZENTBasicMaths::round(double(std::int64_t(1) << bits) * pitch * calibration);
}

std::int32_t cellOf(std::int32_t count, std::int32_t clicksPerCell, std::int32_t bits)
{
    // Widened to 64 bits first, since at 16 bits a count above 32767 would already overflow 32.
    const std::int64_t scaled = std::int64_t(count) * (std::int64_t(1) << bits);
    // Half a cell is added before dividing: with 163840 at 16 bits, count 7 becomes 540672 and
    // lands in cell 3. clicksPerCell must not be 0.
    return std::int32_t((scaled + (clicksPerCell >> 1)) / std::int64_t(clicksPerCell));
}

void zeroCounter(std::int32_t card, std::int32_t encoder, const char* text)
{
    if (TN_SetResetEncoderOutput(card, std::uint32_t(encoder)) == 0) {
        throw new ZENTException(text);
    }
}

bool adoptReport(std::int32_t& clicksPerCell, std::int32_t& bits, std::uint32_t fraction, std::uint32_t reportedBits)
{
    // Rescales the whole clicks to the driver's bits: 2 whole clicks and a fraction of 128 at 8
    // bits give 640, again 2.5. More than 30 bits counts as unusable.
    const std::int64_t reported
        = reportedBits > 30 ? 0 : (std::int64_t(clicksPerCell >> bits) << reportedBits) + std::int64_t(fraction);
    // Zero would become the divisor in cellOf, and a larger value would not fit the 32-bit field.
    if (reported <= 0 || reported > INT32_MAX) {
        ZENTLogEntryHook::write(ZENTSysLogSingleton::levelWarning,
            u"Encoder clicks per B-scan reported by the board unusable; the computed value is kept\n");
        return false;
    }
    clicksPerCell = std::int32_t(reported);
    bits = std::int32_t(reportedBits);
    return true;
}

void program(
    std::int32_t card, std::int32_t encoder, std::int32_t& clicksPerCell, std::int32_t& bits, const char* mapName)
{
    const std::uint32_t whole = std::uint32_t(clicksPerCell >> bits);
    const std::uint32_t mask = (std::uint32_t(1) << bits) - 1u;
    require(TN_SetNumberOfEncoderClicksPerBScan(card, whole), mapName, "TN_SetNumberOfEncoderClicksPerBScan");
    require(
        TN_SetFractionalNumberOfEncoderClicksPerBScan(card, std::uint32_t(clicksPerCell) & mask, std::uint32_t(bits)),
        mapName, "TN_SetFractionalNumberOfEncoderClicksPerBScan");
    std::uint32_t fraction = 0;
    std::uint32_t driverBits = 0;
    require(TN_GetFractionalNumberOfEncoderClicksPerBScan(card, &fraction, &driverBits), mapName,
        "TN_GetFractionalNumberOfEncoderClicksPerBScan");
    // The software conversion uses exactly the fraction the driver took.
    adoptReport(clicksPerCell, bits, fraction, driverBits);
    require(TN_SetEncoderSelect(card, std::uint32_t(encoder)), mapName, "TN_SetEncoderSelect");
    // Selected last, so the card is not switched to encoder triggering before the clicks and the
    // encoder are set.
    require(TN_SetTriggerSelect(card, triggerEncoder), mapName, "TN_SetTriggerSelect");
}

std::int32_t extract(std::uint32_t bScan, std::int32_t encoder, RawScan& record)
{
    std::int32_t value = 0;
    if (RawScan_ExtractEncoderValue(bScan, std::uint32_t(encoder), &record, &value) == 0) {
        throw new ZENTException("RawScan_ExtractEncoderValue failed");
    }
    return value;
}

double bScanRate(std::int32_t instance, std::uint32_t elements)
{
    const double rate
        = ZENTVQSetting(instance).getCurrentSetting(repetitionRateIndex).convert(unitHertz, false).getAsLong();
    // Each element takes one pulse, so 5000 Hz over 50 elements gives 100 B-scans per second.
    return rate / double(elements);
}

} // namespace ZENTVQEncoderTriggering
