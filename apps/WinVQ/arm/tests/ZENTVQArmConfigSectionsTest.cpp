/*
 * Checks how the arm configuration is read from the sections of part and tool files: mesh
 * collections, position counts, part placements and tip transforms. Each test writes small ini
 * texts into a temporary folder and passes their drive-form path to the static readers of
 * ZENTVQArmConfig, or calls the section name helpers directly. Section names count from 1, while
 * the index arguments of the readers count from 0. Many outputs are preset to a wrong value, so a
 * reader that leaves them untouched is noticed.
 */
#include "IniFileSection.h"
#include "ZENTLogEntryCapture.h"
#include "ZENTTempFolderTest.h"
#include "ZENTVQArmConfig.h"
#include "ZENTVQArmSectionNames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using ZENT::Geometry::ThreeDimensional::LinearMap;
using ZENT::Geometry::ThreeDimensional::Vector;
using Numbers = ZENTVQArmSectionNames::PartToArmNumbers;

namespace {

// Messages received by sink, in order. It outlives a test, so SetUp clears it.
std::vector<std::string> g_sunk;

void sink(const ZENTString& text)
{
    std::string out;
    text.toStdString(out);
    g_sunk.push_back(out);
}

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

class ZENTVQArmConfigSections : public ZENTTempFolderTest {
protected:
    void SetUp() override
    {
        ZENTTempFolderTest::SetUp();
        g_sunk.clear();
    }

    // Writes text as the part file and returns its drive-form path.
    std::string part(const std::string& text, const std::string& name = "part.qini")
    {
        writeFile(name, text);
        return drivePath(name);
    }
};

} // namespace

TEST_F(ZENTVQArmConfigSections, ANumberWrittenComesBackAtSinglePrecision)
{
    const std::string file = part("");
    IniFileSection section(file, "PartLocalToArmGlobal111", true);
    section.setDouble("TranslationX", 0.1);
    // The file keeps the double at full length, and the search matches only a prefix, so more
    // digits may follow. The loss happens on reading: the value passes through a float and comes
    // back as about 0.1000000015. This is why angles read from files are compared with a tolerance
    // further down.
    EXPECT_NE(std::string::npos, readFile("part.qini").find("TranslationX=0.1000000000000000"));
    const double back = section.getDouble("TranslationX");
    EXPECT_EQ(static_cast<double>(0.1F), back);
    EXPECT_NE(0.1, back);
}

TEST_F(ZENTVQArmConfigSections, PlacementNamesRunTheNumbersTogetherAndRefuseAmbiguousOnes)
{
    // The digits stand for arm position, collection and part position, in that order and without
    // separators.
    EXPECT_EQ("PartLocalToArmGlobal213", ZENTVQArmSectionNames::getPartToArmSectionName(2, 1, 3));
    EXPECT_EQ((std::vector<Numbers> { { 2, 1, 3 } }),
        ZENTVQArmSectionNames::parsePartToArmSectionName("PartLocalToArmGlobal213"));
    EXPECT_EQ((std::vector<Numbers> { { 2, 1, 3 } }),
        ZENTVQArmSectionNames::parsePartToArmSectionName("partlocaltoarmglobal213"))
        << "section names compare without case";

    // 10, 1, 1 is spelled by nothing else; 11, 1, 1 shares its name.
    EXPECT_EQ("PartLocalToArmGlobal1011", ZENTVQArmSectionNames::getPartToArmSectionName(10, 1, 1));
    EXPECT_EQ((std::vector<Numbers> { { 1, 1, 11 }, { 1, 11, 1 }, { 11, 1, 1 } }),
        ZENTVQArmSectionNames::parsePartToArmSectionName("PartLocalToArmGlobal1111"));
    // A name is refused with an empty string when its digits could be split in another way, or
    // when a number is 0. All three splits of 1111 are refused alike, so no caller can write a
    // section that reads back as a different placement.
    for (const Numbers& numbers : { Numbers { 11, 1, 1 }, Numbers { 1, 11, 1 }, Numbers { 1, 1, 11 },
             Numbers { 0, 1, 1 }, Numbers { 1, 0, 1 }, Numbers { 1, 1, 0 } }) {
        EXPECT_EQ("",
            ZENTVQArmSectionNames::getPartToArmSectionName(
                numbers.armPosition, numbers.collection, numbers.partPosition))
            << numbers.armPosition << "," << numbers.collection << "," << numbers.partPosition;
    }
    // In turn: no digits, too few for three numbers, a letter among them, digits that split only
    // into numbers with a zero, and another prefix.
    for (const char* other : { "PartLocalToArmGlobal", "PartLocalToArmGlobal11", "PartLocalToArmGlobal1x1",
             "PartLocalToArmGlobal100", "QuadFile111" }) {
        EXPECT_TRUE(ZENTVQArmSectionNames::parsePartToArmSectionName(other).empty()) << other;
    }
}

TEST_F(ZENTVQArmConfigSections, CollectionsGatherTheStemsOfTheirMeshes)
{
    struct Case {
        const char* text;
        bool ok;
        std::vector<std::string> list;
    };
    // A mesh without CollectionIndex belongs to collection 1. Only the .quads ending is cut off,
    // so B.x.quads gives B.x and a bare B stays as it is. The plain [QuadFile] is ignored once
    // [QuadFile1] exists. An unused number below the highest one leaves an empty entry and makes
    // the result false, as with collections 1 and 3, yet the list is still filled. Without a first
    // section nothing is read, even if [QuadFile2] is there.
    const Case cases[] = {
        { "[QuadFile]\nName=A.quads\n[QuadFile2]\nName=B.x.quads\nCollectionIndex=2\n", true,
            { "\n\t\tA", "\n\t\tB.x" } },
        { "[QuadFile1]\nName=A.quads\nCollectionIndex=1\n[QuadFile2]\nName=B\nCollectionIndex=1\n", true,
            { "\n\t\tA\n\t\tB" } },
        { "[QuadFile]\nName=Plain.quads\n[QuadFile1]\nName=One.quads\n", true, { "\n\t\tOne" } },
        { "[QuadFile1]\nName=A.quads\nCollectionIndex=1\n[QuadFile2]\nName=B.quads\nCollectionIndex=3\n", false,
            { "\n\t\tA", "", "\n\t\tB" } },
        { "[QuadFile2]\nName=A.quads\n[Region]\nNumberOfPartPositions=1\n", false, {} },
    };
    for (const Case& c : cases) {
        // The old entry must be gone in every case, including the one that finds no mesh at all.
        std::vector<std::string> list { "stale" };
        EXPECT_EQ(c.ok, ZENTVQArmConfig::readCollections(part(c.text), list)) << c.text;
        EXPECT_EQ(c.list, list) << c.text;
    }
}

TEST_F(ZENTVQArmConfigSections, ACollectionIndexOutOfRangeOrAMeshWithoutNameFailsClearly)
{
    // Covers an index above 99, zero, a negative one and a word, then a missing and an empty name.
    // In the first and fifth text an earlier mesh is valid, but the list must still come back
    // empty.
    const char* const files[] = {
        "[QuadFile1]\nName=A.quads\n[QuadFile2]\nName=B.quads\nCollectionIndex=100\n",
        "[QuadFile1]\nName=A.quads\nCollectionIndex=0\n",
        "[QuadFile1]\nName=A.quads\nCollectionIndex=-2\n",
        "[QuadFile1]\nName=A.quads\nCollectionIndex=two\n",
        "[QuadFile1]\nName=A.quads\n[QuadFile2]\nCollectionIndex=1\n",
        "[QuadFile1]\nName=\nCollectionIndex=1\n",
    };
    for (const char* text : files) {
        ZENTLogEntryCapture capture;
        std::vector<std::string> list;
        EXPECT_FALSE(ZENTVQArmConfig::readCollections(part(text), list)) << text;
        EXPECT_TRUE(list.empty()) << text;
        // Stops the test here if nothing was logged, since front() on an empty list is undefined.
        // The one entry has to name the section at fault.
        ASSERT_EQ(1u, ZENTLogEntryCapture::entries().size()) << text;
        const std::u16string& entry = ZENTLogEntryCapture::entries().front().second;
        EXPECT_NE(std::u16string::npos, entry.find(u"[QuadFile")) << text;
    }
    // 99 is still a collection: the file fails only for the empty ones.
    ZENTLogEntryCapture capture;
    std::vector<std::string> list;
    EXPECT_FALSE(ZENTVQArmConfig::readCollections(part("[QuadFile1]\nName=A.quads\nCollectionIndex=99\n"), list));
    ASSERT_EQ(99u, list.size());
    EXPECT_EQ("\n\t\tA", list.back());
    EXPECT_TRUE(ZENTLogEntryCapture::entries().empty());
}

TEST_F(ZENTVQArmConfigSections, CollectionsAreStaticUnlessMoveable)
{
    // Only yes and true, in any case of letters used here, make a collection moveable. "no", an
    // empty value, a missing key and a missing section, as for collection 6, all leave it static.
    const std::string file = part("[Collection1]\nName=x\n[Collection2]\nMoveable=no\n[Collection3]\nMoveable=Yes\n"
                                  "[Collection4]\nMoveable=TRUE\n[Collection5]\nMoveable=\nOther=1\n");
    const bool expected[] = { true, true, false, false, true, true };
    for (std::uint32_t c = 0; c < 6; ++c) {
        // Starts as the opposite of the expected answer, so the check fails if the reader does not
        // set it.
        bool isStatic = !expected[c];
        EXPECT_TRUE(ZENTVQArmConfig::readIsCollectionStatic(file, c, isStatic));
        EXPECT_EQ(expected[c], isStatic) << "collection " << c + 1;
    }
}

TEST_F(ZENTVQArmConfigSections, PartAndArmPositionCounts)
{
    struct Case {
        const char* text;
        std::uint32_t partPositions;
        std::uint32_t armPositions;
    };
    // The part position count comes from [Region] and is 1 if it is missing, zero or negative. The
    // arm position count is the highest value among the p keys of the sections that are read, and
    // at least 1. In the fourth case the values 2 and 4 count, giving 4; the 9 in the plain
    // section and the 7 after the missing third section do not.
    const Case cases[] = {
        { "[Other]\nx=1\n", 1, 1 },
        { "[Region]\nNumberOfPartPositions=3\n[PartCalibrationPoints]\nx0=1\n[PartCalibrationPoints2]\np0=1\n", 3, 1 },
        { "[Region]\nNumberOfPartPositions=0\n[PartCalibrationPoints]\np2=3\n[PartCalibrationPoints2]\np2=2\n", 1, 3 },
        // The plain section stands in for the first only without
        // [PartCalibrationPoints1]; the list ends at the first gap.
        { "[PartCalibrationPoints]\np2=9\n[PartCalibrationPoints1]\np2=2\n[PartCalibrationPoints2]\np2=4\n"
          "[PartCalibrationPoints4]\np2=7\n",
            1, 4 },
        { "[Region]\nNumberOfPartPositions=-4\n[PartCalibrationPoints1]\np2=-1\n", 1, 1 },
    };
    for (const Case& c : cases) {
        const std::string file = part(c.text);
        std::uint32_t count = 0;
        EXPECT_TRUE(ZENTVQArmConfig::readNumberOfPartPositions(file, count));
        EXPECT_EQ(c.partPositions, count) << c.text;
        count = 0;
        EXPECT_TRUE(ZENTVQArmConfig::readNumberOfArmPositions(file, count));
        EXPECT_EQ(c.armPositions, count) << c.text;
    }
}

TEST_F(ZENTVQArmConfigSections, CalibratedArmPositionsAreConsecutiveFromTheFirst)
{
    // For collection 1 the names 111 and 211 exist and 311 does not, so the count stops at 2 and
    // never reaches 411. Collection 2 has only 121, and collection 3 has nothing. The section 112,
    // for part position 2, adds nothing to these counts.
    const std::string file = part("[PartLocalToArmGlobal111]\nTranslationX=1\n[PartLocalToArmGlobal211]\nx=1\n"
                                  "[PartLocalToArmGlobal411]\nx=1\n[PartLocalToArmGlobal121]\nx=1\n"
                                  "[PartLocalToArmGlobal112]\nx=1\n");
    std::uint32_t count = 9;
    EXPECT_TRUE(ZENTVQArmConfig::countCalibratedArmPositions(file, 0, count));
    EXPECT_EQ(2u, count);
    EXPECT_TRUE(ZENTVQArmConfig::countCalibratedArmPositions(file, 1, count));
    EXPECT_EQ(1u, count);
    EXPECT_TRUE(ZENTVQArmConfig::countCalibratedArmPositions(file, 2, count));
    EXPECT_EQ(0u, count);

    std::string many;
    // Writes sections for arm positions 1 to 12. The name for position 11 would be 1111, which
    // also fits two other placements, so counting ends at 10 although the section is in the file.
    for (std::uint32_t a = 1; a <= 12; ++a) {
        many += "[PartLocalToArmGlobal" + std::to_string(a) + "11]\nx=1\n";
    }
    EXPECT_TRUE(ZENTVQArmConfig::countCalibratedArmPositions(part(many, "many.qini"), 0, count));
    EXPECT_EQ(10u, count) << "arm position 11 has no name of its own";
}

TEST_F(ZENTVQArmConfigSections, APlacementReadsItsNineKeysAndReportsEachMissingOne)
{
    const std::string file
        = part("[PartLocalToArmGlobal213]\nRotationOriginX=1\nRotationOriginY=2\nRotationOriginZ=3.5\n"
               "RotationAngleX=90\nRotationAngleY=-45\nRotationAngleZ=0\nTranslationX=10\nTranslationZ=30\n");
    PartToArmTransform transform;
    // A recognisable value in each component shows which ones the reader sets. TranslationY is
    // left out of the file and must keep its 7.
    transform.translation.set(7.0, 7.0, 7.0);
    // One missing key makes the result false but does not stop the reading: TranslationZ and the
    // rotation origin are still stored. Angles are given in degrees and stored in radians.
    EXPECT_FALSE(ZENTVQArmConfig::readPartToArmTransform(file, "PartLocalToArmGlobal213", transform, &sink));
    EXPECT_EQ((std::vector<std::string> {
                  "Section PartLocalToArmGlobal213 has invalid syntax. Missing TranslationY key.\n" }),
        g_sunk);
    EXPECT_NEAR(radians(90), transform.rotationAngles.getdX(), 1e-6);
    EXPECT_NEAR(radians(-45), transform.rotationAngles.getdY(), 1e-6);
    EXPECT_EQ(0.0, transform.rotationAngles.getdZ());
    EXPECT_EQ(10.0, transform.translation.getdX());
    EXPECT_EQ(7.0, transform.translation.getdY()) << "left as it was";
    EXPECT_EQ(30.0, transform.translation.getdZ());
    EXPECT_EQ(1.0F, transform.rotationOrigin.getX());
    EXPECT_EQ(2.0F, transform.rotationOrigin.getY());
    EXPECT_EQ(3.5F, transform.rotationOrigin.getZ());

    g_sunk.clear();
    // The file has no such section, so each of the nine keys is reported by its own message, from
    // RotationAngleX to RotationOriginZ.
    EXPECT_FALSE(ZENTVQArmConfig::readPartToArmTransform(file, "PartLocalToArmGlobal111", transform, &sink));
    ASSERT_EQ(9u, g_sunk.size());
    EXPECT_EQ("Section PartLocalToArmGlobal111 has invalid syntax. Missing RotationAngleX key.\n", g_sunk.front());
    EXPECT_EQ("Section PartLocalToArmGlobal111 has invalid syntax. Missing RotationOriginZ key.\n", g_sunk.back());

    int kind = -1;
    try {
        ZENTVQArmConfig::readPartToArmTransform(drivePath("absent.qini"), "PartLocalToArmGlobal111", transform, &sink);
    } catch (IniFileSection::IniFileException* exception) {
        kind = exception->getKind();
        delete exception;
    }
    EXPECT_EQ(IniFileSection::IniFileException::FileNotFound, kind) << "a missing part file";
}

TEST_F(ZENTVQArmConfigSections, TipTransformsPutThePlainSectionFirst)
{
    // The four keys that all complete sections share. Each case adds RotationAngleX and a
    // TranslationZ of its own, and that z value tells which section was read.
    const std::string tipKeys = "RotationAngleY=0\nRotationAngleZ=0\nTranslationX=0\nTranslationY=0\n";
    struct Case {
        std::string text;
        std::uint32_t k;
        bool found;
        std::uint32_t count;
        double translationZ;
    };
    // Here k counts from 0 over the sections found, not over the numbers in their names: with a
    // plain section k = 1 means [..2], and without one k = 0 means [..1]. The count covers the
    // whole run, even beyond k. If k is past the end, the translation keeps its -1.
    const Case cases[] = {
        // Plain, then 2: [..1] is never read.
        { "[ArmLocalTipToActiveLocalCentre]\nRotationAngleX=90\n" + tipKeys
                + "TranslationZ=1\n"
                  "[ArmLocalTipToActiveLocalCentre1]\nRotationAngleX=0\n"
                + tipKeys
                + "TranslationZ=11\n"
                  "[ArmLocalTipToActiveLocalCentre2]\nRotationAngleX=0\n"
                + tipKeys + "TranslationZ=2\n",
            0, true, 2, 1.0 },
        { "[ArmLocalTipToActiveLocalCentre]\nRotationAngleX=90\n" + tipKeys
                + "TranslationZ=1\n"
                  "[ArmLocalTipToActiveLocalCentre2]\nRotationAngleX=0\n"
                + tipKeys + "TranslationZ=2\n",
            1, true, 2, 2.0 },
        // Without the plain one, numbering starts at 1.
        { "[ArmLocalTipToActiveLocalCentre1]\nRotationAngleX=0\n" + tipKeys
                + "TranslationZ=5\n"
                  "[ArmLocalTipToActiveLocalCentre2]\nRotationAngleX=0\n"
                + tipKeys + "TranslationZ=6\n",
            1, true, 2, 6.0 },
        { "[ArmLocalTipToActiveLocalCentre1]\nRotationAngleX=0\n" + tipKeys + "TranslationZ=5\n", 1, false, 1, -1.0 },
        // A section that cannot be read ends the search.
        { "[ArmLocalTipToActiveLocalCentre1]\nRotationAngleX=0\n" + tipKeys
                + "TranslationZ=5\n"
                  "[ArmLocalTipToActiveLocalCentre2]\nRotationAngleX=0\n",
            0, false, 1, 5.0 },
        { "[Probe]\nx=1\n", 0, false, 0, -1.0 },
    };
    for (const Case& c : cases) {
        writeFile("tool.tini", c.text);
        std::uint32_t count = 99;
        LinearMap rotation;
        Vector translation(-1.0, -1.0, -1.0);
        EXPECT_EQ(
            c.found, ZENTVQArmConfig::readArmTipTransform(drivePath("tool.tini"), c.k, count, rotation, translation))
            << c.text;
        EXPECT_EQ(c.count, count) << c.text;
        EXPECT_EQ(c.translationZ, translation.getdZ()) << c.text;
    }

    // The rotation is built about x, then y, then z, from degrees.
    writeFile("tool.tini",
        "[ArmLocalTipToActiveLocalCentre]\nRotationAngleX=90\nRotationAngleY=0\nRotationAngleZ=90\n"
        "TranslationX=1\nTranslationY=2\nTranslationZ=3\n");
    std::uint32_t count = 0;
    LinearMap rotation;
    Vector translation;
    ASSERT_TRUE(ZENTVQArmConfig::readArmTipTransform(drivePath("tool.tini"), 0, count, rotation, translation));
    LinearMap expected;
    static const LinearMap::RotationAxis axes[3] = { LinearMap::XAxis, LinearMap::YAxis, LinearMap::ZAxis };
    // Two angles differ from zero because a single one would give the same matrix in any order. A
    // quarter turn about x and then z differs from z and then x, so a swapped order shows up in
    // the elements.
    expected.setRotation(axes, Vector(radians(90), 0.0, radians(90)));
    for (std::uint32_t i = 0; i < 3; ++i) {
        for (std::uint32_t j = 0; j < 3; ++j) {
            EXPECT_NEAR(expected.get(i, j), rotation.get(i, j), 1e-6);
        }
    }
    EXPECT_EQ(2.0, translation.getdY());
}
