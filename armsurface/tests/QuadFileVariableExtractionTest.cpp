/*
 * Checks how the quad file sections of a part INI become named variables, and how offset
 * expressions built on those variables place the meshes on one flattened surface. Each test writes
 * small plane meshes and an INI into the fixture's folder, then calls either
 * QuadFileVariableExtraction directly or ProbeUnfoldGetQuadFileInfo, which reports sizes and quad
 * areas. None of them calls init, so these queries have to work before ProbeUnfoldInit. The
 * failure tests tell an INI that cannot be opened from one that merely lists no quad files.
 */
#include "QuadFileVariableExtraction.h"
#include "IniFileSection.h"
#include "ProbeUnfoldTestSupport.h"
#include "ZENTError.h"

#include <cmath>

using namespace probeunfoldtest;

namespace {

class QuadFileVariableExtractionTest : public ProbeUnfoldFixture { };

// Reduces the variables to plain pairs in their original order, so one comparison checks names,
// values and sequence together.
std::vector<std::pair<std::string, int>> pairs(const QuadFileVariableExtraction::Variables& variables)
{
    std::vector<std::pair<std::string, int>> out;
    for (const auto& v : variables)
        out.emplace_back(v.name, v.value);
    return out;
}

} // namespace

TEST_F(QuadFileVariableExtractionTest, ExtentsOfEveryQuadFileInOrder)
{
    // The three meshes differ in both extents, so a value taken from the wrong file or the wrong
    // direction shows up in the comparison.
    writePlaneQuads("part/a.quads", 10, 4, 1.0);
    writePlaneQuads("part/b.quads", 6, 3, 1.0);
    writePlaneQuads("part/c.quads", 2, 5, 1.0);
    writeIni("part/part.qini",
        { { "QuadFile1", { { "Name", "a.quads" } } }, { "QuadFile2", { { "Name", "b.quads" } } },
            { "QuadFile4", { { "Name", "c.quads" } } } });
    QuadFileVariableExtraction::Variables variables;
    EXPECT_TRUE(QuadFileVariableExtraction::getExtentsVariables(drive("part/part.qini"), variables));
    // The files end at the first number without a section: QuadFile4 is not one of them.
    const std::vector<std::pair<std::string, int>> expected
        = { { "q1eu", 10 }, { "q1ev", 4 }, { "q2eu", 6 }, { "q2ev", 3 } };
    // The digit is the file's number and the last letter the direction: q1eu is the 10 quads of
    // a.quads along U, q2ev the 3 quads of b.quads along V.
    EXPECT_EQ(pairs(variables), expected);
}

TEST_F(QuadFileVariableExtractionTest, PlainQuadFileSectionOnlyWithoutQuadFile1)
{
    writePlaneQuads("part/a.quads", 10, 4, 1.0);
    writePlaneQuads("part/b.quads", 6, 3, 1.0);
    writePlaneQuads("part/c.quads", 2, 5, 1.0);
    // QuadFile1 exists: it is the first file; the plain section is not read.
    writeIni("part/both.qini",
        { { "QuadFile", { { "Name", "c.quads" } } }, { "QuadFile1", { { "Name", "a.quads" } } },
            { "QuadFile2", { { "Name", "b.quads" } } } });
    QuadFileVariableExtraction::Variables variables;
    QuadFileVariableExtraction::getExtentsVariables(drive("part/both.qini"), variables);
    std::vector<std::pair<std::string, int>> expected = { { "q1eu", 10 }, { "q1ev", 4 }, { "q2eu", 6 }, { "q2ev", 3 } };
    EXPECT_EQ(pairs(variables), expected);

    // Without QuadFile1 the plain section is the first file.
    writeIni(
        "part/plain.qini", { { "QuadFile", { { "Name", "c.quads" } } }, { "QuadFile2", { { "Name", "b.quads" } } } });
    // Emptied so that nothing from the first INI can take part in the second comparison.
    variables.clear();
    QuadFileVariableExtraction::getExtentsVariables(drive("part/plain.qini"), variables);
    // The section without a number still yields q1 names, here with the 2 x 5 extents of c.quads,
    // and numbering goes on with QuadFile2.
    expected = { { "q1eu", 2 }, { "q1ev", 5 }, { "q2eu", 6 }, { "q2ev", 3 } };
    EXPECT_EQ(pairs(variables), expected);
}

TEST_F(QuadFileVariableExtractionTest, NoSectionsAddNothingAndMissingNameThrows)
{
    // A Name key in an unrelated section must not count. No a.quads is written in this test, so
    // there is no mesh to read either.
    writeIni("part/empty.qini", { { "Other", { { "Name", "a.quads" } } } });
    QuadFileVariableExtraction::Variables variables;
    EXPECT_TRUE(QuadFileVariableExtraction::getExtentsVariables(drive("part/empty.qini"), variables));
    EXPECT_TRUE(variables.empty());

    writeIni("part/noname.qini", { { "QuadFile1", { { "OffsetU", "0" } } } });
    try {
        QuadFileVariableExtraction::getExtentsVariables(drive("part/noname.qini"), variables);
        // Without this line the test would pass when nothing is thrown.
        FAIL() << "no exception";
    } catch (IniFileSection::IniFileException* e) {
        EXPECT_EQ(e->getKind(), IniFileSection::IniFileException::KeyNotFound);
        EXPECT_EQ(e->getMessage(), "[QuadFile1] Name");
        // The exception is thrown as a pointer, so whoever catches it has to delete it.
        delete e;
    }
}

TEST_F(QuadFileVariableExtractionTest, OffsetVariablesAreNumberedFromOne)
{
    QuadFileVariableExtraction::Variables variables;
    QuadFileVariableExtraction::addOffsetVariables(0, 5, 7, variables);
    // The file index counts from zero and the names from one, so index 2 gives q3ou and q3ov. The
    // offset is passed unsigned: -3 travels as 4294967293 and must read back as -3. The second
    // call adds to the variables of the first.
    QuadFileVariableExtraction::addOffsetVariables(2, std::uint32_t(-3), 0, variables);
    const std::vector<std::pair<std::string, int>> expected
        = { { "q1ou", 5 }, { "q1ov", 7 }, { "q3ou", -3 }, { "q3ov", 0 } };
    EXPECT_EQ(pairs(variables), expected);
}

TEST_F(QuadFileVariableExtractionTest, QuadFileInfoSizesTheFlattenedSurface)
{
    writePlaneQuads("part/a.quads", 10, 4, 2.0); // quad area 4
    writePlaneQuads("part/b.quads", 6, 3, 1.0); // quad area 1
    // Offsets may use the extents and offsets of earlier files, and an absent offset counts as 0.
    // For the second file q1eu + 2 is 12 and q1ou is 0; for the third q2ov + q1ev is 0 + 4 = 4.
    writeIni("part/part.qini",
        { { "QuadFile", { { "Name", "a.quads" } } },
            { "QuadFile2", { { "Name", "b.quads" }, { "OffsetU", "q1eu + 2" }, { "OffsetV", "q1ou" } } },
            { "QuadFile3", { { "Name", "a.quads" }, { "OffsetV", "q2ov + q1ev" } } } });
    int uSize = 0;
    int vSize = 0;
    double mean = 0;
    double minimum = 0;
    double maximum = 0;
    double total = 0;
    ASSERT_EQ(
        ProbeUnfoldGetQuadFileInfo(drive("part/part.qini").c_str(), &uSize, &vSize, &mean, &minimum, &maximum, &total),
        1);
    // a at (0, 0) 10 x 4, b at (12, 0) 6 x 3, a again at (0, 4) 10 x 4.
    EXPECT_EQ(uSize, 18);
    // Each size is the farthest edge of any file: U is the largest of 10, 12 + 6 and 10, V the
    // largest of 4, 3 and 4 + 4. The two empty columns between the first and second file are
    // included in U.
    EXPECT_EQ(vSize, 8);
    EXPECT_DOUBLE_EQ(minimum, 1.0);
    EXPECT_DOUBLE_EQ(maximum, 4.0);
    // a.quads is listed twice and its area counts twice: 160 + 18 + 160 = 338.
    EXPECT_DOUBLE_EQ(total, 40 * 4.0 + 18 * 1.0 + 40 * 4.0);
    // The mean is taken over the 40 + 18 + 40 quads, about 3.45. Averaging the three files' own
    // means would give 3 instead.
    EXPECT_DOUBLE_EQ(mean, total / 98.0);
}

TEST_F(QuadFileVariableExtractionTest, QuadFileInfoFailures)
{
    writePlaneQuads("part/a.quads", 10, 4, 1.0);
    const struct {
        const char* name;
        IniSections sections;
    } cases[] = {
        { "missing quads", { { "QuadFile1", { { "Name", "gone.quads" } } } } },
        { "missing name", { { "QuadFile1", { { "OffsetU", "1" } } } } },
        { "unknown symbol", { { "QuadFile1", { { "Name", "a.quads" }, { "OffsetU", "q9eu" } } } } },
        { "division by zero", { { "QuadFile1", { { "Name", "a.quads" }, { "OffsetV", "q1eu / 0" } } } } },
    };
    // Every case must end in the same way: result 0, the same error code and an untouched output.
    // The missing Name makes the extraction throw, as tested above, but through this function it
    // has to arrive as a return value.
    for (const auto& c : cases) {
        writeIni("part/bad.qini", c.sections);
        int uSize = -7;
        // Outputs the caller does not want may be null.
        EXPECT_EQ(ProbeUnfoldGetQuadFileInfo(
                      drive("part/bad.qini").c_str(), &uSize, nullptr, nullptr, nullptr, nullptr, nullptr),
            0)
            << c.name;
        EXPECT_EQ(ProbeUnfold_GetLastError(), ProbeUnfold_QuadFileNotFound) << c.name;
        EXPECT_EQ(uSize, -7) << c.name;
    }

    // An INI without quad files reads no header: the areas report failure.
    writeIni("part/none.qini", { { "Other", { { "Name", "a.quads" } } } });
    int uSize = -7;
    double mean = 0;
    double total = 0;
    ASSERT_EQ(
        ProbeUnfoldGetQuadFileInfo(drive("part/none.qini").c_str(), &uSize, nullptr, &mean, nullptr, nullptr, &total),
        1);
    EXPECT_EQ(uSize, 0);
    EXPECT_EQ(mean, -1.0);
    EXPECT_EQ(total, -1.0);
}

namespace {

class ProbeUnfoldQuadFileInfo : public ProbeUnfoldFixture {
protected:
    // The start value -7 is neither a possible size nor the -1.0 reported for areas when there are
    // no quads, so an output that was never written can be recognised.
    struct Outputs {
        int uSize = -7;
        int vSize = -7;
        double mean = -7;
        double minimum = -7;
        double maximum = -7;
        double total = -7;
    };

    int query(const std::string& path, Outputs& out)
    {
        return ProbeUnfoldGetQuadFileInfo(
            path.c_str(), &out.uSize, &out.vSize, &out.mean, &out.minimum, &out.maximum, &out.total);
    }
};

} // namespace

TEST_F(ProbeUnfoldQuadFileInfo, AnIniThatCannotBeOpenedFailsAndLeavesTheOutputs)
{
    writePlaneQuads("part/a.quads", 10, 4, 1.0);
    writeIni("part/part.qini", { { "QuadFile", { { "Name", "a.quads" } } } });
    // A folder where the INI should be cannot be read either, even as root.
    writeFile("part/folder.qini/inside.txt", "x");
    // Three ways to fail: a missing file in an existing folder, a missing folder, and a folder
    // bearing the INI's name.
    for (const char* rel : { "part/gone.qini", "nowhere/part.qini", "part/folder.qini" }) {
        Outputs out;
        EXPECT_EQ(query(drive(rel), out), 0) << rel;
        EXPECT_EQ(ProbeUnfold_GetLastError(), ProbeUnfold_QuadFileNotFound) << rel;
        EXPECT_EQ(out.uSize, -7) << rel;
        EXPECT_EQ(out.vSize, -7) << rel;
        EXPECT_EQ(out.mean, -7) << rel;
        EXPECT_EQ(out.total, -7) << rel;
    }
    // The good INI beside them still answers.
    Outputs out;
    EXPECT_EQ(query(drive("part/part.qini"), out), 1);
    EXPECT_EQ(out.uSize, 10);
    EXPECT_EQ(out.vSize, 4);
    EXPECT_DOUBLE_EQ(out.total, 40.0);
}

// The counterpart of the test above: once the INI can be opened, having no quad files is a success
// with size 0 and areas of -1.0, not an error.
TEST_F(ProbeUnfoldQuadFileInfo, AnExistingIniWithoutQuadFilesKeepsItsAnswer)
{
    writeIni("part/none.qini", { { "Other", { { "Name", "a.quads" } } } });
    Outputs out;
    ASSERT_EQ(query(drive("part/none.qini"), out), 1);
    EXPECT_EQ(out.uSize, 0);
    EXPECT_EQ(out.vSize, 0);
    EXPECT_EQ(out.mean, -1.0);
    EXPECT_EQ(out.minimum, -1.0);
    EXPECT_EQ(out.maximum, -1.0);
    EXPECT_EQ(out.total, -1.0);
}

TEST_F(QuadFileVariableExtractionTest, AnIniThatCannotBeOpenedGivesFalseAndNoVariables)
{
    QuadFileVariableExtraction::Variables variables;
    // An INI that cannot be opened is reported by the return value, not by an exception as a
    // missing Name is. The list is empty in both halves of this test, so only that value tells the
    // two situations apart.
    EXPECT_FALSE(QuadFileVariableExtraction::getExtentsVariables(drive("part/gone.qini"), variables));
    EXPECT_TRUE(variables.empty());
    writeIni("part/none.qini", { { "Other", { { "Name", "a.quads" } } } });
    EXPECT_TRUE(QuadFileVariableExtraction::getExtentsVariables(drive("part/none.qini"), variables));
    EXPECT_TRUE(variables.empty());
}
