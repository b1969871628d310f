/*
 * Defines the application's settings one by one, formats the version text, registers the state and
 * then logs the start-up line. The steps of init build on each other: the log line reads the
 * version text, so that is formatted first. The build stamp comes from fixed columns of the date
 * and time texts, turned into one number of seconds.
 */
#include "ZENTVQAppState.h"

#include "ZENTClassFactory.h"
#include "ZENTReferenceHandles.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTSystemInfo.h"

#include <cstring>

namespace {

constexpr std::uint32_t noLimit = 0xFFFFFFFFu;

// The decimal number at position in text (blanks before it skipped), up to
// the first non-digit; 0 when text ends before position.
std::int64_t numberAt(const char* text, std::size_t position)
{
    // Keeps p inside the text; a short text would otherwise be read past its terminator.
    if (std::strlen(text) <= position) {
        return 0;
    }
    const char* p = text + position;
    // A one-digit day is padded: in "Sep  8 2010" position 4 holds a blank and the 8 follows.
    while (*p == ' ') {
        ++p;
    }
    std::int64_t value = 0;
    // Nine digits at most: the stamp wraps anyway, the reading must not.
    for (int digits = 0; *p >= '0' && *p <= '9' && digits < 9; ++p, ++digits) {
        value = value * 10 + (*p - '0');
    }
    return value;
}

// Counts from 0, so "Jan" gives 0 and "Dec" 11; the comparison is case-sensitive and looks at
// three characters only.
std::int64_t monthOf(const char* date)
{
    static const char* const names[]
        = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    std::int64_t month = 0;
    for (const char* name : names) {
        if (std::strncmp(date, name, 3) == 0) {
            return month;
        }
        ++month;
    }
    return month;
}

} // namespace

ZENTVQAppState::~ZENTVQAppState()
{
    ZENTVQSphereStateInit::cleanupQuietly(*this);
}

std::uint32_t ZENTVQAppState::computeBuildStamp(const char* date, const char* time)
{
    constexpr std::int64_t day = 24 * 3600;
    constexpr std::int64_t month = 31 * day;
    constexpr std::int64_t year = 12 * month;
    // "Sep  8 2010" at "15:25:23" gives 55523 for the time, 8 * 86400 = 691200 for the day, 8 *
    // 2678400 = 21427200 for the month and 10 * 32140800 = 321408000 for the year, together
    // 343581923.
    const std::int64_t stamp = numberAt(time, 3) * 60 + numberAt(time, 6) + numberAt(time, 0) * 3600
        + numberAt(date, 4) * day + monthOf(date) * month + (numberAt(date, 7) - 2000) * year;
    // A missing year counts as 0 and makes the sum negative; the unsigned conversions wrap it
    // modulo 2^32.
    return std::uint32_t(std::uint64_t(stamp));
}

std::uint32_t ZENTVQAppState::getBuildStamp()
{
    return computeBuildStamp(getBuildDate(), getBuildTime());
}

void ZENTVQAppState::getFullVersionText(ZENTString& text) const
{
    text = m_versionText + ZENTString(" revision 3722 **LOCALLY MODIFIED**");
}

void ZENTVQAppState::init()
{
    ZENTVQSphereStateInit::begin(*this, block);
    // Logon stands apart at 70137 because 70131 to 70136 belong to the settings defined below.
    for (const auto& [index, name] :
        { std::pair { 70126, "NewCScan" }, std::pair { 70127, "NewTScan" }, std::pair { 70128, "Load" },
            std::pair { 70129, "Save" }, std::pair { 70130, "Close" }, std::pair { 70137, "Logon" } }) {
        define(index, ZENTString(name), 28, false, false, true);
    }
    // The logged-on user's name: none yet.
    const auto* allOnes = static_cast<const ZENTString*>(ZENTReferenceHandles::allOnesPointer());
    // The casts give the null arguments the same string pointer type as the last one, which a bare
    // nullptr lacks.
    define(70136, ZENTString("UsrName"), 1, static_cast<const ZENTString*>(nullptr),
        static_cast<const ZENTString*>(nullptr), allOnes);
    // The stamp can take any 32-bit value, so its upper bound is the largest one.
    define(70131, ZENTString("VersionId"), 1, getBuildStamp(), 0u, noLimit);
    define(70132, ZENTString("VerMajor"), 1, std::uint32_t(versionMajor), 0u, noLimit);
    define(70133, ZENTString("VerBranch"), 1, std::uint32_t(versionBranch), 0u, noLimit);
    define(70134, ZENTString("VerMinor"), 1, std::uint32_t(versionMinor), 0u, noLimit);
    define(70135, ZENTString("Tarnelevt"), 36, 0u, 0u, noLimit);
    // This index is the block's suggestAllFlagIndex, the one getSuggestAllFlagIndex returns.
    define(70138, ZENTString("SgAlInPrg"), 28, false, false, true);

    m_versionText.format(u"v%d.%d.%d", versionMajor, versionBranch, versionMinor);
    registerInInstance();

    ZENTSize2 screen;
    {
        ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
        screen = info->getMonitorSize(0);
    }
    // Without a log the line is dropped and init still completes.
    if (ZENTSysLogSingleton* log = ZENTSysLogSingleton::getInstance()) {
        ZENTString fullVersion;
        getFullVersionText(fullVersion);
        log->log(6, u"Running with version %s screen res %dx%d\n", fullVersion, screen.getdX(), screen.getdY());
    }
}
