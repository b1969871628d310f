/*
 * Carries T-scans through TIFF bytes and back. Most tests put cells into the writing store, turn
 * it into a file in memory, look at the parsed directories, and read the bytes into a second rig
 * to compare cells and sizes. The reading rig is separate, so whatever it holds came from the file
 * or was put there by the test beforehand. The last tests call the directory object directly,
 * because its refusals and log messages depend on the state set before the call.
 */
#include "ZENTVQTScanIFDInterface.h"

#include "PictureTiff.h"
#include "TScanIFDTestSupport.h"
#include "ZENTLogEntryHook.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace ScanIFDTest;
using namespace TScanIFDTest;
using namespace ZENTTIFFFields;

// TEST_F needs the fixture to bear the suite's name, which here is also the name of the class
// under test. Inside this namespace the fixture hides that class, so tests that need the real one
// write it with a leading ::.
class ZENTVQTScanIFDInterface : public ::testing::Test {
protected:
    ZENTVQUniversalDataStore& store() { return universalOf(scans); }

    ScanRig scans;
};

TEST_F(ZENTVQTScanIFDInterface, ATScanOf300By120CellsWritesABlackPictureAndItsExactValues)
{
    // Thirteen is the number of fraction bits. It has to come back twice: as the value of tag
    // 65501 and, after reading, from the T-scan itself.
    putTScan(store(), 0, 300, 120, 13, cellValue);
    scans.rig.manager.setVersionText(ZENTString("[?] Vortaq 2 05.01.34"));
    const std::vector<std::uint8_t> bytes = writeFile(scans);
    const std::vector<Directory> list = directories(bytes);
    ASSERT_EQ(list.size(), 1u);
    const Directory& d = list[0];
    // TIFF requires the entries of a directory in ascending tag order, so this compares the order
    // as well as the set of tags.
    EXPECT_EQ(tagsInOrder(d),
        (std::vector<std::uint32_t> { 254, 256, 257, 258, 259, 262, 272, 273, 277, 278, 279, 282, 283, 284, 296, 65077,
            65087, 65092, 65501, 65502 }));
    EXPECT_EQ(value(bytes, d.at(tagNewSubfileType)), 0u);
    EXPECT_EQ(value(bytes, d.at(tagImageWidth)), 300u);
    EXPECT_EQ(value(bytes, d.at(tagImageLength)), 120u);
    EXPECT_EQ(value(bytes, d.at(tagRowsPerStrip)), 120u);
    // One strip holds the whole picture: 300 x 120 cells at 3 bytes each make 108000 bytes.
    EXPECT_EQ(value(bytes, d.at(tagStripByteCounts)), 108000u);
    EXPECT_EQ(value(bytes, d.at(tagDirectoryKind)), 2u);
    EXPECT_EQ(value(bytes, d.at(tagPhotometricInterpretation)), 2u);
    EXPECT_EQ(value(bytes, d.at(65501)), 13u);
    const std::uint8_t* picture = strip(bytes, d);
    EXPECT_TRUE(std::all_of(picture, picture + 108000, [](std::uint8_t b) { return b == 0; }));
    // The stored text differs from the one set above in its first bracket: [?] goes in and [S]
    // comes out. It has 21 characters, and the length of 22 takes in the closing zero, which the
    // entry's count must include.
    const Entry model = d.at(272);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes.at(valuesAt(bytes, model))), model.count),
        std::string("[S] Vortaq 2 05.01.34", 22));
    const Entry cells = d.at(tagCellValues);
    EXPECT_EQ(cells.type, typeSLong);
    ASSERT_EQ(cells.count, 36000u);
    // Cells lie row by row, four bytes each. The last one, column 299 of row 119, is cell 35999
    // and starts 143996 bytes into the values, so a wrong row length or a short block would show
    // here.
    EXPECT_EQ(std::int32_t(SettingsIFDBytes::u32(bytes, valuesAt(bytes, cells) + 4 * (119 * 300 + 299))),
        cellValue(299, 119));

    ScanRig reader(6);
    EXPECT_EQ(readFile(reader, bytes), 1u);
    ZENTVQUniversalDataStore& read = universalOf(reader);
    ASSERT_TRUE(read.getIsTScansAllocated());
    EXPECT_EQ(read.getTScanSize(), ZENTSize2(300, 120));
    ZENTTScan* tScan = tScanOf(read, 0, 0);
    ASSERT_NE(tScan, nullptr);
    EXPECT_EQ(tScan->getNumberOfFractionBits(), 13u);
    expectCells(*tScan, 300, 120, cellValue);
    EXPECT_EQ(reader.rig.manager.getLoadedVersionText(), ZENTString("[S] Vortaq 2 05.01.34"));
}

TEST_F(ZENTVQTScanIFDInterface, DirectoryKHoldsGateKOverTwoAndMetricKModTwo)
{
    // Different fraction bits for even and odd k make a mix-up of the two metrics visible even
    // where the cells agree. Directory 3, for example, must give gate 1, metric 1 and 19 bits.
    for (std::uint32_t k = 0; k < 4; ++k) {
        putTScan(store(), k, 5, 3, k % 2 == 0 ? 11 : 19, cellValue);
    }
    const std::vector<std::uint8_t> bytes = writeFile(scans);
    const std::vector<Directory> list = directories(bytes);
    ASSERT_EQ(list.size(), 4u);
    for (std::uint32_t k = 0; k < 4; ++k) {
        EXPECT_EQ(value(bytes, list[k].at(65092)), k / 2) << "directory " << k;
        EXPECT_EQ(value(bytes, list[k].at(65087)), k % 2) << "directory " << k;
    }

    ScanRig reader(6);
    EXPECT_EQ(readFile(reader, bytes), 4u);
    for (std::uint32_t k = 0; k < 4; ++k) {
        SCOPED_TRACE(testing::Message() << "T-scan " << k);
        ZENTTScan* tScan = tScanOf(universalOf(reader), std::int32_t(k / 2), std::int32_t(k % 2));
        ASSERT_NE(tScan, nullptr);
        EXPECT_EQ(tScan->getNumberOfFractionBits(), k % 2 == 0 ? 11u : 19u);
        expectCells(*tScan, 5, 3, cellValue, std::int32_t(k));
    }
}

TEST_F(ZENTVQTScanIFDInterface, AStoreWithTwoTScansWritesTwoDirectoriesOfGateZero)
{
    putTScan(store(), 0, 4, 2, 11, cellValue);
    putTScan(store(), 1, 4, 2, 19, cellValue);
    ASSERT_EQ(store().getNumberOfTScans(), 2u);
    const std::vector<std::uint8_t> bytes = writeFile(scans);
    const std::vector<Directory> list = directories(bytes);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(value(bytes, list[0].at(65092)), 0u);
    EXPECT_EQ(value(bytes, list[0].at(65087)), 0u);
    EXPECT_EQ(value(bytes, list[1].at(65092)), 0u);
    EXPECT_EQ(value(bytes, list[1].at(65087)), 1u);
}

TEST_F(ZENTVQTScanIFDInterface, AnUnpreparedStoreTakesTheFirstDirectorysExtentOnce)
{
    // Two T-scans of different sizes in one store.
    putTScan(store(), 0, 8, 5, 11, cellValue);
    putTScan(store(), 1, 6, 4, 19, cellValue);
    const std::vector<std::uint8_t> bytes = writeFile(scans);

    ScanRig reader(6);
    // As the store manager makes it: ready at no size.
    ASSERT_EQ(universalOf(reader).getTScanSize(), ZENTSize2(0, 0));
    EXPECT_EQ(readFile(reader, bytes), 2u);
    ZENTVQUniversalDataStore& read = universalOf(reader);
    EXPECT_EQ(read.getTScanSize(), ZENTSize2(8, 5));
    // The requested size has to follow the actual one; otherwise a later renewal of the T-scans
    // would work from a request that doesn't match them.
    EXPECT_EQ(read.getRequestedTScanSize(), ZENTSize2(8, 5));
    expectCells(*tScanOf(read, 0, 0), 8, 5, cellValue);
    // The second directory is smaller and leaves the store at 8 x 5. Just its own T-scan becomes 6
    // x 4.
    expectCells(*tScanOf(read, 0, 1), 6, 4, cellValue, 1);
}

TEST_F(ZENTVQTScanIFDInterface, AStoreThatHasItsSizeKeepsItAndOnlyTheTScanIsSized)
{
    putTScan(store(), 0, 8, 5, 11, cellValue);
    const std::vector<std::uint8_t> bytes = writeFile(scans);

    ScanRig reader(6);
    ZENTVQUniversalDataStore& read = universalOf(reader);
    // Zero cells at 20 x 30 give the store a size before the file is read. Afterwards the store
    // still reports 20 x 30 while the T-scan itself is 8 x 5, so the two sizes may differ and must
    // not be taken for each other.
    putTScan(read, 0, 20, 30, 11, [](std::uint32_t, std::uint32_t) { return 0; });
    readFile(reader, bytes);
    EXPECT_EQ(read.getTScanSize(), ZENTSize2(20, 30));
    EXPECT_EQ(read.getNumberOfTScans(), 1u);
    expectCells(*tScanOf(read, 0, 0), 8, 5, cellValue);
}

TEST_F(ZENTVQTScanIFDInterface, TheTScanMadeBesideTheOneReadIsEmptyWhenReached)
{
    putTScan(store(), 0, 8, 5, 11, cellValue);
    const std::vector<std::uint8_t> bytes = writeFile(scans);
    // The store at no size takes the directory's; one with a size of its
    // own makes its T-scans at that size.
    struct Case {
        // A zero u leaves the reader's store at no size. The size in beside is the one expected of
        // T-scan 1, which no directory fills.
        std::uint32_t u, v;
        ZENTSize2 beside;
    };
    for (const Case& c : { Case { 0, 0, ZENTSize2(8, 5) }, Case { 20, 30, ZENTSize2(20, 30) } }) {
        SCOPED_TRACE(testing::Message() << c.u << " x " << c.v);
        ScanRig reader(6);
        ZENTVQUniversalDataStore& read = universalOf(reader);
        if (c.u != 0) {
            read.setRequestedTScanWidth(c.u);
            read.setRequestedTScanHeight(c.v);
            read.renewTScans();
        }
        EXPECT_EQ(readFile(reader, bytes), 1u);
        // One T-scan is in use but two are held. The counts are checked before T-scan 1 is asked
        // for below, since asking by index can bring it into use.
        ASSERT_EQ(read.getNumberOfTScans(), 1u);
        ASSERT_EQ(read.getNumberOfTScansHeld(), 2u);
        expectCells(*tScanOf(read, 0, 0), 8, 5, cellValue);
        ZENTTScan* beside = nullptr;
        read.getTScanForWritingByIndex(1, &beside);
        ASSERT_EQ(beside->getSize(), c.beside);
        for (std::uint32_t y = 0; y < beside->getNumberOfVSamples(); ++y) {
            for (std::uint32_t x = 0; x < beside->getNumberOfUSamples(); ++x) {
                ASSERT_EQ(beside->getSample(x, y), ZENTTScan::emptyValue) << x << ", " << y;
            }
        }
    }
}

// An older T-scan directory: the cells as floats in tag 65093, no 65501.
std::vector<std::uint8_t> floatFile(const std::vector<float>& cells, std::uint32_t width, std::uint32_t height)
{
    return floatCellsPicture(2, cells, width, height).bytes();
}

TEST_F(ZENTVQTScanIFDInterface, OlderFloatsAreFractionsOf4096ShiftedByTheTScansFractionBits)
{
    // The expected value is the float times 4096, without its fraction, shifted left by the
    // fraction bits. So 0.5 gives 2048 << 8 = 524288, and 0.7 gives 2867.2, stored as 2867. The
    // negative case is negated after the shift because shifting a negative number left was
    // undefined before C++20.
    struct Case {
        std::uint32_t fractionBits;
        float value;
        std::int32_t expected;
    };
    for (const Case c : { Case { 8, 0.5f, 2048 << 8 }, Case { 11, 0.25f, 1024 << 11 }, Case { 8, -0.25f, -(1024 << 8) },
             Case { 0, 0.7f, 2867 } }) {
        SCOPED_TRACE(testing::Message() << c.value << " with " << c.fractionBits << " fraction bits");
        ScanRig reader(6);
        // The T-scan the directory fills has its fraction bits already.
        putTScan(universalOf(reader), 0, 3, 2, c.fractionBits, cellValue);
        readFile(reader, floatFile({ c.value, 1.0f, 0.0f, 0.0f, 0.0f, 2.0f }, 3, 2));
        const ZENTTScan& tScan = *tScanOf(universalOf(reader), 0, 0);
        ASSERT_EQ(tScan.getNumberOfUSamples(), 3u);
        EXPECT_EQ(tScan.getNumberOfFractionBits(), c.fractionBits);
        EXPECT_EQ(tScan.getSample(0, 0), c.expected);
        EXPECT_EQ(tScan.getSample(1, 0), std::int32_t(4096u << c.fractionBits));
        EXPECT_EQ(tScan.getSample(2, 1), std::int32_t(8192u << c.fractionBits));
    }
}

TEST_F(ZENTVQTScanIFDInterface, ValueBlocksShorterThanThePictureAreRefusedBeforeTheStoreIsPrepared)
{
    putTScan(store(), 0, 4, 3, 11, cellValue);
    std::vector<std::uint8_t> fixed = writeFile(scans);
    const Directory d = directories(fixed).at(0);
    // In a TIFF entry the count follows the two-byte tag and the two-byte type, so this changes
    // its low byte. The 4 x 3 picture needs 12 cells and the entry now promises 11.
    fixed.at(d.at(tagCellValues).at + 4) = 11;
    // Five floats for a 3 x 2 picture, one short of the six it needs.
    std::vector<std::uint8_t> floats = floatFile(std::vector<float>(5, 1.0f), 3, 2);
    for (const std::vector<std::uint8_t>* bytes : { &fixed, &floats }) {
        ScanRig reader(6);
        EXPECT_ZENT_THROW(readFile(reader, *bytes), ZENTExceptionVQTScanIFDInterfaceInvalidDirectory);
        EXPECT_EQ(universalOf(reader).getTScanSize(), ZENTSize2(0, 0));
        EXPECT_EQ(universalOf(reader).getNumberOfTScans(), 0u);
    }
}

TEST_F(ZENTVQTScanIFDInterface, ADirectoryWithoutValuesChangesNothing)
{
    ScanRig reader(6);
    // Preparing a store for this extent would mean 3.6 billion cells, so the size must not be
    // acted on before values are found. The read still returns 1, which shows that its result
    // doesn't count T-scans stored.
    PictureTiff tiff = PictureTiff::picture(60000, 60000, 3, {});
    tiff.set(tagDirectoryKind, typeLong, { 2 });
    tiff.set(65501, typeLong, { 8 });
    EXPECT_EQ(readFile(reader, tiff.bytes()), 1u);
    EXPECT_EQ(universalOf(reader).getTScanSize(), ZENTSize2(0, 0));
    EXPECT_EQ(universalOf(reader).getNumberOfTScans(), 0u);
}

TEST_F(ZENTVQTScanIFDInterface, BlockValuesWithAnotherIndexStoreNothingAndLog)
{
    ::ZENTVQTScanIFDInterface directory;
    directory.setStoreManager(&scans.rig.manager, 0);
    directory.setTagOption(true);
    directory.init();
    const std::uint16_t two = 2;
    // With a 2 x 2 extent the four cells fit exactly, which leaves the index as the one thing
    // wrong with the calls below.
    directory.setImageWidth(0, &two);
    directory.setImageLength(0, &two);
    std::int32_t cells[4] = { 1, 2, 3, 4 };
    {
        // The capture ends with this block, yet the messages are read after it through a static
        // member, so they outlive the object.
        LogCapture capture;
        directory.setFixedPointValues(1, cells);
        directory.getFixedPointValues(2, cells);
    }
    EXPECT_EQ(store().getNumberOfTScans(), 0u);
    EXPECT_EQ(cells[0], 1);
    ASSERT_EQ(LogCapture::logged().size(), 2u);
    EXPECT_EQ(LogCapture::logged()[0].first, 5u);
    EXPECT_EQ(LogCapture::logged()[0].second,
        u"ZENTVQTScanIFDInterface::setFixedPointValues is block mode and should only be called with index == 0\n");
    EXPECT_EQ(LogCapture::logged()[1].second,
        u"ZENTVQTScanIFDInterface::getFixedPointValues is block mode and should only be called with index == 0\n");
}

TEST_F(ZENTVQTScanIFDInterface, SetUpNeedsAUniversalStoreAndATScanToWrite)
{
    ::ZENTVQTScanIFDInterface directory;
    // No store manager has been set here, so there is no store to find.
    EXPECT_ZENT_THROW(directory.init(), ZENTVQTScanStoreMissingDataStore);
    ::ZENTVQTScanIFDInterface beyond;
    // This time a universal store exists but holds no T-scan, so index 0 is already out of range.
    // It must run before the T-scan is put in below, which would make the index valid.
    beyond.setStoreManager(&scans.rig.manager, 0);
    EXPECT_TRUE(scans.rig.manager.getIsUniversalDataStoreUsed());
    EXPECT_ZENT_THROW(beyond.init(), ZENTExceptionSequenceInvalidIndex);
    ::ZENTVQTScanIFDInterface wide;
    // A height of 1 rules out the height as the cause: the width of 70000 is what gets refused.
    putTScan(store(), 0, 70000, 1, 11, cellValue);
    wide.setStoreManager(&scans.rig.manager, 0);
    EXPECT_ZENT_THROW(wide.init(), ZENTExceptionVQTScanIFDInterfaceTooLarge);
}

} // namespace

} // namespace WINVQ_TEST_FILE
