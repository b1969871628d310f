// The board's reports of transfer errors (the bad-scan hook), of the
// transfer statistics of each period, and of library failures.

#include "ZENTTarnelBoard.h"

#include "ZENTClassFactory.h"
#include "ZENTMessageBox.h"
#include "ZENTSmartPointer2.h"
#include "ZENTTarnelBoardExceptions.h"
#include "ZENTTarnelBoardINI.h"
#include "ZENTTarnelBoardLog.h"
#include "ZENTVQFileWriteFailure.h"
#include "ZENTVQSystemINIFile.h"

#include "ZENTTN.h"

#include <cstdint>
#include <string>

namespace {

// "0x" and the address as every address is printed.
ZENTString addressText(std::uint32_t address)
{
    ZENTString text;
    // Widened to pointer size first, so that the 32-bit value is kept unchanged and %p gets an
    // argument of the width it reads.
    text.format(u"0x%p", reinterpret_cast<const void*>(static_cast<std::uintptr_t>(address)));
    return text;
}

// The title, a line break, a rule of as many characters as the title has
// and another line break.
void appendTitle(std::u16string& report, const char16_t* title, char16_t rule)
{
    const std::size_t length = std::char_traits<char16_t>::length(title);
    report += title;
    report += u'\n';
    // The length leaves out the line break: "This Scan" has 9 characters and gets a rule of 9.
    report.append(length, rule);
    report += u'\n';
}

} // namespace

// Names the event of both A-scan and C-scan records. An unlisted code gives a text instead of an
// exception, so the report is still written.
ZENTString ZENTTarnelBoard::getEventName(std::uint32_t event)
{
    switch (event) {
    case 0:
        return ZENTString("Good");
    case 1:
        return ZENTString("Recovered");
    case 2:
        return ZENTString("PseudoRecovered");
    case 3:
        return ZENTString("Unrecovered");
    case 4:
        return ZENTString("Desynchronised");
    default:
        return ZENTString("getTNAScanMCCUEventString unidentified event");
    }
}

void ZENTTarnelBoard::crcBadScanHookCallback(const BadScanEvent* aScan, const void* cScan, void* context)
{
    // Runs inside the data collection library's C frames: nothing may leave.
    try {
        if (context == nullptr) {
            ZENTTarnelBoardLog::write(4, ZENTString("ZENTExceptionTarnelBoardCRCHookNotSet\n"));
            return;
        }
        // The context must be the board itself, since the cast back from void* checks nothing.
        static_cast<ZENTTarnelBoard*>(context)->crcBadScanHook(aScan, static_cast<const CScanBadScanRecord*>(cScan));
    } catch (ZENTException* e) {
        // Exceptions are thrown by pointer here, so the one caught has to be deleted.
        delete e;
    } catch (...) {
    }
}

// Puts one log line together from whichever record is given; either may be null. With neither, the
// event and address texts stay empty and the B-scan is 0.
void ZENTTarnelBoard::crcBadScanHook(const BadScanEvent* aScan, const CScanBadScanRecord* cScan)
{
    ZENTString eventText;
    ZENTString startText;
    ZENTString endText;
    ZENTString aScanText;
    std::uint32_t bScan = 0;
    if (aScan != nullptr) {
        eventText.format(u"A Scan %s", getEventName(aScan->kind));
        startText = addressText(aScan->startOffset);
        endText = addressText(aScan->endOffset);
        aScanText.format(u"AScan %d, ", aScan->slot);
        bScan = aScan->bScan;
    }
    // The C-scan record wins when both are given. It overwrites the event, both addresses and the
    // B-scan, so the slot text is the only A-scan part that has to be cleared.
    if (cScan != nullptr) {
        if (aScan != nullptr) {
            ZENTTarnelBoardLog::write(6,
                ZENTString(
                    "ZENTTarnelBoard::crcBadScanHook called with both A and C Scan data - A scan data discarded\n"));
            aScanText = ZENTString();
        }
        eventText.format(u"C Scan %s. ", getEventName(cScan->event));
        startText = addressText(cScan->startAddress);
        endText = addressText(cScan->endAddress);
        bScan = cScan->bScan;
    }
    // The factor is kept up to date on the user-interface thread; the
    // settings are never read from here.
    ZENTString bScanText;
    // Turns the B-scan number into a length along the scan: number 120 with a factor of 0.5 prints
    // "BScan 60.00mm".
    bScanText.format(u"BScan %0.2fmm", static_cast<double>(bScan) * getBScanLengthFactor());

    ZENTString report("Tarnel transfer error condition. Event: ");
    report += eventText;
    report += aScanText;
    report += bScanText;
    report += ZENTString(". Start: ") + startText + ZENTString(", End: ") + endText + ZENTString(".\n");
    ZENTTarnelBoardLog::write(6, report);
}

// Ends one counting period of the card and books it to the matching total. A scan's start closes
// the time before it, so that period counts as not scanning; only the scan's end adds to the
// scanning total. An unknown mode throws before anything is added or reset.
void ZENTTarnelBoard::closeStatisticsPeriod(int mode)
{
    if (mode == statisticsScanStart || mode == statisticsPeriodic) {
        m_notScanningStatistics.addFromCard(m_cardIndex);
    } else if (mode == statisticsScanEnd) {
        m_scanningStatistics.addFromCard(m_cardIndex);
    } else {
        throw new ZENTExceptionTarnelBoardCRCStatsError;
    }
    reportTransferStatistics(mode);
    // Reset comes last because the report still reads the card's own counters. It also happens
    // when logging is switched off, so that the next period starts from zero and nothing is added
    // to a total twice.
    DC_ResetCRCStatistics(static_cast<std::int32_t>(m_cardIndex));
}

void ZENTTarnelBoard::reportTransferStatistics(int mode)
{
    // Any other setting leaves here, before the driver is asked for the out-of-range count.
    if (!ZENTTarnelBoardINI::getIsEqual("CScan", "LogCRC", "always")
        && !ZENTTarnelBoardINI::getIsEqual("CScan", "LogCRC", "summary")) {
        return;
    }
    // Put together in a standard string: a ZENTString copies its whole text
    // on every addition.
    std::u16string report;
    switch (mode) {
    case statisticsScanStart:
        appendPeriodReport(report, u"Transfer Statistics Before Starting C Scan", u"Since end of last C Scan",
            u"Total when not C Scanning", m_notScanningStatistics);
        break;
    case statisticsScanEnd:
        appendPeriodReport(
            report, u"Transfer Statistics Following Scan", u"This Scan", u"Total when Scanning", m_scanningStatistics);
        break;
    // The periodic report gives just the sum of both totals, without sections for the card or for
    // one kind of period.
    case statisticsPeriodic:
        appendTitle(report, u"Transfer Statistics", u'=');
        m_notScanningStatistics.appendSumReport(m_scanningStatistics, report);
        break;
    default:
        throw new ZENTExceptionTarnelBoardCRCStatsError;
    }

    std::uint32_t count = 0;
    // A failed read is only logged: the count is then reported as 0 and a running scan goes on.
    if (TN_GetOutOfRangeAccessCount(static_cast<std::int32_t>(m_cardIndex), &count) == 0) {
        reportLastSDKError(true, 0);
    }
    ZENTString countText;
    countText.format(u"Out of range memory access count %d\n", count);
    report += countText.getWideString();
    const ZENTString text(report.c_str());
    // A count other than 0 puts the whole report into the log at level 1 as well, besides the
    // usual entry at level 6.
    if (count != 0) {
        ZENTTarnelBoardLog::write(1, ZENTString("******** OUT OF RANGE MEMORY ACCESS *********\n"));
        ZENTTarnelBoardLog::write(1, text);
    }
    ZENTTarnelBoardLog::write(6, text);
}

// Writes three sections: the card's counters for the period just ended, the running total of that
// kind of period, and the sum of both kinds. closeStatisticsPeriod has already added the period,
// so the second section includes the first.
void ZENTTarnelBoard::appendPeriodReport(std::u16string& report, const char16_t* title, const char16_t* cardTitle,
    const char16_t* totalTitle, const CRCStats& total) const
{
    appendTitle(report, title, u'=');
    appendTitle(report, cardTitle, u'-');
    CRCStats::appendCardReport(m_cardIndex, report);
    appendTitle(report, totalTitle, u'-');
    total.appendReports(report);
    appendTitle(report, u"Total", u'-');
    m_notScanningStatistics.appendSumReport(m_scanningStatistics, report);
}

void ZENTTarnelBoard::reportSDKErrorCode(std::uint32_t code, bool logOnly)
{
    reportSDKFailure(TN_GetCodeString(code), logOnly);
}

// Library 1 is the data collection library; any other value means the board driver. The last error
// is read here, so no other call to that library may come between the failure and this report.
void ZENTTarnelBoard::reportLastSDKError(bool logOnly, int library)
{
    if (library == 1) {
        reportSDKFailure(DC_GetCodeString(DC_GetLastError()), logOnly);
    } else {
        reportSDKFailure(TN_GetCodeString(TN_GetLastError()), logOnly);
    }
}

// Each failure is logged, but a scan is abandoned only if one is running and the caller did not
// ask for logging alone. Null text is replaced once here, for both the log and the message.
void ZENTTarnelBoard::reportSDKFailure(const char* text, bool logOnly)
{
    const char* shown = text != nullptr ? text : "";
    ZENTTarnelBoardLog::format(4, u"ZENTTarnelBoard SDK failure: %S\n", shown);
    if (!logOnly && getIsScanning()) {
        abandonScan(shown);
    }
}

// Ends the running scan after a library failure, then tells the user. Ending it can itself fail
// and lead back here through reportSDKFailure; the flag makes that inner call return at once, so
// there is no endless recursion and no second message.
void ZENTTarnelBoard::abandonScan(const char* text)
{
    // A failure while the scan is being ended is already on its way here.
    if (m_abandoningScan) {
        return;
    }
    m_abandoningScan = true;
    try {
        setScanning(false);
    } catch (ZENTException* e) {
        ZENTTarnelBoardLog::write(4, ZENTString(e->getText()) + ZENTString("\n"));
        delete e;
        // The end stopped half way: the scan's store and record go back and
        // the pump stops all the same.
        releaseScanHoldings();
    }
    m_abandoningScan = false;
    // Set here too because setScanning may have thrown before the scan was marked as ended. The
    // message comes after this, when the scan is already down.
    m_scanning = false;
    showScanAbandoned(text);
}

void ZENTTarnelBoard::showScanAbandoned(const char* text)
{
    ZENTString message;
    message.format(u"The scan was abandoned because of an internal Tarnel problem:\n%S.", text);
    ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
    box->show(ZENTMessageBox::styleWarning, message);
}

// Shared way of reading one 32-bit number from this card; the driver function to call is passed
// in. A failure is logged without ending the scan and gives 0, which the caller cannot tell from a
// real 0.
std::uint32_t ZENTTarnelBoard::readCardNumber(std::int32_t (*read)(std::int32_t card, std::uint32_t* value))
{
    std::uint32_t value = 0;
    if (read(static_cast<std::int32_t>(m_cardIndex), &value) == 0) {
        reportLastSDKError(true, 0);
        return 0;
    }
    return value;
}

std::uint32_t ZENTTarnelBoard::readLostBScanCount()
{
    return readCardNumber(&TN_GetLostBScanCount);
}

// Compares the card's running count with the one taken at the scan's start, and stays silent when
// they are equal. Unsigned subtraction gives the right difference across a wrap: a start of
// 4294967290 and a count of 4 now make 10 lost.
void ZENTTarnelBoard::reportLostBScans()
{
    // The count only grows, wrapping as a 32-bit word.
    const std::uint32_t lost = readLostBScanCount() - m_lostBScansAtScanStart;
    if (lost == 0) {
        return;
    }
    ZENTTarnelBoardLog::format(
        4, u"ZENTTarnelBoard: %lu B-scans of this scan were lost (the card's banks were full)\n", lost);
    // The pattern is used as a format with the count as its one argument, so a replacement text
    // must have a single %lu and no other placeholder.
    const ZENTString pattern = getMessageBoxTextOr("LostBScans",
        u"%lu B-scans of this scan were lost: the card's banks were full before they could be read. Columns after "
        u"each loss may be shifted along the piece or left empty; scan again at a lower pulse rate.");
    ZENTString message;
    message.format(pattern.getWideString(), lost);
    ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
    box->show(ZENTMessageBox::styleWarning, message);
}
