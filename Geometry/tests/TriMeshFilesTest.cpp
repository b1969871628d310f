/*
 * Writes triangle meshes to text files in a temporary folder and reads them back, checking
 * geometry, connectivity, the exact file text, error messages and progress reports. The fixture
 * first builds a 12-vertex mesh from text; the tests then save and reload it, or write a file by
 * hand and load that. A mesh can also carry pairs of cut indices, which travel in a second file
 * beside the mesh file and named after its stem. Loading picks that file up by itself, so a test
 * has to write it before calling load.
 */
#include "TriMeshTestSupport.h"

#include "ProgressListener.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace WINVQ_TEST_FILE {

using namespace TriMeshTestSupport;
using ZENT::Geometry::ThreeDimensional::TriMesh::FileContents;
using Faces = std::vector<std::vector<std::uint32_t>>;

namespace {

// Keeps texts and percentages in the order they arrive, so that a test can compare whole
// sequences. Named values and iteration counts are dropped.
class Recorder : public ZENT::ProgressListener {
public:
    std::vector<std::string> texts;
    std::vector<std::uint32_t> percentages;
    void setStatusText(const char* text) override { texts.emplace_back(text); }
    void setPercentage(std::uint32_t p) override { percentages.push_back(p); }
    void setNamedValue(const char*, double) override { }
    void setIterationCount(std::uint32_t) override { }
};

// gtest builds a new fixture for each test, so no test sees another's mesh. The points and faces
// are kept as expected values; faces count from 0 here, while the file text counts from 1.
struct TriMeshFiles : ::testing::Test {
    TempFolder folder;
    std::vector<Point> points;
    Faces faces;
    Mesh mesh;

    void SetUp() override
    {
        // Three by two cells give 4 x 3 = 12 vertices and 12 triangles. The cut index limits and
        // the expected percentages below depend on these numbers.
        grid(3, 2, points, faces);
        // Not on whole numbers, so that the six decimals matter.
        for (Point& p : points)
            p.set(p.getX() * 1.25 + 0.1, p.getY() * 0.5 - 3.0, p.getX() * p.getY() * 0.3);
        MeshInspector::loadText(mesh, objText(points, faces));
        // Loading drops vertices that no face uses, which would shift the indices the tests
        // compare. A failure here makes gtest skip the test body.
        ASSERT_EQ(mesh.getNumberOfVertices(), points.size());
    }

    // An exception from load passes through to the caller, which is how the bad input cases get
    // their error text.
    FileContents loadFromText(Mesh& into, const std::string& name, const std::string& text)
    {
        folder.write(name, text);
        return into.load(folder.drive(name));
    }
};

} // namespace

TEST_F(TriMeshFiles, SaveAndLoadGiveTheSameMesh)
{
    mesh.save(folder.drive("part.obj"), false, false);
    Mesh loaded;
    const FileContents contents = loaded.load(folder.drive("part.obj"));
    EXPECT_TRUE(contents.getDoesContain3D());
    EXPECT_FALSE(contents.getDoesContain2D());
    EXPECT_EQ(loaded.getFileName(), "part");
    // Stop on a mismatch, since the loop below indexes both meshes with the saved mesh's count.
    ASSERT_EQ(loaded.getNumberOfVertices(), mesh.getNumberOfVertices());
    // Writing six decimals moves a coordinate by at most half of 1e-6, hence the tolerance of
    // 5e-7.
    for (std::uint32_t v = 0; v < mesh.getNumberOfVertices(); ++v)
        for (std::uint32_t i = 0; i < 3; ++i)
            EXPECT_NEAR(loaded.getVertex(v).getPoint3D().get(i), mesh.getVertex(v).getPoint3D().get(i), 5e-7);
    EXPECT_EQ(canonicalTriangles(loaded), canonicalTriangles(mesh));
    EXPECT_EQ(canonicalTriangles(loaded), canonicalFaces(faces));
    // Normals were computed: unit vectors on the side the faces point to.
    for (std::uint32_t v = 0; v < loaded.getNumberOfVertices(); ++v) {
        EXPECT_NEAR(loaded.getVertex(v).getNormal3D().lSqr(), 1.0, 1e-12) << v;
        // The surface is steepest at grid point (3, 2), with slopes 0.3 * 2 / 1.25 = 0.48 and 0.3
        // * 3 / 0.5 = 1.8. A unit normal there has z = 1 / sqrt(1 + 0.48^2 + 1.8^2), about 0.47,
        // so 0.3 leaves room for averaging over faces while a flipped normal still fails.
        EXPECT_GT(loaded.getVertex(v).getNormal3D().getdZ(), 0.3) << v;
    }
    // A mesh without cut indices must not leave a side file behind.
    EXPECT_FALSE(folder.exists("part_cut_indices.txt"));
}

TEST_F(TriMeshFiles, WritesTheTextLayout)
{
    Mesh one;
    MeshInspector::loadText(one, objText({ Point(0, 0, 0), Point(1, 0, 0), Point(0, 1.5, -2) }, { { 0, 1, 2 } }));
    // Only vertex 1 gets a 2D point; the other two are expected in the file as zeros.
    one.getVertex(1).setPoint2D({ 0.25, -1 });
    // The two flags select the sections: neither gives 3D points and faces, the first alone adds
    // the 2D points, both write the 2D points in place of the 3D ones, and the second alone writes
    // just the faces.
    one.save(folder.drive("one.obj"), false, false);
    EXPECT_EQ(folder.read("one.obj"),
        "# Triangle mesh\ng Vertices\nv 0.000000 0.000000 0.000000\nv 1.000000 0.000000 0.000000\n"
        "v 0.000000 1.500000 -2.000000\n\ng Faces\nf 1 2 3\n");
    one.save(folder.drive("two.obj"), true, false);
    EXPECT_NE(folder.read("two.obj").find("\n\ng Vertices2D\nvt 0.000000 0.000000\nvt 0.250000 -1.000000\nvt "),
        std::string::npos);
    // Vertex 1 lies at (1, 0, 0) but appears as 0.25 -1, followed by a fixed 0.0 with a single
    // decimal.
    one.save(folder.drive("flat.obj"), true, true);
    EXPECT_EQ(folder.read("flat.obj"),
        "# Triangle mesh\n\ng Vertices3D\nv 0.000000 0.000000 0.0\nv 0.250000 -1.000000 0.0\n"
        "v 0.000000 0.000000 0.0\n\ng Faces\nf 1 2 3\n");
    one.save(folder.drive("faces.obj"), false, true);
    EXPECT_EQ(folder.read("faces.obj"), "# Triangle mesh\n\ng Faces\nf 1 2 3\n");
}

TEST_F(TriMeshFiles, TwoDimensionalPointsRoundTrip)
{
    // Halves and whole numbers survive six decimals unchanged, so the loaded values can be
    // compared exactly.
    for (std::uint32_t v = 0; v < mesh.getNumberOfVertices(); ++v)
        mesh.getVertex(v).setPoint2D({ v * 0.5, 10.0 - v });
    mesh.save(folder.drive("uv.obj"), true, false);
    Mesh loaded;
    const FileContents contents = loaded.load(folder.drive("uv.obj"));
    EXPECT_TRUE(contents.getDoesContain2D());
    for (std::uint32_t v = 0; v < loaded.getNumberOfVertices(); ++v) {
        EXPECT_EQ(loaded.getVertex(v).getPoint2D().getU(), v * 0.5);
        EXPECT_EQ(loaded.getVertex(v).getPoint2D().getV(), 10.0 - v);
    }

    // The flat form: the 2D points become the 3D points.
    mesh.save(folder.drive("flat.obj"), true, true);
    Mesh flat;
    const FileContents flatContents = flat.load(folder.drive("flat.obj"));
    EXPECT_TRUE(flatContents.getDoesContain3D());
    EXPECT_FALSE(flatContents.getDoesContain2D());
    for (std::uint32_t v = 0; v < flat.getNumberOfVertices(); ++v)
        EXPECT_EQ(flat.getVertex(v).getPoint3D(), Point(v * 0.5, 10.0 - v, 0.0));
    EXPECT_EQ(canonicalTriangles(flat), canonicalFaces(faces));
}

TEST_F(TriMeshFiles, RefusesBadFiles)
{
    const std::string four = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\n";
    struct Case {
        const char* name;
        std::string text;
        const char* error;
    };
    // The 2D points must be absent or match the 3D points in number. Indices run from 1 to the
    // vertex count, so with the eight vertices of four + four, 9 is the first one out of range,
    // and it is tried in each position of the face. The construction failures have valid indices
    // but impossible connectivity: in the shared side case, the side between vertices 1 and 2
    // belongs to three triangles.
    const Case cases[] = {
        { "empty", "", "File does not contain 3D data" },
        { "vt only", "vt 1 2\nf 1 2 3\n", "File does not contain 3D data" },
        { "three of four 2D", four + "vt 0 0\nvt 1 0\nvt 0 1\nf 1 2 3\n", "Invalid number of 2D coordinates" },
        { "five of four 2D", four + "vt 0 0\nvt 1 0\nvt 0 1\nvt 1 1\nvt 2 2\nf 1 2 3\n",
            "Invalid number of 2D coordinates" },
        { "index 9 first", four + four + "f 9 1 2\n", "Invalid vertex index" },
        { "index 9 second", four + four + "f 1 9 2\n", "Invalid vertex index" },
        { "index 9 third", four + four + "f 1 2 9\n", "Invalid vertex index" },
        { "index 0", four + "f 0 1 2\n", "Invalid vertex index" },
        { "index negative", four + "f 1 -2 3\n", "Invalid vertex index" },
        { "index huge", four + "f 1 2 99999999999999999999999\n", "Invalid vertex index" },
        { "repeated vertex", four + "f 1 1 2\n", "Mesh construction failure" },
        { "side shared three times", four + "v 0 -1 0\nf 1 2 3\nf 2 1 4\nf 2 1 5\n", "Mesh construction failure" },
        { "same face twice", four + "f 1 2 3\nf 1 2 3\n", "Mesh construction failure" },
        { "too many faces",
            four + "f 1 2 3\nf 1 2 4\nf 1 3 4\nf 2 3 4\nf 1 2 3\nf 1 2 4\nf 1 3 4\nf 2 3 4\n"
                + "f 1 2 3\nf 1 2 4\nf 1 3 4\nf 2 3 4\nf 1 2 3\n",
            "Mesh construction failure" },
    };
    for (const Case& c : cases) {
        // A fresh mesh for each case keeps a failed load from influencing the next one.
        Mesh m;
        EXPECT_EQ(errorText([&] { loadFromText(m, "bad.obj", c.text); }), c.error) << c.name;
    }
    Mesh m;
    EXPECT_EQ(errorText([&] { m.load(folder.drive("missing.obj")); }), "Cannot open file");
    // The extension is case sensitive and is checked before the file is opened: upper.OBJ was
    // never written, yet the error is about its extension.
    EXPECT_EQ(errorText([&] { m.load(folder.drive("upper.OBJ")); }), "Invalid file extension");
    EXPECT_EQ(errorText([&] { mesh.save(folder.drive("upper.OBJ"), false, false); }), "Invalid file extension");
    EXPECT_EQ(errorText([&] { mesh.save(folder.drive("no\\such\\folder.obj"), false, false); }), "Cannot open file");
    EXPECT_EQ(errorText([&] { m.load("Q:\\x.obj"); }), "Cannot open file");
}

TEST_F(TriMeshFiles, ExtensionIsFoundAnywhere)
{
    // The name only has to contain .obj, but the stem is cut at the last dot, so part.obj.bak
    // yields part.obj.
    mesh.save(folder.drive("part.obj.bak"), false, false);
    Mesh loaded;
    EXPECT_TRUE(loaded.load(folder.drive("part.obj.bak")).getDoesContain3D());
    EXPECT_EQ(loaded.getFileName(), "part.obj");
}

TEST_F(TriMeshFiles, FileNameIsTheStemEvenWhenLoadFails)
{
    Mesh m;
    // The name is stored before the file is opened, so it is set even though the load throws.
    EXPECT_EQ(errorText([&] { m.load("C:\\data\\wing.obj"); }), "Cannot open file");
    EXPECT_EQ(m.getFileName(), "wing");
    EXPECT_EQ(MeshInspector::getCutEdgeIndicesFileName("wing"), "wing_cut_indices.txt");
}

TEST_F(TriMeshFiles, ReadsLooseText)
{
    // Words and lines that are not points or faces are skipped; only
    // complete numbers count.
    const std::string text = "# made by hand\nv 0 0 0\nv +1 0 0 # comment\nv 0 1.0e0 0\nv 1 2\nvx\n"
                             "usemtl foo\nf 1 2 3\nf 1 2\n";
    Mesh m;
    loadFromText(m, "loose.obj", text);
    EXPECT_EQ(m.getNumberOfVertices(), 3u);
    EXPECT_EQ(canonicalTriangles(m), Faces({ { 0, 1, 2 } }));
}

TEST_F(TriMeshFiles, SeparatePiecesLoad)
{
    // The unused point comes last, so dropping it leaves the indices of the other six as they
    // were.
    std::vector<Point> two = { Point(0, 0, 0), Point(1, 0, 0), Point(0, 1, 0), Point(5, 0, 0), Point(6, 0, 0),
        Point(5, 1, 0), Point(9, 9, 9) };
    Mesh m;
    loadFromText(m, "pieces.obj", objText(two, { { 0, 1, 2 }, { 3, 4, 5 } }));
    EXPECT_EQ(m.getNumberOfVertices(), 6u); // the unused vertex is dropped
    EXPECT_EQ(canonicalTriangles(m), Faces({ { 0, 1, 2 }, { 3, 4, 5 } }));
}

TEST_F(TriMeshFiles, CutIndicesRoundTrip)
{
    const std::string pairs = "3, 17\n4, 18\n";
    std::vector<Point> many;
    Faces manyFaces;
    // Five by four vertices make 20, so indices 17 and 18 are in range; the fixture's 12 vertices
    // would be too few.
    grid(4, 3, many, manyFaces);
    folder.write("wing.obj", objText(many, manyFaces));
    folder.write("wing_cut_indices.txt", pairs);
    Mesh m;
    m.load(folder.drive("wing.obj"));
    // Each line of the side file fills the same position in both lists: "3, 17" becomes first[0]
    // and second[0]. These indices count from 0, unlike those in the faces.
    ASSERT_EQ(m.getCutEdgeIndices().first.size(), 2u);
    EXPECT_EQ(m.getCutEdgeIndices().first[0].index, 3u);
    EXPECT_EQ(m.getCutEdgeIndices().second[0].index, 17u);
    EXPECT_EQ(m.getCutEdgeIndices().first[1].index, 4u);
    EXPECT_EQ(m.getCutEdgeIndices().second[1].index, 18u);

    m.save(folder.drive("copy.obj"), false, false);
    EXPECT_EQ(folder.read("copy_cut_indices.txt"), pairs);
    // Loading appends to what the mesh holds.
    m.load(folder.drive("copy.obj"));
    EXPECT_EQ(m.getCutEdgeIndices().first.size(), 4u);
    // A native path works too.
    Mesh n;
    n.load(folder.native("copy.obj"));
    EXPECT_EQ(n.getCutEdgeIndices().second.size(), 2u);
}

TEST_F(TriMeshFiles, BadCutIndicesAreRefused)
{
    // With 12 vertices the last valid index is 11, so 12 is one too many. 4294967296 is 2^32,
    // which would turn into a valid 0 if it were cut to 32 bits. The last text lacks its second
    // number.
    for (const char* text : { "3, 17\nfour, 18\n", "3, 12\n", "3, 4294967296\n", "3,\n" }) {
        folder.write("part.obj", objText(points, faces));
        folder.write("part_cut_indices.txt", text);
        Mesh m;
        EXPECT_EQ(errorText([&] { m.load(folder.drive("part.obj")); }), "Invalid vertex index") << text;
        // The first number, 3, is valid in each case, but it must not stay behind when its partner
        // or a later line is refused.
        EXPECT_TRUE(m.getCutEdgeIndices().first.empty()) << text;
    }
}

TEST_F(TriMeshFiles, BareFileNameKeepsTheSideFileBesideIt)
{
    folder.write("part.obj", objText(points, faces));
    folder.write("part_cut_indices.txt", "1, 2\n");
    char previous[4096];
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    // The working directory belongs to the whole process, so it is put back before the results are
    // checked. chdir is a plain system call and needs the native path.
    ASSERT_EQ(chdir(folder.native("").c_str()), 0);
    Mesh m;
    m.load("part.obj");
    m.save("again.obj", false, false);
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_EQ(m.getCutEdgeIndices().first.size(), 1u);
    EXPECT_EQ(folder.read("again_cut_indices.txt"), "1, 2\n");
}

TEST_F(TriMeshFiles, ReportsProgress)
{
    Recorder recorder;
    mesh.setProgressListener(&recorder);
    const std::string path = folder.drive("p.obj");
    mesh.save(path, false, false);
    EXPECT_EQ(recorder.texts,
        std::vector<std::string>({ "Initialising file save: " + path + ".", "Writing 3D coordinates...",
            "Writing connectivity information..." }));
    // 12 vertices then 12 faces; the last value carries over between sections.
    EXPECT_EQ(recorder.percentages,
        std::vector<std::uint32_t>(
            { 1, 9, 17, 26, 34, 42, 51, 59, 67, 76, 84, 92, 1, 9, 17, 26, 34, 42, 51, 59, 67, 76, 84, 92 }));

    // The same recorder serves the load, so the save's entries have to go first.
    recorder.texts.clear();
    recorder.percentages.clear();
    Mesh loaded;
    loaded.setProgressListener(&recorder);
    loaded.load(path);
    EXPECT_EQ(recorder.texts,
        std::vector<std::string>({ "Initialising file load: p.obj.", "Reading 3D coordinates...",
            "Reading connectivity information...", "Constructing triangle mesh..." }));
    // back() on an empty vector is undefined, so the test stops here if nothing was reported.
    ASSERT_FALSE(recorder.percentages.empty());
    EXPECT_EQ(recorder.percentages.back(), 92u); // 1 + 100 * 11 / 12
}

} // namespace WINVQ_TEST_FILE
