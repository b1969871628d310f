/*
 * Checks how quad meshes are written to and read from disk: the binary format in its versions 0
 * and 1, the OBJ export and the text table of quad areas. Files are either saved by a mesh and
 * inspected byte by byte, or assembled with QuadsBytes and then loaded, so writer and reader are
 * tested apart from each other. Each test works in its own temporary folder. The error tests
 * demand exact messages and a mesh that keeps its previous content after a failed load. Name
 * rules, progress reports and shortage of memory are covered as well.
 */
#include "GeometryError.h"
#include "LinearScaleRectMesh.h"
#include "ProgressListener.h"
#include "QuadMeshFileError.h"
#include "QuadMeshTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <sstream>
#include <sys/resource.h>

namespace WINVQ_TEST_FILE {

using namespace QuadMeshTestSupport;
using ZENT::Geometry::GeometryError;
using ZENT::Geometry::QuadMeshFileError;
using ZENT::Geometry::ThreeDimensional::QuadMesh::LinearScaleRectMesh;

namespace {

// P(u, v) = (u, v, 0) on a 1 x 1 grid.
GridMesh unitQuad()
{
    GridMesh mesh = flatGrid(1, 1);
    return mesh;
}

// The flag byte of grid point k as a saved version-1 file holds it.
std::uint8_t savedFlag(const TempFolder& dir, RectMesh& mesh, std::size_t k)
{
    // Saving also changes the mesh's short file name, so compare names before calling this.
    mesh.save(dir.drive("flags.quads").c_str());
    // The flags start at byte 176: magic 8, version 4, text 128, sizes 8, areas 24 and coordinate
    // type 4. A file that is too short makes at() throw instead of reading past the end.
    return std::uint8_t(dir.read("flags.quads").at(176 + k));
}

// Texts and percentages share one list, so a test can check their order relative to each other.
class Listener : public ZENT::ProgressListener {
public:
    void setStatusText(const char* text) override { events.push_back(std::string("text ") + text); }
    void setPercentage(std::uint32_t percent) override { events.push_back("p " + std::to_string(percent)); }
    void setNamedValue(const char*, double) override { }
    void setIterationCount(std::uint32_t) override { }
    std::vector<std::string> events;
};

#if !defined(WINVQ_ADDRESS_SANITIZER) && !defined(WINVQ_THREAD_SANITIZER)
// In a child process: loads name with about 48 MiB of address space to
// spare. 0 when the load reports the lack of memory and keeps the mesh.
int loadWithLittleMemory(const std::string& name)
{
    // Built before the limit is set, so that only the load can run short.
    GridMesh mesh = flatGrid(1, 1);
    std::ifstream status("/proc/self/statm");
    std::size_t pages = 0;
    // The first number in statm is the process's total size in pages.
    status >> pages;
    // RLIMIT_AS bounds the whole address space, so the spare 48 MiB are added to what is already
    // in use. Pages are taken to be 4096 bytes. The hard limit is lowered as well, which an
    // ordinary process cannot undo; this is why it runs in a child.
    const rlimit limit { pages * 4096u + (48u << 20), pages * 4096u + (48u << 20) };
    setrlimit(RLIMIT_AS, &limit);
    try {
        mesh.load(name.c_str());
    } catch (const std::exception& e) {
        const bool kept = mesh.getExtents() == Extents(1, 1) && mesh.getIsQuadValid(GridIndex(0, 0));
        // 1 means a different message or a damaged mesh; 2 below means that the load threw
        // nothing.
        return std::strcmp(e.what(), "Insufficient memory to initialise quad-mesh.") == 0 && kept ? 0 : 1;
    }
    return 2;
}
#endif

class RectMeshFile : public ::testing::Test {
protected:
    // A fatal failure here skips the test body. Without a folder the names would be relative and
    // the files would land in the working directory.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    TempFolder dir;
};

} // namespace

TEST_F(RectMeshFile, UnitQuadRoundTripsThroughA228ByteFile)
{
    GridMesh mesh = unitQuad();
    mesh.getFlattened(mesh); // a call on itself changes nothing
    GridMesh saved;
    // flatGrid only sets points. Restricting to the whole grid makes a copy whose areas are
    // measured, and the header then carries them.
    mesh.getRestrictedToAABB(ZENT::Geometry::TwoDimensional::BoundingBoxAA<int>({ 0, 0 }, { 1, 1 }), saved);
    const std::string name = dir.drive("unit.quads");
    saved.save(name.c_str());
    // After a save the short name is the last part of the path, with its backslash and extension.
    // After a load it is the bare name, "unit" below.
    EXPECT_EQ(saved.getShortFileName(), name.substr(name.rfind('\\')));

    const std::vector<char> bytes = dir.read("unit.quads");
    // 176 bytes of header, 4 flags and 4 points of three 4-byte floats: 176 + 4 + 48 = 228.
    ASSERT_EQ(bytes.size(), 228u);
    EXPECT_EQ(std::string(bytes.data(), 8), "ZENTQuad");
    // Byte 8 is the low byte of the little-endian version; byte 172 below is that of the
    // coordinate type.
    EXPECT_EQ(bytes[8], 1);
    EXPECT_EQ(bytes[172], 0); // coordinates as floats

    RectMesh loaded;
    loaded.load(name.c_str());
    EXPECT_EQ(loaded.getShortFileName(), "unit");
    EXPECT_EQ(loaded.getExtents(), Extents(1, 1));
    EXPECT_EQ(loaded.getMeanQuadArea(), 1.0);
    EXPECT_EQ(loaded.getMinQuadArea(), 1.0);
    EXPECT_EQ(loaded.getMaxQuadArea(), 1.0);
    for (int v = 0; v <= 1; ++v)
        for (int u = 0; u <= 1; ++u)
            expectPoint(loaded, GridIndex(u, v), u, v, 0);
    EXPECT_TRUE(loaded.getIsQuadValid(GridIndex(0, 0)));
    // Flag sets come back whole.
    EXPECT_EQ(savedFlag(dir, loaded, 0), 1);
}

TEST_F(RectMeshFile, InvalidPointsTakeNoCoordinateSpace)
{
    GridMesh mesh;
    mesh.init(Extents(1, 1));
    mesh.setPoint(GridIndex(1, 0), Point(1, 0, 0));
    mesh.setPoint(GridIndex(0, 1), Point(0, 1, 0));
    mesh.setPoint(GridIndex(1, 1), Point(1, 1, 0));
    mesh.save(dir.drive("hole.quads").c_str());
    // 228 less the 12 bytes of one point. The flag of the invalid point is still written, since
    // the reader needs it to tell which point the next coordinates belong to.
    EXPECT_EQ(dir.read("hole.quads").size(), 216u);
    RectMesh loaded;
    loaded.load(dir.drive("hole.quads").c_str());
    EXPECT_FALSE(loaded.getIsPointValid(GridIndex(0, 0)));
    EXPECT_FALSE(loaded.getIsQuadValid(GridIndex(0, 0)));
    expectPoint(loaded, GridIndex(1, 1), 1, 1, 0);
}

TEST_F(RectMeshFile, ExtensionChoosesTheFormat)
{
    GridMesh mesh = unitQuad();
    // The name ends in .bak and is still written as a quad mesh, so .quads need not come last.
    mesh.save(dir.drive("part.quads.bak").c_str());
    EXPECT_EQ(std::string(dir.read("part.quads.bak").data(), 8), "ZENTQuad");
    mesh.save(dir.drive("part.obj").c_str());
    EXPECT_EQ(dir.read("part.obj").at(0), '#');
    const std::string before = mesh.getShortFileName();
    try {
        // The extension is case-sensitive. The refusal comes before the file is created and before
        // the name changes, as the two checks after it show.
        mesh.save(dir.drive("part.OBJ").c_str());
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Unsupported file extension");
    }
    EXPECT_FALSE(std::filesystem::exists(dir.native("part.OBJ")));
    EXPECT_EQ(mesh.getShortFileName(), before);
}

TEST_F(RectMeshFile, DescriptionIsCutTo127Characters)
{
    // Loading a version-1 file sets the description; saving writes it back.
    const std::string text(200, 'd');
    // The 128-byte field is filled completely, without a terminating zero, so the reader must not
    // rely on finding one. A 0 x 0 grid still has one point, hence the single flag byte.
    dir.write("text.quads", QuadsBytes().header(1, 0, 0, 0, text.substr(0, 128)).u8(0).bytes);
    RectMesh mesh;
    mesh.load(dir.drive("text.quads").c_str());
    mesh.save(dir.drive("again.quads").c_str());
    const std::vector<char> bytes = dir.read("again.quads");
    // The text starts at byte 12, after magic and version. Its last byte is kept for the
    // terminator.
    EXPECT_EQ(std::string(bytes.data() + 12, 127), text.substr(0, 127));
    EXPECT_EQ(bytes[12 + 127], 0);
}

TEST_F(RectMeshFile, VersionZeroMarksInteriorAndBoundaryPoints)
{
    // 2 x 2 quads, every flag byte 2: all points valid and interior.
    QuadsBytes all;
    all.header(0, 2, 2);
    // Version 0 has no coordinate type field: the flags follow the areas directly, and the
    // coordinates are doubles.
    for (int k = 0; k < 9; ++k)
        all.u8(2);
    for (int k = 0; k < 9; ++k)
        all.f64(k % 3).f64(k / 3).f64(0.25);
    dir.write("all.quads", all.bytes);
    RectMesh mesh;
    mesh.load(dir.drive("all.quads").c_str());
    EXPECT_EQ(mesh.getMeanQuadArea(), 1.0);
    // The areas are taken from the header, not measured: every quad here has area 1, yet 0.5 and 2
    // come back.
    EXPECT_EQ(mesh.getMinQuadArea(), 0.5);
    EXPECT_EQ(mesh.getMaxQuadArea(), 2.0);
    expectPoint(mesh, GridIndex(2, 1), 2, 1, 0.25);
    const std::uint8_t interior = (1 << RectMesh::PointFlagValid) | (1 << RectMesh::PointFlagInterior);
    const std::uint8_t boundary = (1 << RectMesh::PointFlagValid) | (1 << RectMesh::PointFlagBoundary);
    for (std::size_t k = 0; k < 9; ++k)
        EXPECT_EQ(savedFlag(dir, mesh, k), interior) << k;

    // The centre missing: its four neighbours are on the boundary.
    QuadsBytes holed;
    holed.header(0, 2, 2);
    for (int k = 0; k < 9; ++k)
        holed.u8(k == 4 ? 0 : 1);
    // In version 0 an invalid point has coordinates in the file as well, so all nine are written,
    // the centre included.
    for (int k = 0; k < 9; ++k)
        holed.f64(k).f64(k).f64(k);
    dir.write("holed.quads", holed.bytes);
    RectMesh withHole;
    withHole.load(dir.drive("holed.quads").c_str());
    EXPECT_FALSE(withHole.getIsPointValid(GridIndex(1, 1)));
    // Only the points directly beside, above and below the hole become boundary. The corners touch
    // it diagonally and stay interior.
    const std::uint8_t want[9] = { interior, boundary, interior, boundary, 0, boundary, interior, boundary, interior };
    for (std::size_t k = 0; k < 9; ++k)
        EXPECT_EQ(savedFlag(dir, withHole, k), want[k]) << k;
}

TEST_F(RectMeshFile, EveryCoordinateTypeLoads)
{
    // Type 2: 32-bit integers; type 1: doubles; flag bits beyond 0 kept.
    dir.write("int.quads", QuadsBytes().header(1, 0, 0, 2).u8(0x81).u32(3).u32(std::uint32_t(-3)).u32(7).bytes);
    RectMesh mesh;
    mesh.load(dir.drive("int.quads").c_str());
    expectPoint(mesh, GridIndex(0, 0), 3.0, -3.0, 7.0);
    EXPECT_EQ(savedFlag(dir, mesh, 0), 0x81);
    // A grid of 1 x 0 quads has two points. The first is invalid and takes no coordinates, so the
    // three doubles belong to point (1, 0).
    dir.write("double.quads", QuadsBytes().header(1, 1, 0, 1).u8(0).u8(1).f64(0.5).f64(-1.5).f64(1e10).bytes);
    mesh.load(dir.drive("double.quads").c_str());
    EXPECT_FALSE(mesh.getIsPointValid(GridIndex(0, 0)));
    expectPoint(mesh, GridIndex(1, 0), 0.5, -1.5, 1e10);
}

TEST_F(RectMeshFile, HeaderItemsAreReadWhateverTheVersion)
{
    // Version 7 with nothing after the header: reading the header items checks neither the version
    // nor the body, whereas load refuses unknown versions.
    dir.write("v7.quads", QuadsBytes().header(7, 20, 10, 0).bytes);
    std::uint32_t sizeU = 0;
    std::uint32_t sizeV = 0;
    double mean = 0, min = 0, max = 0;
    // The areas come in the order of the file: mean, minimum, maximum.
    RectMesh::getFileHeaderItems(dir.drive("v7.quads").c_str(), sizeU, sizeV, mean, min, max);
    EXPECT_EQ(sizeU, 20u);
    EXPECT_EQ(sizeV, 10u);
    EXPECT_EQ(mean, 1.0);
    EXPECT_EQ(min, 0.5);
    EXPECT_EQ(max, 2.0);
}

TEST_F(RectMeshFile, MissingFilesThrowTheStreamFailure)
{
    RectMesh mesh;
    // Matched by position with the calls below.
    const char* texts[] = { "Quad-mesh file open failure.", "Quad-mesh file open failure.",
        "Quad-mesh file open failure.", "Quad area distribution file open failure." };
    std::uint32_t sizeU, sizeV;
    double a, b, c;
    // Lies in a folder that does not exist, so opening it for writing fails too.
    const std::string blocked = dir.drive("missing\\x.quads");
    const std::function<void()> calls[] = {
        [&] { mesh.load(dir.drive("missing.quads").c_str()); },
        [&] { RectMesh::getFileHeaderItems(dir.drive("missing.quads").c_str(), sizeU, sizeV, a, b, c); },
        [&] { mesh.save(blocked.c_str()); },
        [&] { mesh.saveQuadAreaDistribution(blocked); },
    };
    for (std::size_t i = 0; i < 4; ++i) {
        try {
            // Only ios_base::failure is caught below; an exception of another type would escape
            // and fail the test.
            calls[i]();
            ADD_FAILURE() << "no exception for call " << i;
        } catch (const std::ios_base::failure& e) {
            EXPECT_STREQ(e.what(), texts[i]);
        }
    }
}

TEST_F(RectMeshFile, BadFilesThrowAndLeaveTheMeshAsItWas)
{
    struct Case {
        const char* what;
        std::vector<char> bytes;
        const char* text;
    };
    QuadsBytes unit;
    unit.header(1, 1, 1, 0);
    for (int k = 0; k < 4; ++k)
        unit.u8(1);
    for (int k = 0; k < 12; ++k)
        unit.f32(float(k));
    const std::vector<char> good = unit.bytes;
    // The cuts fall inside the parts of the 228-byte file: 100 in the text, 174 in the type field
    // (172 to 175), 178 in the flags (176 to 179), and 227 is one byte short of the end.
    const auto cut = [&](std::size_t n) { return std::vector<char>(good.begin(), good.begin() + long(n)); };
    std::vector<char> badMagic = good;
    badMagic[0] = 'X';
    // A size of 0xFFFFFFFF means 2^32 points a side, which wraps to 0 in 32 bits, so the count has
    // to be formed in a wider type. 60000 x 60000 quads would need over 3.6 billion flag bytes
    // where one follows; the expected message is the format error, not the one about memory.
    const std::vector<Case> cases = {
        { "empty", {}, "Invalid .quads file." },
        { "wrong magic", badMagic, "Invalid .quads file." },
        { "header cut", cut(100), "Invalid .quads file." },
        { "type field cut", cut(174), "Invalid .quads file." },
        { "flags cut", cut(178), "Invalid .quads file." },
        { "coordinates cut", cut(227), "Invalid .quads file." },
        { "huge sizes", QuadsBytes().header(1, 0xFFFFFFFFu, 0xFFFFFFFFu, 0).u8(1).bytes, "Invalid .quads file." },
        { "sizes beyond the body", QuadsBytes().header(1, 60000, 60000, 0).u8(1).bytes, "Invalid .quads file." },
        { "version 0 short", QuadsBytes().header(0, 1, 1).u8(1).u8(1).u8(1).u8(1).f64(1).bytes,
            "Invalid .quads file." },
        { "version 2", QuadsBytes().header(2, 1, 1, 0).bytes, "Unsupported .quad file version." },
        { "coordinate type 3", QuadsBytes().header(1, 0, 0, 3).u8(1).f32(0).f32(0).f32(0).bytes,
            "Unsupported coordinate data-type" },
    };
    // One mesh goes through every case, so damage from any failed load also shows in the cases
    // after it. The height 5 and the offset set it apart from a fresh mesh.
    GridMesh mesh = flatGrid(2, 1, 5.0);
    mesh.setOffset({ 3, 4 });
    const std::string name = mesh.getShortFileName();
    for (const Case& c : cases) {
        dir.write("bad.quads", c.bytes);
        try {
            mesh.load(dir.drive("bad.quads").c_str());
            ADD_FAILURE() << c.what << ": no exception";
        } catch (const std::exception& e) {
            EXPECT_STREQ(e.what(), c.text) << c.what;
        }
        // The stream-level reader behaves the same.
        std::istringstream in(std::string(c.bytes.begin(), c.bytes.end()));
        // The short name and the offset are checked after both readers have failed, so neither may
        // touch them early.
        EXPECT_THROW(mesh.loadFromStream(in), GeometryError) << c.what;
        EXPECT_EQ(mesh.getExtents(), Extents(2, 1)) << c.what;
        EXPECT_EQ(mesh.getShortFileName(), name) << c.what;
        expectPoint(mesh, GridIndex(2, 1), 2, 1, 5);
        EXPECT_EQ(mesh.getOffset(), ZENT::Geometry::TwoDimensional::Vector<int>(3, 4));
    }
    // The intact file loads.
    dir.write("good.quads", good);
    mesh.load(dir.drive("good.quads").c_str());
    // The floats count up from 0, so the fourth point holds 9, 10 and 11.
    expectPoint(mesh, GridIndex(1, 1), 9, 10, 11);
}

TEST_F(RectMeshFile, LoadOutOfMemoryIsReportedAndKeepsTheMesh)
{
#if defined(WINVQ_ADDRESS_SANITIZER) || defined(WINVQ_THREAD_SANITIZER)
    GTEST_SKIP() << "an address-space limit cannot be set under a sanitizer";
#else
    // A valid file of 4 M invalid points needs about 100 MB in memory.
    QuadsBytes big;
    // 1999 quads a side are 2000 points a side. With every flag zero no coordinates follow, so
    // about 4 MB of file ask for far more memory than the child has to spare.
    big.header(1, 1999, 1999, 0);
    big.bytes.resize(big.bytes.size() + 2000u * 2000u, '\0');
    dir.write("big.quads", big.bytes);
    const std::string name = dir.drive("big.quads");
    // The statement runs in a child process, so the lowered limit does not reach the other tests.
    // _Exit passes the result on without running exit handlers under that limit.
    EXPECT_EXIT(std::_Exit(loadWithLittleMemory(name)), ::testing::ExitedWithCode(0), "");
#endif
}

TEST_F(RectMeshFile, ObjExportListsEveryPointAndTheValidQuads)
{
    GridMesh mesh = unitQuad();
    mesh.setPoint(GridIndex(1, 1), Point(1.5, 1.25, -2e-7));
    mesh.saveAsOBJ(dir.drive("unit.obj").c_str());
    const std::vector<char> bytes = dir.read("unit.obj");
    const std::string text(bytes.begin(), bytes.end());
    // Vertices are numbered from 1, row by row, so P01 is 3 and P11 is 4. The face lists 1 2 4 3
    // to go round the quad; 1 2 3 4 would cross over itself.
    EXPECT_EQ(text,
        "# Quad mesh 1 x 1 quads\ng Vertices\nv 0 0 0\nv 1 0 0\nv 0 1 0\nv 1.5 1.25 -2e-07\n\ng Faces\nf 1 2 4 3\n");
    GridMesh empty;
    empty.init(Extents(2, 1));
    empty.saveAsOBJ(dir.drive("empty.obj").c_str());
    const std::vector<char> e = dir.read("empty.obj");
    const std::string emptyText(e.begin(), e.end());
    EXPECT_NE(emptyText.find("\ng Faces\n"), std::string::npos);
    EXPECT_EQ(emptyText.find("f "), std::string::npos);
    // Six of the ten lines are vertices: invalid points are listed too, which keeps the numbering
    // equal to the grid order. The others are the title, two group lines and a blank one.
    EXPECT_EQ(std::count(emptyText.begin(), emptyText.end(), '\n'), 10);
}

TEST_F(RectMeshFile, AreaDistributionOfEqualQuadsIsOneBin)
{
    GridMesh mesh = flatGrid(3, 2);
    GridMesh plain;
    // The copy is needed for its measured areas, which set the range of the bins.
    mesh.getRestrictedToAABB(ZENT::Geometry::TwoDimensional::BoundingBoxAA<int>({ 0, 0 }, { 3, 2 }), plain);
    plain.saveQuadAreaDistribution(dir.drive("areas.txt"));
    std::ifstream in(dir.native("areas.txt"));
    std::string line;
    std::vector<std::string> lines;
    while (std::getline(in, line))
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 1024u);
    // Each line holds an area and the share of quads in that bin. With minimum equal to maximum
    // the bins have no width, every line shows the area 1, and the first bin takes all quads.
    EXPECT_EQ(lines[0], "1 1");
    EXPECT_EQ(lines[1], "1 0");
    EXPECT_EQ(lines[1023], "1 0");
}

TEST_F(RectMeshFile, AreaDistributionBinsByArea)
{
    // Quads of areas 1, 2 and 3 in a row: bins 0, 512 and the last.
    GridMesh mesh;
    mesh.init(Extents(3, 1));
    // The gaps 1, 2 and 3 between the columns, at height 1, are the three areas.
    const double x[4] = { 0, 1, 3, 6 };
    for (int u = 0; u <= 3; ++u) {
        mesh.setPoint(GridIndex(u, 0), Point(x[u], 0, 0));
        mesh.setPoint(GridIndex(u, 1), Point(x[u], 1, 0));
    }
    GridMesh measured;
    mesh.getRestrictedToAABB(ZENT::Geometry::TwoDimensional::BoundingBoxAA<int>({ 0, 0 }, { 3, 1 }), measured);
    EXPECT_EQ(measured.getMinQuadArea(), 1.0);
    EXPECT_EQ(measured.getMaxQuadArea(), 3.0);
    EXPECT_EQ(measured.getMeanQuadArea(), 2.0);
    // Given as a plain Linux path here; the drive form is not required.
    measured.saveQuadAreaDistribution(dir.native("areas.txt"));
    std::ifstream in(dir.native("areas.txt"));
    std::vector<double> f;
    double xi = 0, fi = 0;
    while (in >> xi >> fi)
        f.push_back(fi);
    ASSERT_EQ(f.size(), 1024u);
    for (std::size_t i = 0; i < f.size(); ++i) {
        // Area 2 is halfway between 1 and 3, so it falls into bin 512 of 1024. The maximum belongs
        // to the last bin, 1023, and must not end up one past it.
        const bool filled = i == 0 || i == 512 || i == 1023;
        EXPECT_NEAR(f[i], filled ? 1.0 / 3.0 : 0.0, 1e-5) << i;
    }
}

TEST_F(RectMeshFile, SaveReportsEachPassAndWritesDerivedPoints)
{
    LinearScaleRectMesh mesh;
    // 10 x 9 grid points: the percentages climb by 10 from 1 to at most 100.
    GridMesh source = flatGrid(9, 8);
    // Copies the grid into the base part; the scale is set afterwards.
    static_cast<RectMesh&>(mesh) = source;
    mesh.setScale(2.0);
    Listener listener;
    mesh.setProgressListener(&listener);
    mesh.save(dir.drive("scaled.quads").c_str());
    std::vector<std::string> want = { "text Writing point flags..." };
    // The expected values follow (c * 100) / N + 1 for c = 0..N-1.
    std::vector<std::string> pass;
    std::uint32_t last = 0;
    for (std::uint32_t c = 0; c < 90; ++c) {
        // The first point gives 0 + 1 = 1 and the last 89 * 100 / 90 + 1 = 98 + 1 = 99, so a pass
        // over this grid never reports 100. Each step adds at least 1, so all 90 values differ and
        // each is reported.
        const std::uint32_t p = c * 100 / 90 + 1;
        if (p != last)
            pass.push_back("p " + std::to_string(p));
        last = p;
    }
    want.insert(want.end(), pass.begin(), pass.end());
    want.push_back("text Writing quad points...");
    want.insert(want.end(), pass.begin(), pass.end());
    // Comparing the whole list also rules out extra or repeated reports.
    EXPECT_EQ(listener.events, want);
    EXPECT_EQ(pass.front(), "p 1");
    EXPECT_EQ(pass.back(), "p 99");

    RectMesh loaded;
    loaded.load(dir.drive("scaled.quads").c_str());
    // The file holds the scaled points: (9, 8) doubled is (18, 16), and a plain RectMesh reads
    // them without knowing the scale.
    expectPoint(loaded, GridIndex(9, 8), 18, 16, 0);
}

TEST_F(RectMeshFile, WriteFailureIsReported)
{
    // Linux answers every write to /dev/full with "no space left", which stands in for a full
    // disk.
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full to write to";
    // Files that accept the open and refuse every byte.
    std::filesystem::create_symlink("/dev/full", dir.native("full.quads"));
    std::filesystem::create_symlink("/dev/full", dir.native("full.obj"));
    std::filesystem::create_symlink("/dev/full", dir.native("full.txt"));
    // Stream output is buffered, so the refusal may first appear at a flush and not at the write
    // that caused it.
    GridMesh mesh = flatGrid(40, 40);
    const std::string name = mesh.getShortFileName();
    for (const char* file : { "full.quads", "full.obj" }) {
        try {
            mesh.save(dir.drive(file).c_str());
            ADD_FAILURE() << file << ": no exception";
        } catch (const std::ios_base::failure& e) {
            EXPECT_STREQ(e.what(), "Quad-mesh file write failure.") << file;
        }
        // The new name is taken over only once the file has been written.
        EXPECT_EQ(mesh.getShortFileName(), name);
    }
    EXPECT_THROW(mesh.saveQuadAreaDistribution(dir.drive("full.txt")), QuadMeshFileError);
}

} // namespace WINVQ_TEST_FILE
