// The T-scan composition in the settings directory of a T-scan file: the
// number of C-scan sets (65508), each set's placement point, centre of
// rotation, angle, number of C-scans and merge place (65509 to 65513,
// 65515, 65528), the index table that maps every T-scan cell to its source
// (65514, 65529), the placement records of the T-scan state (65520 to
// 65526) and its group values (65199), with the layouts of older files.
//
// The universal data store holds the sets; its composition map 0 is the
// index table, U cells across and V down (the interface's T-scan cells of
// tags 65066 and 65067). A cell is two words: word 0 the source set in bits
// 0 to 15 (0xFFFF for none) and its column in bits 16 to 31, word 1 its row.
// Files older than 4.x.3 hold one word a cell (set in bits 0 to 7, 0xFF for
// none, column in bits 8 to 23, row in bits 24 to 31) and angles in 1/4096
// of a turn; files older than 4.x.40 hold group values of two 6-bit numbers.
//
// What a file may steer is bounded before anything is made: a set count
// above maximumTScanSets (or below 0) refuses the file, and the index table
// is made only by the block of 65529, whose size must be the table's (two
// words a cell, one in older files) and whose cells must name a set the
// file holds, so a file cannot make the store allocate cells it does not
// carry. Set indices are checked where they are used. Without a 65529
// block no table is made; with no table to write, 65529 has no values and
// is left out. Group values and placement records beyond the T-scan
// state's 1024 are ignored, never written to the settings after them.

#include "ZENTVQSettingsIFDInterface.h"

#include "ZENTIFDSerialiser.h"
#include "ZENTLogEntryHook.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQPackedFields.h"
#include "ZENTVQSettingsIFDInterfaceCoding.h"
#include "ZENTVQStoreManager.h"
#include "ZENTVQTScanSettings.h"
#include "ZENTVQUniversalDataStore.h"

#include <algorithm>

using namespace ZENTVQSettingsIFDCoding;

namespace {

using Record = ZENTVQUniversalDataStore::Record;

constexpr std::int32_t numberOfCScanSets = 24116;
constexpr std::int32_t groupNumberOfValues = 32533;

// The layouts of older files.
constexpr std::uint32_t twoWordCellsMinor = 3;
constexpr std::uint32_t tenBitGroupValuesMinor = 40;

constexpr std::uint32_t recordCount = std::uint32_t(ZENTVQTScanSettings::recordCount);
constexpr std::uint32_t groupValueCount = std::uint32_t(ZENTVQTScanSettings::groupValueCount);

// An older file's cell word as the two words of a cell.
Record fromOlderCellWord(std::uint32_t word)
{
    const std::uint32_t set = word & 0xFFu;
    Record cell;
    cell.sourceAndColumn = (((word >> 8) & 0xFFFFu) << 16) | (set == 0xFFu ? Record::noSource : set);
    cell.row = word >> 24;
    return cell;
}

// Calls visit(u, v, k) for every cell of a U x V table, k being the cell's
// place in the file's order (U in the outer loop, V in the inner one). The
// cells are visited in strips of a few columns, so that both the file's
// order and the table's rows are walked near memory they just touched.
template <typename Visit> void forEachCellInFileOrder(std::uint32_t cellsU, std::uint32_t cellsV, Visit visit)
{
    constexpr std::uint32_t strip = 8; // records in a 64-byte line
    for (std::uint32_t u0 = 0; u0 < cellsU; u0 += strip) {
        const std::uint32_t u1 = std::min(cellsU, u0 + strip);
        for (std::uint32_t v = 0; v < cellsV; ++v) {
            for (std::uint32_t u = u0; u < u1; ++u) {
                visit(u, v, std::uint64_t(u) * cellsV + v);
            }
        }
    }
}

[[noreturn]] void refuseIndexTable(const char16_t* reason)
{
    ZENTLogEntryHook::write(ZENTSysLogSingleton::levelWarning, reason);
    throw new ZENTVQSettingsIFDInterfaceInvalidTScanIndexTable();
}

} // namespace

ZENTVQUniversalDataStore& ZENTVQSettingsIFDInterface::universalStore() const
{
    return *m_storeManager->getUniversalDataStore();
}

void ZENTVQSettingsIFDInterface::checkTScanSetIndex(std::uint32_t index) const
{
    if (index >= universalStore().getNumberOfGenericDataStores()) {
        throw new ZENTExceptionSequenceInvalidIndex;
    }
}

void ZENTVQSettingsIFDInterface::getCountTScanSets(std::uint32_t* count)
{
    *count = universalStore().getNumberOfGenericDataStores();
}

// The number of sets ----------------------------------------------------------------

void ZENTVQSettingsIFDInterface::getTScanNumberOfSets(std::uint32_t, void* value)
{
    putSigned(value, std::int32_t(universalStore().getNumberOfGenericDataStores()));
}

void ZENTVQSettingsIFDInterface::setTScanNumberOfSets(std::uint32_t, const void* value)
{
    const std::int32_t n = signedAt(value);
    if (n < 0 || std::uint32_t(n) > maximumTScanSets) {
        throw new ZENTVQSettingsIFDInterfaceTScanSetCountOutOfRange();
    }
    ZENTVQUniversalDataStore& store = universalStore();
    store.releaseAll();
    store.resizeGenericDataStores(std::uint32_t(n));
    if (n > 0) {
        // The sets are in use from now on.
        store.getGenericDataStore(std::uint32_t(n) - 1);
    }
    // Fresh sets: unplaced, merged in their own order until the tags after
    // this one say otherwise.
    for (std::uint32_t k = 0; k < std::uint32_t(n); ++k) {
        store.setZOrderEntry(k, k);
        store.setPosition(k, ZENTPoint2(0, 0));
        store.setPivot(k, ZENTPoint2(0, 0));
        store.setAngle(k, 0);
    }
    m_olderIndexTableWords.clear();
    applyWord(numberOfCScanSets, unitPlain, std::uint32_t(n));
}

// Placement of each set -----------------------------------------------------------------

void ZENTVQSettingsIFDInterface::getTScanSetPoint(std::uint32_t set, bool pivot, bool v, void* value) const
{
    ZENTPoint2 point;
    if (pivot) {
        universalStore().getPivot(set, point);
    } else {
        universalStore().getPosition(set, point);
    }
    putSigned(value, v ? point.getY() : point.getX());
}

void ZENTVQSettingsIFDInterface::setTScanSetPoint(std::uint32_t set, bool pivot, bool v, const void* value)
{
    checkTScanSetIndex(set);
    ZENTVQUniversalDataStore& store = universalStore();
    ZENTPoint2 point;
    if (pivot) {
        store.getPivot(set, point);
    } else {
        store.getPosition(set, point);
    }
    if (v) {
        point.setY(signedAt(value));
    } else {
        point.setX(signedAt(value));
    }
    if (pivot) {
        store.setPivot(set, point);
    } else {
        store.setPosition(set, point);
    }
}

#define ZENT_TSCAN_SET_POINT_ROW(Name, Pivot, V)                                                                       \
    void ZENTVQSettingsIFDInterface::get##Name(std::uint32_t index, void* value)                                       \
    {                                                                                                                  \
        getTScanSetPoint(index, Pivot, V, value);                                                                      \
    }                                                                                                                  \
    void ZENTVQSettingsIFDInterface::set##Name(std::uint32_t index, const void* value)                                 \
    {                                                                                                                  \
        setTScanSetPoint(index, Pivot, V, value);                                                                      \
    }
ZENT_TSCAN_SET_POINT_ROW(TScanSetPositionsU, false, false)
ZENT_TSCAN_SET_POINT_ROW(TScanSetPositionsV, false, true)
ZENT_TSCAN_SET_POINT_ROW(TScanSetCentresOfRotationU, true, false)
ZENT_TSCAN_SET_POINT_ROW(TScanSetCentresOfRotationV, true, true)
#undef ZENT_TSCAN_SET_POINT_ROW

void ZENTVQSettingsIFDInterface::getTScanSetAngles(std::uint32_t index, void* value)
{
    putWord(value, universalStore().getAngle(index));
}

void ZENTVQSettingsIFDInterface::setTScanSetAngles(std::uint32_t index, const void* value)
{
    checkTScanSetIndex(index);
    const std::uint32_t angle = wordAt(value);
    // Older files count 1/4096 of a turn, the store 1/8192.
    universalStore().setAngle(index, m_fileVersion.getIsAtLeast4(twoWordCellsMinor) ? angle : angle << 1);
}

void ZENTVQSettingsIFDInterface::getTScanSetNumbersOfCScans(std::uint32_t index, void* value)
{
    putWord(value, universalStore().getStoreNumberOfCScans(index));
}

void ZENTVQSettingsIFDInterface::setTScanSetNumbersOfCScans(std::uint32_t index, const void* value)
{
    checkTScanSetIndex(index);
    m_storeManager->setCScansPerScan(index, wordAt(value));
}

void ZENTVQSettingsIFDInterface::getTScanSetMergePlaces(std::uint32_t index, void* value)
{
    // 0 when no place holds the set.
    std::uint32_t place = 0;
    universalStore().findInZOrder(index, &place);
    putWord(value, place);
}

void ZENTVQSettingsIFDInterface::setTScanSetMergePlaces(std::uint32_t index, const void* value)
{
    checkTScanSetIndex(index);
    // A place beyond the list throws the sequence's invalid-index exception.
    universalStore().setZOrderEntry(index, wordAt(value));
}

// The index table ---------------------------------------------------------------------------

void ZENTVQSettingsIFDInterface::getTScanIndexTableFirstWords(std::uint32_t index, void* value)
{
    // Cell index, counted row by row.
    const ZENTVQUniversalDataStore& store = universalStore();
    const ZENTTScan::MapRows rows = store.getCompositionMap(0);
    const ZENTSize2 size = store.getCompositionMapSize(0);
    std::uint32_t word = Record::noSource;
    if (rows != nullptr && m_tScanCellsU != 0) {
        const std::uint32_t u = index % m_tScanCellsU;
        const std::uint32_t v = index / m_tScanCellsU;
        if (u < std::uint32_t(size.getdX()) && v < std::uint32_t(size.getdY())) {
            word = rows[v][u].sourceAndColumn;
        }
    }
    putWord(value, word);
}

void ZENTVQSettingsIFDInterface::setTScanIndexTableFirstWords(std::uint32_t index, const void* value)
{
    if (index == 0) {
        m_olderIndexTableWords.clear();
    }
    // Newer files give every cell in 65529; an older file's words are cells
    // of the table 65529 makes, kept for it while they name one.
    if (!m_fileVersion.getIsAtLeast4(twoWordCellsMinor) && index == m_olderIndexTableWords.size()
        && index < std::uint64_t(m_tScanCellsU) * m_tScanCellsV) {
        m_olderIndexTableWords.push_back(wordAt(value));
    }
}

void ZENTVQSettingsIFDInterface::getTScanIndexTableCount(std::uint32_t* count)
{
    // The cells as tags 65066 and 65067 write them, which this count may
    // come before.
    std::uint32_t written = 0;
    getTScanCellsU(0, &written);
    getTScanCellsV(0, &written);
    *count = 0;
    if (universalStore().getCompositionMap(0) == nullptr) {
        return;
    }
    const std::uint64_t words = 2 * std::uint64_t(m_tScanCellsU) * m_tScanCellsV;
    // The block must fit a file: 4 bytes a word below 4 GiB.
    if (words > 0x3FFFFFFFu) {
        throw new ZENTExceptionIFDSerialiserFileTooLarge;
    }
    *count = std::uint32_t(words);
}

void ZENTVQSettingsIFDInterface::getTScanIndexTable(std::uint32_t index, void* value)
{
    if (index != 0) {
        return;
    }
    const ZENTVQUniversalDataStore& store = universalStore();
    const ZENTTScan::MapRows rows = store.getCompositionMap(0);
    const ZENTSize2 size = store.getCompositionMapSize(0);
    auto* out = static_cast<std::uint8_t*>(value);
    const std::uint32_t tableU = rows != nullptr ? std::uint32_t(size.getdX()) : 0;
    const std::uint32_t tableV = rows != nullptr ? std::uint32_t(size.getdY()) : 0;
    // Each cell's two words; cells beyond the table have no source.
    forEachCellInFileOrder(m_tScanCellsU, m_tScanCellsV, [&](std::uint32_t u, std::uint32_t v, std::uint64_t k) {
        const Record cell = u < tableU && v < tableV ? rows[v][u] : Record {};
        putWord(out + 8 * k, cell.sourceAndColumn);
        putWord(out + 8 * k + 4, cell.row);
    });
}

void ZENTVQSettingsIFDInterface::setTScanIndexTable(std::uint32_t index, const void* value)
{
    if (index != 0) {
        return;
    }
    const bool twoWords = m_fileVersion.getIsAtLeast4(twoWordCellsMinor);
    const std::uint64_t cells = std::uint64_t(m_tScanCellsU) * m_tScanCellsV;
    if (getSetValueBytes() != cells * (twoWords ? 8 : 4)) {
        refuseIndexTable(u"Settings directory: the T-scan index table's block is not the size of its cells\n");
    }
    ZENTVQUniversalDataStore& store = universalStore();
    const std::uint32_t sets = store.getNumberOfGenericDataStores();
    const auto* in = static_cast<const std::uint8_t*>(value);
    auto cellAt = [&](std::uint64_t k) {
        return twoWords ? Record { wordAt(in + 8 * k), wordAt(in + 8 * k + 4) } : fromOlderCellWord(wordAt(in + 4 * k));
    };
    auto namesASet
        = [sets](const Record& cell) { return cell.getSource() == Record::noSource || cell.getSource() < sets; };
    for (std::uint64_t k = 0; k < cells; ++k) {
        if (!namesASet(cellAt(k))) {
            refuseIndexTable(u"Settings directory: a T-scan index table cell names a set the file does not hold\n");
        }
    }
    for (const std::uint32_t word : m_olderIndexTableWords) {
        if (!namesASet(fromOlderCellWord(word))) {
            refuseIndexTable(u"Settings directory: a T-scan index table cell names a set the file does not hold\n");
        }
    }

    store.setRequestedTScanWidth(m_tScanCellsU);
    store.setRequestedTScanHeight(m_tScanCellsV);
    store.makeCompositionMap(0);
    const ZENTTScan::MapRows rows = store.getCompositionMap(0);
    // An older file's 65514 words first, row by row; the block gives every
    // cell after them, column by column.
    for (std::uint32_t k = 0; k < m_olderIndexTableWords.size(); ++k) {
        rows[k / m_tScanCellsU][k % m_tScanCellsU] = fromOlderCellWord(m_olderIndexTableWords[k]);
    }
    m_olderIndexTableWords.clear();
    forEachCellInFileOrder(m_tScanCellsU, m_tScanCellsV,
        [&](std::uint32_t u, std::uint32_t v, std::uint64_t k) { rows[v][u] = cellAt(k); });
}

// Placement records ------------------------------------------------------------------------

double ZENTVQSettingsIFDInterface::tScanRecordValue(std::uint32_t record, std::int32_t setting) const
{
    if (record >= recordCount) {
        return 0.0;
    }
    const auto which = static_cast<ZENTVQTScanSettings::RecordSetting>(setting);
    const bool angle = which == ZENTVQTScanSettings::theta;
    return numberOf(
        ZENTVQTScanSettings::recordSettingIndex(std::int32_t(record), which), angle ? unitRadians : unitMetres);
}

void ZENTVQSettingsIFDInterface::applyTScanRecordValue(std::uint32_t record, std::int32_t setting, float value)
{
    if (record >= recordCount) {
        return;
    }
    const auto which = static_cast<ZENTVQTScanSettings::RecordSetting>(setting);
    const bool angle = which == ZENTVQTScanSettings::theta;
    applyNumber(ZENTVQTScanSettings::recordSettingIndex(std::int32_t(record), which), angle ? unitRadians : unitMetres,
        double(value));
}

// FLOAT elements, and LONG elements that carry a float's bits.
#define ZENT_TSCAN_RECORD_FLOAT_ROW(Name, Setting)                                                                     \
    void ZENTVQSettingsIFDInterface::get##Name(std::uint32_t index, void* value)                                       \
    {                                                                                                                  \
        putFloat(value, static_cast<float>(tScanRecordValue(index, ZENTVQTScanSettings::Setting)));                    \
    }                                                                                                                  \
    void ZENTVQSettingsIFDInterface::set##Name(std::uint32_t index, const void* value)                                 \
    {                                                                                                                  \
        applyTScanRecordValue(index, ZENTVQTScanSettings::Setting, floatAt(value));                                    \
    }
ZENT_TSCAN_RECORD_FLOAT_ROW(TScanRecordSpansU, spanU)
ZENT_TSCAN_RECORD_FLOAT_ROW(TScanRecordSpansV, spanV)
ZENT_TSCAN_RECORD_FLOAT_ROW(TScanRecordThetas, theta)
ZENT_TSCAN_RECORD_FLOAT_ROW(TScanRecordCentresOfRotationU, centreOfRotationU)
ZENT_TSCAN_RECORD_FLOAT_ROW(TScanRecordCentresOfRotationV, centreOfRotationV)
ZENT_TSCAN_RECORD_FLOAT_ROW(TScanRecordPositionsU, positionU)
ZENT_TSCAN_RECORD_FLOAT_ROW(TScanRecordPositionsV, positionV)
#undef ZENT_TSCAN_RECORD_FLOAT_ROW

// Group values ----------------------------------------------------------------------------------

void ZENTVQSettingsIFDInterface::getTScanGroupValuesCount(std::uint32_t* count)
{
    *count = std::min(wordOf(groupNumberOfValues), groupValueCount);
}

void ZENTVQSettingsIFDInterface::getTScanGroupValues(std::uint32_t index, void* value)
{
    putWord(value,
        index < groupValueCount ? wordOf(ZENTVQTScanSettings::firstGroupValueIndex + std::int32_t(index))
                                : PackedField10x10 {}.toWord());
}

void ZENTVQSettingsIFDInterface::setTScanGroupValues(std::uint32_t index, const void* value)
{
    if (index >= groupValueCount) {
        return;
    }
    const std::uint32_t word = wordAt(value);
    // Older files: two 6-bit numbers, the first in bits 6 to 11.
    const PackedField10x10 numbers = m_fileVersion.getIsAtLeast4(tenBitGroupValuesMinor)
        ? PackedField10x10::fromWord(word)
        : PackedField10x10 { (word >> 6) & 0x3Fu, word & 0x3Fu };
    applySetting(ZENTVQSetting(
        m_instanceSphereIndex, ZENTVQTScanSettings::firstGroupValueIndex + std::int32_t(index), unitPlain, numbers));
}
