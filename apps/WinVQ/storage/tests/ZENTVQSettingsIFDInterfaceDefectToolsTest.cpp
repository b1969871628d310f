// The defect tool records of the settings directory, their fractions, the
// layouts of older files and the origin offset of the defect primitives.
#include "ZENTVQSettingsIFDInterface.h"

#include "SettingsIFDTestSupport.h"
#include "ZENTTestThrow.h"
#include "ZENTVQDefectPrimitiveOrigin.h"
#include "ZENTVQPackedFields.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using SettingsIFDBytes::word;

constexpr std::int32_t unitPlain = 1;

// The C-scan's defect tool settings.
constexpr std::int32_t tools = 3267;
// First of a run with one setting per tool: tool n has its type at typeIndices + n. The run holds
// 511 tools, up to 3779.
constexpr std::int32_t typeIndices = 3269;
// Counts values and not coordinates: a coordinate takes two, its integer part and its fraction.
// The record stores half of this number.
constexpr std::int32_t pointValueCount = 3781;
// 2048 settings, up to 5829, directly followed by the character count.
constexpr std::int32_t pointValues = 3782;
constexpr std::int32_t characterCount = 5830;
// 2048 settings again, and the one after them is already the first angle (5831 + 2048 = 7879). An
// unchecked character count would therefore overwrite angles.
constexpr std::int32_t characters = 5831;
constexpr std::int32_t thetas = 7879;
constexpr std::int32_t ensurePointInteg = 9927;
// The T-scan's.
constexpr std::int32_t tScanTools = 33607;
// The T-scan settings used here lie 30340 above their C-scan counterparts, for example 33609 =
// 3269 + 30340.
constexpr std::int32_t tScanTypeIndices = 33609;
constexpr std::int32_t tScanPointValueCount = 34121;
constexpr std::int32_t tScanPointValues = 34122;

// Builds the word a point value has in the file: tool number, index of the value, and the signed
// value in the low 16 bits.
std::uint32_t point(std::uint32_t tool, std::uint32_t value, std::int32_t v)
{
    return PackedField9x7x16 { tool, value, v }.toWord();
}

// One rectangle (internal index 1) with four coordinates (eight point
// values, the odd ones fractions), an angle and a five-letter text.
void putRectangle(SettingsIFDRig& rig)
{
    rig.set(tools, unitPlain, 1u);
    rig.set(typeIndices, unitPlain, std::int32_t(1));
    rig.set(pointValueCount, unitPlain, 8u);
    for (std::uint32_t k = 0; k < 8; ++k) {
        // Value k is 100 + k, so a number found in the file tells which setting it came from: 102
        // is value 2, an integer part, and 103 its fraction.
        rig.set(pointValues + std::int32_t(k), unitPlain, PackedField9x7x16 { 0, k, std::int32_t(100 + k) });
    }
    rig.set(thetas, unitPlain, PackedField9x16 { 0, 4096 });
    rig.set(characterCount, unitPlain, 5u);
    const char16_t text[] = u"crack";
    for (std::uint32_t m = 0; m < 5; ++m) {
        // The middle field is the letter's position in the text. The array's terminating zero is
        // not stored, as the count setting gives the length.
        rig.set(characters + std::int32_t(m), unitPlain, PackedField9x7x16u { 0, m, text[m] });
    }
}

// An interface ready to read elements of a file of the given version.
std::unique_ptr<ZENTVQSettingsIFDInterface> readerOfVersion(
    SettingsIFDRig& rig, std::uint32_t major, std::uint32_t branch, std::uint32_t minor)
{
    // The directory works on the rig's settings, so what it reads is checked through rig.value
    // afterwards.
    auto directory = rig.reader();
    const std::uint32_t version[] = { major, branch, minor };
    for (std::uint32_t i = 0; i < 3; ++i) {
        // The version must be known before the first record element arrives, since it decides
        // whether angles are present and how points and characters are unpacked.
        directory->setFileVersion(i, &version[i]);
    }
    return directory;
}

void readRecord(ZENTVQSettingsIFDInterface& directory, const std::vector<std::uint32_t>& record)
{
    // Elements go in one at a time and in order. The first three are the counts N, H and C, and
    // the meaning of a later index depends on them.
    for (std::uint32_t i = 0; i < record.size(); ++i) {
        directory.setCScanDefectTools(i, &record[i]);
    }
}

TEST(ZENTVQSettingsIFDInterfaceDefectTools, ARectangleRecordHoldsItsIntegerPartsAndTheFractionsTagTheRest)
{
    SettingsIFDRig rig;
    putRectangle(rig);
    const std::vector<std::uint8_t> file = rig.write(0x001);
    const SettingsIFDBytes::Entry record = SettingsIFDBytes::entry(file, 65518);
    // Three counts, then a type code and an angle for the one tool, four integer parts and five
    // characters: 14 words. They lie in the order counts, code, points, angle, characters, so the
    // angle is word 8 and the text starts at word 9.
    ASSERT_EQ(record.count, 3u + 2u + 4u + 5u);
    EXPECT_EQ(word(file, 65518, 0), 1u);
    EXPECT_EQ(word(file, 65518, 1), 4u);
    EXPECT_EQ(word(file, 65518, 2), 5u);
    EXPECT_EQ(word(file, 65518, 3), 1u) << "the rectangle's code";
    for (std::uint32_t k = 0; k < 4; ++k) {
        // The record takes the even values: word 5 holds value 2, which is 102. The words keep the
        // index from the settings, not the position in the record.
        EXPECT_EQ(word(file, 65518, 4 + k), point(0, 2 * k, std::int32_t(100 + 2 * k))) << k;
    }
    EXPECT_EQ(word(file, 65518, 8), (PackedField9x16 { 0, 4096 }.toWord()));
    EXPECT_EQ(word(file, 65518, 9), (PackedField9x7x16u { 0, 0, u'c' }.toWord()));
    EXPECT_EQ(word(file, 65518, 13), (PackedField9x7x16u { 0, 4, u'k' }.toWord()));
    ASSERT_EQ(SettingsIFDBytes::entry(file, 65531).count, 4u);
    for (std::uint32_t k = 0; k < 4; ++k) {
        // The odd values go to the second tag in the same order, so word k there completes point
        // word k of the record: 101 belongs to 100, 103 to 102.
        EXPECT_EQ(word(file, 65531, k), point(0, 2 * k + 1, std::int32_t(101 + 2 * k))) << k;
    }

    // Into another instance: every setting comes back.
    SettingsIFDRig other(7);
    ASSERT_EQ(other.read(file, 0x2FF), 1);
    EXPECT_EQ(other.value(tools).getUnsignedLong(), 1u);
    EXPECT_EQ(other.value(typeIndices).getLong(), 1);
    EXPECT_EQ(other.value(pointValueCount).getUnsignedLong(), 8u);
    for (std::int32_t k = 0; k < 8; ++k) {
        // The kind is checked besides the word, because a plain number with the same bits would
        // pass the comparison below.
        EXPECT_EQ(other.value(pointValues + k).getKind(), ZENTVQValue::kindPacked9x7x16);
        EXPECT_EQ(other.value(pointValues + k).getUnsignedLong(), rig.value(pointValues + k).getUnsignedLong()) << k;
    }
    EXPECT_EQ(other.value(thetas).getKind(), ZENTVQValue::kindPacked9x16);
    EXPECT_EQ(other.value(thetas).getUnsignedLong(), rig.value(thetas).getUnsignedLong());
    for (std::int32_t m = 0; m < 5; ++m) {
        EXPECT_EQ(other.value(characters + m).getKind(), ZENTVQValue::kindPacked9x7x16u);
        EXPECT_EQ(other.value(characters + m).getUnsignedLong(), rig.value(characters + m).getUnsignedLong());
    }
    // putRectangle did not set this one. Reading a tool record switches it on.
    EXPECT_TRUE(other.value(ensurePointInteg).getBool());
}

TEST(ZENTVQSettingsIFDInterfaceDefectTools, TypeCodesMapBothWaysAndOthersAreRefused)
{
    // The position is the internal index and the entry is the code in the file. They agree for 0
    // and 1 only: circle is index 2 but code 5, and the indices 3 to 5 have the codes 2 to 4.
    const std::uint32_t codes[] = { 0, 1, 5, 2, 3, 4 };
    for (std::int32_t index = 0; index < 6; ++index) {
        EXPECT_EQ(ZENTVQSettingsIFDInterface::defectToolTypeCode(index), codes[index]);
        EXPECT_EQ(ZENTVQSettingsIFDInterface::defectToolInternalIndex(codes[index]), index);
    }
    EXPECT_ZENT_THROW(ZENTVQSettingsIFDInterface::defectToolTypeCode(-1),
        ZENTVQSettingsIFDInterfaceUnsupportedDefectToolInternalIndex);
    EXPECT_ZENT_THROW(ZENTVQSettingsIFDInterface::defectToolTypeCode(6),
        ZENTVQSettingsIFDInterfaceUnsupportedDefectToolInternalIndex);
    // Six is one past the end on both sides, and an unknown code raises the same exception as an
    // unknown index.
    EXPECT_ZENT_THROW(ZENTVQSettingsIFDInterface::defectToolInternalIndex(6),
        ZENTVQSettingsIFDInterfaceUnsupportedDefectToolInternalIndex);

    SettingsIFDRig rig;
    rig.set(tools, unitPlain, 2u);
    rig.set(typeIndices, unitPlain, std::int32_t(2)); // circle
    rig.set(typeIndices + 1, unitPlain, std::int32_t(3)); // ellipse
    std::vector<std::uint8_t> file = rig.write(0x001);
    EXPECT_EQ(word(file, 65518, 3), 5u);
    EXPECT_EQ(word(file, 65518, 4), 2u);
    // Word 3 is the code of the first tool. Changing it from 5 to 2 makes the circle an ellipse,
    // which reads back as internal index 3.
    SettingsIFDBytes::patch(file, 65518, 3, 2);
    rig.read(file, 0x2FF);
    EXPECT_EQ(rig.value(typeIndices).getLong(), 3);
    // Nine is no tool's code, so the read must throw instead of storing an index made from it.
    SettingsIFDBytes::patch(file, 65518, 4, 9);
    EXPECT_ZENT_THROW(rig.read(file, 0x2FF), ZENTVQSettingsIFDInterfaceUnsupportedDefectToolInternalIndex);
}

TEST(ZENTVQSettingsIFDInterfaceDefectTools, AToolWithoutATypeAmongTheRecordsToolsStopsTheWrite)
{
    SettingsIFDRig rig;
    rig.set(tools, unitPlain, 2u);
    rig.set(typeIndices, unitPlain, std::int32_t(0));
    // The value of a slot without a tool. With N = 2 this slot still counts as a tool, and it has
    // no code to write.
    rig.set(typeIndices + 1, unitPlain, std::int32_t(-1));
    EXPECT_ZENT_THROW(rig.write(0x001), ZENTVQSettingsIFDInterfaceUnsupportedDefectToolInternalIndex);
    // Beyond the N tools a type of -1 is no tool's.
    rig.set(tools, unitPlain, 1u);
    EXPECT_EQ(word(rig.write(0x001), 65518, 3), 0u);
}

TEST(ZENTVQSettingsIFDInterfaceDefectTools, FilesBefore407HaveNoAnglesAndConsecutivePointValues)
{
    // N = 1, H = 3, C = 1: a tool code, three point words, then (old) one
    // character or (new) an angle and one character.
    const std::uint32_t pointWords[] = { point(0, 0, 11), point(0, 1, 12), point(0, 2, 13) };
    {
        SettingsIFDRig rig;
        auto directory = readerOfVersion(rig, 4, 0, 6);
        // Eight elements: three counts, the code, three points and directly the character, since
        // this version has no angle.
        readRecord(*directory, { 1, 3, 1, 1, pointWords[0], pointWords[1], pointWords[2], 0x0000C141 });
        for (std::uint32_t k = 0; k < 3; ++k) {
            const PackedField9x7x16 fields = rig.value(pointValues + std::int32_t(k)).getPacked9x7x16();
            // Point k lies in setting k, but its index field is doubled on reading: the file's 0,
            // 1, 2 become 0, 2, 4.
            EXPECT_EQ(fields.second, 2 * k) << k;
            EXPECT_EQ(fields.third, std::int32_t(11 + k)) << k;
        }
        // H = 3 in the record becomes 6 values, with room for the fractions.
        EXPECT_EQ(rig.value(pointValueCount).getUnsignedLong(), 6u);
        const PackedField9x7x16u character = rig.value(characters).getPacked9x7x16u();
        // 0xC141 in the 8-bit layout: the low byte 0x41 is the character, the next seven bits are
        // its position, also 0x41, and bit 15 gives tool 1.
        EXPECT_EQ(character.first, 1u);
        EXPECT_EQ(character.second, 0x41u);
        EXPECT_EQ(character.third, 0x41u);
    }
    {
        SettingsIFDRig rig;
        auto directory = readerOfVersion(rig, 4, 0, 7);
        // One element more than before: 0x00010123 is the angle, tool 1 in the upper half and
        // 0x0123 in the lower. The character after it is still in the 8-bit layout.
        readRecord(*directory, { 1, 3, 1, 1, pointWords[0], pointWords[1], pointWords[2], 0x00010123, 0x00008141 });
        for (std::uint32_t k = 0; k < 3; ++k) {
            // Now the points go to every second setting, leaving the odd ones for the fractions,
            // and the index field stays as it was in the file.
            const PackedField9x7x16 fields = rig.value(pointValues + 2 * std::int32_t(k)).getPacked9x7x16();
            EXPECT_EQ(fields.second, k) << k;
            EXPECT_EQ(fields.third, std::int32_t(11 + k)) << k;
        }
        const PackedField9x16 angle = rig.value(thetas).getPacked9x16();
        EXPECT_EQ(angle.first, 1u);
        EXPECT_EQ(angle.second, 0x0123u);
        const PackedField9x7x16u character = rig.value(characters).getPacked9x7x16u();
        EXPECT_EQ(character.first, 1u);
        EXPECT_EQ(character.second, 1u);
        EXPECT_EQ(character.third, 0x41u);
    }
}

TEST(ZENTVQSettingsIFDInterfaceDefectTools, CharacterWordsAreEightBitBefore4026)
{
    struct Case {
        std::uint32_t minor;
        PackedField9x7x16u character;
    };
    // The same word in two versions. In 4.0.10, 0x8141 splits into tool 1, position 1 and
    // character 0x41. In 4.0.26 all of its low 16 bits are the character, which leaves tool 0 and
    // position 0.
    for (const Case c : { Case { 10, { 1, 1, 0x41 } }, Case { 26, { 0, 0, 0x8141 } } }) {
        SettingsIFDRig rig;
        auto directory = readerOfVersion(rig, 4, 0, c.minor);
        // Without tools and points there are no codes or angles, so the character follows the
        // counts directly.
        readRecord(*directory, { 0, 0, 1, 0x00008141 });
        const PackedField9x7x16u read = rig.value(characters).getPacked9x7x16u();
        EXPECT_EQ(read.first, c.character.first) << c.minor;
        EXPECT_EQ(read.second, c.character.second) << c.minor;
        EXPECT_EQ(read.third, c.character.third) << c.minor;
    }
}

TEST(ZENTVQSettingsIFDInterfaceDefectTools, ReadingARecordAsksForConsistentPointsEvenWithoutTools)
{
    SettingsIFDRig rig;
    // Set to false first, so that true afterwards can only come from the read.
    rig.set(ensurePointInteg, unitPlain, false);
    auto directory = readerOfVersion(rig, 5, 0, 0);
    readRecord(*directory, { 0, 0, 0 });
    EXPECT_TRUE(rig.value(ensurePointInteg).getBool());
    EXPECT_EQ(rig.value(tools).getUnsignedLong(), 0u);
    // The flag marks a setting stored through the directory. rig.set leaves flags alone, so this
    // one is due to the read.
    EXPECT_EQ(rig.flags[ensurePointInteg], 1);
}

TEST(ZENTVQSettingsIFDInterfaceDefectTools, CountsBeyondThePoolsAreRefusedBeforeAnySettingBeyondThem)
{
    struct Case {
        std::uint32_t element;
        std::uint32_t value;
    };
    // The limits are 511 tools, 1024 coordinates and 2048 characters. A coordinate uses two point
    // values, so 1025 would need 2050 settings where 2048 exist.
    for (const Case c : { Case { 0, 600 }, Case { 0, 512 }, Case { 1, 1025 }, Case { 2, 2049 } }) {
        SettingsIFDRig rig;
        rig.set(tools, unitPlain, 0u);
        auto directory = readerOfVersion(rig, 5, 0, 0);
        std::vector<std::uint32_t> counts { 0, 0, 0 };
        counts[c.element] = c.value;
        SCOPED_TRACE(testing::Message() << c.element << " " << c.value);
        EXPECT_ZENT_THROW(readRecord(*directory, counts), ZENTVQSettingsIFDInterfaceDefectToolCountOutOfRange);
        // The refused count itself is not stored either: its flag stays 0, also for the tool count
        // that rig.set put beforehand.
        EXPECT_EQ(rig.flags[std::size_t(c.element == 0 ? tools
                          : c.element == 1             ? pointValueCount
                                                       : characterCount)],
            0);
        // The settings just past the pools are untouched.
        EXPECT_EQ(rig.flags[std::size_t(typeIndices + 511)], 0);
        // This is setting 7879, the first angle.
        EXPECT_EQ(rig.flags[std::size_t(characters + 2048)], 0);
    }
    // The largest counts are taken.
    SettingsIFDRig rig;
    auto directory = readerOfVersion(rig, 5, 0, 0);
    // The three counts are fed without the elements they announce, which is enough because the
    // check happens on the counts themselves.
    readRecord(*directory, { 511, 1024, 2048 });
    EXPECT_EQ(rig.value(tools).getUnsignedLong(), 511u);
    EXPECT_EQ(rig.value(pointValueCount).getUnsignedLong(), 2048u);

    // A master state holding a count beyond its pool is not written either.
    rig.set(characterCount, unitPlain, 5000u);
    EXPECT_ZENT_THROW(rig.write(0x001), ZENTVQSettingsIFDInterfaceDefectToolCountOutOfRange);
}

TEST(ZENTVQSettingsIFDInterfaceDefectTools, TheTScanRecordTravelsInItsOwnTags)
{
    SettingsIFDRig rig;
    rig.set(tScanTools, unitPlain, 1u);
    rig.set(tScanTypeIndices, unitPlain, std::int32_t(5)); // polygon
    rig.set(tScanPointValueCount, unitPlain, 2u);
    rig.set(tScanPointValues, unitPlain, PackedField9x7x16 { 0, 0, -7 });
    // The fraction of the value before it. It belongs in 65530, the T-scan's counterpart of 65531.
    rig.set(tScanPointValues + 1, unitPlain, PackedField9x7x16 { 0, 1, 128 });
    const std::vector<std::uint8_t> file = rig.write(0x004);
    // Three counts, a code and an angle for the one tool, and one integer part. Without a text
    // there are no character words.
    EXPECT_EQ(SettingsIFDBytes::entry(file, 65517).count, 3u + 2u + 1u);
    // The polygon has internal index 5 and code 4, the same mapping as in the C-scan record.
    EXPECT_EQ(word(file, 65517, 3), 4u);
    EXPECT_EQ(word(file, 65517, 4), point(0, 0, -7));
    EXPECT_EQ(word(file, 65530, 0), point(0, 1, 128));

    SettingsIFDRig other(9);
    other.read(file, 0x2FF);
    EXPECT_EQ(other.value(tScanTypeIndices).getLong(), 5);
    // The low 16 bits are read as signed, otherwise -7 would come back as 65529.
    EXPECT_EQ(other.value(tScanPointValues).getPacked9x7x16().third, -7);
    EXPECT_EQ(other.value(tScanPointValues + 1).getPacked9x7x16().third, 128);
}

TEST(ZENTVQSettingsIFDInterfaceDefectTools, TheOriginOffsetIsWrittenAndReadAsTwoSignedWords)
{
    SettingsIFDRig rig;
    // The offset is reached through static functions and shared by all instances, so this test
    // relies on finding it at zero.
    EXPECT_EQ(ZENTVQDefectPrimitiveOrigin::getOriginOffset(), ZENTPoint2(0, 0));
    ZENTVQDefectPrimitiveOrigin::setOriginOffset(ZENTPoint2(-12, 40000));
    std::vector<std::uint8_t> file = rig.write(0x001);
    const SettingsIFDBytes::Entry entry = SettingsIFDBytes::entry(file, 65266);
    // Type 9 is the signed 32-bit integer of TIFF. -12 is therefore stored as 0xFFFFFFF4, which
    // the comparison below expects as an unsigned word.
    EXPECT_EQ(entry.type, 9u);
    EXPECT_EQ(entry.count, 2u);
    EXPECT_EQ(word(file, 65266, 0), std::uint32_t(-12));
    EXPECT_EQ(word(file, 65266, 1), 40000u);

    // A different value in between, so that the old offset can only have come back from the file.
    ZENTVQDefectPrimitiveOrigin::setOriginOffset(ZENTPoint2(1, 1));
    rig.read(file, 0x2FF);
    EXPECT_EQ(ZENTVQDefectPrimitiveOrigin::getOriginOffset(), ZENTPoint2(-12, 40000));
    // A settings file carries no offset.
    EXPECT_EQ(SettingsIFDBytes::entries(rig.write(0x2B8)).size(), 114u);
    // Puts the shared offset back for the tests that run after this one in the same process.
    ZENTVQDefectPrimitiveOrigin::setOriginOffset(ZENTPoint2(0, 0));
}

} // namespace

} // namespace WINVQ_TEST_FILE
