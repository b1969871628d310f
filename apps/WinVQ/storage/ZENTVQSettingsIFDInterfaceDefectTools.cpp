// The defect tools of the C-scan (tags 65518, 65531) and the T-scan (65517,
// 65530) in the settings directory, and the class-wide origin offset of
// the defect primitives (65266).
//
// A record holds N (tools), H (half the point values P), C (characters),
// then N type codes, H point values (the integer parts, pool positions 0,
// 2, 4 ...), N angles and C characters; the fraction tag holds the H point
// values at the odd positions. Files older than 4.x.7 have no angles and
// place their point values one after the other; files older than 4.x.26
// hold 8-bit character words.
//
// The counts come from the file and choose the settings a record writes
// to, so a record whose N, P or C passes its pool (511 tools, 2048 point
// values, 2048 characters) is refused with
// ZENTVQSettingsIFDInterfaceDefectToolCountOutOfRange before anything
// outside the pools is addressed; the writer refuses such counts alike.

#include "ZENTVQSettingsIFDInterface.h"

#include "ZENTVQDefectPrimitiveOrigin.h"
#include "ZENTVQDefectToolCoding.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQPackedFields.h"
#include "ZENTVQSettingsIFDInterfaceCoding.h"

#include <atomic>
#include <iterator>

using namespace ZENTVQSettingsIFDCoding;
using ZENTVQDefectToolCoding::characterPool;
using ZENTVQDefectToolCoding::pointValuePool;
using ZENTVQDefectToolCoding::toolPool;
using ZENTVQDefectToolCoding::typeCodes;

// Setting indices of one scan's tools: three counts, a flag and the first index of each pool.
// Element k of a pool is the setting at the pool's first index plus k, so the same record code
// serves both scans.
struct ZENTVQSettingsIFDInterface::DefectToolSettings {
    std::int32_t tools;
    std::int32_t typeIndices;
    // Setting that holds P, integer parts and fractions together; the record carries only half of
    // it.
    std::int32_t pointValueCount;
    // Integer part k lies at this index plus 2k and its fraction directly after it.
    std::int32_t pointValues;
    std::int32_t characterCount;
    std::int32_t characters;
    // One angle per tool, in the order of the type indices.
    std::int32_t thetas;
    std::int32_t ensurePointInteg;
};

namespace {

using Settings = ZENTVQSettingsIFDInterface::DefectToolSettings;

// The pools lie close together, which is why the counts must be bounded: 2048 point values from
// 3782 end at 5829, and 5830 is already the character count. One value more would overwrite that
// count.
constexpr Settings cScanTools { 3267, 3269, 3781, 3782, 5830, 5831, 7879, 9927 };
constexpr Settings tScanTools { 33607, 33609, 34121, 34122, 36170, 36171, 38219, 38731 };

// The layouts of older files.
constexpr std::uint32_t anglesMinor = 7;
constexpr std::uint32_t wideCharactersMinor = 26;

// The program-wide U of the last origin offset read; V completes it.
std::atomic<std::int32_t> s_originOffsetU { 0 };

// An 8-bit character word of older files: tool in bits 15 to 23, position
// in bits 8 to 14, character in bits 0 to 7.
PackedField9x7x16u fromNarrowCharacterWord(std::uint32_t word)
{
    // The word 0x10341 gives tool 2, position 3 and character 65. Bits 24 and above are dropped.
    return { (word >> 15) & 0x1FFu, (word >> 8) & 0x7Fu, word & 0xFFu };
}

} // namespace

// Maps a tool's index in the model to the code stored in the file; defectToolInternalIndex is the
// way back. The exception is thrown as a pointer, here and in the other methods, so a handler has
// to catch the pointer type.
std::uint32_t ZENTVQSettingsIFDInterface::defectToolTypeCode(std::int32_t internalIndex)
{
    // The caller casts an unsigned setting word, so a word above 0x7FFFFFFF arrives as a negative
    // number and needs the lower bound too.
    if (internalIndex < 0 || internalIndex >= std::int32_t(std::size(typeCodes))) {
        throw new ZENTVQSettingsIFDInterfaceUnsupportedDefectToolInternalIndex();
    }
    return typeCodes[internalIndex];
}

// Searches the table from the start and returns the first match. A code that is not in the table
// throws, so setDefectToolRecord never stores an index for an unknown tool type.
std::int32_t ZENTVQSettingsIFDInterface::defectToolInternalIndex(std::uint32_t code)
{
    for (std::int32_t index = 0; index < std::int32_t(std::size(typeCodes)); ++index) {
        if (typeCodes[index] == code) {
            return index;
        }
    }
    throw new ZENTVQSettingsIFDInterfaceUnsupportedDefectToolInternalIndex();
}

// Fetches the three counts from the model and checks them together, so the writing side can
// compute pool positions from the result without further bounds checks.
ZENTVQSettingsIFDInterface::DefectToolCounts ZENTVQSettingsIFDInterface::defectToolCountsOf(
    const DefectToolSettings& settings) const
{
    const std::uint32_t tools = wordOf(settings.tools);
    const std::uint32_t points = wordOf(settings.pointValueCount);
    const std::uint32_t characters = wordOf(settings.characterCount);
    if (tools > toolPool || points > pointValuePool || characters > characterPool) {
        throw new ZENTVQSettingsIFDInterfaceDefectToolCountOutOfRange();
    }
    // An odd point count loses its last value: P of 7 gives H of 3.
    return { tools, points / 2, characters };
}

// The record -------------------------------------------------------------------------

void ZENTVQSettingsIFDInterface::getDefectToolRecord(
    const DefectToolSettings& settings, std::uint32_t index, void* value)
{
    // The counts are fetched and checked anew for each element, so the section limits below follow
    // the model as it is at that moment. With N = 2, H = 3 and C = 4 the types are elements 3 and
    // 4, the integer parts 5 to 7, the angles 8 and 9, and the characters start at 10.
    const DefectToolCounts counts = defectToolCountsOf(settings);
    const std::uint32_t n = counts.tools;
    const std::uint32_t h = counts.storedPoints;
    // Stays 0 for an index past the end of the record.
    std::uint32_t word = 0;
    if (index == 0) {
        word = n;
    } else if (index == 1) {
        word = h;
    } else if (index == 2) {
        word = counts.characters;
    } else if (index < 3 + n) {
        word = defectToolTypeCode(static_cast<std::int32_t>(wordOf(settings.typeIndices + std::int32_t(index - 3))));
    } else if (index < 3 + n + h) {
        // Doubling skips the fractions. With N = 2, element 6 is integer part 1 and comes from
        // pool position 2.
        word = wordOf(settings.pointValues + 2 * std::int32_t(index - 3 - n));
    } else if (index < 3 + 2 * n + h) {
        word = wordOf(settings.thetas + std::int32_t(index - 3 - n - h));
    } else if (index < counts.getRecordLength()) {
        word = wordOf(settings.characters + std::int32_t(index - 3 - 2 * n - h));
    }
    putWord(value, word);
}

// Works only if the elements arrive in rising order: elements 0 to 2 leave their counts in
// m_readDefectCounts, and later elements use those to find their section. Both scans share that
// member, so one record has to be read to its end before the other begins.
void ZENTVQSettingsIFDInterface::setDefectToolRecord(
    const DefectToolSettings& settings, std::uint32_t index, const void* value)
{
    const std::uint32_t word = wordAt(value);
    DefectToolCounts& counts = m_readDefectCounts;
    if (index == 0) {
        // Checked before anything is stored, so a refused count changes neither the model nor the
        // remembered counts.
        if (word > toolPool) {
            throw new ZENTVQSettingsIFDInterfaceDefectToolCountOutOfRange();
        }
        // Drops the point and character counts of the record read before, which would otherwise
        // shift or admit elements of this one.
        counts = DefectToolCounts {};
        counts.tools = word;
        applyWord(settings.tools, unitPlain, word);
        // The owner of the tools makes their points consistent again.
        applyFlag(settings.ensurePointInteg, true);
        return;
    }
    if (index == 1) {
        // The element counts integer parts only, so its limit is half the pool: 1024 is accepted
        // and becomes a P of 2048. The limit also keeps the doubling below from overflowing.
        if (word > pointValuePool / 2) {
            throw new ZENTVQSettingsIFDInterfaceDefectToolCountOutOfRange();
        }
        counts.storedPoints = word;
        applyWord(settings.pointValueCount, unitPlain, 2 * word);
        return;
    }
    if (index == 2) {
        if (word > characterPool) {
            throw new ZENTVQSettingsIFDInterfaceDefectToolCountOutOfRange();
        }
        counts.characters = word;
        applyWord(settings.characterCount, unitPlain, word);
        return;
    }
    const std::uint32_t n = counts.tools;
    const std::uint32_t h = counts.storedPoints;
    if (index < 3 + n) {
        applySigned(settings.typeIndices + std::int32_t(index - 3), defectToolInternalIndex(word));
        return;
    }
    const bool hasAngles = m_fileVersion.getIsAtLeast4(anglesMinor);
    // Without angles the characters follow the point values directly: with N = 2 and H = 3 they
    // start at element 8 instead of 10.
    const std::uint32_t angles = hasAngles ? n : 0;
    if (index < 3 + n + h) {
        const std::uint32_t k = index - 3 - n;
        if (hasAngles) {
            applySetting(ZENTVQSetting(m_instanceSphereIndex, settings.pointValues + 2 * std::int32_t(k), unitPlain,
                PackedField9x7x16::fromWord(word)));
        } else {
            // One point value after the other, their value indices halved.
            PackedField9x7x16 fields = PackedField9x7x16::fromWord(word);
            // The field has seven bits, so the doubled value index is brought back into 0 to 127:
            // 5 becomes 10, and 70 becomes 140 and then 12.
            fields.second = (2 * fields.second) % 128;
            applySetting(
                ZENTVQSetting(m_instanceSphereIndex, settings.pointValues + std::int32_t(k), unitPlain, fields));
        }
        return;
    }
    // With no angles this limit equals the one just tested, so the branch is never entered for
    // older files.
    if (index < 3 + n + h + angles) {
        // The tool is in bits 16 to 24 and the angle value in the low 16 bits; higher bits are
        // masked off.
        const PackedField9x16 angle { (word >> 16) & 0x1FFu, word & 0xFFFFu };
        applySetting(
            ZENTVQSetting(m_instanceSphereIndex, settings.thetas + std::int32_t(index - 3 - n - h), unitPlain, angle));
        return;
    }
    // Cannot wrap below zero, since the sections before the characters have already returned.
    const std::uint32_t m = index - 3 - n - h - angles;
    // Surplus elements are ignored rather than refused. As the count was limited to the pool size
    // when it was read, this also keeps the setting index inside the character pool.
    if (m >= counts.characters) {
        return;
    }
    const PackedField9x7x16u character = m_fileVersion.getIsAtLeast4(wideCharactersMinor)
        ? PackedField9x7x16u::fromWord(word)
        : fromNarrowCharacterWord(word);
    applySetting(ZENTVQSetting(m_instanceSphereIndex, settings.characters + std::int32_t(m), unitPlain, character));
}

// The fractions ------------------------------------------------------------------------

void ZENTVQSettingsIFDInterface::getDefectFraction(const DefectToolSettings& settings, std::uint32_t index, void* value)
{
    // Bounded by the pool and not by the record's counts: index 1023 reads the last position,
    // 2047, and anything higher gives 0.
    putWord(value, index < pointValuePool / 2 ? wordOf(settings.pointValues + 2 * std::int32_t(index) + 1) : 0u);
}

// Uses none of the remembered counts, so it does not depend on the record having been read first.
// Elements beyond the pool are skipped without an exception, unlike a count that is too large.
void ZENTVQSettingsIFDInterface::setDefectFraction(
    const DefectToolSettings& settings, std::uint32_t index, const void* value)
{
    if (index < pointValuePool / 2) {
        applySetting(ZENTVQSetting(m_instanceSphereIndex, settings.pointValues + 2 * std::int32_t(index) + 1, unitPlain,
            PackedField9x7x16::fromWord(wordAt(value))));
    }
}

// Generates the six accessors of one scan, which differ only in the settings table they pass on.
// Both count accessors go through defectToolCountsOf, so a model with counts out of range throws
// when the length is asked for, before an element is produced.
#define ZENT_DEFECT_TOOL_ROWS(Prefix, Settings)                                                                        \
    void ZENTVQSettingsIFDInterface::get##Prefix##DefectToolsCount(std::uint32_t* count)                               \
    {                                                                                                                  \
        *count = defectToolCountsOf(Settings).getRecordLength();                                                       \
    }                                                                                                                  \
    void ZENTVQSettingsIFDInterface::get##Prefix##DefectTools(std::uint32_t index, void* value)                        \
    {                                                                                                                  \
        getDefectToolRecord(Settings, index, value);                                                                   \
    }                                                                                                                  \
    void ZENTVQSettingsIFDInterface::set##Prefix##DefectTools(std::uint32_t index, const void* value)                  \
    {                                                                                                                  \
        setDefectToolRecord(Settings, index, value);                                                                   \
    }                                                                                                                  \
    void ZENTVQSettingsIFDInterface::get##Prefix##DefectFractionsCount(std::uint32_t* count)                           \
    {                                                                                                                  \
        *count = defectToolCountsOf(Settings).storedPoints;                                                            \
    }                                                                                                                  \
    void ZENTVQSettingsIFDInterface::get##Prefix##DefectFractions(std::uint32_t index, void* value)                    \
    {                                                                                                                  \
        getDefectFraction(Settings, index, value);                                                                     \
    }                                                                                                                  \
    void ZENTVQSettingsIFDInterface::set##Prefix##DefectFractions(std::uint32_t index, const void* value)              \
    {                                                                                                                  \
        setDefectFraction(Settings, index, value);                                                                     \
    }
ZENT_DEFECT_TOOL_ROWS(CScan, cScanTools)
ZENT_DEFECT_TOOL_ROWS(TScan, tScanTools)
#undef ZENT_DEFECT_TOOL_ROWS

// The origin offset ------------------------------------------------------------------------

void ZENTVQSettingsIFDInterface::getDefectOriginOffset(std::uint32_t index, void* value)
{
    const ZENTPoint2 offset = ZENTVQDefectPrimitiveOrigin::getOriginOffset();
    // Index 0 gives U; any other index gives V.
    putSigned(value, index == 0 ? offset.getX() : offset.getY());
}

// Takes U as element 0 and V as element 1, and changes the origin only when V arrives. U waits in
// a variable shared by all instances, so both elements of one directory must be read before those
// of another. Further elements are ignored.
void ZENTVQSettingsIFDInterface::setDefectOriginOffset(std::uint32_t index, const void* value)
{
    if (index == 0) {
        s_originOffsetU.store(signedAt(value), std::memory_order_relaxed);
    } else if (index == 1) {
        // Elements -200 and then 350 set the origin to (-200, 350) in one call, so the new U is
        // never in force with the old V. If V comes without a U, the last U read is used, or 0 if
        // there was none.
        ZENTVQDefectPrimitiveOrigin::setOriginOffset(
            ZENTPoint2(s_originOffsetU.load(std::memory_order_relaxed), signedAt(value)));
    }
}
