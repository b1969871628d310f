// The converters: part surface meshes into triangle objects, a triangle
// object into a Direct3D render object, and collections of them.
#include "ZENTRenderObjectD3DTestSupport.h"

#include "QuadValidityGenerator.h"
#include "RectMesh.h"

#include <algorithm>
#include <functional>

using namespace WinVQD3DTest;
using ZENT::Geometry::ThreeDimensional::QuadMesh::QuadValidityGenerator;
using ZENT::Geometry::ThreeDimensional::QuadMesh::RectMesh;

namespace renderobjectconverterstest {

using Point = ZENTRenderObject3D::Point;
using Vector = ZENTRenderObject3D::Vector;
using TexturePoint = ZENTRenderObject3D::TexturePoint;

// A triangle object of `points` points with normals and the triangles.
std::unique_ptr<ZENTMeshTriangleObject3D> triangleObject(
    std::uint32_t points, const std::vector<ZENTIndexedTriangle>& triangles)
{
    auto object = std::make_unique<ZENTMeshTriangleObject3D>();
    for (std::uint32_t i = 0; i < points; ++i) {
        // The x coordinate equals the point's index, so a position read back from a buffer tells
        // which point it came from.
        object->addPoint(Point(i, 0, 0));
        // One normal for each point, since the converter refuses a source with fewer normals than
        // points.
        object->addNormal(Vector(0, 0, 1));
    }
    for (const ZENTIndexedTriangle& t : triangles) {
        object->addTriangle(t);
    }
    return object;
}

// Covers the step from one triangle object to one render object. It hides the class template of
// the same name, which the tests therefore write with a leading ::.
class ZENTRenderObjectD3DClassFactory : public WinVQD3DObjectFixture { };

TEST_F(ZENTRenderObjectD3DClassFactory, TrianglesReachTheRenderObjectReversed)
{
    const auto converter = make<ZENTMeshRenderObject3DClassFactory>();
    const auto source = triangleObject(3, { ZENTIndexedTriangle(0, 1, 2) });
    source->addDiffuse(ZENTRGBA(1, 2, 3, 4));
    source->addDiffuse(ZENTRGBA(5, 6, 7, 8));
    source->addDiffuse(ZENTRGBA(9, 10, 11, 12));
    const auto target = makeObject(0);
    EXPECT_TRUE(converter->create(*source, target.get()));
    // Each triangle's indices are written in reverse, which flips its winding: (0, 1, 2) arrives
    // as (2, 1, 0).
    EXPECT_EQ(triangles(*target, 0), (std::vector<ZENTIndexedTriangle> { ZENTIndexedTriangle(2, 1, 0) }));
    const std::vector<VertexRecord> written = vertices(*target, 0);
    ASSERT_EQ(written.size(), 3u);
    // Only the indices are reversed; the vertices keep their order, so vertex 2 is still the point
    // with x = 2.
    EXPECT_EQ(written[2].position[0], 2.0f);
    // The second colour (5, 6, 7, 8) packed with alpha on top gives 0x08050607.
    EXPECT_EQ(written[1].word[0], 0x08050607u);
    EXPECT_EQ(written[0].word[1], 0u) << "no specular colours: the bytes stay as made";

    // Each call adds one more block pair.
    EXPECT_TRUE(converter->create(*source, target.get()));
    // Converting into a target that already has blocks appends a new pair and does not refill the
    // first, so a caller wanting a replacement needs a fresh object.
    EXPECT_EQ(target->getNumberOfVertexBlocks(), 2u);
    EXPECT_EQ(target->getNumberOfIndexBlocks(), 2u);
}

TEST_F(ZENTRenderObjectD3DClassFactory, TextureCoordinatesGoToTexturedObjects)
{
    ::ZENTRenderObjectD3DClassFactory<ZENTTriangleList, ZENTPointList, ZENTNormalList, ZENTColourList,
        ZENTTextureCoordinateList>
        converter;
    // Points without triangles are a valid source: the conversion succeeds and the triangle
    // capacity reads 0.
    const auto source = triangleObject(2, {});
    source->addTextureCoordinates(TexturePoint(0.5, 0.25));
    source->addTextureCoordinates(TexturePoint(1.0, 0.75));
    const auto target = makeObject(1);
    EXPECT_TRUE(converter.create(*source, target.get()));
    const std::vector<VertexRecord> written = vertices(*target, 0);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[1].u(), 1.0f);
    EXPECT_EQ(written[1].v(), 0.75f);
    EXPECT_EQ(target->getTriangleCapacity(0), 0u);
}

TEST_F(ZENTRenderObjectD3DClassFactory, AShortSourceIsRefusedBeforeABlockIsAdded)
{
    const auto converter = make<ZENTMeshRenderObject3DClassFactory>();
    // Each row adds a single entry to a source of two points and two normals, so that one list is
    // too short: a third point outnumbers the normals, and one texture coordinate or colour cannot
    // serve two points. An entirely empty list is no error, as the sources above without specular
    // colours show.
    struct Row {
        const char* what;
        std::function<void(ZENTMeshTriangleObject3D&)> shorten;
    };
    const std::vector<Row> rows {
        { "normals", [](auto& o) { o.addPoint(Point(9, 9, 9)); } },
        { "texture coordinates", [](auto& o) { o.addTextureCoordinates(TexturePoint(0, 0)); } },
        { "diffuse", [](auto& o) { o.addDiffuse(ZENTRGBA()); } },
        { "specular", [](auto& o) { o.addSpecular(ZENTRGBA()); } },
    };
    for (const Row& row : rows) {
        const auto source = triangleObject(2, { ZENTIndexedTriangle(0, 1, 1) });
        row.shorten(*source);
        const auto target = makeObject(0);
        SCOPED_TRACE(row.what);
        EXPECT_ZENT_THROW(converter->create(*source, target.get()), ZENTExceptionSequenceInvalidIndex);
        // The lengths are checked before the target is touched, so a refused source leaves no
        // half-filled block behind.
        EXPECT_EQ(target->getNumberOfVertexBlocks(), 0u) << row.what;
        EXPECT_EQ(target->getNumberOfIndexBlocks(), 0u) << row.what;
    }
}

TEST_F(ZENTRenderObjectD3DClassFactory, ATargetOfAnotherKindIsLeftAlone)
{
    const auto converter = make<ZENTMeshRenderObject3DClassFactory>();
    const auto source = triangleObject(3, { ZENTIndexedTriangle(0, 1, 2) });
    // A null target is answered with false, not with an exception.
    EXPECT_FALSE(converter->create(*source, nullptr));
}

// Covers the step from a collection of triangle objects to a collection of render objects.
class ZENTTriangleRenderObject3DCollectionClassFactory : public WinVQD3DObjectFixture { };

TEST_F(ZENTTriangleRenderObject3DCollectionClassFactory, OneRenderObjectPerTriangleObjectWithTheTargetsSettings)
{
    ZENTMeshTriangleObject3DCollection source;
    // Different point counts let the test tell the two results apart and see their order.
    for (std::uint32_t n : { 3u, 4u }) {
        // Null on purpose: the collection makes the object, stores its address here and keeps
        // ownership.
        ZENTMeshTriangleObject3D* object = nullptr;
        ASSERT_TRUE(source.addObject(object));
        for (std::uint32_t i = 0; i < n; ++i) {
            object->addPoint(Point(i, i, 0));
            object->addNormal(Vector(0, 0, 1));
            // The target's format 1 carries texture coordinates, so each point gets one.
            object->addTextureCoordinates(TexturePoint(0, 0));
        }
        object->addTriangle(ZENTIndexedTriangle(0, 1, 2));
    }
    ZENTIndexedTriangleRenderObject3DCollection target;
    // Set on the collection, from which the objects made during the conversion take their format.
    target.setVertexFormat(1);
    ZENTIndexedTriangleRenderObject3D* former = nullptr;
    // An object already in the target before the conversion. It must be gone afterwards, which
    // makes the size 2 and not 3, and its pointer must not be used again.
    target.addObject(former);
    const auto converter = make<ZENTMeshTriangleRenderObject3DCollectionClassFactory>();
    EXPECT_TRUE(converter->create(source, target));
    ASSERT_EQ(target.size(), 2u);
    std::uint32_t expectedPoints = 3;
    for (ZENTIndexedTriangleRenderObject3D* object : target) {
        EXPECT_EQ(object->getVertexFormat(), 1u);
        EXPECT_EQ(object->getAdapterIndex(), 0u);
        // Expects 3 for the first object and 4 for the second, the order of the source.
        EXPECT_EQ(object->getVertexCount(0), expectedPoints++);
        EXPECT_EQ(object->getTriangleCount(0), 1u);
    }

    ZENTMeshTriangleObject3DCollection empty;
    // An empty source counts as success and still clears the target of the two objects from the
    // first conversion.
    EXPECT_TRUE(converter->create(empty, target));
    EXPECT_TRUE(target.empty());
}

// Covers the step from a part surface to triangle objects. The surface takes its meshes from
// files, so the fixture builds a small plate, saves it and loads it again.
class ZENTTriangleObjectCollection3DClassFactory : public WinVQD3DObjectFixture {
protected:
    // Accepts the quads listed.
    class Accept : public QuadValidityGenerator {
    public:
        explicit Accept(std::vector<std::pair<int, int>> quads)
            : m_quads(std::move(quads))
        {
        }
        bool getValidity(const ZENT::Geometry::TwoDimensional::Point<int>& quad) override
        {
            // The quad's U and V are its column and row in the mesh; a quad not in the list is
            // invalid.
            return std::find(m_quads.begin(), m_quads.end(), std::make_pair(quad.getU(), quad.getV())) != m_quads.end();
        }

    private:
        std::vector<std::pair<int, int>> m_quads;
    };

    // A 2 x 1 plate of the quads accepted, saved and read into the part surface.
    void loadPlate(ZENTQuadMeshCollection& surface, std::vector<std::pair<int, int>> quads)
    {
        RectMesh mesh;
        Accept accept(std::move(quads));
        // The assertions leave only this helper when they fail, so the calling test would go on
        // with a surface that is not ready.
        ASSERT_TRUE(mesh.setAsPlane({ 2u, 1u }, 1.0, Point(0, 0, 0), Vector(1, 0, 0), Vector(0, 1, 0), accept));
        const std::string path = drivePath("plate.quads");
        mesh.save(path.c_str());
        ZENTQuadMeshCollection::MeshFileInfo info;
        info.path = path;
        ASSERT_TRUE(surface.addMeshFile(info));
        // Comes after the last mesh file has been added; the tests convert the surface only after
        // this step.
        ASSERT_TRUE(surface.finalise());
    }
};

TEST_F(ZENTTriangleObjectCollection3DClassFactory, A2By1MeshGivesSixPointsAndFourTriangles)
{
    ZENTQuadMeshCollection surface;
    loadPlate(surface, { { 0, 0 }, { 1, 0 } });
    ZENTMeshTriangleObject3DCollection target;
    const auto converter = make<ZENTMeshTriangleObjectCollection3DClassFactory>();
    EXPECT_TRUE(converter->build(surface, target));
    ASSERT_EQ(target.size(), 1u);
    const ZENTMeshTriangleObject3D& object = **target.begin();
    // Two quads by one have a grid of 3 x 2 corner points.
    EXPECT_EQ(object.getNumberOfPoints(), 6u);
    EXPECT_EQ(object.getNumberOfTextureCoordinates(), 6u);
    EXPECT_FALSE(object.getHasDiffuse());
    // Each quad is split along the diagonal from its first corner. Quad (0, 0) has the corners 0,
    // 1, 4 and 3 and gives (0, 1, 4) and (0, 4, 3); its neighbour has 1, 2, 5 and 4.
    EXPECT_EQ(std::vector<ZENTIndexedTriangle>(object.getTrianglesBegin(), object.getTrianglesEnd()),
        (std::vector<ZENTIndexedTriangle> { ZENTIndexedTriangle(0, 1, 4), ZENTIndexedTriangle(0, 4, 3),
            ZENTIndexedTriangle(1, 2, 5), ZENTIndexedTriangle(1, 5, 4) }));
    // Point k is grid point (k mod 3, k div 3); its texture coordinate its
    // place in the surface's cells.
    const std::vector<TexturePoint> uv(object.getTextureCoordinatesBegin(), object.getTextureCoordinatesEnd());
    for (std::uint32_t k = 0; k < 6; ++k) {
        // The remainder is the column and the whole quotient the row, each divided by the cells in
        // its direction. Point 4 is column 1, row 1 and gets (0.5, 1).
        EXPECT_DOUBLE_EQ(uv[k].getU(), (k % 3) / 2.0) << k;
        EXPECT_DOUBLE_EQ(uv[k].getV(), (k / 3) / 1.0) << k;
    }
    const std::vector<Point> points(object.getPointsBegin(), object.getPointsEnd());
    // Only the order of the positions is checked: x grows along a row, and y from the first row to
    // the second.
    EXPECT_LT(points[0].getX(), points[1].getX());
    EXPECT_LT(points[1].getX(), points[2].getX());
    EXPECT_LT(points[0].getY(), points[3].getY());
}

TEST_F(ZENTTriangleObjectCollection3DClassFactory, AnInvalidPointKeepsItsPlaceInTheNumbering)
{
    ZENTQuadMeshCollection surface;
    // With quad (1, 0) left out, the grid points of the last column, 2 and 5, belong to no valid
    // quad.
    loadPlate(surface, { { 0, 0 } });
    ZENTMeshTriangleObject3DCollection target;
    ZENTMeshTriangleObjectCollection3DClassFactory converter;
    EXPECT_TRUE(converter.build(surface, target));
    ASSERT_EQ(target.size(), 1u);
    const ZENTMeshTriangleObject3D& object = **target.begin();
    // All six places are kept. Dropping point 2 would move 3 and 4 down by one, and the triangle
    // indices, which are computed from the grid, would no longer fit.
    ASSERT_EQ(object.getNumberOfPoints(), 6u);
    const std::vector<Point> points(object.getPointsBegin(), object.getPointsEnd());
    const std::vector<Vector> normals(object.getNormalsBegin(), object.getNormalsEnd());
    const std::vector<TexturePoint> uv(object.getTextureCoordinatesBegin(), object.getTextureCoordinatesEnd());
    // The unused places hold fillers: the origin, a normal along z and texture coordinate (0, 0).
    // No triangle refers to them.
    for (const std::uint32_t k : { 2u, 5u }) {
        EXPECT_EQ(points[k], Point(0, 0, 0)) << k;
        EXPECT_EQ(normals[k].getdZ(), 1.0) << k;
        EXPECT_EQ(normals[k].getdX(), 0.0) << k;
        EXPECT_EQ(uv[k].getU(), 0.0) << k;
        EXPECT_EQ(uv[k].getV(), 0.0) << k;
    }
    // The invalid quad gives no triangles; the valid one has the same indices as in the full
    // plate.
    EXPECT_EQ(std::vector<ZENTIndexedTriangle>(object.getTrianglesBegin(), object.getTrianglesEnd()),
        (std::vector<ZENTIndexedTriangle> { ZENTIndexedTriangle(0, 1, 4), ZENTIndexedTriangle(0, 4, 3) }));
}

TEST_F(ZENTTriangleObjectCollection3DClassFactory, AnEmptySurfaceLeavesTheTargetEmpty)
{
    ZENTMeshTriangleObject3DCollection target;
    ZENTMeshTriangleObject3D* former = nullptr;
    // Puts an object into the target that the build has to remove.
    target.addObject(former);
    former->addPoint(Point(1, 2, 3));
    ZENTQuadMeshCollection surface;
    ZENTMeshTriangleObjectCollection3DClassFactory converter;
    // A surface without meshes is no failure, but the target is cleared all the same, so former
    // must not be used after this call.
    EXPECT_TRUE(converter.build(surface, target));
    EXPECT_TRUE(target.empty());
}

TEST_F(ZENTTriangleObjectCollection3DClassFactory, TheSurfaceBecomesOneTexturedRenderObject)
{
    ZENTQuadMeshCollection surface;
    loadPlate(surface, { { 0, 0 }, { 1, 0 } });
    ZENTMeshTriangleObject3DCollection triangleObjects;
    ZENTMeshTriangleObjectCollection3DClassFactory().build(surface, triangleObjects);
    ZENTIndexedTriangleRenderObject3DCollection renderObjects;
    // Has to be set before the conversion, which makes its objects with the collection's format of
    // that moment.
    renderObjects.setVertexFormat(1);
    ZENTMeshTriangleRenderObject3DCollectionClassFactory().create(triangleObjects, renderObjects);
    ASSERT_EQ(renderObjects.size(), 1u);
    // The collection hands out the base type. The cast to a reference throws if the object made is
    // not the Direct3D kind that the read-back helpers need.
    const auto& object = dynamic_cast<const ZENTIndexedTriangleRenderObjectD3D&>(**renderObjects.begin());
    // The triangles of the full plate, in the same sequence but each reversed: (0, 1, 4) becomes
    // (4, 1, 0).
    EXPECT_EQ(triangles(object, 0),
        (std::vector<ZENTIndexedTriangle> { ZENTIndexedTriangle(4, 1, 0), ZENTIndexedTriangle(3, 4, 0),
            ZENTIndexedTriangle(5, 2, 1), ZENTIndexedTriangle(4, 5, 1) }));
    const std::vector<VertexRecord> written = vertices(object, 0);
    ASSERT_EQ(written.size(), 6u);
    // Point 5 is the far corner, column 2 of 2 and row 1 of 1, hence (1, 1).
    EXPECT_EQ(written[5].u(), 1.0f);
    EXPECT_EQ(written[5].v(), 1.0f);
}

TEST(ZENTTriangleObject3D, ClearKeepsNormalsAndColours)
{
    ZENTMeshTriangleObject3D object;
    EXPECT_FALSE(object.getHasPoints());
    object.addPoint(Point(1, 1, 1));
    object.addNormal(Vector(0, 0, 1));
    object.addDiffuse(ZENTRGBA(1, 1, 1, 1));
    object.addSpecular(ZENTRGBA(2, 2, 2, 2));
    object.addTextureCoordinates(TexturePoint(0, 0));
    object.addTriangle(ZENTIndexedTriangle(0, 0, 0));
    EXPECT_TRUE(object.getHasPoints());
    // Empties the points, triangles and texture coordinates only. One normal and one colour of
    // each kind remain beside no points, so whoever refills the object must reckon with entries
    // from before.
    object.clear();
    EXPECT_EQ(object.getNumberOfPoints(), 0u);
    EXPECT_EQ(object.getNumberOfTriangles(), 0u);
    EXPECT_FALSE(object.getHasTextureCoordinates());
    EXPECT_EQ(object.getNumberOfNormals(), 1u);
    EXPECT_TRUE(object.getHasDiffuse());
    EXPECT_TRUE(object.getHasSpecular());
}

} // namespace renderobjectconverterstest
