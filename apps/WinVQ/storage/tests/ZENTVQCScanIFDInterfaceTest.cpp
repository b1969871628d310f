/*
 * Checks how C-scans are written as TIFF directories and read back. A test fills a ScanRig and
 * writes it to memory; it then inspects the raw entries, loads the bytes into a second store, or
 * does both. Each directory carries its gate in tag 65092 and its metric in tag 65087, and the
 * reader files the C-scan by these. Further tests compare the RGB strip with the colour table of
 * the interface that wrote it, read older files with float cells, and cover refused input. Some
 * tests patch single bytes of a written file, which relies on the little-endian layout of its
 * entries.
 */
#include "ZENTVQCScanIFDInterface.h"

#include "PictureTiff.h"
#include "ScanIFDTestSupport.h"
#include "ZENTLogEntryHook.h"
#include "ZENTTestThrow.h"
#include "ZENTVQBoundedColourLUT.h"
#include "ZENTVQColourMapParameter.h"
#include "ZENTVQUniversalDataStore.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace ScanIFDTest;

using namespace ZENTTIFFFields;

// The rig is the source side of each test: its store is what gets written. Tests that read use a
// second rig or a ScanReader, so nothing can pass because of data left over from writing.
class ZENTVQCScanIFDInterfaceTest : public ::testing::Test {
protected:
    ScanRig rig;
};

TEST_F(ZENTVQCScanIFDInterfaceTest, AStoreWithThreeBScansWritesItsCScanWithExactValues)
{
    rig.sizeBScans(3, 2, 2);
    rig.putCScan(0, 0, 0, 200, 3, cellValue);
    const std::vector<std::uint8_t> bytes = rig.write();
    const std::vector<Directory> list = directories(bytes);
    ASSERT_EQ(list.size(), 4u); // the C-scan, then three B-scans
    const Directory& d = list[0];
    // TIFF requires the entries of a directory in ascending tag order, so this checks the order as
    // well as the set of tags.
    EXPECT_EQ(tagsInOrder(d),
        (std::vector<std::uint32_t> { 254, 256, 257, 258, 259, 262, 272, 273, 277, 278, 279, 282, 283, 284, 296, 65077,
            65087, 65092, 65400, 65501, 65502 }));
    EXPECT_EQ(value(bytes, d.at(tagNewSubfileType)), 4u);
    EXPECT_EQ(value(bytes, d.at(tagImageWidth)), 200u);
    EXPECT_EQ(value(bytes, d.at(tagImageLength)), 3u);
    // 200 by 3 pixels of 3 bytes each.
    EXPECT_EQ(value(bytes, d.at(tagStripByteCounts)), 1800u);
    EXPECT_EQ(value(bytes, d.at(tagDirectoryKind)), 3u);
    EXPECT_EQ(value(bytes, d.at(tagPhotometricInterpretation)), 2u);
    EXPECT_EQ(d.at(tagBitsPerSample).count, 3u);
    // The number of fraction bits depends on the metric: 11 for metric 0 here, 19 for metric 1 in
    // the next test.
    EXPECT_EQ(value(bytes, d.at(65501)), 11u);
    const Entry& cells = d.at(tagCellValues);
    EXPECT_EQ(cells.type, typeSLong);
    ASSERT_EQ(cells.count, 600u);
    const std::size_t at = valuesAt(bytes, cells);
    // Cells are stored row by row, 4 bytes each. Cell (17, 2) is number 2 * 200 + 17 = 417, at
    // byte 1668 of the block.
    EXPECT_EQ(std::int32_t(SettingsIFDBytes::u32(bytes, at + 4 * (2 * 200 + 17))), cellValue(17, 2));

    ScanReader reader(bytes);
    EXPECT_EQ(reader.cScansRead, 1u);
    ASSERT_EQ(reader.store().getNumberOfCScans(), 1u);
    ZENTCScan* read = nullptr;
    reader.store().getCScanForWritingByIndex(0, &read);
    EXPECT_EQ(read->getCScanParameter(), ZENTCScanParameter(0, 0, 0, 0));
    EXPECT_EQ(read->getNumberOfFractionBits(), 11u);
    expectCells(*read, 200, 3, cellValue);
    // On reading, the picture's width and length set the expected size of the store: 200 B-scans
    // of 3 A-scans, whatever number of B-scans the rig was sized for.
    EXPECT_EQ(reader.store().getExpectedCScanNumberOfBScans(), 200u);
    EXPECT_EQ(reader.store().getNumberOfAScansPerBScan(), 3u);
}

TEST_F(ZENTVQCScanIFDInterfaceTest, DirectoriesNameTheGateAndMetricOfTheirCScan)
{
    for (std::uint32_t k = 0; k < 6; ++k) {
        // Index k stands for gate k / 2 and metric k % 2, so index 5 is gate 2, metric 1.
        rig.putCScan(k, std::int32_t(k / 2), std::int32_t(k % 2), 4, 2, cellValue);
    }
    const std::vector<std::uint8_t> bytes = rig.write();
    const std::vector<Directory> list = directories(bytes);
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(value(bytes, list[5].at(65092)), 2u);
    EXPECT_EQ(value(bytes, list[5].at(65087)), 1u);
    EXPECT_EQ(value(bytes, list[4].at(65092)), 2u);
    EXPECT_EQ(value(bytes, list[4].at(65087)), 0u);
    EXPECT_EQ(value(bytes, list[5].at(65501)), 19u);
}

// The offsets of 200 and 500 keep the cells of the gates apart, so a C-scan that came back under
// the wrong gate would show in its values and not just in its parameter.
std::int32_t gateTwo(std::uint32_t u, std::uint32_t v)
{
    return cellValue(u, v) + 200;
}
std::int32_t gateFive(std::uint32_t u, std::uint32_t v)
{
    return cellValue(u, v) + 500;
}

TEST_F(ZENTVQCScanIFDInterfaceTest, CScansOfGatesZeroTwoAndFiveComeBackToTheirGates)
{
    // The store holds the C-scans of its enabled gates only, in ascending
    // order: index 2 is gate 2, not gate 1.
    const std::int32_t gates[3] = { 0, 2, 5 };
    std::int32_t (*values[3])(std::uint32_t, std::uint32_t) = { cellValue, gateTwo, gateFive };
    for (std::uint32_t k = 0; k < 6; ++k) {
        // The metric is added to each cell so that the two C-scans of one gate differ as well.
        // Index 3, for example, is gate 2, metric 1, and has cellValue + 200 + 1.
        rig.putCScan(k, gates[k / 2], std::int32_t(k % 2), 5, 4,
            [&](std::uint32_t u, std::uint32_t v) { return values[k / 2](u, v) + std::int32_t(k % 2); });
    }
    const std::vector<std::uint8_t> bytes = rig.write();
    const std::vector<Directory> list = directories(bytes);
    ASSERT_EQ(list.size(), 6u);
    for (std::uint32_t k = 0; k < 6; ++k) {
        EXPECT_EQ(value(bytes, list[k].at(65092)), std::uint32_t(gates[k / 2])) << "directory " << k;
        EXPECT_EQ(value(bytes, list[k].at(65087)), k % 2) << "directory " << k;
    }

    ScanReader reader(bytes);
    ASSERT_EQ(reader.store().getNumberOfCScans(), 6u);
    for (std::uint32_t k = 0; k < 6; ++k) {
        ZENTCScan* read = nullptr;
        reader.store().getCScanForWritingByIndex(k, &read);
        SCOPED_TRACE(testing::Message() << "C-scan " << k);
        EXPECT_EQ(read->getCScanParameter(), ZENTCScanParameter(gates[k / 2], std::int32_t(k % 2), 0, 0));
        EXPECT_EQ(read->getNumberOfFractionBits(), k % 2 == 0 ? 11u : 19u);
        // The last argument is the same offset of k % 2 that was added when the C-scan was filled.
        expectCells(*read, 5, 4, values[k / 2], std::int32_t(k % 2));
    }
}

TEST_F(ZENTVQCScanIFDInterfaceTest, TheBScanCountOfTheFileGoesToTheLastScanOfTheUniversalStore)
{
    struct Case {
        std::uint32_t subfileType;
        std::uint32_t recorded;
    };
    // A subfile type of 5 must record 4 B-scans, in line with the 4 that a store of three B-scans
    // writes in the first test. With 0, the recorded count equals the picture's width, 7.
    for (const Case c : { Case { 5, 4 }, Case { 0, 7 } }) {
        rig.putCScan(0, 1, 0, 7, 2, cellValue);
        std::vector<std::uint8_t> bytes = rig.write();
        const Directory d = directories(bytes).at(0);
        // An entry has 2 bytes of tag, 2 of type and 4 of count, so its value begins at byte 8,
        // lowest byte first.
        bytes.at(d.at(tagNewSubfileType).at + 8) = std::uint8_t(c.subfileType);
        ScanRig reader(6);
        reader.rig.manager.getUniversalDataStore()->getGenericDataStore(0);
        ScanIFDTestFactory factory(reader.rig.manager);
        MemoryTiffTagStream stream(bytes);
        ZENTIFDSerialiser::load(stream, factory, 0x1);
        EXPECT_EQ(reader.rig.manager.getBScansPerScan(0), c.recorded) << "NewSubfileType " << c.subfileType;
    }
}

TEST_F(ZENTVQCScanIFDInterfaceTest, WithoutAMetricTagEvenDirectoriesTakeTimeOfFlight)
{
    for (std::uint32_t k = 0; k < 5; ++k) {
        rig.putCScan(k, std::int32_t(k / 2), std::int32_t(k % 2), 3, 2, cellValue);
    }
    std::vector<std::uint8_t> bytes = rig.write();
    // The metric tags become tags no reader knows.
    for (const Directory& d : directories(bytes)) {
        // 65087 and 65086 share their high byte, so changing the low byte renames the tag. The
        // entries also stay in ascending order, as 65077 is the next tag below.
        bytes.at(d.at(65087).at) = std::uint8_t(65086 & 0xFF);
    }
    ScanReader reader(bytes);
    ZENTCScan* read = nullptr;
    ASSERT_EQ(reader.store().getNumberOfCScans(), 5u);
    reader.store().getCScanForWritingByIndex(0, &read);
    // The C-scans were written with metric k % 2, so index 0 had metric 0. Getting 1 back shows
    // that the metric came from the directory's position and not from the file.
    EXPECT_EQ(read->getCScanParameter(), ZENTCScanParameter(0, 1, 0, 0)); // k = 0
    reader.store().getCScanForWritingByIndex(1, &read);
    EXPECT_EQ(read->getCScanParameter(), ZENTCScanParameter(0, 0, 0, 0)); // k = 1
    // The gate still comes from its own tag, 4 / 2 = 2; the metric alone falls back to the
    // position.
    reader.store().getCScanForWritingByIndex(4, &read);
    EXPECT_EQ(read->getCScanParameter(), ZENTCScanParameter(2, 1, 0, 0)); // k = 4
}

TEST_F(ZENTVQCScanIFDInterfaceTest, TheModelIsTheVersionTextWithAnSAndAZero)
{
    rig.putCScan(0, 0, 0, 2, 2, cellValue);
    rig.rig.manager.setVersionText(ZENTString("[?] Vortaq 2 05.01.3"));
    // The length is pinned first because the entry's count and the comparison of 20 characters
    // below depend on it.
    ASSERT_EQ(rig.rig.manager.getVersionText().getLength(), 20u);
    const std::vector<std::uint8_t> bytes = rig.write();
    const Entry model = directories(bytes).at(0).at(272);
    // The 20 characters of the text and the closing zero, which TIFF counts as part of a string.
    ASSERT_EQ(model.count, 21u);
    const std::size_t at = valuesAt(bytes, model);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[at]), 20), "[S] Vortaq 2 05.01.3");
    EXPECT_EQ(bytes[at + 20], 0u);

    ScanReader reader(bytes);
    // The text comes back with the S that was written in place of the question mark, and without
    // the closing zero.
    EXPECT_EQ(reader.scans.rig.manager.getLoadedVersionText(), ZENTString("[S] Vortaq 2 05.01.3"));
}

TEST_F(ZENTVQCScanIFDInterfaceTest, TheScanNameTravelsAsOneByteACharacter)
{
    rig.putCScan(0, 0, 0, 2, 2, cellValue);
    rig.store->setName(ZENTString(u"C:\\scans\\pl\u00e4te"));
    const std::vector<std::uint8_t> bytes = rig.write();
    const Entry name = directories(bytes).at(0).at(65400);
    EXPECT_EQ(name.type, typeSByte);
    // One byte for each of the 14 characters, with no closing zero. In UTF-8 the a-umlaut would
    // take two bytes and the count would be 15.
    EXPECT_EQ(name.count, 14u);
    ScanReader reader(bytes);
    // The a-umlaut is stored as 0xE4, which is negative as a signed byte. It must be widened
    // without its sign, or the character would become U+FFE4 instead of U+00E4.
    EXPECT_EQ(reader.store().getName(), ZENTString(u"C:\\scans\\pl\u00e4te"));
}

// The table the picture was drawn with, from an interface set up for
// writing C-scan 0 of the rig's store.
class ZENTVQCScanIFDInterfacePicture : public ZENTVQCScanIFDInterfaceTest {
protected:
    // Writes C-scan 0 by hand, in the order the interface needs: store manager, init, open stream,
    // write. The interface is returned along with the bytes because the tests compare the picture
    // with its colour table, which they reach through it.
    std::unique_ptr<ZENTVQCScanIFDInterface> writeFirst(std::vector<std::uint8_t>& bytes)
    {
        auto directory = std::make_unique<ZENTVQCScanIFDInterface>();
        directory->setStoreManager(&rig.rig.manager, 0);
        directory->init();
        MemoryTiffTagStream stream;
        stream.openForWriting();
        directory->write(stream, true, 0);
        bytes = stream.getBytes();
        return directory;
    }
    // The colour-map block of gate, metric in the C-scan state.
    static std::int32_t block(std::int32_t gate, std::int32_t metric)
    {
        ZENTVQColourMapParameter parameter;
        parameter.setCScanParameter(ZENTCScanParameter(gate, metric, 0, 0));
        // Each combination of gate and metric has a block of six consecutive parameters, so the
        // block's start is the base plus six times the index.
        return std::int32_t(ZENTVQColourMapParameter::cScanStateBase + 6 * parameter.getIndex(true));
    }
    void setThresholds(std::int32_t gate, std::int32_t metric, double low, double high)
    {
        // The low and high thresholds are the parameters at offsets 1 and 2 of the block. Each is
        // set again in the unit it already has, so just the number changes.
        const std::int32_t b = block(gate, metric);
        rig.rig.set(b + 1, rig.rig.value(b + 1).getUnit(), low);
        rig.rig.set(b + 2, rig.rig.value(b + 2).getUnit(), high);
    }
};

TEST_F(ZENTVQCScanIFDInterfacePicture, ThresholdsOfAnAmplitudeCScanBecomeTruncatedBounds)
{
    rig.putCScan(0, 1, 0, 3, 2, cellValue);
    setThresholds(1, 0, 10.0, 90.0);
    // A precondition of the numbers below: the thresholds must not be in millimetres, so that 10
    // and 90 count as percentages.
    ASSERT_NE(rig.rig.value(block(1, 0) + 1).getUnit(), ZENTVQCScanIFDInterface::millimetreUnit);
    std::vector<std::uint8_t> bytes;
    const auto directory = writeFirst(bytes);
    ASSERT_NE(directory->getColourTable(), nullptr);
    // Full scale is 2048, from 11 fraction bits. 10 % of it is 204.8 and 90 % is 1843.2; both are
    // cut to 204 and 1843, where rounding would give 205 for the lower one.
    EXPECT_EQ(directory->getColourTable()->getLowerBound(), 204);
    EXPECT_EQ(directory->getColourTable()->getUpperBound(), 1843);
}

TEST_F(ZENTVQCScanIFDInterfacePicture, EachPixelIsRedGreenBlueOfItsCellsColour)
{
    ZENTCScan& cScan = rig.putCScan(0, 0, 0, 6, 5, cellValue);
    setThresholds(0, 0, -500.0, 500.0);
    // A colour whose bytes are all different, for the no-coverage value.
    const std::uint32_t saved = ZENTVQBoundedColourLUT::getNoCoverageColour();
    // The colour is static and shared by all tables in the process, so it is saved before and put
    // back after writing. Its top byte, 0xFF, has no place in the three bytes of a pixel.
    ZENTVQBoundedColourLUT::setNoCoverageColour(0xFF102030u);
    cScan.setSample(2, 1, ZENTVQBoundedColourLUT::noCoverageValue);
    std::vector<std::uint8_t> bytes;
    const auto directory = writeFirst(bytes);
    ZENTVQBoundedColourLUT::setNoCoverageColour(saved);
    const Directory d = directories(bytes).at(0);
    const std::uint8_t* picture = strip(bytes, d);
    // Pixel (2, 1) in a row of 6 is number 8, so it begins at byte 24.
    const std::uint8_t* pixel = picture + 3 * (1 * 6 + 2);
    EXPECT_EQ(pixel[0], 0x10u);
    EXPECT_EQ(pixel[1], 0x20u);
    EXPECT_EQ(pixel[2], 0x30u);
    for (std::uint32_t v = 0; v < 5; ++v) {
        for (std::uint32_t u = 0; u < 6; ++u) {
            // This cell was drawn with the temporary colour, which has been put back by now. It
            // was checked on its own above.
            if (u == 2 && v == 1) {
                continue;
            }
            const std::uint32_t colour = directory->getColourTable()->getColourForValue(cScan.getSample(u, v));
            const std::uint8_t* p = picture + 3 * (v * 6 + u);
            EXPECT_EQ(p[0], std::uint8_t(colour >> 16));
            EXPECT_EQ(p[1], std::uint8_t(colour >> 8));
            EXPECT_EQ(p[2], std::uint8_t(colour));
        }
    }
}

TEST_F(ZENTVQCScanIFDInterfacePicture, ReservedValuesAnywhereInALongRowTakeTheirOwnColours)
{
    // Rows longer than the blocks the picture is coloured in, reserved
    // values at either end of a block and alone in one, beside the largest
    // ordinary values.
    constexpr std::uint32_t width = 600;
    constexpr std::uint32_t height = 3;
    // The pattern repeats every 9 cells and shifts by 7 from row to row, so reserved and ordinary
    // values fall on varying columns. 0x7FFFFFFF and the value just below the no-coverage value
    // test that neighbours of the reserved values aren't mistaken for them. The default cells lie
    // between -2000 and 1999.
    const auto value = [](std::uint32_t u, std::uint32_t v) -> std::int32_t {
        switch ((u + 7 * v) % 9) {
        case 0:
            return ZENTVQBoundedColourLUT::noCoverageValue;
        case 1:
            return ZENTVQBoundedColourLUT::missingDataValue;
        case 2:
            return 0x7FFFFFFF;
        case 3:
            return ZENTVQBoundedColourLUT::noCoverageValue - 1;
        default:
            return std::int32_t(u * 37 + v) % 4000 - 2000;
        }
    };
    ZENTCScan& cScan = rig.putCScan(0, 0, 0, width, height, value);
    // Columns 255 and 256, and 511 and 512, lie on either side of a multiple of 256, and 599 is
    // the last column of the row.
    for (const std::uint32_t u : { 255u, 256u, 511u, 512u, 599u }) {
        cScan.setSample(u, 1, ZENTVQBoundedColourLUT::missingDataValue);
    }
    setThresholds(0, 0, -500.0, 500.0);
    const std::uint32_t saved = ZENTVQBoundedColourLUT::getNoCoverageColour();
    ZENTVQBoundedColourLUT::setNoCoverageColour(0xFF102030u);
    std::vector<std::uint8_t> bytes;
    const auto directory = writeFirst(bytes);
    std::vector<std::uint32_t> expected;
    for (std::uint32_t v = 0; v < height; ++v) {
        for (std::uint32_t u = 0; u < width; ++u) {
            // The expected colours are collected while the temporary colour is still set. Done
            // after the restore below, the no-coverage cells could be given the wrong colour.
            expected.push_back(directory->getColourTable()->getColourForValue(cScan.getSample(u, v)));
        }
    }
    ZENTVQBoundedColourLUT::setNoCoverageColour(saved);
    // Cell (0, 0) falls under case 0 of the pattern, so it must have the temporary colour. This
    // proves that the setting reached the table.
    EXPECT_EQ(expected[0], 0xFF102030u);
    const std::uint8_t* picture = strip(bytes, directories(bytes).at(0));
    for (std::uint32_t i = 0; i < width * height; ++i) {
        // ASSERT stops at the first wrong cell; a mistake in the colouring could otherwise print
        // thousands of messages for the 1800 cells.
        ASSERT_EQ(picture[3 * i], std::uint8_t(expected[i] >> 16)) << "cell " << i;
        ASSERT_EQ(picture[3 * i + 1], std::uint8_t(expected[i] >> 8)) << "cell " << i;
        ASSERT_EQ(picture[3 * i + 2], std::uint8_t(expected[i])) << "cell " << i;
    }
}

// An older file: the cells as floats in tag 65093.
std::vector<std::uint8_t> floatFile(std::uint32_t gate, std::uint32_t metric, const std::vector<float>& cells,
    std::uint32_t width, std::uint32_t height)
{
    // The number of cells isn't tied to width times height here, which lets a test below build a
    // file whose cell block is too short.
    PictureTiff tiff = floatCellsPicture(3, cells, width, height);
    tiff.set(tagNewSubfileType, typeLong, { 1 });
    tiff.set(65087, typeLong, { metric });
    tiff.set(65092, typeLong, { gate });
    return tiff.bytes();
}

TEST_F(ZENTVQCScanIFDInterfaceTest, OlderFloatValuesAreTruncatedScaledAndTakenRowByRow)
{
    {
        ScanReader reader(floatFile(3, 0, { 0.5f, 1.0f, -0.25f, 0.0f, 0.7f, 2.0f }, 3, 2));
        ZENTCScan* read = nullptr;
        reader.store().getCScanForWritingByIndex(0, &read);
        EXPECT_EQ(read->getCScanParameter(), ZENTCScanParameter(3, 0, 0, 0));
        EXPECT_EQ(read->getNumberOfFractionBits(), 11u);
        ASSERT_EQ(read->getNumberOfUSamples(), 3u);
        // A float is multiplied by 2048, cut to a whole number and then shifted by the 11 fraction
        // bits: 0.5 becomes 1024, then 1024 << 11.
        EXPECT_EQ(read->getSample(0, 0), 1024 << 11);
        EXPECT_EQ(read->getSample(1, 0), 2048 << 11);
        EXPECT_EQ(read->getSample(2, 0), -(512 << 11));
        // Cell (1, 1) in rows of 3 is the fifth float, 0.7. Times 2048 that is 1433.6, cut to 1433
        // before the shift, so the lower 11 bits stay zero.
        EXPECT_EQ(read->getSample(1, 1), 1433 << 11);
    }
    {
        ScanReader reader(floatFile(1, 1, { 3.75f, -3.75f }, 1, 2));
        ZENTCScan* read = nullptr;
        reader.store().getCScanForWritingByIndex(0, &read);
        EXPECT_EQ(read->getNumberOfFractionBits(), 19u);
        EXPECT_EQ(read->getSample(0, 0), 3 << 19);
        // For metric 1 the float isn't scaled by 2048 first. It is cut towards zero, so -3.75
        // gives -3, where rounding down would give -4.
        EXPECT_EQ(read->getSample(0, 1), -(3 << 19));
    }
}

TEST_F(ZENTVQCScanIFDInterfaceTest, ValueBlocksShorterThanThePictureAreRefused)
{
    rig.putCScan(0, 0, 0, 4, 3, cellValue);
    std::vector<std::uint8_t> fixed = rig.write();
    const Directory d = directories(fixed).at(0);
    // The count sits 4 bytes into the entry. The picture has 4 by 3 = 12 cells, so 11 is one too
    // few.
    fixed.at(d.at(tagCellValues).at + 4) = 11;
    // Five floats for a picture of 3 by 2, again one short, so that both ways of storing cells
    // meet the same check.
    std::vector<std::uint8_t> floats = floatFile(0, 0, std::vector<float>(5, 1.0f), 3, 2);
    for (std::vector<std::uint8_t>* bytes : { &fixed, &floats }) {
        ScanRig reader(6);
        ScanIFDTestFactory factory(reader.rig.manager);
        MemoryTiffTagStream stream(*bytes);
        EXPECT_ZENT_THROW(
            ZENTIFDSerialiser::load(stream, factory, 0x1), ZENTExceptionVQCScanIFDInterfaceInvalidDirectory);
    }
}

TEST_F(ZENTVQCScanIFDInterfaceTest, FixedPointValuesWithAnotherIndexStoreNothing)
{
    ZENTVQCScanIFDInterface directory;
    directory.setStoreManager(&rig.rig.manager, 0);
    directory.setTagOption(true);
    directory.init();
    const std::uint16_t two = 2;
    // The setters are called directly, as a reader would call them for tags of a file. The size
    // comes first, so the four cells would fit a complete 2 by 2 picture and the index is all that
    // is wrong.
    directory.setImageWidth(0, &two);
    directory.setImageLength(0, &two);
    const std::int32_t cells[4] = { 1, 2, 3, 4 };
    {
        LogCapture capture;
        // The whole block of cells belongs to index 0. Any other index must log one message and
        // leave the store without a C-scan.
        directory.setFixedPointValues(1, cells);
    }
    EXPECT_EQ(rig.store->getNumberOfCScans(), 0u);
    ASSERT_EQ(LogCapture::logged().size(), 1u);
    EXPECT_EQ(LogCapture::logged()[0].first, 5u);
    EXPECT_EQ(LogCapture::logged()[0].second,
        u"ZENTVQCScanIFDInterface::setFixedPointValues is block mode and should only be called with index == 0\n");
}

TEST_F(ZENTVQCScanIFDInterfaceTest, AnInterfaceWithoutMasterStateThrowsAtInit)
{
    ZENTVQCScanIFDInterface directory;
    // The same interface object goes through init twice: first without a store manager, then with
    // one that lacks the master state. Both must end in the same exception.
    EXPECT_ZENT_THROW(directory.init(), ZENTExceptionVQCScanIFDInterfaceMissingMasterState);
    ZENTVQStoreManager manager;
    directory.setStoreManager(&manager, 0);
    EXPECT_ZENT_THROW(directory.init(), ZENTExceptionVQCScanIFDInterfaceMissingMasterState);
    // The manager is asked first, so the delete runs just when it holds a store.
    if (manager.hasGenericDataStore()) {
        delete manager.getGenericDataStore();
    }
}

} // namespace

} // namespace WINVQ_TEST_FILE
