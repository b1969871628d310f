// The T-scan composition in the settings directory: the sets of the
// universal data store with their placement, merge order and number of
// C-scans, the index table, the placement records and group values of the
// T-scan state, and the layouts of older files.
#include "ZENTVQSettingsIFDInterface.h"

#include "SettingsIFDTestSupport.h"
#include "ZENTIFDSerialiser.h"
#include "ZENTTestThrow.h"
#include "ZENTVQPackedFields.h"
#include "ZENTVQTScanSettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using SettingsIFDBytes::word;
using Record = ZENTVQUniversalDataStore::Record;

// Content flags that bring the T-scan composition into the file. They include every bit of 0x2B8,
// the flags of the last test, with which the composition tags must be absent.
constexpr std::uint32_t tScanFile = 0x2FF;
constexpr std::int32_t unitMetres = 7;
constexpr std::int32_t unitMillimetres = 8;
constexpr std::int32_t unitRadians = 22;
constexpr std::int32_t numberOfCScanSets = 24116;
constexpr std::int32_t groupNumberOfValues = 32533;

// The T-scan cells the settings give: 4 across, 3 down.
constexpr std::uint32_t cellsU = 4;
// Has to agree with the spans in setCells. The two counts differ so that a table with its axes
// exchanged does not pass.
constexpr std::uint32_t cellsV = 3;

// A cell of the index table: set, column, row.
Record cell(std::uint32_t set, std::uint32_t column, std::uint32_t row)
{
    // The set takes the low 16 bits and the column the high 16, so both must stay below 65536. Set
    // 2, column 1, row 10 gives the words 0x00010002 and 10.
    return Record { (column << 16) | set, row };
}
Record tableCell(std::uint32_t u, std::uint32_t v)
{
    // Cells with u + v = 3, which are (3, 0), (2, 1) and (1, 2), stay empty, so the table mixes
    // filled and empty cells. The others have a column and row of their own, so a misplaced cell
    // shows: (3, 1) gives set 2, column 31, row 110.
    return (u + v) % 4 == 3 ? Record {} : cell((u + 2 * v) % 3, 10 * u + v, 100 + 7 * v + u);
}

void setCells(SettingsIFDRig& rig)
{
    // The spans are in metres and the two settings below in millimetres: 0.25 m / 62.5 mm = 4
    // cells across and 0.1875 m / 62.5 mm = 3 down, which are cellsU and cellsV.
    rig.set(ZENTVQTScanSettings::spanUIndex, unitMetres, 0.25);
    rig.set(ZENTVQTScanSettings::spanVIndex, unitMetres, 0.1875);
    rig.set(24095, unitMillimetres, 62.5);
    rig.set(24096, unitMillimetres, 62.5);
}

// n sets in use, set i holding c[i] C-scans, placed at (10 + i, 20 - i),
// pivot (i, 2i), angle 1000 i.
void putSets(ZENTVQUniversalDataStore& store, const std::vector<std::uint32_t>& cScans)
{
    const std::uint32_t n = std::uint32_t(cScans.size());
    // Resized first, since the loop fetches each set by its index. The merge order is not touched
    // here; tests that need another order set it afterwards.
    store.resizeGenericDataStores(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        auto& set = static_cast<ZENTVQGenericDataStore&>(*store.getGenericDataStore(i));
        for (std::uint32_t c = 0; c < cScans[i]; ++c) {
            // The first two parameters count in pairs, so each C-scan of a set gets its own: c = 3
            // gives (1, 1).
            ZENTCScan cScan(2, 2, ZENTCScanParameter(std::int32_t(c / 2), std::int32_t(c % 2), 0, 0));
            set.putCScan(c, cScan);
        }
        store.setPosition(i, ZENTPoint2(10 + int(i), 20 - int(i)));
        store.setPivot(i, ZENTPoint2(int(i), 2 * int(i)));
        store.setAngle(i, 1000 * i);
    }
}

void putTable(ZENTVQUniversalDataStore& store)
{
    // The size is requested before the map is made, and the rows are fetched after that, so the
    // loops below write to the new map. The map is indexed by row first, rows[v][u].
    store.setRequestedTScanWidth(cellsU);
    store.setRequestedTScanHeight(cellsV);
    store.makeCompositionMap(0);
    ZENTTScan::MapRows rows = store.getCompositionMap(0);
    for (std::uint32_t v = 0; v < cellsV; ++v) {
        for (std::uint32_t u = 0; u < cellsU; ++u) {
            rows[v][u] = tableCell(u, v);
        }
    }
}

void expectCell(const Record& actual, const Record& expected, std::uint32_t u, std::uint32_t v)
{
    EXPECT_EQ(actual.sourceAndColumn, expected.sourceAndColumn) << u << ", " << v;
    EXPECT_EQ(actual.row, expected.row) << u << ", " << v;
}

class ZENTVQSettingsIFDInterfaceTScanComposition : public ::testing::Test {
protected:
    // Gives the cell settings to the fixture's own rig only. A second rig in a test starts without
    // them and has to get them from the file it reads.
    void SetUp() override { setCells(rig); }

    // An interface reading elements of a file of version 4.0.minor.
    std::unique_ptr<ZENTVQSettingsIFDInterface> readerOf4x(std::uint32_t minor)
    {
        // The version goes in before the reader is handed out, because the angle, group value and
        // table setters convert by it. It is set element by element, the way a file's values
        // arrive.
        auto reader = rig.reader();
        const std::uint32_t version[] = { 4, 0, minor };
        for (std::uint32_t i = 0; i < 3; ++i) {
            reader->setFileVersion(i, &version[i]);
        }
        return reader;
    }

    ZENTVQUniversalDataStore& store() { return *rig.manager.getUniversalDataStore(); }

    // The rig's store with three sets of 2, 1 and 4 C-scans, merged in the
    // order (2, 0, 1), and its index table.
    std::vector<std::uint8_t> threeSetFile()
    {
        putSets(store(), { 2, 1, 4 });
        // The first argument is the set and the second its place in the merge order: set 2 is
        // merged first, then set 0, then set 1. This order is not its own inverse, so mixing up
        // sets and places is noticed.
        store().setZOrderEntry(2, 0);
        store().setZOrderEntry(0, 1);
        store().setZOrderEntry(1, 2);
        putTable(store());
        return rig.write(tScanFile);
    }

    SettingsIFDRig rig;
};

TEST_F(ZENTVQSettingsIFDInterfaceTScanComposition, AFileWithThreeSetsWritesThreeElementsAndTheWholeTable)
{
    const std::vector<std::uint8_t> file = threeSetFile();
    EXPECT_EQ(word(file, 65066), cellsU);
    EXPECT_EQ(word(file, 65067), cellsV);
    EXPECT_EQ(SettingsIFDBytes::entry(file, 65508).type, ZENTTIFFFields::typeSLong);
    EXPECT_EQ(word(file, 65508), 3u);
    // One element a set in all of these. That includes 65514, which holds table words but still
    // stops at 3 here, not at the 12 cells of the table.
    for (const std::uint32_t tag : { 65509u, 65510u, 65511u, 65512u, 65513u, 65514u, 65515u, 65528u }) {
        EXPECT_EQ(SettingsIFDBytes::entry(file, tag).count, 3u) << tag;
    }
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(std::int32_t(word(file, 65509, i)), 10 + std::int32_t(i));
        EXPECT_EQ(std::int32_t(word(file, 65510, i)), 20 - std::int32_t(i));
        EXPECT_EQ(word(file, 65511, i), i);
        EXPECT_EQ(word(file, 65512, i), 2 * i);
        EXPECT_EQ(word(file, 65513, i), 1000 * i);
        // Word 0 of the cells row by row.
        EXPECT_EQ(word(file, 65514, i), tableCell(i % cellsU, i / cellsU).sourceAndColumn);
    }
    EXPECT_EQ(word(file, 65515, 0), 2u);
    EXPECT_EQ(word(file, 65515, 1), 1u);
    EXPECT_EQ(word(file, 65515, 2), 4u);
    // Order (2, 0, 1): set 0 is merged second, set 1 third, set 2 first.
    EXPECT_EQ(word(file, 65528, 0), 1u);
    EXPECT_EQ(word(file, 65528, 1), 2u);
    EXPECT_EQ(word(file, 65528, 2), 0u);
    // Two words a cell: 2 * 4 * 3 = 24.
    ASSERT_EQ(SettingsIFDBytes::entry(file, 65529).count, 2 * cellsU * cellsV);
    std::uint32_t k = 0;
    // The block runs column by column, with v changing fastest, unlike the map in memory and the
    // words of 65514. Cell (u, v) starts at word 2 * (3u + v), so (1, 0) starts at word 6.
    for (std::uint32_t u = 0; u < cellsU; ++u) {
        for (std::uint32_t v = 0; v < cellsV; ++v, k += 2) {
            expectCell(Record { word(file, 65529, k), word(file, 65529, k + 1) }, tableCell(u, v), u, v);
        }
    }
}

TEST_F(ZENTVQSettingsIFDInterfaceTScanComposition, AReadFileRebuildsTheSetsTheirPlacementOrderAndTable)
{
    const std::vector<std::uint8_t> file = threeSetFile();
    SettingsIFDRig other(7);
    ASSERT_EQ(other.read(file, tScanFile), 1);
    // Asked before getUniversalDataStore is called on this rig, so the answer shows what reading
    // alone has done.
    ASSERT_TRUE(other.manager.hasUniversalDataStore());
    EXPECT_TRUE(other.manager.getIsUniversalDataStoreUsed());
    ZENTVQUniversalDataStore& read = *other.manager.getUniversalDataStore();
    ASSERT_EQ(read.getNumberOfGenericDataStores(), 3u);
    for (std::uint32_t i = 0; i < 3; ++i) {
        ZENTPoint2 p;
        read.getPosition(i, p);
        EXPECT_EQ(p, ZENTPoint2(10 + int(i), 20 - int(i)));
        read.getPivot(i, p);
        EXPECT_EQ(p, ZENTPoint2(int(i), 2 * int(i)));
        EXPECT_EQ(read.getAngle(i), 1000 * i);
    }
    // The file holds the place of each set, (1, 2, 0), while the store is asked for the set at
    // each place. Reading has to invert the one into the other, (2, 0, 1).
    EXPECT_EQ(read.getZOrderEntry(0), 2u);
    EXPECT_EQ(read.getZOrderEntry(1), 0u);
    EXPECT_EQ(read.getZOrderEntry(2), 1u);
    EXPECT_EQ(other.manager.getCScansPerScan(0), 2u);
    EXPECT_EQ(other.manager.getCScansPerScan(1), 1u);
    EXPECT_EQ(other.manager.getCScansPerScan(2), 4u);
    // The number of sets is also kept as a setting, and its flag shows that the read has written
    // it.
    EXPECT_EQ(other.value(numberOfCScanSets).getUnsignedLong(), 3u);
    EXPECT_EQ(other.flags[numberOfCScanSets], 1u);
    // The size has to come from the file, as this rig was never given the spans or a requested
    // width and height.
    ASSERT_EQ(read.getCompositionMapSize(0), ZENTSize2(int(cellsU), int(cellsV)));
    ZENTTScan::MapRows rows = read.getCompositionMap(0);
    for (std::uint32_t v = 0; v < cellsV; ++v) {
        for (std::uint32_t u = 0; u < cellsU; ++u) {
            expectCell(rows[v][u], tableCell(u, v), u, v);
        }
    }
}

TEST_F(ZENTVQSettingsIFDInterfaceTScanComposition, ReadingTwoSetsIntoAStoreOfFiveLeavesTwoNewSets)
{
    putSets(store(), { 1, 1 });
    const std::vector<std::uint8_t> file = rig.write(tScanFile);

    SettingsIFDRig other(7);
    ZENTVQUniversalDataStore& read = *other.manager.getUniversalDataStore();
    // Five sets of 3 C-scans, with set 1 moved and set 4 merged first, so that whatever outlives
    // the read can be told from the file's values.
    putSets(read, { 3, 3, 3, 3, 3 });
    read.setPosition(1, ZENTPoint2(-50, -60));
    read.setZOrderEntry(4, 0);
    ASSERT_EQ(read.getNumberOfGenericDataStores(), 5u);
    ASSERT_EQ(other.read(file, tScanFile), 1);
    EXPECT_EQ(read.getNumberOfGenericDataStores(), 2u);
    // Both counts have to drop to 2, so the three surplus sets are not merely out of use but no
    // longer held.
    EXPECT_EQ(read.getNumberOfGenericDataStoresHeld(), 2u);
    // The old set 0 had 3 C-scans and the file's set has 1. Finding none shows that the set was
    // made anew and that the settings directory brings no C-scans with it.
    EXPECT_EQ(read.getStoreNumberOfCScans(0), 0u) << "a new set";
    for (std::uint32_t i = 0; i < 2; ++i) {
        ZENTPoint2 p;
        read.getPosition(i, p);
        EXPECT_EQ(p, ZENTPoint2(10 + int(i), 20 - int(i)));
        // The file was written in the default order, so set 4's place at the front must be gone.
        EXPECT_EQ(read.getZOrderEntry(i), i);
    }
}

TEST_F(ZENTVQSettingsIFDInterfaceTScanComposition, MergePlacesOfTheOrder201Are120AndRebuildIt)
{
    // Written element by element and read back element by element.
    putSets(store(), { 1, 1, 1 });
    store().setZOrderEntry(2, 0);
    store().setZOrderEntry(0, 1);
    store().setZOrderEntry(1, 2);
    // The same interface serves both directions: its get methods supply the elements to write and
    // its set methods take the elements read.
    auto writer = rig.reader();
    std::uint32_t places[3] = {};
    for (std::uint32_t i = 0; i < 3; ++i) {
        writer->getTScanSetMergePlaces(i, &places[i]);
    }
    EXPECT_EQ(places[0], 1u);
    EXPECT_EQ(places[1], 2u);
    EXPECT_EQ(places[2], 0u);

    SettingsIFDRig other(7);
    auto reader = other.reader();
    const std::int32_t three = 3;
    // The number of sets goes first, as the setters for single sets check their index against it.
    reader->setTScanNumberOfSets(0, &three);
    for (std::uint32_t i = 0; i < 3; ++i) {
        reader->setTScanSetMergePlaces(i, &places[i]);
    }
    // Looked at only after all three places are in, since one place alone does not settle the
    // order.
    ZENTVQUniversalDataStore& read = *other.manager.getUniversalDataStore();
    EXPECT_EQ(read.getZOrderEntry(0), 2u);
    EXPECT_EQ(read.getZOrderEntry(1), 0u);
    EXPECT_EQ(read.getZOrderEntry(2), 1u);
    // A place beyond the sets, or a set beyond them, is checked there.
    const std::uint32_t beyond = 3;
    // Three sets allow the indices 0 to 2, so 3 is the first one refused. Here it is the value,
    // the place, that is out of range; in the two calls below it is the element index, the set.
    EXPECT_ZENT_THROW(reader->setTScanSetMergePlaces(0, &beyond), ZENTExceptionSequenceInvalidIndex);
    const std::int32_t point = 4;
    EXPECT_ZENT_THROW(reader->setTScanSetPositionsU(3, &point), ZENTExceptionSequenceInvalidIndex);
    EXPECT_ZENT_THROW(reader->setTScanSetNumbersOfCScans(3, &beyond), ZENTExceptionSequenceInvalidIndex);
}

TEST_F(ZENTVQSettingsIFDInterfaceTScanComposition, AnglesOfFilesBefore4x3CountHalfAsManySteps)
{
    struct Case {
        std::uint32_t minor;
        std::uint32_t angle;
    };
    // The change falls between 4.0.2 and 4.0.3. A stored 2048 is doubled to 4096 for the former
    // and taken as it stands for the latter.
    for (const Case c : { Case { 2, 4096 }, Case { 3, 2048 } }) {
        auto reader = readerOf4x(c.minor);
        const std::int32_t one = 1;
        reader->setTScanNumberOfSets(0, &one);
        const std::uint32_t stored = 2048;
        reader->setTScanSetAngles(0, &stored);
        EXPECT_EQ(store().getAngle(0), c.angle) << "4.0." << c.minor;
    }
}

TEST_F(ZENTVQSettingsIFDInterfaceTScanComposition, OlderFilesHoldOneWordACellInTheTable)
{
    // Cell (0, 0) written as two words that an older reader takes as the
    // one-word cells (0, 0) and (0, 1).
    putSets(store(), { 1, 1, 1 });
    // With cells of 62.5 mm these spans give a table of 1 by 2 cells, as 0.0625 / 0.0625 = 1 and
    // 0.125 / 0.0625 = 2. The requested size below has to match.
    rig.set(ZENTVQTScanSettings::spanUIndex, unitMetres, 0.0625);
    rig.set(ZENTVQTScanSettings::spanVIndex, unitMetres, 0.125);
    store().setRequestedTScanWidth(1);
    store().setRequestedTScanHeight(2);
    store().makeCompositionMap(0);
    // The older word keeps the set in the low 8 bits, the column from bit 8 and the row from bit
    // 24, with 0xFF for no set.
    const std::uint32_t noSetV5U3 = (5u << 24) | (3u << 8) | 0xFFu;
    const std::uint32_t set2V10U1 = (10u << 24) | (1u << 8) | 2u;
    // The two older words pose as the two words of one present-day cell, so the normal writer puts
    // them next to each other at the start of the block.
    store().getCompositionMap(0)[0][0] = Record { noSetV5U3, set2V10U1 };
    std::vector<std::uint8_t> file = rig.write(tScanFile);
    ASSERT_EQ(SettingsIFDBytes::entry(file, 65529).count, 4u);
    // Turns the file's version into 4.0.2, so that the reader takes the block as one word a cell.
    SettingsIFDBytes::patch(file, 65148, 0, 4);
    SettingsIFDBytes::patch(file, 65148, 1, 0);
    SettingsIFDBytes::patch(file, 65148, 2, 2);
    // One word a cell: the block's count becomes the cells'.
    const std::size_t countAt = SettingsIFDBytes::entry(file, 65529).at + 4;
    // In a TIFF entry the count follows the two-byte tag and the two-byte type, hence the 4. Only
    // its lowest byte, stored first, needs changing, as the count was 4 and the other bytes are
    // zero.
    file.at(countAt) = 2;

    SettingsIFDRig other(7);
    ASSERT_EQ(other.read(file, tScanFile), 1);
    ZENTTScan::MapRows rows = other.manager.getUniversalDataStore()->getCompositionMap(0);
    ASSERT_NE(rows, nullptr);
    // The 8-bit mark for no set, 0xFF, is widened to the 16-bit 0xFFFF, while column 3 and row 5
    // are kept.
    expectCell(rows[0][0], Record { (3u << 16) | 0xFFFFu, 5 }, 0, 0);
    expectCell(rows[1][0], cell(2, 1, 10), 0, 1);
}

TEST_F(ZENTVQSettingsIFDInterfaceTScanComposition, GroupValuesOfFilesBefore4x40HoldSixBitNumbers)
{
    struct Case {
        std::uint32_t minor;
        std::uint32_t first;
        std::uint32_t second;
    };
    // The one word 0xC45 = 3141 splits in two ways. With 6 bits it is 49 * 64 + 5, giving (49, 5);
    // with 10 bits it is 3 * 1024 + 69, giving (3, 69). The reader stores the pair in the 10-bit
    // form in both cases.
    for (const Case c : { Case { 39, 49, 5 }, Case { 40, 3, 69 } }) {
        auto reader = readerOf4x(c.minor);
        const std::uint32_t pattern = 0x00000C45;
        reader->setTScanGroupValues(7, &pattern);
        const PackedField10x10 read
            = PackedField10x10::fromWord(rig.value(ZENTVQTScanSettings::firstGroupValueIndex + 7).getUnsignedLong());
        EXPECT_EQ(read.first, c.first) << "4.0." << c.minor;
        EXPECT_EQ(read.second, c.second) << "4.0." << c.minor;
    }
    // Beyond the 1024 group values nothing is written.
    EXPECT_EQ(rig.flags[ZENTVQTScanSettings::firstGroupValueIndex + 7], 1u);
    auto reader = rig.reader();
    const std::uint32_t pattern = 0x00000C45;
    // The last group value is 1023. Element 1024 is passed over without an exception, unlike a set
    // index out of range, and the flag of the setting behind the block stays clear.
    reader->setTScanGroupValues(1024, &pattern);
    EXPECT_EQ(rig.flags[ZENTVQTScanSettings::firstGroupValueIndex + 1024], 0u);
}

TEST_F(ZENTVQSettingsIFDInterfaceTScanComposition, GroupValuesAndPlacementRecordsTravelInTheirUnits)
{
    // This number decides how many group values are written: 2 here, hence the count of 2 expected
    // for 65199.
    rig.set(groupNumberOfValues, 1, 2u);
    // 3 * 1024 + 69 = 0xC45, and the next pair, 1023 in the upper field and 0 in the lower, is
    // 1023 << 10.
    rig.set(ZENTVQTScanSettings::firstGroupValueIndex, 1, PackedField10x10 { 3, 69 });
    rig.set(ZENTVQTScanSettings::firstGroupValueIndex + 1, 1, PackedField10x10 { 1023, 0 });
    using namespace ZENTVQTScanSettings;
    // The records include the first, 0, and the last, 1023. All the values are exact in a 32-bit
    // float, so the file's values can be compared with EXPECT_EQ.
    rig.set(recordSettingIndex(5, spanU), unitMetres, 1.5);
    rig.set(recordSettingIndex(1023, spanV), unitMetres, 0.25);
    rig.set(recordSettingIndex(7, theta), unitRadians, -1.25);
    rig.set(recordSettingIndex(0, centreOfRotationU), unitMetres, 0.5);
    rig.set(recordSettingIndex(2, positionV), unitMetres, -2.0);
    const std::vector<std::uint8_t> file = rig.write(tScanFile);
    ASSERT_EQ(SettingsIFDBytes::entry(file, 65199).count, 2u);
    EXPECT_EQ(word(file, 65199, 0), 0x00000C45u);
    EXPECT_EQ(word(file, 65199, 1), 1023u << 10);
    // All 1024 records are written for each of these tags, although only a few have been set.
    for (const std::uint32_t tag : { 65520u, 65521u, 65522u, 65523u, 65524u, 65525u, 65526u }) {
        EXPECT_EQ(SettingsIFDBytes::entry(file, tag).count, 1024u) << tag;
    }
    EXPECT_EQ(SettingsIFDBytes::entry(file, 65520).type, ZENTTIFFFields::typeFloat);
    // The angle's entry is typed as an integer, yet real reads -1.25 from it: the word carries the
    // bits of a float, 0xBFA00000.
    EXPECT_EQ(SettingsIFDBytes::entry(file, 65522).type, ZENTTIFFFields::typeLong);
    EXPECT_EQ(SettingsIFDBytes::real(file, 65520, 5), 1.5f);
    EXPECT_EQ(SettingsIFDBytes::real(file, 65521, 1023), 0.25f);
    EXPECT_EQ(SettingsIFDBytes::real(file, 65522, 7), -1.25f);
    EXPECT_EQ(SettingsIFDBytes::real(file, 65523, 0), 0.5f);
    EXPECT_EQ(SettingsIFDBytes::real(file, 65526, 2), -2.0f);

    SettingsIFDRig other(7);
    ASSERT_EQ(other.read(file, tScanFile), 1);
    EXPECT_EQ(other.value(firstGroupValueIndex).getUnsignedLong(), 0x00000C45u);
    EXPECT_EQ(other.value(firstGroupValueIndex + 1).getUnsignedLong(), 1023u << 10);
    EXPECT_DOUBLE_EQ(other.number(recordSettingIndex(5, spanU), unitMetres), 1.5);
    EXPECT_DOUBLE_EQ(other.number(recordSettingIndex(1023, spanV), unitMetres), 0.25);
    EXPECT_DOUBLE_EQ(other.number(recordSettingIndex(7, theta), unitRadians), -1.25);
    EXPECT_DOUBLE_EQ(other.number(recordSettingIndex(0, centreOfRotationU), unitMetres), 0.5);
    EXPECT_DOUBLE_EQ(other.number(recordSettingIndex(2, positionV), unitMetres), -2.0);
}

TEST_F(ZENTVQSettingsIFDInterfaceTScanComposition, ASetCountAbove1024IsRefusedBeforeAnySetIsMade)
{
    auto reader = rig.reader();
    // The first number above the limit, a negative one and the largest a signed 32-bit element can
    // hold. None may leave a set behind, so the check has to come before the resize.
    for (const std::int32_t n : { 1025, -1, 0x7FFFFFFF }) {
        SCOPED_TRACE(n);
        EXPECT_ZENT_THROW(reader->setTScanNumberOfSets(0, &n), ZENTVQSettingsIFDInterfaceTScanSetCountOutOfRange);
        EXPECT_EQ(store().getNumberOfGenericDataStoresHeld(), 0u) << n;
    }
    // The limit itself is allowed. It comes last because it fills the store that the loop above
    // expects to be empty.
    const std::int32_t most = 1024;
    reader->setTScanNumberOfSets(0, &most);
    EXPECT_EQ(store().getNumberOfGenericDataStores(), 1024u);
}

TEST_F(ZENTVQSettingsIFDInterfaceTScanComposition, ATableBlockOfTheWrongSizeOrNamingNoSetIsRefused)
{
    std::vector<std::uint8_t> shorter = threeSetFile();
    // Two words a cell for one cell fewer than the table has.
    const std::size_t countAt = SettingsIFDBytes::entry(shorter, 65529).at + 4;
    // 24 - 2 = 22 words is still a whole number of cells, 11, so it is the missing cell that must
    // be noticed and not an odd count. One byte is enough, as both counts are below 256.
    shorter.at(countAt) = std::uint8_t(2 * cellsU * cellsV - 2);
    std::vector<std::uint8_t> stranger = threeSetFile();
    // Word 6 is the first word of cell (1, 0), after the 3 cells of column 0. The file has sets 0
    // to 2, so 3 is the lowest number that names none.
    SettingsIFDBytes::patch(stranger, 65529, 6, cell(3, 0, 0).sourceAndColumn);
    for (const std::vector<std::uint8_t>* file : { &shorter, &stranger }) {
        SettingsIFDRig other(7);
        EXPECT_ZENT_THROW(other.read(*file, tScanFile), ZENTVQSettingsIFDInterfaceInvalidTScanIndexTable);
        // A refused block must leave no table at all, not one filled up to the bad cell.
        EXPECT_EQ(other.manager.getUniversalDataStore()->getCompositionMap(0), nullptr);
    }
}

TEST_F(ZENTVQSettingsIFDInterfaceTScanComposition, WithoutATableTheBlockIsLeftOutAndNoTableIsMade)
{
    putSets(store(), { 1 });
    const std::vector<std::uint8_t> file = rig.write(tScanFile);
    for (const SettingsIFDBytes::Entry& e : SettingsIFDBytes::entries(file)) {
        EXPECT_NE(e.tag, 65529u);
    }
    // 65514 is still written with one element a set. With no table to take a word from, the
    // element says that there is no source.
    EXPECT_EQ(SettingsIFDBytes::entry(file, 65514).count, 1u);
    EXPECT_EQ(word(file, 65514, 0), Record::noSource);

    SettingsIFDRig other(7);
    ASSERT_EQ(other.read(file, tScanFile), 1);
    EXPECT_EQ(other.manager.getUniversalDataStore()->getNumberOfGenericDataStores(), 1u);
    EXPECT_EQ(other.manager.getUniversalDataStore()->getCompositionMap(0), nullptr);
}

TEST_F(ZENTVQSettingsIFDInterfaceTScanComposition, ASettingsFileHoldsNoCompositionAndMakesNoUniversalStore)
{
    // This test never calls store(), as the last check needs a manager that has not been asked for
    // its universal store. Writing a settings file must not bring one into being either.
    const std::vector<std::uint8_t> file = rig.write(0x2B8);
    for (const SettingsIFDBytes::Entry& e : SettingsIFDBytes::entries(file)) {
        EXPECT_FALSE(e.tag == 65199 || (e.tag >= 65508 && e.tag <= 65515) || (e.tag >= 65520 && e.tag <= 65526)
            || e.tag == 65528 || e.tag == 65529)
            << e.tag;
    }
    EXPECT_FALSE(rig.manager.hasUniversalDataStore());
}

} // namespace

} // namespace WINVQ_TEST_FILE
