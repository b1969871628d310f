/*
 * Raises the B-scan repetition rate during a scan for as long as the arm's time stamps and pulse
 * counts stay regular, and lowers it when they do not. The base's setRawScan drives it:
 * beginRawScan clears the record's verdict, checkBScan takes each paired B-scan, and endRawScan
 * lets searchStep act on the verdict. Until estimateClock has found the arm's clock, B-scans only
 * feed that estimate and no rate is changed. m_goodHistory works as a stack of rates to return to,
 * while m_failedList remembers the rates that failed.
 */
#include "ZENTVQFaroArmUVIndicesMap2.h"

#include "IniFileSection.h"
#include "ZENTClassFactory.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSystemInfo.h"
#include "ZENTTarnelBoardLog.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQWizardUtilities.h"

#include "ZENTTN.h"

#include <algorithm>
#include <string>

namespace {

constexpr const char* perMachineSection = "FaroArmRFSetting";

// The per-machine arm configuration file in the program's data folder.
std::string perMachineFile()
{
    ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
    std::string folder;
    info->getDataFolder().toStdString(folder);
    return folder + "\\" + ZENTVQWizardUtilities::getArmConfigINIFileName();
}

// The key from the per-machine section when it holds it, else from the
// system INI's [VQ3D] (which then must hold it).
std::uint32_t readLimit(const std::string& file, const char* key)
{
    if (IniFileSection::getDoesKeyExist(file, perMachineSection, key)) {
        return std::uint32_t(IniFileSection(file, perMachineSection, true).getInt(key));
    }
    std::uint32_t value = 0;
    ZENTVQSystemINIFile::getInstance()->getUnsignedLong(ZENTString(u"VQ3D"), ZENTString(key), value);
    return value;
}

} // namespace

ZENTVQFaroArmUVIndicesMap2::ZENTVQFaroArmUVIndicesMap2()
{
    // m_minimumGoodCount is still zero here, so m_neededGoodRecords takes its real limit only when
    // startScan resets again.
    resetSearchState();
    m_boardMaximumFrequency = 1024;
    const std::string file = perMachineFile();
    m_minimumGoodCount = readLimit(file, "MinimumNumberOfBScansToTrustReqRate");
    m_maximumArmTriggerFrequency = readLimit(file, "MaximumArmTriggerFrequency");
    m_initialArmTriggerFrequency = readLimit(file, "InitialArmTriggerFrequency");
    m_frequencyIncrement = readLimit(file, "RepetitionFrequencyAttemptIncrement");
    ZENTTarnelBoardLog::format(
        6, u"VQ3D: maximum initial arm trigger frequency: %dHz.\n", std::int32_t(m_initialArmTriggerFrequency));
    ZENTTarnelBoardLog::format(
        6, u"VQ3D: maximum arm trigger frequency: %dHz.\n", std::int32_t(m_maximumArmTriggerFrequency));
    ZENTTarnelBoardLog::format(6, u"VQ3D: minimum number of good B-scans to trust arm trigger frequency: %d.\n",
        std::int32_t(m_minimumGoodCount));
    ZENTTarnelBoardLog::format(
        6, u"VQ3D: arm trigger frequency attempt increment: %dHz.\n", std::int32_t(m_frequencyIncrement));
    ZENTVQSystemINIFile::getInstance()->getBool(ZENTString(u"VQ3D"), ZENTString(u"DoUseLSBLogging"), m_traceSource);
    if (m_traceSource) {
        ZENTTarnelBoardLog::write(6, ZENTString(u"VQ3D: LargeStringBuffer logging activated.\n"));
    }
}

void ZENTVQFaroArmUVIndicesMap2::init()
{
    // In frequency search mode setRawScan skips its own tolerance test, its clock measurement and
    // tuneRepetitionRate, so that the rate is steered from searchStep.
    setIsFrequencySearch(true);
    ZENTVQFaroArmUVIndicesMap::init();
}

void ZENTVQFaroArmUVIndicesMap2::startScan()
{
    ZENTVQFaroArmUVIndicesMap::startScan();
    resetSearchState();
    // Gives searchStep a rate to fall back to before any raise. Its count of 0 makes
    // m_neededGoodRecords 0 after such a fall, so one good record is then enough.
    m_goodHistory.emplace_back(getInitialBScanRate(), 0u);
}

void ZENTVQFaroArmUVIndicesMap2::resetSearchState()
{
    m_armClockFrequency = 0;
    m_lastCheckedTimeStamp = 0;
    m_timeStampsGood = true;
    m_maximumTrustedFrequency = 0;
    m_clockKnown = false;
    m_neededGoodRecords = m_minimumGoodCount;
    m_consecutiveGoodRecords = 0;
    m_checksActive = true;
}

void ZENTVQFaroArmUVIndicesMap2::beginRawScan()
{
    // Both flags can only turn false within a record, so they must be set here or one bad record
    // would spoil those that follow.
    m_timeStampsGood = true;
    m_pulseCountsGood = true;
}

void ZENTVQFaroArmUVIndicesMap2::endRawScan(bool failed)
{
    if (m_clockKnown) {
        searchStep();
    }
    if (failed) {
        trace(ZENTString(u"Timed out.\r\n"));
    }
    if (!m_timeStampsGood) {
        trace(ZENTString(u"Bad B-scan time stamps.\r\n"));
    }
}

bool ZENTVQFaroArmUVIndicesMap2::checkBScan(std::int32_t pulsesTo, std::int32_t pulsesFrom, std::uint32_t armTimeStamp)
{
    bool ok = true;
    if (m_clockKnown) {
        ok = checkTimeStamps(pulsesTo, pulsesFrom, armTimeStamp);
    } else {
        m_clockKnown = estimateTimeStampClock(pulsesTo, pulsesFrom, armTimeStamp, m_armClockFrequency);
    }
    // Stored after the check, which needs the previous B-scan's stamp to form the difference.
    m_lastCheckedTimeStamp = armTimeStamp;
    return ok;
}

std::uint32_t ZENTVQFaroArmUVIndicesMap2::getInitialBScanRate()
{
    return std::min(m_boardMaximumFrequency, m_initialArmTriggerFrequency);
}

void ZENTVQFaroArmUVIndicesMap2::setMaximumBScanRate(std::int32_t rate)
{
    m_boardMaximumFrequency = std::uint32_t(std::max(rate, 0));
}

bool ZENTVQFaroArmUVIndicesMap2::estimateTimeStampClock(
    std::int32_t /*pulsesTo*/, std::int32_t /*pulsesFrom*/, std::uint32_t armTimeStamp, std::uint32_t& clock)
{
    return estimateClock(armTimeStamp, m_lastCheckedTimeStamp, clock);
}

bool ZENTVQFaroArmUVIndicesMap2::checkTimeStamps(
    std::int32_t pulsesTo, std::int32_t pulsesFrom, std::uint32_t armTimeStamp)
{
    checkTimeStampDelta(armTimeStamp, m_lastCheckedTimeStamp);
    checkPulseCounts(pulsesTo, pulsesFrom);
    // The flags are kept for the whole record, so after one bad B-scan the later ones are refused
    // too, unless checks are off.
    return isRecordGood();
}

// Collects time-stamp differences until m_minimumGoodCount of them are present, then accepts their
// mean if they are even enough. A batch that fails is dropped and collecting starts afresh.
bool ZENTVQFaroArmUVIndicesMap2::estimateClock(std::uint32_t timeStamp, std::uint32_t last, std::uint32_t& clock)
{
    bool good = false;
    if (timeStamp > last) {
        m_clockDeltas.push_back(timeStamp - last);
        const auto n = std::uint32_t(m_clockDeltas.size());
        if (n >= m_minimumGoodCount && n > 0) {
            std::uint64_t total = 0;
            for (const std::uint32_t d : m_clockDeltas) {
                total += d;
            }
            const auto mean = std::uint32_t(total / n);
            // Limits each deviation so that the sum of squares fits in 32 bits: with 16
            // differences the limit is 4096, and 16 x 4096 x 4096 is 268435456.
            const std::uint32_t tolerance = 65536u / n;
            std::uint32_t squares = 0;
            bool irregular = false;
            for (const std::uint32_t d : m_clockDeltas) {
                const std::uint32_t away = d >= mean ? d - mean : mean - d;
                if (away >= tolerance) {
                    irregular = true;
                    break;
                }
                squares += away * away;
            }
            const std::uint32_t variance = squares / n;
            // Demands a standard deviation below about 1% of the mean: a mean of 1000 ticks allows
            // a variance below 100, which is 10 ticks.
            good = !irregular && variance < mean * mean / 10000u;
            if (good) {
                // Ticks per B-scan times B-scans per second: 1000 ticks at 100 Hz make a clock of
                // 100000 Hz.
                const std::uint64_t ticks = std::uint64_t(mean) * getBoardRepetitionRate();
                clock = std::uint32_t(std::min<std::uint64_t>(ticks, UINT32_MAX));
            } else {
                m_clockDeltas.clear();
            }
        }
    }
    if (good) {
        ZENTTarnelBoardLog::format(6, u"VQ3D: Calculated arm time stamp clock frequency: %dHz.\n", std::int32_t(clock));
    } else {
        clock = 0;
    }
    return good;
}

std::uint32_t ZENTVQFaroArmUVIndicesMap2::getExpectedDelta()
{
    const std::uint32_t rate = getBoardRepetitionRate();
    return rate == 0 ? 0 : m_armClockFrequency / rate;
}

bool ZENTVQFaroArmUVIndicesMap2::isDeltaAsExpected(std::uint32_t delta)
{
    const std::uint32_t expected = getExpectedDelta();
    const std::uint32_t half = expected / 2;
    // Passes anything within half the expected difference, ends excluded: 1000 expected allows 501
    // to 1499, so a missed B-scan, which doubles the difference, fails. An expected difference of
    // 0 lets nothing pass.
    return expected - half < delta && delta < expected + half;
}

void ZENTVQFaroArmUVIndicesMap2::checkTimeStampDelta(std::uint32_t timeStamp, std::uint32_t last)
{
    // A time stamp not after the last one is not checked.
    if (timeStamp <= last) {
        return;
    }
    const std::uint32_t delta = timeStamp - last;
    m_timeStampsGood = m_timeStampsGood && isDeltaAsExpected(delta);
    if (getIsTracing()) {
        ZENTString line;
        line.format(u"Actual delta time stamp: %d. Expected delta time stamp: %d. Repetition frequency: %dHz.\r\n",
            std::int32_t(delta), std::int32_t(getExpectedDelta()), std::int32_t(getBoardRepetitionRate()));
        trace(line);
    }
}

void ZENTVQFaroArmUVIndicesMap2::checkPulseCounts(std::int32_t pulsesTo, std::int32_t pulsesFrom)
{
    m_pulseCountsGood = m_pulseCountsGood && pulsesTo == pulsesFrom;
    if (getIsTracing()) {
        ZENTString line;
        line.format(u"  Send count: %d. Ack. count: %d.\r\n", pulsesTo, pulsesFrom);
        trace(line);
    }
}

bool ZENTVQFaroArmUVIndicesMap2::isRecordGood()
{
    return (m_timeStampsGood && m_pulseCountsGood) || !m_checksActive;
}

bool ZENTVQFaroArmUVIndicesMap2::setFrequency(std::uint32_t frequency, std::uint32_t& old)
{
    return TN_GetBScanRepetitionRate(getCardIndex(), &old) != 0 && setBScanRepetitionRate(frequency);
}

void ZENTVQFaroArmUVIndicesMap2::searchStep()
{
    const bool good = isRecordGood();
    const std::uint32_t f = getBoardRepetitionRate();
    std::uint32_t old = 0;
    if (good) {
        ++m_consecutiveGoodRecords;
        const std::uint32_t next = f + m_frequencyIncrement;
        // The count must exceed the need, so a need of 10 raises the rate at the eleventh good
        // record. A trusted maximum of 0 means that no cap has been found.
        if (m_consecutiveGoodRecords > m_neededGoodRecords
            && (m_maximumTrustedFrequency == 0 || m_maximumTrustedFrequency >= next) && next <= m_boardMaximumFrequency
            && next <= m_maximumArmTriggerFrequency) {
            // Having held long enough, f loses its entry for an immediate failure, so a later one
            // counts as the first again.
            const auto found = std::find(m_failedList.begin(), m_failedList.end(), FrequencyRecord(f, 0u));
            if (found != m_failedList.end()) {
                m_failedList.erase(found);
            }
            setFrequency(next, old);
            // The rate being left goes on the stack, with the good records it achieved, as the
            // place to fall back to.
            m_goodHistory.emplace_back(f, m_consecutiveGoodRecords);
            m_neededGoodRecords = m_minimumGoodCount;
            m_consecutiveGoodRecords = 0;
            trace(ZENTString(u"Increasing repetition frequency.\r\n"));
        }
    } else {
        // The pair is compared whole, so this finds only an earlier failure of f with no good
        // record before it; an entry such as (f, 12) does not match.
        const bool seen
            = std::find(m_failedList.begin(), m_failedList.end(), FrequencyRecord(f, 0u)) != m_failedList.end();
        if (!seen) {
            m_failedList.emplace_back(f, m_consecutiveGoodRecords);
        }
        std::uint32_t fallback = getInitialBScanRate();
        if (!m_goodHistory.empty()) {
            const FrequencyRecord last = m_goodHistory.back();
            fallback = last.first;
            // Asks for about one and a half times the records that sufficed before: 11 gives 5 x 3
            // = 15. The integer division comes first, so a count of 1 gives 0.
            m_neededGoodRecords = (last.second / 2) * 3;
            m_goodHistory.pop_back();
        } else {
            m_neededGoodRecords = m_minimumGoodCount;
        }
        if (seen) {
            m_maximumTrustedFrequency = fallback;
            ZENTTarnelBoardLog::format(
                6, u"VQ3D: Maximum trusted B-scan repetition frequency: %dHz.\n", std::int32_t(fallback));
        }
        setFrequency(fallback, old);
        m_consecutiveGoodRecords = 0;
        trace(ZENTString(u"Decreasing repetition frequency.\r\n"));
    }
    // After a bad record checks are off for the next one, which isRecordGood then passes whatever
    // its flags; that pass turns them on again.
    m_checksActive = good;
}
