// The board's transfer statistics texts, the self-check step reports and
// the driver service run at the start of every data request.

#include "ZENTTarnelBoard.h"

#include "ZENTSysLogSingleton.h"
#include "ZENTTarnelBoardExceptions.h"
#include "ZENTTarnelBoardINI.h"
#include "ZENTTarnelBoardLog.h"
#include "ZENTVQFaroArmUVIndicesMap.h"

#include "ZENTTN.h"

#include <atomic>
#include <charconv>
#include <iterator>
#include <string>

namespace {

// Shared by every board, for the whole process.
std::atomic<ZENTGenericAcquisitionBoard::SelfCheckCallback> selfCheckCallback { nullptr };
// One count for the whole process: each call from a board with periodic statistics on advances it,
// so two such boards reach the period after half as many calls each.
std::atomic<std::int32_t> serviceCallCounter { 0 };

// The text keys of the driver's self-check steps, in step order.
constexpr const char* selfCheckKeys[] = { "StartingCheck", "PresenceOfDriversCheck", "PresenceOfFirmwareCheck",
    "PCICommunicationCheck", "FirmwareFunctioningCheck", "SampleClockStabilisationCheck", "DCOffsetCheck",
    "VoltageRangeCheck", "EndCheck" };

// The names of the five transfer events, made once: a report names sixteen
// to forty-eight of them, at the start and at the end of every scan.
const std::u16string& eventName(std::uint32_t event)
{
    // Filled on the first call and kept until the process ends, so the returned references stay
    // valid. The index is not checked: callers pass 0 to 4.
    static const std::u16string names[] = { ZENTTarnelBoard::getEventName(0).getWideString(),
        ZENTTarnelBoard::getEventName(1).getWideString(), ZENTTarnelBoard::getEventName(2).getWideString(),
        ZENTTarnelBoard::getEventName(3).getWideString(), ZENTTarnelBoard::getEventName(4).getWideString() };
    return names[event];
}

// A count in decimal, as "%I64u" writes it.
void appendCount(std::u16string& text, std::uint64_t count)
{
    // The largest 64-bit count, 18446744073709551615, has exactly 20 digits, so the conversion
    // cannot run out of room. No terminator is written; the append goes by the end pointer
    // instead.
    char digits[20];
    const std::to_chars_result end = std::to_chars(std::begin(digits), std::end(digits), count);
    text.append(digits, end.ptr);
}

// One line of four entries: "<name> events: <count>", separated by ".\t",
// the line ending in ".\n".
void appendLine(std::u16string& text, const char16_t* lead, const ZENTTarnelBoard::CRCStats& stats,
    std::uint32_t firstCounter, const std::uint32_t (&events)[4])
{
    // The counters are four neighbours from firstCounter on, while events only supplies their
    // names: entry i shows counter firstCounter + i under the name of events[i].
    text += lead;
    for (std::uint32_t i = 0; i < 4; ++i) {
        text += eventName(events[i]);
        text += u" events: ";
        appendCount(text, stats.getCounter(firstCounter + i));
        text += i < 3 ? u".\t" : u".\n";
    }
}

} // namespace

// --- statistics ----------------------------------------------------------------

ZENTTarnelBoard::CRCStats::CRCStats(const DCCRCStatistics& block)
{
    for (std::uint32_t i = 0; i < counterCount; ++i) {
        m_counters[i] = block.counters[i];
    }
}

// Neither operand changes, so a report over two sets of counters leaves both running totals as
// they were.
ZENTTarnelBoard::CRCStats ZENTTarnelBoard::CRCStats::operator+(const CRCStats& other) const
{
    CRCStats sum;
    for (std::uint32_t i = 0; i < counterCount; ++i) {
        sum.m_counters[i] = m_counters[i] + other.m_counters[i];
    }
    return sum;
}

void ZENTTarnelBoard::CRCStats::addFromCard(std::uint32_t card)
{
    // A failed read throws before anything is added, so the counters hold either the whole block
    // more or what they held before.
    DCCRCStatistics block {};
    if (DC_GetCRCStatistics(static_cast<std::int32_t>(card), &block) == 0) {
        throw new ZENTExceptionTarnelBoardTNApiCallFail;
    }
    *this = *this + CRCStats(block);
}

void ZENTTarnelBoard::CRCStats::appendReport(int which, std::u16string& text) const
{
    // Sixteen counters in four groups: A-scan samples 0-3, A-scan headers 4-7, C-scan samples
    // 8-11, C-scan headers 12-15. Any value of which other than 0 selects the C-scan half.
    const std::uint32_t samples = which == 0 ? 0 : 8;
    const std::uint32_t headers = samples + 4;
    // The third header counter belongs to event 4, where the sample line has event 2; the order of
    // this list must follow the counters' order in the block.
    appendLine(text, u"Header \t", *this, headers, { 0, 1, 4, 3 });
    appendLine(text, u"Sample.\t", *this, samples, { 0, 1, 2, 3 });
}

void ZENTTarnelBoard::CRCStats::appendReports(std::u16string& text) const
{
    text += u"A Scan Stats\n";
    appendReport(0, text);
    text += u"C Scan Stats\n";
    appendReport(1, text);
}

void ZENTTarnelBoard::CRCStats::appendSumReport(const CRCStats& other, std::u16string& text) const
{
    (*this + other).appendReports(text);
}

void ZENTTarnelBoard::CRCStats::appendCardReport(std::uint32_t card, std::u16string& text)
{
    // Starts from fresh counters, so the report shows the card's present block alone. If the read
    // throws, nothing has been appended to text.
    CRCStats stats;
    stats.addFromCard(card);
    stats.appendReports(text);
}

void ZENTTarnelBoard::CRCStats::appendReport(int which, ZENTString& text) const
{
    // The ZENTString overloads gather the whole report in a std::u16string and append it in one
    // step, so a throw on the way leaves the caller's text unchanged.
    std::u16string added;
    appendReport(which, added);
    text += ZENTString(added.c_str());
}

void ZENTTarnelBoard::CRCStats::appendReports(ZENTString& text) const
{
    std::u16string added;
    appendReports(added);
    text += ZENTString(added.c_str());
}

void ZENTTarnelBoard::CRCStats::appendSumReport(const CRCStats& other, ZENTString& text) const
{
    std::u16string added;
    appendSumReport(other, added);
    text += ZENTString(added.c_str());
}

void ZENTTarnelBoard::CRCStats::appendCardReport(std::uint32_t card, ZENTString& text)
{
    std::u16string added;
    appendCardReport(card, added);
    text += ZENTString(added.c_str());
}

// --- self checks -----------------------------------------------------------------

void ZENTTarnelBoard::setSelfCheckCallback(SelfCheckCallback callback)
{
    selfCheckCallback.store(callback);
}

void ZENTTarnelBoard::reportSelfCheckStep(std::int32_t step, std::int32_t status)
{
    // Loaded once: a callback replaced or cleared by another thread between the test and the call
    // cannot turn the call into one through a null pointer.
    const SelfCheckCallback callback = selfCheckCallback.load();
    if (callback == nullptr) {
        return;
    }
    ZENTString text;
    // A step outside 0-8 is still reported, with an empty text, so the callback sees its status.
    if (step >= 0 && step < static_cast<std::int32_t>(std::size(selfCheckKeys))) {
        text = ZENTTarnelBoardINI::getText("InitStatusDialog", selfCheckKeys[step]);
    }
    // Only 0, 1 and 2 are passed through; anything else, such as -1 or 7, is reported as 1.
    callback(text, status >= 0 && status <= 2 ? status : 1);
}

// --- driver service ------------------------------------------------------------------

void ZENTTarnelBoard::resetServiceCallCounter()
{
    serviceCallCounter.store(0);
}

void ZENTTarnelBoard::serviceDriver()
{
    if (TN_ReturnNumberOfErrorLogLines() != 0) {
        // The number of lines is asked for again on each pass, so lines the driver adds during the
        // copying are written too.
        for (std::int32_t i = 0; i < TN_ReturnNumberOfErrorLogLines(); ++i) {
            char line[TN_ERROR_LOG_LINE_SIZE] = {};
            TN_GetErrorLogLine(i, line, TN_ERROR_LOG_LINE_SIZE);
            // Ends the text even if the driver filled the whole buffer.
            line[TN_ERROR_LOG_LINE_SIZE - 1] = '\0';
            ZENTTarnelBoardLog::write(4, ZENTString(line));
        }
        // Without this the next data request would write the same lines again.
        TN_ClearErrorLog();
    }

    if (m_periodicStatistics) {
        const std::int32_t before = serviceCallCounter.fetch_add(1);
        // fetch_add returns the count before this call. With a period of 10, calls that see 0 to
        // 10 pass and the twelfth, which sees 11, closes the period and starts again from 0.
        if (m_statisticsPeriod < before) {
            serviceCallCounter.store(0);
            closeStatisticsPeriod(statisticsPeriodic);
        }
    }

    // The arm's map writes the screen's debug lines itself.
    if (m_screenStatistics && dynamic_cast<ZENTVQFaroArmUVIndicesMap*>(m_positionMap) == nullptr) {
        writeScreenStatistics();
    }
}

void ZENTTarnelBoard::writeScreenStatistics()
{
    ZENTString text;
    // A copy of the totals, to which the card's present counters are added for display only;
    // m_notScanningStatistics itself does not change.
    CRCStats stats(m_notScanningStatistics);
    stats.addFromCard(m_cardIndex);
    stats.appendReports(text);
    std::int32_t rate = 0;
    DC_GetAScanDMARate(static_cast<std::int32_t>(m_cardIndex), &rate);
    ZENTString rateText;
    // The rate is divided by 1024 for display: 2560 is shown as 2.50MB/s.
    rateText.format(u"%4.2fMB/s\n", rate / 1024.0);
    text += rateText;

    ZENTSysLogSingleton* log = ZENTSysLogSingleton::getInstance();
    // Each pass cuts the first line off text. The report has seven lines, three for each scan kind
    // and the rate, so screen lines after the seventh are written empty.
    for (std::uint32_t l = 0; l < log->getNumberOfScreenDebugLines(); ++l) {
        const std::uint32_t length = text.getLength();
        const std::uint32_t end = text.find(u'\n', 0);
        ZENTString line = text.left(end);
        if (l == 0 && m_adcTestPattern) {
            line += ZENTString(">>>>>>>ADC TEST PATTERN<<<<<<<");
        }
        // The line is an argument and not the format, so a percent sign in it is harmless.
        log->writeScreenDebug(l, u"%s", line);
        text = end < length ? text.mid(end + 1, length - end - 1) : ZENTString();
    }
}
