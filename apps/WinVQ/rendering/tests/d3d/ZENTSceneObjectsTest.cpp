// The arrow and the rotation ring built into render objects, and the
// renderer drawing render objects: hidden objects, adapters, other kinds,
// textures, and a part surface with the arrow and the ring over it in the
// display's saved screen, read back by Pillow.
#include "ZENTRenderObjectD3DTestSupport.h"

#include "ZENTPythonTestSupport.h"

#include "QuadValidityGenerator.h"
#include "RectMesh.h"

#include <cmath>
#include <sstream>

namespace d3d = outside::d3d9;
using namespace WinVQD3DTest;

namespace sceneobjectstest {

using Point = ZENTRenderObject3D::Point;
using Vector = ZENTRenderObject3D::Vector;
using TexturePoint = ZENTRenderObject3D::TexturePoint;

// Distance from the z axis through the origin, not from the object's own axis. It equals the
// arrow's radius only while the arrow stands on that axis.
double radius(const VertexRecord& v)
{
    return std::hypot(static_cast<double>(v.position[0]), static_cast<double>(v.position[1]));
}

// The fixture bears the name of the class under test and hides it, so the tests name the real
// class with a leading ::. The same holds for the other fixtures below that are named after a
// class.
class ZENTArrowIndexedTriangleRenderObject3DClassFactory : public WinVQD3DObjectFixture {
protected:
    static ZENTIndexedTriangleRenderObjectD3D& d3dOf(ZENTIndexedTriangleRenderObject3D* object)
    {
        // A cast to a reference throws std::bad_cast when the object is of another kind, so a
        // wrong type fails the test at once.
        return dynamic_cast<ZENTIndexedTriangleRenderObjectD3D&>(*object);
    }
};

TEST_F(ZENTArrowIndexedTriangleRenderObject3DClassFactory, TheDefaultArrowFillsFourBlocks)
{
    const auto arrow = make<::ZENTArrowIndexedTriangleRenderObject3DClassFactory>();
    ZENTIndexedTriangleRenderObject3D* made = nullptr;
    ASSERT_TRUE(arrow->create(made));
    // create hands the new object to the caller, and this pointer deletes it even when an ASSERT
    // below leaves the test early.
    const std::unique_ptr<ZENTIndexedTriangleRenderObject3D> owned(made);
    ZENTIndexedTriangleRenderObjectD3D& object = d3dOf(made);
    EXPECT_EQ(object.getIsDynamic(), 1u);
    EXPECT_EQ(object.getVertexFormat(), 0u);
    ASSERT_EQ(object.getNumberOfVertexBlocks(), 4u);
    ASSERT_EQ(object.getNumberOfIndexBlocks(), 4u);
    // The arrow has 64 segments around. Cone, base and tail use one triangle of three own vertices
    // per segment, 64 x 3 = 192; the shaft uses a quad of four vertices and two triangles, 64 x 4
    // = 256 and 128.
    const std::uint32_t vertexCounts[4] = { 192, 192, 256, 192 };
    const std::uint32_t triangleCounts[4] = { 64, 64, 128, 64 };
    for (std::uint32_t b = 0; b < 4; ++b) {
        EXPECT_EQ(object.getVertexCount(b), vertexCounts[b]) << b;
        EXPECT_EQ(object.getTriangleCount(b), triangleCounts[b]) << b;
    }

    // The cone: apex at the origin, rim of radius 0.5 at z = -0.5.
    const std::vector<VertexRecord> cone = vertices(object, 0);
    for (std::size_t i = 0; i < cone.size(); ++i) {
        // Vertices are not shared between triangles, so each third one, starting with vertex 0, is
        // the apex again and the two after it lie on the rim.
        if (i % 3 == 0) {
            EXPECT_EQ(radius(cone[i]), 0.0) << i;
            EXPECT_EQ(cone[i].position[2], 0.0f) << i;
        } else {
            EXPECT_NEAR(radius(cone[i]), 0.5, 1e-6) << i;
            EXPECT_NEAR(cone[i].position[2], -0.5, 1e-6) << i;
        }
        const double n = std::sqrt(cone[i].normal[0] * cone[i].normal[0] + cone[i].normal[1] * cone[i].normal[1]
            + cone[i].normal[2] * cone[i].normal[2]);
        EXPECT_NEAR(n, 1.0, 1e-5) << i;
    }
    EXPECT_NEAR(cone[1].position[0], 0.5, 1e-6) << "the rim starts on the first cross axis";
    // The base disc at z = -0.5, facing back.
    for (const VertexRecord& v : vertices(object, 1)) {
        EXPECT_NEAR(v.position[2], -0.5, 1e-6);
        // An upper bound and not an equality, because the disc's triangles also have a vertex at
        // the centre, with radius 0.
        EXPECT_LE(radius(v), 0.5 + 1e-6);
        EXPECT_NEAR(v.normal[2], -1.0, 1e-5);
    }
    // The shaft of radius 0.25 from z = -0.5 to z = -1.
    for (const VertexRecord& v : vertices(object, 2)) {
        EXPECT_NEAR(radius(v), 0.25, 1e-6);
        EXPECT_TRUE(std::fabs(v.position[2] + 0.5f) < 1e-6f || std::fabs(v.position[2] + 1.0f) < 1e-6f)
            << v.position[2];
        // The shaft's normals point straight out from the axis and so have no z part.
        EXPECT_NEAR(v.normal[2], 0.0, 1e-6);
    }
    // The tail disc at z = -1.
    for (const VertexRecord& v : vertices(object, 3)) {
        EXPECT_NEAR(v.position[2], -1.0, 1e-6);
        EXPECT_LE(radius(v), 0.25 + 1e-6);
    }
    // Triangle 1 is the second half of the shaft's first quad, over its corners 0, 2 and 3. The
    // cone's last triangle, number 63, starts at vertex 63 x 3 = 189.
    EXPECT_EQ(triangles(object, 2)[1], ZENTIndexedTriangle(0, 2, 3));
    EXPECT_EQ(triangles(object, 0)[63], ZENTIndexedTriangle(189, 190, 191));
}

TEST_F(ZENTArrowIndexedTriangleRenderObject3DClassFactory, ParallelCrossAxesStillWriteEveryBlock)
{
    ::ZENTArrowIndexedTriangleRenderObject3DClassFactory arrow;
    // The arrow's direction comes from the cross product of the two axes. For (1, 0, 0) and (2, 0,
    // 0) that is zero and cannot be normalised, so positions along it are not finite. The build
    // does not refuse such axes: it returns true with full blocks, and the caller has to pass axes
    // that are not parallel.
    arrow.setParameters(2.0, 0.5, 0.3, 0.2, 0.1, Point(0, 0, 0), Vector(1, 0, 0), Vector(2, 0, 0), ZENTRGBA(),
        ZENTRGBA(), ZENTRGBA(), ZENTRGBA());
    const auto object = makeObject();
    EXPECT_TRUE(arrow.build(*object));
    EXPECT_EQ(object->getVertexCount(0), 192u);
    EXPECT_EQ(object->getVertexCount(1), 192u);
    EXPECT_EQ(object->getVertexCount(2), 256u);
    EXPECT_EQ(object->getVertexCount(3), 192u);
    EXPECT_FALSE(std::isfinite(vertices(*object, 3)[0].position[0]));
}

TEST_F(ZENTArrowIndexedTriangleRenderObject3DClassFactory, ASecondBuildReusesTheBlocks)
{
    ::ZENTArrowIndexedTriangleRenderObject3DClassFactory arrow;
    const auto object = makeObject(1);
    object->setIsDynamic(0);
    EXPECT_TRUE(arrow.build(*object));
    arrow.setParameters(4.0, 0.5, 0.3, 0.2, 0.1, Point(1, 2, 3), Vector(1, 0, 0), Vector(0, 1, 0),
        ZENTRGBA(255, 0, 0, 255), ZENTRGBA(), ZENTRGBA(), ZENTRGBA());
    EXPECT_TRUE(arrow.build(*object));
    // This counts blocks ever added, so 4 after two builds shows that the second one wrote into
    // the blocks of the first.
    EXPECT_EQ(object->getVertexBlocksAdded(), 4u);
    EXPECT_EQ(object->getNumberOfIndexBlocks(), 4u);
    const std::vector<VertexRecord> cone = vertices(*object, 0);
    // The apex lies at the position given, here z = 3, and the colour's red, green, blue, alpha
    // order is stored as a word with alpha on top.
    EXPECT_EQ(cone[0].position[2], 3.0f);
    EXPECT_EQ(cone[0].word[0], 0xFFFF0000u) << "the head's diffuse colour";
    // Vertex 1 is on the rim along the first axis: x = 1 + 4.0 x 0.3 = 2.2 and y = 2. As radius
    // measures from the origin, the expected value is hypot(2.2, 2), about 2.973, and not the
    // rim's own 1.2.
    EXPECT_NEAR(radius(cone[1]), std::hypot(1.0 + 4.0 * 0.3, 2.0), 1e-5);
}

TEST_F(ZENTArrowIndexedTriangleRenderObject3DClassFactory, ARefusedLockEndsTheBuildWithFalse)
{
    ::ZENTArrowIndexedTriangleRenderObject3DClassFactory arrow;
    const auto object = makeObject();
    // Vertices are written before indices, block by block. Failing the first index lock therefore
    // leaves the cone with 192 vertices and no triangles, and the other three blocks are never
    // added.
    d3d::failNext(d3d::Call::LockIndexBuffer);
    EXPECT_FALSE(arrow.build(*object));
    EXPECT_EQ(object->getVertexCount(0), 192u) << "the cone's vertices stay as written";
    EXPECT_EQ(object->getTriangleCount(0), 0u);
    EXPECT_EQ(object->getNumberOfVertexBlocks(), 1u);

    d3d::failNext(d3d::Call::LockVertexBuffer);
    EXPECT_FALSE(arrow.build(*object));
    // An armed failure is used up by one call. This third build meets none and completes the same
    // half-filled object, down to the fourth block.
    EXPECT_TRUE(arrow.build(*object));
    EXPECT_EQ(object->getTriangleCount(3), 64u);
}

class ZENTRotationIndicatorIndexedTriangleRenderObject3DClassFactory : public WinVQD3DObjectFixture { };

TEST_F(ZENTRotationIndicatorIndexedTriangleRenderObject3DClassFactory, DefaultAxesCollapseToTheCentre)
{
    const auto ring = make<::ZENTRotationIndicatorIndexedTriangleRenderObject3DClassFactory>();
    const auto object = makeObject();
    EXPECT_TRUE(ring->build(*object));
    EXPECT_EQ(object->getVertexCount(0), 256u);
    EXPECT_EQ(object->getTriangleCount(0), 128u);
    // Without axes the angle has no effect, and each vertex is exactly the centre, which allows
    // comparing floats for equality. The counts are still those of a full ring of 64 quads.
    for (const VertexRecord& v : vertices(*object, 0)) {
        EXPECT_EQ(v.position[0], 0.0f);
        EXPECT_EQ(v.position[1], 0.0f);
        EXPECT_EQ(v.position[2], 0.0f);
    }
}

TEST_F(ZENTRotationIndicatorIndexedTriangleRenderObject3DClassFactory, ABandOfRadiusSizeAndHeightASixteenth)
{
    ::ZENTRotationIndicatorIndexedTriangleRenderObject3DClassFactory ring;
    ring.setParameters(Point(1, 2, 3), Vector(1, 0, 0), Vector(0, 1, 0), Vector(0, 0, 1), 2.0, ZENTRGBA(1, 2, 3, 4),
        ZENTRGBA(5, 6, 7, 8));
    Point top;
    Point bottom;
    Vector normal;
    ring.getRingPoints(0.0, top, bottom, normal);
    // At angle 0 the point is the centre plus size times the first axis: x = 1 + 2.0 = 3. The
    // band's height is 2.0 / 16 = 0.125, half of it on either side of z = 3. These values are
    // exact in binary, so equality holds.
    EXPECT_EQ(top, Point(3, 2, 3.0625));
    EXPECT_EQ(bottom, Point(3, 2, 2.9375));
    EXPECT_EQ(normal.getdX(), 1.0);

    ZENTIndexedTriangleRenderObject3D* made = nullptr;
    ASSERT_TRUE(ring.create(made));
    const std::unique_ptr<ZENTIndexedTriangleRenderObject3D> owned(made);
    auto& object = dynamic_cast<ZENTIndexedTriangleRenderObjectD3D&>(*made);
    const std::vector<VertexRecord> band = vertices(object, 0);
    ASSERT_EQ(band.size(), 256u);
    for (std::size_t i = 0; i < band.size(); ++i) {
        EXPECT_NEAR(std::hypot(band[i].position[0] - 1.0, band[i].position[1] - 2.0), 2.0, 1e-5) << i;
        EXPECT_NEAR(std::fabs(band[i].position[2] - 3.0), 0.0625, 1e-6) << i;
        // ZENTRGBA(1, 2, 3, 4) is stored with alpha first as 0x04010203; the second word holds the
        // specular colour in the same way.
        EXPECT_EQ(band[i].word[0], 0x04010203u);
        EXPECT_EQ(band[i].word[1], 0x08050607u);
    }
    // Smooth shading: the normal follows the angle, not the facet.
    EXPECT_NEAR(band[2].normal[0], std::cos(2.0 * M_PI / 64.0), 1e-6);
    // Quad 63 starts at vertex 63 x 4 = 252, and its second triangle uses corners 0, 2 and 3.
    EXPECT_EQ(triangles(object, 0)[127], ZENTIndexedTriangle(252, 254, 255));
    EXPECT_TRUE(ring.build(object));
    EXPECT_EQ(object.getVertexBlocksAdded(), 1u);
}

// ---- drawing ----

// A render object of another kind than the Direct3D one.
class ForeignRenderObject : public ZENTIndexedTriangleRenderObject3D {
public:
    // These bodies exist only so that the class can be instantiated. They report no blocks and
    // refuse both locks, so the renderer has to recognise the foreign type itself to raise the
    // expected exception.
    std::uint32_t addVertexBlock(std::uint32_t) override { return 0; }
    void selectVertexBlock(std::uint32_t) override { }
    std::uint32_t getVertexCount(std::uint32_t) const override { return 0; }
    std::uint32_t getVertexCapacity(std::uint32_t) const override { return 0; }
    void resizeVertexBlock(std::uint32_t) override { }
    std::uint32_t getNumberOfIndexBlocks() const override { return 0; }
    bool lockPoints() override { return false; }
    void beginVertex() override { }
    void setVertexPosition(const Point&) override { }
    void setVertexNormal(const Vector&) override { }
    void setVertexDiffuse(const ZENTRGBA&) override { }
    void setVertexSpecular(const ZENTRGBA&) override { }
    void setVertexTextureCoordinates(const TexturePoint&) override { }
    void endVertex() override { }
    void unlockPoints() override { }
    std::uint32_t addIndexBlock(std::uint32_t) override { return 0; }
    void selectIndexBlock(std::uint32_t) override { }
    std::uint32_t getTriangleCount(std::uint32_t) const override { return 0; }
    std::uint32_t getTriangleCapacity(std::uint32_t) const override { return 0; }
    void resizeIndexBlock(std::uint32_t) override { }
    bool lockIndices() override { return false; }
    void beginTriangle() override { }
    void setTriangle(const ZENTIndexedTriangle&) override { }
    void endTriangle() override { }
    void unlockIndices() override { }
};

// Draws into a surface of the whole first display and judges the result by the number of pixels
// the rasteriser covers, so that most tests need no picture. inScene brackets the drawing with
// begin and end.
class ZENTRendererD3D : public WinVQD3DObjectFixture {
protected:
    static constexpr std::int32_t width = 1024;
    static constexpr std::int32_t height = 768;

    void SetUp() override
    {
        WinVQD3DObjectFixture::SetUp();
        m_surface = makeSurface3D(0, ZENTSize2(width, height));
        m_target.setRenderSurface3D(m_surface.get());
        // The hook gets a row with its first and last column, both inclusive, hence the + 1:
        // columns 5 to 7 are 3 pixels. The sum runs on over several scenes, so a test that
        // compares scenes sets m_covered back to 0 in between.
        d3d::setCoverageHook(
            [this](std::int32_t, std::int32_t left, std::int32_t right) { m_covered += right - left + 1; });
    }

    void TearDown() override
    {
        // The hook holds this fixture's address and must be removed before the fixture is
        // destroyed. The target is likewise detached before the surface it points to is released.
        d3d::setCoverageHook({});
        m_target.setRenderSurface3D(nullptr);
        m_surface.reset();
        WinVQD3DObjectFixture::TearDown();
    }

    // Runs the drawing inside a scene of the whole screen with the default camera.
    void inScene(const std::function<void()>& draw)
    {
        // begin stands outside the try block: when it throws, no scene was opened and end must not
        // follow.
        m_renderer->begin(&m_target, ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(width, height)), &m_transforms);
        try {
            draw();
        } catch (...) {
            // An exception from the drawing still closes the scene before it travels on; a scene
            // left open would keep its locks and disturb the tests that follow.
            m_renderer->end();
            throw;
        }
        m_renderer->end();
    }

    // A Direct3D object holding the default arrow, on the adapter.
    static std::unique_ptr<ZENTIndexedTriangleRenderObjectD3D> arrowObject()
    {
        auto object = makeObject();
        ::ZENTArrowIndexedTriangleRenderObject3DClassFactory arrow;
        // The apex is at z = 3, in front of the plate that the snapshot test draws about the
        // origin. The head's rim has radius 2.0 x 0.5 = 1.
        arrow.setParameters(2.0, 0.5, 0.5, 0.5, 0.25, Point(0, 0, 3), Vector(1, 0, 0), Vector(0, 1, 0), ZENTRGBA(),
            ZENTRGBA(), ZENTRGBA(), ZENTRGBA());
        EXPECT_TRUE(arrow.build(*object));
        return object;
    }

    std::unique_ptr<ZENTRenderSurfaceD3D> m_surface;
    ZENTRenderTarget3D m_target;
    ZENTRenderPipelineTransforms m_transforms;
    std::int64_t m_covered = 0;
};

TEST_F(ZENTRendererD3D, AVisibleObjectIsDrawnAndAHiddenOneIsNot)
{
    const auto object = arrowObject();
    inScene([&] { m_renderer->drawObject(object.get()); });
    EXPECT_GT(m_covered, 1000);

    m_covered = 0;
    object->setIsVisible(false);
    inScene([&] { m_renderer->drawObject(object.get()); });
    EXPECT_EQ(m_covered, 0);
    // Hidden, even an object of the other adapter raises nothing.
    object->setAdapterIndex(1);
    inScene([&] { m_renderer->drawObject(object.get()); });
    EXPECT_EQ(m_covered, 0);
}

TEST_F(ZENTRendererD3D, AnObjectOfTheOtherAdapterIsAConflict)
{
    const auto object = makeObject();
    object->setAdapterIndex(1);
    inScene([&] {
        // The exception is caught inside the drawing function, so inScene ends the scene in the
        // normal way.
        EXPECT_ZENT_THROW(m_renderer->drawObject(object.get()), ZENTRenderer3DExceptionAdapterResourceConflict);
    });
}

TEST_F(ZENTRendererD3D, AnotherKindOfRenderObjectIsRefusedAndDrawsNothing)
{
    ForeignRenderObject foreign;
    inScene(
        [&] { EXPECT_ZENT_THROW(m_renderer->drawObject(&foreign), ZENTRenderer3DExceptionUnsupportedRenderObject); });
    EXPECT_EQ(m_covered, 0);
}

TEST_F(ZENTRendererD3D, NoBlocksAndNoObjectsDrawNothing)
{
    // Covers the empty cases: an object without blocks, an empty collection, and an empty
    // collection with a null texture.
    const auto object = makeObject();
    ZENTIndexedTriangleRenderObject3DCollection empty;
    inScene([&] {
        m_renderer->drawObject(object.get());
        m_renderer->drawObjects(empty);
        m_renderer->drawObjects(empty, nullptr);
    });
    EXPECT_EQ(m_covered, 0);
}

TEST_F(ZENTRendererD3D, EveryObjectOfACollectionIsDrawn)
{
    ZENTIndexedTriangleRenderObject3DCollection collection;
    ::ZENTRotationIndicatorIndexedTriangleRenderObject3DClassFactory ring;
    // The ring lies in the x-z plane with its height along y, so the viewer looking along z sees
    // the band from the side. Seen along its height axis it would show only an edge and cover next
    // to nothing.
    ring.setParameters(Point(0, 0, 0), Vector(1, 0, 0), Vector(0, 0, 1), Vector(0, 1, 0), 2.0, ZENTRGBA(), ZENTRGBA());
    ZENTIndexedTriangleRenderObject3D* first = nullptr;
    // addObject returns the new object through the pointer. The collection keeps it, so the test
    // must not delete it.
    collection.addObject(first);
    ASSERT_TRUE(ring.build(*first));
    inScene([&] { m_renderer->drawObjects(collection); });
    const std::int64_t one = m_covered;
    EXPECT_GT(one, 0);

    ZENTIndexedTriangleRenderObject3D* second = nullptr;
    collection.addObject(second);
    ASSERT_TRUE(ring.build(*second));
    m_covered = 0;
    inScene([&] { m_renderer->drawObjects(collection); });
    // Both rings lie at the same place, and the hook counts coincident pixels again for the second
    // one. Exactly twice the number therefore means that each ring was drawn once.
    EXPECT_EQ(m_covered, 2 * one);
}

// The part surface, textured, with the arrow and the ring over it, as the
// saved screen shows it.
class ZENTRendererD3DSnapshot : public ZENTRendererD3D {
protected:
    // The two colours differ in all three channels, and each has unequal channels, so swapped
    // halves or swapped red and blue cannot pass.
    static constexpr std::uint32_t leftColour = 0xFFC06020u;
    static constexpr std::uint32_t rightColour = 0xFF2080E0u;

    // A bitmap file whose left half is one colour and right half another.
    ZENTString writeTextureFile(const std::string& name)
    {
        const ZENTSize2 size(64, 64);
        const std::unique_ptr<ZENTRenderSurface> surface = makeSurface(1, size, ZENTRenderSurface::placementSystem);
        surface->lock();
        std::uint32_t* pixels = surface->getPixels();
        // The pitch is in bytes and may be larger than the row's pixels, so rows are stepped by
        // pitch / 4 words and not by the width.
        const std::int32_t wordsPerRow = surface->getPitch() / 4;
        for (std::int32_t y = 0; y < size.getdY(); ++y) {
            for (std::int32_t x = 0; x < size.getdX(); ++x) {
                pixels[static_cast<std::ptrdiff_t>(y) * wordsPerRow + x] = x < 32 ? leftColour : rightColour;
            }
        }
        // The pixel pointer is used only between lock and unlock, and the surface is unlocked
        // before it is saved.
        surface->unlock();
        const ZENTString path(drivePath(name).c_str());
        surface->saveBitmap(path);
        return path;
    }

    // Pillow's pixels of a bitmap file at the points, one 0xRRGGBB each.
    static std::vector<std::uint32_t> pillowReads(
        const std::string& nativePath, const std::vector<std::pair<int, int>>& points)
    {
        std::ostringstream script;
        script << "import sys; from PIL import Image; i = Image.open(sys.argv[1]).convert('RGB'); "
               << "print(' '.join('%06x' % (lambda p: p[0] << 16 | p[1] << 8 | p[2])("
               << "i.getpixel((int(a), int(b)))) for a, b in (s.split(',') for s in sys.argv[2:])))";
        std::string arguments = "'" + nativePath + "'";
        for (const auto& [x, y] : points) {
            arguments += " " + std::to_string(x) + "," + std::to_string(y);
        }
        const WinVQPythonTest::Command run = WinVQPythonTest::runPython(script.str(), arguments);
        EXPECT_EQ(run.status, 0) << run.output;
        std::vector<std::uint32_t> colours;
        std::istringstream in(run.output);
        std::string word;
        // Reading by words also drops the line break at the end of Python's output.
        while (in >> word) {
            colours.push_back(static_cast<std::uint32_t>(std::stoul(word, nullptr, 16)));
        }
        return colours;
    }

    // Each channel of the texel times the lit colour of a surface facing
    // the viewer: emissive 0.3 + material ambient 0.2 x global ambient
    // 0x20 / 255 + material diffuse 0.5 x light 0.8 x N.L (0.624695); the
    // highlight of power 50 stays below one step here.
    static std::uint32_t litTexel(std::uint32_t texel)
    {
        // The sum is about 0.575. For the left colour 0xC06020 the channels 192, 96 and 32 become
        // 110, 55 and 18, so the result is 0x6E3712. The alpha byte stays 0, as in the values
        // Pillow returns.
        const double lit = 0.3 + 0.2 * (32.0 / 255.0) + 0.5 * 0.8 * 0.624695;
        std::uint32_t out = 0;
        for (int shift : { 16, 8, 0 }) {
            const double channel = static_cast<double>((texel >> shift) & 0xFFu) * lit;
            out |= static_cast<std::uint32_t>(std::lround(channel)) << shift;
        }
        return out;
    }

    // Compares channel by channel, because the difference of two whole words would weigh red far
    // more than blue. The channels are made signed first, so that a darker a gives a negative
    // difference and not a huge one. Alpha is ignored.
    static bool near(std::uint32_t a, std::uint32_t b, int tolerance)
    {
        for (int shift : { 16, 8, 0 }) {
            const int x = static_cast<int>((a >> shift) & 0xFFu);
            const int y = static_cast<int>((b >> shift) & 0xFFu);
            if (std::abs(x - y) > tolerance) {
                return false;
            }
        }
        return true;
    }

    // Equal channels mean that no texture colour got in. Black counts as grey too, so callers must
    // exclude it separately.
    static bool grey(std::uint32_t c)
    {
        return ((c >> 16) & 0xFFu) == ((c >> 8) & 0xFFu) && ((c >> 8) & 0xFFu) == (c & 0xFFu);
    }
};

TEST_F(ZENTRendererD3DSnapshot, ThePartSurfaceShowsItsTextureLitWithTheArrowAndRingOverIt)
{
    ASSERT_EQ(WinVQPythonTest::runPython("import PIL", "").status, 0) << "Pillow (python3-pil) is missing";
    // A 2 x 1 plate, normalised to 12 x 6 units about the origin.
    ZENT::Geometry::ThreeDimensional::QuadMesh::RectMesh mesh;
    // The plate goes through the whole chain: mesh, file, mesh collection, triangle objects,
    // render objects. It has to be saved first because the collection loads meshes by path.
    // finalise must come before the triangle objects are built, as it scales the width of 2 to 12
    // units, and so the height of 1 to 6.
    ASSERT_TRUE(mesh.setAsPlane({ 2.0, 1.0 }, 1.0, false, 1024));
    const std::string platePath = drivePath("plate.quads");
    mesh.save(platePath.c_str());
    ZENTQuadMeshCollection surface;
    ZENTQuadMeshCollection::MeshFileInfo info;
    info.path = platePath;
    ASSERT_TRUE(surface.addMeshFile(info));
    ASSERT_TRUE(surface.finalise());
    ZENTMeshTriangleObject3DCollection triangleObjects;
    make<ZENTMeshTriangleObjectCollection3DClassFactory>()->build(surface, triangleObjects);
    ASSERT_EQ(triangleObjects.size(), 1u);
    // A plate turned away would be lit differently, so this is checked before any colour is
    // compared.
    ASSERT_GT((*triangleObjects.begin())->getNormalsBegin()->getdZ(), 0.99) << "the plate faces the viewer";
    ZENTIndexedTriangleRenderObject3DCollection part;
    // The textured part uses vertex format 1, set before the objects are created, where the
    // arrow's default is 0.
    part.setVertexFormat(1);
    make<ZENTMeshTriangleRenderObject3DCollectionClassFactory>()->create(triangleObjects, part);

    std::unique_ptr<ZENTTexture3D> texture(createFromClassFactory<ZENTTexture3D>(globalClassFactory));
    texture->setFileName(writeTextureFile("cscan.bmp"));
    texture->setSize(ZENTSize2(64, 64));
    ASSERT_TRUE(texture->load());

    const auto arrow = arrowObject();
    ZENTIndexedTriangleRenderObject3DCollection ringCollection;
    ZENTIndexedTriangleRenderObject3D* ring = nullptr;
    ringCollection.addObject(ring);
    ::ZENTRotationIndicatorIndexedTriangleRenderObject3DClassFactory ringBuilder;
    // The centre at x = -3 puts the ring over the left half of the plate. With z = 2 and radius
    // 1.5 its front edge reaches z = 3.5, while even its back edge at z = 0.5 stays in front of
    // the plate.
    ringBuilder.setParameters(
        Point(-3, 0, 2), Vector(1, 0, 0), Vector(0, 0, 1), Vector(0, 1, 0), 1.5, ZENTRGBA(), ZENTRGBA());
    ASSERT_TRUE(ringBuilder.build(*ring));

    // The three go into one scene, because a new begin would blacken the area and lose what was
    // drawn before. The screen is saved only after the scene has ended, as end is what presents
    // it.
    inScene([&] {
        m_renderer->drawObjects(part, texture.get());
        m_renderer->drawObject(arrow.get());
        m_renderer->drawObjects(ringCollection);
    });
    m_surface->saveFrontBufferToFile(
        ZENTString(drivePath("screen.bmp").c_str()), ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(width, height)));

    // The plate spans 48 pixels per unit about the centre: x 224 … 800, y 240 … 528.
    const std::vector<std::pair<int, int>> points { { 300, 300 }, { 300, 480 }, { 720, 300 }, { 720, 480 },
        { 100, 384 }, { 512 + 20, 384 }, { 512, 384 - 20 }, { 328, 384 } };
    const std::vector<std::uint32_t> seen = pillowReads(nativePath("screen.bmp"), points);
    // Fatal, since the checks below index seen by point, and a failed Python run would leave it
    // too short.
    ASSERT_EQ(seen.size(), points.size());
    for (int i : { 0, 1 }) {
        EXPECT_TRUE(near(seen[i], litTexel(leftColour), 2)) << std::hex << seen[i] << " " << litTexel(leftColour);
    }
    for (int i : { 2, 3 }) {
        EXPECT_TRUE(near(seen[i], litTexel(rightColour), 2)) << std::hex << seen[i] << " " << litTexel(rightColour);
    }
    EXPECT_EQ(seen[4], 0u) << "outside the plate the cleared black stays";
    // The arrow points at the viewer from the plate's middle, the ring's
    // front edge crosses the left half: both grey from the material.
    for (int i : { 5, 6, 7 }) {
        // The test for not being 0 is needed because the cleared black background would pass as
        // grey.
        EXPECT_TRUE(grey(seen[i]) && seen[i] != 0) << i << ": " << std::hex << seen[i];
    }
}

} // namespace sceneobjectstest
