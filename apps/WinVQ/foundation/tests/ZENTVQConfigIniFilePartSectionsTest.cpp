// The part and arm sections of the scan configuration: quad-file lists and
// their rectangles in the common grid, part-to-arm and arm-tip transforms,
// calibration points, tilt and search parameters.
#include "ZENTVQConfigIniFile.h"

#include "ScanConfigurationFixture.h"
#include "ZENTTestThrow.h"

#include "ThreeDimensionalUtility.h"

#include <gtest/gtest.h>

#include <string>

using ScanConfigurationTest::expectRect;
using ScanConfigurationTest::Sections;
using ScanConfigurationTest::textOf;
using ScanConfigurationTest::thrownText;
using ZENT::Geometry::ThreeDimensional::AffineMap;
using ZENT::Geometry::ThreeDimensional::LinearMap;
using ZENT::Geometry::ThreeDimensional::Point;
using ZENT::Geometry::ThreeDimensional::Vector;

namespace {

// The tolerance is absolute because rotations by 90 degrees go through sine and cosine in floating
// point, which can leave a residue near 1e-17 where the exact component is 0. A relative
// comparison against 0 would reject that. The checks are EXPECT, so a wrong vector reports its
// other components too.
void expectVector(const Vector& v, double x, double y, double z)
{
    EXPECT_NEAR(v.getdX(), x, 1e-12);
    EXPECT_NEAR(v.getdY(), y, 1e-12);
    EXPECT_NEAR(v.getdZ(), z, 1e-12);
}

} // namespace

class ZENTVQConfigIniFilePartSectionsTest : public ScanConfigurationFixture {
protected:
    // Folder of the part's quad files, relative to the root that drivePath adds. A Name in the
    // part file resolves against it, so "a.quads" is expected back as drivePath(region +
    // "a.quads").
    const std::string region = "vq3d_settings/parts/01_plate/01_top/";

    // A 2D-encoder probe (with extra sections) and the part file; loaded
    // into handle.
    void load(const Sections& part, const Sections& probe = {})
    {
        // The pitch has to be there because loading a 2D-encoder configuration reads it and raises
        // without it. Sections given by a test are appended after it.
        Sections probeSections = { { "TwoD", { { "pitch", "1" } } } };
        probeSections.insert(probeSections.end(), probe.begin(), probe.end());
        writeProbe("2DEncoder", probeSections);
        writeIni(partRel, part);
        // A test may call this helper several times with the same settings path. The reload name
        // comes first so that the handle takes the path as new and the rewritten files are read;
        // without it the second call would return false and keep the old values. Its own result is
        // not checked because the reload name itself is answered with false.
        handle.load(ZENTVQConfigIniFile::reloadNowName);
        // A failed ASSERT inside this helper returns from the helper alone, so the test body would
        // go on with whatever was loaded before.
        ASSERT_TRUE(handle.load(ZENTString(settingsPath())));
    }

    ZENTVQConfigIniFile handle;
};

// Covers how sections map to indices: index i is section QuadFile<i + 1>, and the plain name
// stands in for the first one under the conditions tried here.
TEST_F(ZENTVQConfigIniFilePartSectionsTest, QuadFilesAreNumberedAsTheMappingLibraryNumbersThem)
{
    // QuadFile stands for the first file when QuadFile1 is missing.
    load({ { "QuadFile", { { "Name", "a.quads" }, { "FlipNormals", "true" } } },
        { "QuadFile2", { { "Name", "b.quads" }, { "FlipUAxis", "yes" } } },
        { "QuadFile4", { { "Name", "d.quads" } } } });
    // Counting stops at the first gap. QuadFile and QuadFile2 are found, QuadFile3 is missing, so
    // QuadFile4 is not reached and the count is 2.
    EXPECT_EQ(handle.getNumberOfQuadFiles(), 2u);
    ZENTString path;
    ASSERT_TRUE(handle.getQuadFileName(0, path));
    EXPECT_EQ(textOf(path), drivePath(region + "a.quads"));
    ASSERT_TRUE(handle.getQuadFileName(1, path));
    EXPECT_EQ(textOf(path), drivePath(region + "b.quads"));
    // Index 2 is the missing QuadFile3. The call returns false and leaves the path of the previous
    // call in place, as the next check shows.
    EXPECT_FALSE(handle.getQuadFileName(2, path));
    EXPECT_EQ(textOf(path), drivePath(region + "b.quads"));
    bool flip = false;
    EXPECT_TRUE(handle.getQuadFileFlipNormals(0, flip));
    EXPECT_TRUE(flip);
    // Here flip is still true from the call before. With a part file loaded, a missing key returns
    // false and also writes false to the output.
    EXPECT_FALSE(handle.getQuadFileFlipNormals(1, flip));
    EXPECT_FALSE(flip);
    flip = false;
    EXPECT_TRUE(handle.getQuadFileFlipUAxis(1, flip));
    EXPECT_TRUE(flip);
    // Set to true first, so that the false found afterwards must have been written by the call.
    flip = true;
    EXPECT_FALSE(handle.getQuadFileFlipVAxis(0, flip));
    EXPECT_FALSE(flip);

    // With QuadFile1 present, QuadFile is not a quad file at all, not even
    // for a key QuadFile1 lacks.
    load({ { "QuadFile", { { "Name", "a.quads" }, { "FlipNormals", "true" } } },
        { "QuadFile1", { { "Name", "one.quads" } } } });
    EXPECT_EQ(handle.getNumberOfQuadFiles(), 1u);
    flip = true;
    // The FlipNormals of the plain section would give true here, so false shows that the choice
    // between the two names is made per section and not per key.
    EXPECT_FALSE(handle.getQuadFileFlipNormals(0, flip));
    EXPECT_FALSE(flip);
    ASSERT_TRUE(handle.getQuadFileName(0, path));
    EXPECT_EQ(textOf(path), drivePath(region + "one.quads"));

    // An empty section is no section; a section without Name still counts.
    load({ { "QuadFile1", {} }, { "QuadFile", { { "Name", "plain.quads" } } },
        { "QuadFile2", { { "FlipVAxis", "true" } } } });
    // The empty QuadFile1 lets the plain section take the first position, and QuadFile2 follows
    // it, which gives 2.
    EXPECT_EQ(handle.getNumberOfQuadFiles(), 2u);
    ASSERT_TRUE(handle.getQuadFileName(0, path));
    EXPECT_EQ(textOf(path), drivePath(region + "plain.quads"));
    // The section is counted although it has no Name, so an index below the count does not
    // guarantee a file name. Callers have to check the result.
    EXPECT_FALSE(handle.getQuadFileName(1, path));
    EXPECT_TRUE(handle.getQuadFileFlipVAxis(1, flip));
}

// Rectangles are offset and size in cells of the common grid. The sizes come from the mesh files
// and the offsets from expressions that may refer to the files before.
TEST_F(ZENTVQConfigIniFilePartSectionsTest, QuadFileRectanglesFollowTheirOffsets)
{
    // The meshes must exist on disk here, because their sizes (4 by 3, 2 by 5 and 1 by 1) supply
    // the extents used in the offset expressions.
    writePlaneQuads(region + "first.quads", 4, 3, 1.0);
    writePlaneQuads(region + "second.quads", 2, 5, 1.0);
    writePlaneQuads(region + "third.quads", 1, 1, 1.0);
    // In the expressions q1ou is the U offset of the first file and q1eu its size along U; q2ev is
    // the second file's size along V. For the third file, U is 4 + 2 * 2 = 8, with the product
    // taken before the sum (left to right would give 12), and V is 5 - 1 = 4.
    load({ { "QuadFile", { { "Name", "first.quads" } } },
        { "QuadFile2", { { "Name", "second.quads" }, { "OffsetU", "\"q1ou + q1eu\"" } } },
        { "QuadFile3",
            { { "Name", "third.quads" }, { "OffsetU", "\"q2ou + q2eu * 2\"" }, { "OffsetV", "\"q2ev - 1\"" } } } });
    ZENTRect2 rect;
    ASSERT_TRUE(handle.getQuadFileRect(0, rect));
    // Without OffsetU and OffsetV the file sits at 0, 0.
    expectRect(rect, 0, 0, 4, 3);
    // The second starts where the first ends along U.
    ASSERT_TRUE(handle.getQuadFileRect(1, rect));
    expectRect(rect, 4, 0, 2, 5);
    ASSERT_TRUE(handle.getQuadFileRect(2, rect));
    expectRect(rect, 8, 4, 1, 1);
    // Beyond the list.
    EXPECT_EQ(thrownText([&] { handle.getQuadFileRect(3, rect); }), "SimpleArithmeticParser: missing symbol q4ou.");

    // The variables are kept until the handle's next accepted load.
    writeIni(partRel,
        { { "QuadFile", { { "Name", "first.quads" } } },
            { "QuadFile2", { { "Name", "second.quads" }, { "OffsetV", "7" } } } });
    // The part file on disk now says otherwise, but nothing has been reloaded, so the rectangle is
    // still the one computed from the first version.
    ASSERT_TRUE(handle.getQuadFileRect(1, rect));
    expectRect(rect, 4, 0, 2, 5);
    handle.load(ZENTVQConfigIniFile::reloadNowName);
    ASSERT_TRUE(handle.load(ZENTString(settingsPath())));
    ASSERT_TRUE(handle.getQuadFileRect(1, rect));
    // OffsetU is gone from the new file and falls back to 0, while OffsetV gives 7. A leftover of
    // the old variables would show as 4 in U.
    expectRect(rect, 0, 7, 2, 5);
}

// An offset that fails must raise with a text naming the cause and must leave the caller's
// rectangle alone.
TEST_F(ZENTVQConfigIniFilePartSectionsTest, OffsetsThatCannotBeEvaluatedAreRefused)
{
    writePlaneQuads(region + "first.quads", 4, 3, 1.0);
    writePlaneQuads(region + "second.quads", 2, 2, 1.0);
    // The first case uses the file's own offset, which is not defined while that offset is still
    // being worked out. The second divides by zero. The third has ten terms "q1eu", ten separators
    // " + " and a "1", which makes 40 + 30 + 1 = 71 bytes, over the limit of 63.
    const struct {
        const char* offset;
        std::string text;
    } cases[] = {
        { "\"q2ou + 1\"", "SimpleArithmeticParser: missing symbol q2ou." },
        { "\"q1eu / 0\"", "[QuadFile2] OffsetU expression cannot be evaluated: q1eu / 0" },
        { "\"q1eu + q1eu + q1eu + q1eu + q1eu + q1eu + q1eu + q1eu + q1eu + q1eu + 1\"",
            "[QuadFile2] OffsetU expression too long: q1eu + q1eu + q1eu + q1eu + q1eu + q1eu + q1eu + q1eu + q1eu + "
            "q1eu + 1" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offset);
        load({ { "QuadFile1", { { "Name", "first.quads" } } },
            { "QuadFile2", { { "Name", "second.quads" }, { "OffsetU", c.offset } } } });
        ZENTRect2 rect;
        // Values that no valid mesh would give, so that any write before the exception shows up.
        rect.set(ZENTPoint2(-1, -1), ZENTSize2(-1, -1));
        // Index 0 is asked for although the bad offset belongs to the second file. The variables
        // of the whole list are built together, so one bad entry also blocks the rectangle of the
        // first file.
        EXPECT_EQ(thrownText([&] { handle.getQuadFileRect(0, rect); }), c.text);
        expectRect(rect, -1, -1, -1, -1);
    }
    // Exactly 63 bytes still evaluates.
    load({ { "QuadFile1", { { "Name", "first.quads" } } },
        { "QuadFile2",
            { { "Name", "second.quads" },
                { "OffsetU", "\"q1eu + q1eu + q1eu + q1eu + q1eu + q1eu + q1eu + q1eu + 1234567\"" } } } });
    ZENTRect2 rect;
    // The length is 8 * 4 + 8 * 3 + 7 = 63 bytes, not counting the surrounding quotes. With q1eu =
    // 4 the value is 8 * 4 + 1234567 = 1234599.
    ASSERT_TRUE(handle.getQuadFileRect(1, rect));
    expectRect(rect, 1234599, 0, 2, 2);
}

// The variables are built on demand by getQuadFileRect, not by the load, so a failure there must
// not leave a partial set behind for later calls.
TEST_F(ZENTVQConfigIniFilePartSectionsTest, AFailedBuildOfTheVariablesIsRetried)
{
    writePlaneQuads(region + "first.quads", 4, 3, 1.0);
    // second.quads does not exist yet, and the load still succeeds: with a 2D encoder it does not
    // open the meshes.
    load({ { "QuadFile1", { { "Name", "first.quads" } } },
        { "QuadFile2", { { "Name", "second.quads" }, { "OffsetU", "\"q1ou + q1eu\"" } } } });
    ZENTRect2 rect;
    EXPECT_EQ(thrownText([&] { handle.getQuadFileRect(0, rect); }), "Quad-mesh file open failure.");
    // Nothing half-built is kept: once the file is there, the next call
    // builds every variable.
    writePlaneQuads(region + "second.quads", 2, 2, 1.0);
    // No reload comes before this call. The retry starts from the configuration already loaded and
    // finds the new file.
    ASSERT_TRUE(handle.getQuadFileRect(1, rect));
    expectRect(rect, 4, 0, 2, 2);

    // A section without Name: the mapping library cannot list its file.
    load({ { "QuadFile1", { { "Name", "first.quads" } } }, { "QuadFile2", { { "OffsetU", "1" } } } });
    // getQuadFileName answers a missing Name with false, but the rectangle needs the mesh behind
    // it, so here the same gap raises.
    EXPECT_EQ(thrownText([&] { handle.getQuadFileRect(0, rect); }),
        "File " + drivePath(partRel) + " is missing [QuadFile2] Name");
}

// The part file is optional. Without one the load succeeds and the getters for the part report
// nothing found, mostly without touching their outputs.
TEST_F(ZENTVQConfigIniFilePartSectionsTest, WithoutAPartFile)
{
    writeProbe("2DEncoder",
        { { "TwoD", { { "pitch", "1" } } },
            { "ArmLocalTipToActiveLocalCentre",
                { { "RotationAngleX", "0" }, { "RotationAngleY", "0" }, { "RotationAngleZ", "90" },
                    { "TranslationX", "1" }, { "TranslationY", "2" }, { "TranslationZ", "3" } } } });
    // This is the test's first load, so no reload name is needed before it.
    ASSERT_TRUE(handle.load(ZENTString(settingsPath())));
    EXPECT_EQ(textOf(handle.getQiniFileName()), "");
    EXPECT_EQ(handle.getNumberOfQuadFiles(), 0u);
    ZENTString path("kept");
    EXPECT_FALSE(handle.getQuadFileName(0, path));
    EXPECT_EQ(textOf(path), "kept");
    bool flip = true;
    EXPECT_FALSE(handle.getQuadFileFlipNormals(0, flip));
    // Unlike the case of a loaded part file that lacks the key, where false is written, the output
    // keeps its value here.
    EXPECT_TRUE(flip);
    ZENTRect2 rect;
    rect.set(ZENTPoint2(5, 5), ZENTSize2(5, 5));
    EXPECT_FALSE(handle.getQuadFileRect(0, rect));
    expectRect(rect, 5, 5, 5, 5);
    EXPECT_EQ(handle.getNumberOfPartTransforms(0), 0u);
    EXPECT_EQ(handle.countPartLocalToArmGlobalFirst(0), 0u);
    AffineMap transform;
    Point origin;
    EXPECT_FALSE(handle.getPartLocalToArmGlobal(0, 0, 0, transform, origin));
    EXPECT_FALSE(handle.getHasPartCalibrationPoints());
    double x = 9.0;
    double y = 9.0;
    double z = 9.0;
    EXPECT_FALSE(handle.getPartCalibrationPoint(0, 0, x, y, z));
    EXPECT_EQ(x, 9.0);
    double a = 9.0;
    // One variable serves as all four outputs, so a write to any of them would change it.
    EXPECT_FALSE(handle.getPartTilt(0, a, a, a, a));
    EXPECT_EQ(a, 9.0);
    std::uint32_t more = 9;
    std::uint32_t divide = 9;
    bool flipAngle = true;
    // These outputs are written even when the result is false: they receive the defaults 0, 4 and
    // false, which a caller can use directly.
    EXPECT_FALSE(handle.getPartSearchParameters(0, more, divide, flipAngle));
    EXPECT_EQ(more, 0u);
    EXPECT_EQ(divide, 4u);
    EXPECT_FALSE(flipAngle);

    // The arm-tip sections are in the probe file, but are counted only with
    // a part file.
    EXPECT_EQ(handle.getNumberOfArmLocalTipTransforms(), 0u);
    LinearMap rotation;
    Vector translation;
    // The getter finds its section even though the count above is 0, so the count is no test for
    // whether a transform can be read.
    ASSERT_TRUE(handle.getArmLocalTipToActiveLocalCentre(0, rotation, translation));
    expectVector(translation, 1, 2, 3);
    // A turn of 90 degrees about Z takes the X axis to the Y axis.
    expectVector(rotation * Vector(1, 0, 0), 0, 1, 0);
}

// Sections are named by three digits counted from 1, and the getter takes the same three positions
// counted from 0. The values must come back with the rotation origin kept apart from the
// transform.
TEST_F(ZENTVQConfigIniFilePartSectionsTest, PartToArmTransformsReadBackAsWritten)
{
    // TranslationX is the mark that tells which section was read; the other keys are the same in
    // each.
    const auto section = [](const char* tx) {
        return std::vector<std::pair<std::string, std::string>> { { "RotationOriginX", "10" },
            { "RotationOriginY", "-20" }, { "RotationOriginZ", "0.5" }, { "RotationAngleX", "90" },
            { "RotationAngleY", "0" }, { "RotationAngleZ", "90" }, { "TranslationX", tx }, { "TranslationY", "2" },
            { "TranslationZ", "3" } };
    };
    load({ { "PartLocalToArmGlobal111", section("1") }, { "PartLocalToArmGlobal112", section("4") },
        { "PartLocalToArmGlobal113", section("5") }, { "PartLocalToArmGlobal211", section("6") },
        { "PartLocalToArmGlobal121", section("7") }, { "PartLocalToArmGlobal312", { { "RotationOriginX", "1" } } } });
    // The last digit is counted here: 111, 112 and 113 give 3 for part 0, and 211 gives 1 for part
    // 1. Index 3 would need 411, which is absent.
    EXPECT_EQ(handle.getNumberOfPartTransforms(0), 3u);
    EXPECT_EQ(handle.getNumberOfPartTransforms(1), 1u);
    EXPECT_EQ(handle.getNumberOfPartTransforms(3), 0u);
    // The middle digit is counted here: 111 and 121 give 2 for part 0, while part 1 has 211 but no
    // 221.
    EXPECT_EQ(handle.countPartLocalToArmGlobalFirst(0), 2u);
    EXPECT_EQ(handle.countPartLocalToArmGlobalFirst(1), 1u);

    AffineMap transform;
    Point origin;
    // Indices 0, 0, 1 select section 112, whose mark is 4.
    ASSERT_TRUE(handle.getPartLocalToArmGlobal(0, 0, 1, transform, origin));
    EXPECT_FLOAT_EQ(origin.getX(), 10.0f);
    EXPECT_FLOAT_EQ(origin.getY(), -20.0f);
    EXPECT_FLOAT_EQ(origin.getZ(), 0.5f);
    // The translation is returned as written, not shifted by the rotation origin.
    expectVector(transform.getTranslation(), 4, 2, 3);
    // About X first (y to z), then about Z (x to y).
    expectVector(transform.getLinearMap() * Vector(0, 1, 0), 0, 0, 1);
    // The order of the turns matters: about Z first and then about X would send this vector to 0,
    // 0, 1 instead.
    expectVector(transform.getLinearMap() * Vector(1, 0, 0), 0, 1, 0);
    ASSERT_TRUE(handle.getPartLocalToArmGlobal(0, 1, 0, transform, origin));
    expectVector(transform.getTranslation(), 7, 2, 3);

    // An absent section leaves the outputs; a present one lacking a key raises.
    AffineMap untouched;
    // Part index 3 means section 411. A default map has zero translation, so any write would be
    // visible.
    EXPECT_FALSE(handle.getPartLocalToArmGlobal(3, 0, 0, untouched, origin));
    expectVector(untouched.getTranslation(), 0, 0, 0);
    // Section 312 exists but holds one key. That is an error in the file rather than an absent
    // transform, so it raises instead of returning false.
    EXPECT_ZENT_THROW(handle.getPartLocalToArmGlobal(2, 0, 1, transform, origin), ZENTExceptionINIFileMissingKey);

    // The plain section counts for the first position.
    load({ { "PartLocalToArmGlobal", section("1") }, { "PartLocalToArmGlobal112", section("2") } });
    // The plain name stands in for 111, and 112 follows it.
    EXPECT_EQ(handle.getNumberOfPartTransforms(0), 2u);
    EXPECT_EQ(handle.countPartLocalToArmGlobalFirst(0), 1u);
}

// Arm-tip sections are read from the probe file and numbered like the quad files, with the plain
// name as the first.
TEST_F(ZENTVQConfigIniFilePartSectionsTest, ArmTipTransforms)
{
    const auto tip = [](const char* angleY, const char* tz) {
        return std::vector<std::pair<std::string, std::string>> { { "RotationAngleX", "0" },
            { "RotationAngleY", angleY }, { "RotationAngleZ", "0" }, { "TranslationX", "0" }, { "TranslationY", "0" },
            { "TranslationZ", tz } };
    };
    // The part file holds an unrelated section; it is needed because the count is 0 when no part
    // file is loaded.
    load({ { "TwoD", { { "FlipUAxis", "no" } } } },
        { { "ArmLocalTipToActiveLocalCentre", tip("90", "11") }, { "ArmLocalTipToActiveLocalCentre2", tip("0", "22") },
            { "ArmLocalTipToActiveLocalCentre4", tip("0", "44") } });
    // Section 3 is missing, so counting ends at 2 and does not see section 4.
    EXPECT_EQ(handle.getNumberOfArmLocalTipTransforms(), 2u);
    LinearMap rotation;
    Vector translation;
    ASSERT_TRUE(handle.getArmLocalTipToActiveLocalCentre(0, rotation, translation));
    expectVector(translation, 0, 0, 11);
    // A turn of 90 degrees about Y takes the Z axis to the X axis.
    expectVector(rotation * Vector(0, 0, 1), 1, 0, 0);
    ASSERT_TRUE(handle.getArmLocalTipToActiveLocalCentre(1, rotation, translation));
    expectVector(translation, 0, 0, 22);
    EXPECT_FALSE(handle.getArmLocalTipToActiveLocalCentre(2, rotation, translation));
    expectVector(translation, 0, 0, 22);
    // Index 3 lies beyond the count, yet its section is looked up by number and found.
    ASSERT_TRUE(handle.getArmLocalTipToActiveLocalCentre(3, rotation, translation));
    expectVector(translation, 0, 0, 44);
}

TEST_F(ZENTVQConfigIniFilePartSectionsTest, CalibrationPointsFollowTheArmCalibrationsNumbering)
{
    // Two complete points per section; x0 is the mark that tells which section was read.
    const auto points = [](const char* x0) {
        return std::vector<std::pair<std::string, std::string>> { { "x0", x0 }, { "y0", "2" }, { "z0", "3" },
            { "x1", "4" }, { "y1", "5" }, { "z1", "6" } };
    };
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
    // The plain section alone is calibration set 0.
    load({ { "PartCalibrationPoints", points("1") } });
    EXPECT_TRUE(handle.getHasPartCalibrationPoints());
    // The arguments are the set and then the point within it, so point 1 reads x1, y1 and z1.
    ASSERT_TRUE(handle.getPartCalibrationPoint(0, 1, x, y, z));
    EXPECT_EQ(x, 4.0);
    EXPECT_EQ(y, 5.0);
    EXPECT_EQ(z, 6.0);
    EXPECT_FALSE(handle.getPartCalibrationPoint(1, 0, x, y, z));
    // A missing set is answered with false, but a point missing from a set that has points raises.
    // A loop over the points cannot wait for false to find the end.
    EXPECT_ZENT_THROW(handle.getPartCalibrationPoint(0, 2, x, y, z), ZENTExceptionINIFileMissingKey);

    // Set k is PartCalibrationPoints<k + 1>; PartCalibrationPoints1 wins
    // over the plain name, and PartCalibrationPoints0 is no set.
    load({ { "PartCalibrationPoints0", points("100") }, { "PartCalibrationPoints", points("-1") },
        { "PartCalibrationPoints1", points("11") }, { "PartCalibrationPoints2", points("22") } });
    // 11 is the mark of the section numbered 1; 100 would mean the section numbered 0 and -1 the
    // plain one.
    ASSERT_TRUE(handle.getPartCalibrationPoint(0, 0, x, y, z));
    EXPECT_EQ(x, 11.0);
    ASSERT_TRUE(handle.getPartCalibrationPoint(1, 0, x, y, z));
    EXPECT_EQ(x, 22.0);
    EXPECT_FALSE(handle.getPartCalibrationPoint(2, 0, x, y, z));

    // Only the numbered section of set 0: the part has calibration points.
    load({ { "PartCalibrationPoints1", points("7") } });
    EXPECT_TRUE(handle.getHasPartCalibrationPoints());
    ASSERT_TRUE(handle.getPartCalibrationPoint(0, 0, x, y, z));
    EXPECT_EQ(x, 7.0);

    // A set's section without x0 has no points.
    load({ { "PartCalibrationPoints1", { { "p0", "1" } } }, { "PartCalibrationPoints", points("1") } });
    // This is true although the getter below finds no point in set 0. The numbered section hides
    // the plain one even when it has no x0.
    EXPECT_TRUE(handle.getHasPartCalibrationPoints());
    x = 99.0;
    EXPECT_FALSE(handle.getPartCalibrationPoint(0, 0, x, y, z));
    EXPECT_EQ(x, 99.0);

    load({ { "PartCalibrationPoints2", points("1") } });
    // Set 1 alone does not count: the question is answered from the sections of set 0.
    EXPECT_FALSE(handle.getHasPartCalibrationPoints());
}

TEST_F(ZENTVQConfigIniFilePartSectionsTest, TiltAndSearchParameters)
{
    // These sections are numbered from 0, so the part index appears unchanged in the name, unlike
    // the quad files and transforms. Part 1 lacks d in its tilt, and part 0 has one of the three
    // search keys.
    load({ { "Part0Tilt", { { "a", "0.5" }, { "b", "-1" }, { "c", "2" }, { "d", "1e-3" } } },
        { "Part1Tilt", { { "a", "1" }, { "b", "1" }, { "c", "1" } } },
        { "Part0MaxDoNMoreTimes", { { "searchDivideByNTimes", "8" } } },
        { "Part1MaxDoNMoreTimes",
            { { "maxDoNMoreTimes", "3" }, { "searchDivideByNTimes", "16" }, { "isEnableFlipAngle", "true" } } } });
    double a = 0.0;
    double b = 0.0;
    double c = 0.0;
    double d = 0.0;
    ASSERT_TRUE(handle.getPartTilt(0, a, b, c, d));
    EXPECT_EQ(a, 0.5);
    EXPECT_EQ(b, -1.0);
    EXPECT_EQ(c, 2.0);
    EXPECT_EQ(d, 1e-3);
    // An incomplete tilt returns false, and a keeps 0.5 from part 0 instead of taking the 1 that
    // the section does hold.
    EXPECT_FALSE(handle.getPartTilt(1, a, b, c, d));
    EXPECT_EQ(a, 0.5);

    std::uint32_t more = 9;
    std::uint32_t divide = 9;
    bool flipAngle = true;
    // False does not mean that nothing was read: the 8 from the file arrives in place of the
    // default 4, and the two missing keys give their defaults.
    EXPECT_FALSE(handle.getPartSearchParameters(0, more, divide, flipAngle));
    EXPECT_EQ(more, 0u);
    EXPECT_EQ(divide, 8u);
    EXPECT_FALSE(flipAngle);
    EXPECT_TRUE(handle.getPartSearchParameters(1, more, divide, flipAngle));
    EXPECT_EQ(more, 3u);
    EXPECT_EQ(divide, 16u);
    EXPECT_TRUE(flipAngle);
}
