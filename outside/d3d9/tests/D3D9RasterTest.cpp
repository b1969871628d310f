// The software device's draw call: per-vertex lighting from the fixed
// device state of the 3-D views, and the rasteriser's depth test, fill
// rule, clipping, texturing and handling of damaged geometry, checked on
// small scenes pixel by pixel.
#include "D3D9TestSupport.h"
#include "D3DX9.h"

#include <array>
#include <cmath>
#include <limits>

using namespace d3dtest;

namespace {

constexpr DWORD colouredFvf = 0xD2; // position, normal, diffuse, specular
constexpr DWORD texturedFvf = 0x112; // position, normal, one texture coordinate set
constexpr std::int32_t side = 32;

struct ColouredVertex {
    float x, y, z;
    float nx, ny, nz;
    std::uint32_t diffuse, specular;
};

struct TexturedVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};

static_assert(sizeof(ColouredVertex) == 32 && sizeof(TexturedVertex) == 32);

// Light 0's direction in the 3-D views, from (0, 20, 16) towards the origin.
const D3DVECTOR lightDirection { 0.0f, -0.780869f, -0.624695f };

D3DMATRIX identity()
{
    D3DMATRIX m;
    for (int i = 0; i < 4; ++i) {
        m.m[i][i] = 1.0f;
    }
    return m;
}

std::array<int, 3> channels(std::uint32_t p)
{
    return { static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF) };
}

// Each channel of `actual` within `tolerance` of the expected byte values.
void expectColour(std::uint32_t actual, std::array<double, 3> expected, double tolerance, const char* what)
{
    const std::array<int, 3> got = channels(actual);
    for (int c = 0; c < 3; ++c) {
        EXPECT_NEAR(got[static_cast<std::size_t>(c)], expected[static_cast<std::size_t>(c)], tolerance)
            << what << " channel " << c << " of " << std::hex << actual;
    }
}

class RasterScene : public D3D9StandIn {
protected:
    void SetUp() override
    {
        configure({ display::Screen { side, side } });
        m_device = device();
        ASSERT_TRUE(m_device);
        ASSERT_EQ(dev()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, background, 1.0f, 0), D3D_OK);
    }
    void TearDown() override { setCoverageHook(nullptr); }

    IDirect3DDevice9* dev() const { return m_device.get(); }

    // The state the 3-D views set once on each device.
    void useRendererState()
    {
        ASSERT_EQ(dev()->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), D3D_OK);
        ASSERT_EQ(dev()->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE), D3D_OK);
        D3DLIGHT9 light;
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = { 0.8f, 0.8f, 0.8f, 1.0f };
        light.Specular = { 0.8f, 0.8f, 0.8f, 1.0f };
        light.Position = { 0.0f, 20.0f, 16.0f };
        light.Direction = lightDirection;
        light.Range = 64.0f;
        light.Falloff = 16.0f;
        light.Attenuation2 = 16.0f;
        ASSERT_EQ(dev()->SetLight(0, &light), D3D_OK);
        ASSERT_EQ(dev()->LightEnable(0, 1), D3D_OK);
        ASSERT_EQ(dev()->SetRenderState(D3DRS_SPECULARENABLE, 1), D3D_OK);
        ASSERT_EQ(dev()->SetRenderState(D3DRS_LIGHTING, 1), D3D_OK);
        D3DMATERIAL9 material;
        material.Diffuse = { 0.5f, 0.5f, 0.5f, 1.0f };
        material.Ambient = { 0.2f, 0.2f, 0.2f, 1.0f };
        material.Specular = { 0.5f, 0.5f, 0.5f, 1.0f };
        material.Emissive = { 0.3f, 0.3f, 0.3f, 1.0f };
        material.Power = 50.0f;
        ASSERT_EQ(dev()->SetMaterial(&material), D3D_OK);
        ASSERT_EQ(dev()->SetRenderState(D3DRS_COLORVERTEX, 0), D3D_OK);
        ASSERT_EQ(dev()->SetRenderState(D3DRS_AMBIENT, 0x00202020), D3D_OK);
    }

    // Vertex colours straight through: no lighting, no culling.
    void useFlatColours()
    {
        ASSERT_EQ(dev()->SetRenderState(D3DRS_LIGHTING, 0), D3D_OK);
        ASSERT_EQ(dev()->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE), D3D_OK);
    }

    void setTransforms(const D3DMATRIX& world, const D3DMATRIX& view, const D3DMATRIX& projection)
    {
        ASSERT_EQ(dev()->SetTransform(D3DTS_WORLD, &world), D3D_OK);
        ASSERT_EQ(dev()->SetTransform(D3DTS_VIEW, &view), D3D_OK);
        ASSERT_EQ(dev()->SetTransform(D3DTS_PROJECTION, &projection), D3D_OK);
    }

    // One draw call over the vertices and indices, in its own scene, with
    // the vertex count of the call (all vertices by default).
    template <class V>
    HRESULT draw(
        const std::vector<V>& vertices, const std::vector<std::uint32_t>& indices, DWORD fvf, UINT callVertices = 0)
    {
        Ref<IDirect3DVertexBuffer9> vb;
        Ref<IDirect3DIndexBuffer9> ib;
        const auto vertexBytes = static_cast<UINT>(vertices.size() * sizeof(V));
        const auto indexBytes = static_cast<UINT>(indices.size() * 4);
        EXPECT_EQ(dev()->CreateVertexBuffer(vertexBytes, 0, fvf, D3DPOOL_DEFAULT, vb.out(), nullptr), D3D_OK);
        EXPECT_EQ(dev()->CreateIndexBuffer(indexBytes, 0, D3DFMT_INDEX32, D3DPOOL_DEFAULT, ib.out(), nullptr), D3D_OK);
        if (!vb || !ib) {
            return E_FAIL;
        }
        void* data = nullptr;
        EXPECT_EQ(vb->Lock(0, 0, &data, 0), D3D_OK);
        std::memcpy(data, vertices.data(), vertexBytes);
        EXPECT_EQ(vb->Unlock(), D3D_OK);
        EXPECT_EQ(ib->Lock(0, 0, &data, 0), D3D_OK);
        std::memcpy(data, indices.data(), indexBytes);
        EXPECT_EQ(ib->Unlock(), D3D_OK);
        EXPECT_EQ(dev()->SetStreamSource(0, vb.get(), 0, 32), D3D_OK);
        EXPECT_EQ(dev()->SetFVF(fvf), D3D_OK);
        EXPECT_EQ(dev()->SetIndices(ib.get()), D3D_OK);
        EXPECT_EQ(dev()->BeginScene(), D3D_OK);
        const UINT count = callVertices != 0 ? callVertices : static_cast<UINT>(vertices.size());
        const HRESULT result
            = dev()->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, count, 0, static_cast<UINT>(indices.size() / 3));
        EXPECT_EQ(dev()->EndScene(), D3D_OK);
        EXPECT_EQ(dev()->SetStreamSource(0, nullptr, 0, 0), D3D_OK);
        EXPECT_EQ(dev()->SetIndices(nullptr), D3D_OK);
        return result;
    }

    std::vector<std::uint32_t> pixels() { return readAll(backBuffer(dev()).get()); }
    std::uint32_t pixel(std::int32_t x, std::int32_t y) { return pixels()[static_cast<std::size_t>(y * side + x)]; }

    // The pixel at clip-space (x, y) with the whole back buffer as viewport.
    std::uint32_t pixelAt(float x, float y)
    {
        return pixel(
            static_cast<std::int32_t>((x + 1.0f) * side / 2), static_cast<std::int32_t>((1.0f - y) * side / 2));
    }

    static constexpr std::uint32_t background = 0xFF000000;
    Ref<IDirect3DDevice9> m_device;
};

// A flat triangle of one colour at depth z, in clip space (identity
// transforms).
std::vector<ColouredVertex> flatTriangle(std::array<float, 6> xy, float z, std::uint32_t colour)
{
    return { { xy[0], xy[1], z, 0, 0, 1, colour, 0 }, { xy[2], xy[3], z, 0, 0, 1, colour, 0 },
        { xy[4], xy[5], z, 0, 0, 1, colour, 0 } };
}

// ---------------------------------------------------------------- lighting

class D3D9Lighting : public RasterScene {
protected:
    // The triangle sits far in front of the eye under a flat projection, so
    // the direction to the eye hardly changes over it and the lit colour at
    // its centroid has a closed form.
    static constexpr float distance = 1000.0f;

    void SetUp() override
    {
        RasterScene::SetUp();
        useRendererState();
        D3DMATRIX view = identity();
        view.m[3][2] = -distance;
        D3DMATRIX projection = identity();
        projection.m[2][2] = -0.5f / distance; // depth 0.5
        setTransforms(identity(), view, projection);
    }

    static std::vector<ColouredVertex> facing(std::array<double, 3> n, std::uint32_t diffuse, std::uint32_t specular)
    {
        const auto x = static_cast<float>(n[0]);
        const auto y = static_cast<float>(n[1]);
        const auto z = static_cast<float>(n[2]);
        return { { -0.8f, -0.8f, 0, x, y, z, diffuse, specular }, { 0.8f, -0.8f, 0, x, y, z, diffuse, specular },
            { 0.0f, 0.8f, 0, x, y, z, diffuse, specular } };
    }

    // The closed form at the centroid (0, -0.8 / 3) for the unit normal n.
    static double expectedChannel(std::array<double, 3> n)
    {
        const std::array<double, 3> l { 0.0, 0.780869, 0.624695 };
        std::array<double, 3> v { 0.0, 0.8 / 3.0, distance };
        const double vl = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        std::array<double, 3> h {};
        for (std::size_t i = 0; i < 3; ++i) {
            h[i] = v[i] / vl + l[i];
        }
        const double hl = std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
        const double nl = n[0] * l[0] + n[1] * l[1] + n[2] * l[2];
        const double nh = (n[0] * h[0] + n[1] * h[1] + n[2] * h[2]) / hl;
        const double diffuse = std::min(1.0, 0.3 + 0.2 * 32.0 / 255.0 + 0.5 * 0.8 * std::max(0.0, nl));
        const double specular = nl > 0 && nh > 0 ? 0.5 * 0.8 * std::pow(nh, 50.0) : 0.0;
        return std::min(1.0, diffuse + specular) * 255.0;
    }

    static std::array<double, 3> unit(double x, double y, double z)
    {
        const double l = std::sqrt(x * x + y * y + z * z);
        return { x / l, y / l, z / l };
    }

    std::uint32_t centroid() { return pixel(side / 2, static_cast<std::int32_t>((1.0 + 0.8 / 3.0) * side / 2)); }
};

TEST_F(D3D9Lighting, ATriangleFacingTheLightShowsEmissiveAmbientDiffuseAndSpecular)
{
    // Normals between the light and the eye give a strong highlight, others
    // a weak one or none.
    const std::array<double, 3> normals[] = { unit(0, 0.780869, 1.624695), unit(0, 0.5544, 0.8322),
        unit(0, 0.780869, 0.624695), unit(0.3, 0.2, 1.0), unit(0, 1, 0.1) };
    for (const auto& n : normals) {
        ASSERT_EQ(dev()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, background, 1.0f, 0), D3D_OK);
        ASSERT_EQ(draw(facing(n, 0xFF000000, 0xFF000000), { 0, 1, 2 }, colouredFvf), D3D_OK);
        const double e = expectedChannel(n);
        expectColour(centroid(), { e, e, e }, 1.0, "lit");
    }
}

TEST_F(D3D9Lighting, ATriangleFacingAwayFromLightAndEyeShowsEmissivePlusAmbientOnly)
{
    ASSERT_EQ(draw(facing(unit(0, -0.6, -0.8), 0xFFFFFFFF, 0xFFFFFFFF), { 0, 1, 2 }, colouredFvf), D3D_OK);
    const double e = (0.3 + 0.2 * 32.0 / 255.0) * 255.0;
    expectColour(centroid(), { e, e, e }, 1.0, "unlit side");
}

TEST_F(D3D9Lighting, VertexColoursChangeNothingWhileTheMaterialIsTheSource)
{
    const std::array<double, 3> n = unit(0.3, 0.2, 1.0);
    ASSERT_EQ(draw(facing(n, 0xFF0000FF, 0xFFFF0000), { 0, 1, 2 }, colouredFvf), D3D_OK);
    const double e = expectedChannel(n);
    expectColour(centroid(), { e, e, e }, 1.0, "material source");

    // With vertex colours as the source the blue diffuse colour shows.
    ASSERT_EQ(dev()->SetRenderState(D3DRS_COLORVERTEX, 1), D3D_OK);
    ASSERT_EQ(dev()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, background, 1.0f, 0), D3D_OK);
    ASSERT_EQ(draw(facing(n, 0xFF0000FF, 0xFF000000), { 0, 1, 2 }, colouredFvf), D3D_OK);
    const std::array<int, 3> got = channels(centroid());
    EXPECT_GT(got[2], got[0] + 50);
}

TEST_F(D3D9Lighting, TurningLightingOffShowsTheVertexColours)
{
    ASSERT_EQ(dev()->SetRenderState(D3DRS_LIGHTING, 0), D3D_OK);
    ASSERT_EQ(dev()->SetRenderState(D3DRS_SPECULARENABLE, 0), D3D_OK);
    ASSERT_EQ(draw(facing(unit(0, 0, 1), 0xFF336699, 0xFFFFFFFF), { 0, 1, 2 }, colouredFvf), D3D_OK);
    EXPECT_EQ(centroid() & 0xFFFFFF, 0x336699u);
}

// ---------------------------------------------------------------- raster

class D3D9Raster : public RasterScene {
protected:
    void SetUp() override
    {
        RasterScene::SetUp();
        useFlatColours();
    }

    // How often each pixel was covered, through the coverage hook.
    std::vector<int> countCoverage(const std::vector<ColouredVertex>& vertices, const std::vector<std::uint32_t>& idx)
    {
        std::vector<int> counts(static_cast<std::size_t>(side * side), 0);
        setCoverageHook([&counts](std::int32_t y, std::int32_t left, std::int32_t right) {
            for (std::int32_t x = left; x <= right; ++x) {
                ++counts.at(static_cast<std::size_t>(y * side + x));
            }
        });
        EXPECT_EQ(draw(vertices, idx, colouredFvf), D3D_OK);
        setCoverageHook(nullptr);
        return counts;
    }
};

TEST_F(D3D9Raster, TheNearerTriangleWinsWhicheverIsDrawnFirstAndEqualDepthGoesToTheLater)
{
    const std::array<float, 6> left { -0.9f, -0.9f, 0.5f, -0.9f, -0.2f, 0.9f };
    const std::array<float, 6> right { 0.9f, -0.9f, -0.5f, -0.9f, 0.2f, 0.9f };
    struct Case {
        float firstZ, secondZ;
        std::uint32_t expected;
    };
    const Case cases[] = {
        { 0.25f, 0.75f, 0xFF0000 }, // the first is nearer
        { 0.75f, 0.25f, 0x00FF00 }, // the second is nearer
        { 0.5f, 0.5f, 0x00FF00 }, // equal: the later wins
    };
    for (const Case& c : cases) {
        ASSERT_EQ(dev()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, background, 1.0f, 0), D3D_OK);
        ASSERT_EQ(draw(flatTriangle(left, c.firstZ, 0xFFFF0000), { 0, 1, 2 }, colouredFvf), D3D_OK);
        ASSERT_EQ(draw(flatTriangle(right, c.secondZ, 0xFF00FF00), { 0, 1, 2 }, colouredFvf), D3D_OK);
        EXPECT_EQ(pixelAt(0.0f, -0.5f) & 0xFFFFFF, c.expected) << c.firstZ << " " << c.secondZ;
        EXPECT_EQ(pixelAt(-0.6f, -0.8f) & 0xFFFFFF, 0xFF0000u); // only the first
        EXPECT_EQ(pixelAt(0.6f, -0.8f) & 0xFFFFFF, 0x00FF00u); // only the second
        const float nearer = std::min(c.firstZ, c.secondZ);
        EXPECT_EQ(readDepth(dev(), side / 2, 24), static_cast<std::uint16_t>(std::lround(nearer * 65535.0f)));
    }
}

TEST_F(D3D9Raster, DepthIsQuantisedInsideTheViewportDepthRange)
{
    D3DVIEWPORT9 viewport;
    viewport.Width = side;
    viewport.Height = side;
    viewport.MinZ = 0.5f;
    viewport.MaxZ = 1.0f;
    ASSERT_EQ(dev()->SetViewport(&viewport), D3D_OK);
    // Depth 0 to 1 from left to right maps to 0.5 … 1.
    const std::vector<ColouredVertex> ramp { { -1, -1, 0, 0, 0, 1, 0xFFFFFFFF, 0 },
        { 1, -1, 1, 0, 0, 1, 0xFFFFFFFF, 0 }, { 1, 1, 1, 0, 0, 1, 0xFFFFFFFF, 0 },
        { -1, 1, 0, 0, 0, 1, 0xFFFFFFFF, 0 } };
    ASSERT_EQ(draw(ramp, { 0, 1, 2, 0, 2, 3 }, colouredFvf), D3D_OK);
    for (const std::int32_t x : { 0, 8, 16, 31 }) {
        const double z = 0.5 + 0.5 * x / double { side };
        const std::optional<std::uint16_t> stored = readDepth(dev(), x, 10);
        ASSERT_TRUE(stored);
        EXPECT_NEAR(*stored, z * 65535.0, 1.0) << x;
    }
    // At depth 0.9, mapped to 0.95, a triangle shows only where the ramp
    // lies farther (from x = 29 on).
    ASSERT_EQ(draw(flatTriangle({ -1, -1, 1, -1, 0, 1 }, 0.9f, 0xFF0000FF), { 0, 1, 2 }, colouredFvf), D3D_OK);
    EXPECT_EQ(pixel(2, 30), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(28, 30), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(30, 30), 0xFF0000FFu);
}

TEST_F(D3D9Raster, BothWindingsAreDrawnWithoutCullingAndCulledByWindingOtherwise)
{
    const std::array<float, 6> clockwise { -0.5f, 0.5f, 0.5f, 0.5f, 0.0f, -0.5f }; // on the screen
    const std::array<float, 6> anticlockwise { -0.5f, 0.5f, 0.0f, -0.5f, 0.5f, 0.5f };
    struct Case {
        DWORD cull;
        bool clockwiseDrawn, anticlockwiseDrawn;
    };
    for (const Case c :
        { Case { D3DCULL_NONE, true, true }, Case { D3DCULL_CCW, true, false }, Case { D3DCULL_CW, false, true } }) {
        ASSERT_EQ(dev()->SetRenderState(D3DRS_CULLMODE, c.cull), D3D_OK);
        for (const auto& [xy, drawn] :
            { std::pair { clockwise, c.clockwiseDrawn }, std::pair { anticlockwise, c.anticlockwiseDrawn } }) {
            ASSERT_EQ(dev()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, background, 1.0f, 0), D3D_OK);
            ASSERT_EQ(draw(flatTriangle(xy, 0.5f, 0xFFFFFFFF), { 0, 1, 2 }, colouredFvf), D3D_OK);
            EXPECT_EQ(pixelAt(0.0f, 0.2f) == 0xFFFFFFFF, drawn) << c.cull;
        }
    }
}

TEST_F(D3D9Raster, TrianglesSharingEdgesCoverEveryPixelOnce)
{
    // A grid over the whole viewport with displaced inner points, so that
    // the shared edges run at many slopes and through pixel centres.
    constexpr int cells = 5;
    std::vector<ColouredVertex> vertices;
    for (int j = 0; j <= cells; ++j) {
        for (int i = 0; i <= cells; ++i) {
            float x = -1.0f + 2.0f * static_cast<float>(i) / cells;
            float y = -1.0f + 2.0f * static_cast<float>(j) / cells;
            if (i > 0 && i < cells && j > 0 && j < cells) {
                x += 0.11f * static_cast<float>((i * 7 + j * 3) % 5 - 2) / 2.0f;
                y += 0.09f * static_cast<float>((i * 5 + j * 11) % 5 - 2) / 2.0f;
            }
            vertices.push_back({ x, y, 0.5f, 0, 0, 1, 0xFFFFFFFF, 0 });
        }
    }
    std::vector<std::uint32_t> indices;
    for (std::uint32_t j = 0; j < cells; ++j) {
        for (std::uint32_t i = 0; i < cells; ++i) {
            const std::uint32_t a = j * (cells + 1) + i;
            const std::uint32_t b = a + 1;
            const std::uint32_t c = a + cells + 2;
            const std::uint32_t d = a + cells + 1;
            // Alternate the diagonal and the winding.
            if ((i + j) % 2 == 0) {
                indices.insert(indices.end(), { a, b, c, a, c, d });
            } else {
                indices.insert(indices.end(), { b, c, d, d, a, b });
            }
        }
    }
    const std::vector<int> counts = countCoverage(vertices, indices);
    for (std::size_t p = 0; p < counts.size(); ++p) {
        ASSERT_EQ(counts[p], 1) << "pixel " << p % side << ", " << p / side;
    }
    for (const std::uint32_t p : pixels()) {
        ASSERT_EQ(p, 0xFFFFFFFFu);
    }

    // A fan around a point that lies exactly on a pixel centre.
    std::vector<ColouredVertex> fan { { 0.25f, -0.125f, 0.5f, 0, 0, 1, 0xFFFFFFFF, 0 } };
    const float ring[][2] = { { -1, -1 }, { 0, -1 }, { 1, -1 }, { 1, 0.5f }, { 1, 1 }, { -1, 1 }, { -1, 0 } };
    for (const auto& r : ring) {
        fan.push_back({ r[0], r[1], 0.5f, 0, 0, 1, 0xFFFFFFFF, 0 });
    }
    std::vector<std::uint32_t> fanIndices;
    for (std::uint32_t k = 1; k <= 7; ++k) {
        fanIndices.insert(fanIndices.end(), { 0, k, k % 7 + 1 });
    }
    const std::vector<int> fanCounts = countCoverage(fan, fanIndices);
    for (std::size_t p = 0; p < fanCounts.size(); ++p) {
        ASSERT_EQ(fanCounts[p], 1) << "pixel " << p % side << ", " << p / side;
    }
}

TEST_F(D3D9Raster, PixelCentresLieOnIntegerCoordinatesWithTopLeftEdgesIncluded)
{
    // Clip x = -1 + 2 sx / 32 for screen x sx: rectangles with edges on and
    // between pixel centres.
    const auto screenX = [](float sx) { return -1.0f + 2.0f * sx / side; };
    const auto screenY = [](float sy) { return 1.0f - 2.0f * sy / side; };
    struct Case {
        float left, top, right, bottom;
        std::int32_t firstX, lastX, firstY, lastY;
    };
    const Case cases[] = {
        { 2.0f, 3.0f, 5.0f, 6.0f, 2, 4, 3, 5 }, // on centres: left and top in, right and bottom out
        { 2.5f, 3.5f, 5.5f, 6.5f, 3, 5, 4, 6 }, { 2.0f, 3.0f, 2.9f, 3.9f, 2, 2, 3, 3 }, // one centre
        { 2.1f, 3.1f, 2.9f, 3.9f, 0, -1, 0, -1 }, // none
    };
    for (const Case& c : cases) {
        const float l = screenX(c.left);
        const float r = screenX(c.right);
        const float t = screenY(c.top);
        const float b = screenY(c.bottom);
        const std::vector<ColouredVertex> quad { { l, t, 0.5f, 0, 0, 1, 0xFFFFFFFF, 0 },
            { r, t, 0.5f, 0, 0, 1, 0xFFFFFFFF, 0 }, { r, b, 0.5f, 0, 0, 1, 0xFFFFFFFF, 0 },
            { l, b, 0.5f, 0, 0, 1, 0xFFFFFFFF, 0 } };
        const std::vector<int> counts = countCoverage(quad, { 0, 1, 2, 0, 2, 3 });
        for (std::int32_t y = 0; y < side; ++y) {
            for (std::int32_t x = 0; x < side; ++x) {
                const bool inside = x >= c.firstX && x <= c.lastX && y >= c.firstY && y <= c.lastY;
                ASSERT_EQ(counts[static_cast<std::size_t>(y * side + x)], inside ? 1 : 0)
                    << c.left << "," << c.top << " pixel " << x << "," << y;
            }
        }
    }
}

TEST_F(D3D9Raster, ATriangleCrossingTheNearPlaneIsClippedNotWrapped)
{
    // A perspective camera at the origin looking down -z, near 1, far 100;
    // one corner lies behind the eye.
    D3DXMATRIX projection;
    D3DXMatrixPerspectiveRH(&projection, 2.0f, 2.0f, 1.0f, 100.0f);
    setTransforms(identity(), identity(), projection);
    const std::vector<ColouredVertex> triangle { { -1, -1, -2, 0, 0, 1, 0xFFFFFFFF, 0 },
        { 1, -1, -2, 0, 0, 1, 0xFFFFFFFF, 0 }, { 0, 1, 1, 0, 0, 1, 0xFFFFFFFF, 0 } };
    ASSERT_EQ(draw(triangle, { 0, 1, 2 }, colouredFvf), D3D_OK);
    // In front of the near plane: a band from y = -1/2 up to -1/3 that
    // widens from x = ±1/2 to ±2/3.
    EXPECT_EQ(pixelAt(0.0f, -0.42f), 0xFFFFFFFFu);
    EXPECT_EQ(pixelAt(0.6f, -0.4f), 0xFFFFFFFFu);
    // A wrapped corner would reach down to y = -1 and up to nothing else.
    EXPECT_EQ(pixelAt(0.0f, -0.8f), background);
    EXPECT_EQ(pixelAt(0.0f, 0.0f), background);
    // Depth falls towards the near edge, where it is 0.
    EXPECT_LT(readDepth(dev(), side / 2, 22).value_or(65535), 0.2 * 65535);

    // Beyond the far plane nothing is drawn; across the side planes only the
    // part inside.
    ASSERT_EQ(dev()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, background, 1.0f, 0), D3D_OK);
    const std::vector<ColouredVertex> far { { -1, -1, -200, 0, 0, 1, 0xFFFFFFFF, 0 },
        { 1, -1, -200, 0, 0, 1, 0xFFFFFFFF, 0 }, { 0, 1, -200, 0, 0, 1, 0xFFFFFFFF, 0 } };
    ASSERT_EQ(draw(far, { 0, 1, 2 }, colouredFvf), D3D_OK);
    const std::vector<ColouredVertex> wide { { -30, -30, -10, 0, 0, 1, 0xFFFFFFFF, 0 },
        { 30, -30, -10, 0, 0, 1, 0xFFFFFFFF, 0 }, { 0, 60, -10, 0, 0, 1, 0xFFFFFFFF, 0 } };
    const std::vector<int> counts = countCoverage(wide, { 0, 1, 2 });
    for (std::size_t p = 0; p < counts.size(); ++p) {
        ASSERT_EQ(counts[p], 1) << p; // the viewport lies wholly inside it
    }
}

TEST_F(D3D9Raster, ATexturedQuadShowsPointSampledTexelsTimesTheLitColourAndWraps)
{
    useRendererState();
    Ref<IDirect3DTexture9> texture;
    ASSERT_EQ(dev()->CreateTexture(2, 2, 1, D3DUSAGE_DYNAMIC, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, texture.out(), nullptr),
        D3D_OK);
    const std::uint32_t texels[2][2] = { { 0xFFFF0000, 0xFF00FF00 }, { 0xFF0000FF, 0xFFFFFFFF } };
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD), D3D_OK);
    for (int y = 0; y < 2; ++y) {
        std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch, texels[y], 8);
    }
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    ASSERT_EQ(dev()->SetTexture(0, texture.get()), D3D_OK);
    for (const auto& [type, value] : { std::pair { D3DTSS_COLORARG1, D3DTA_TEXTURE },
             std::pair { D3DTSS_COLORARG2, D3DTA_DIFFUSE }, std::pair { D3DTSS_COLOROP, DWORD { D3DTOP_MODULATE } },
             std::pair { D3DTSS_ALPHAOP, DWORD { D3DTOP_DISABLE } } }) {
        ASSERT_EQ(dev()->SetTextureStageState(0, type, value), D3D_OK);
    }
    // Facing away from the light: the lit colour is emissive plus ambient.
    const double lit = 0.3 + 0.2 * 32.0 / 255.0;
    for (const float repeat : { 1.0f, 2.0f }) {
        const float n[3] = { 0, -0.6f, -0.8f };
        const std::vector<TexturedVertex> quad { { -1, 1, 0.5f, n[0], n[1], n[2], 0, 0 },
            { 1, 1, 0.5f, n[0], n[1], n[2], repeat, 0 }, { 1, -1, 0.5f, n[0], n[1], n[2], repeat, repeat },
            { -1, -1, 0.5f, n[0], n[1], n[2], 0, repeat } };
        ASSERT_EQ(dev()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, background, 1.0f, 0), D3D_OK);
        ASSERT_EQ(draw(quad, { 0, 1, 2, 0, 2, 3 }, texturedFvf), D3D_OK);
        const std::vector<std::uint32_t> all = pixels();
        const auto block = static_cast<std::int32_t>(side / (2 * repeat));
        for (std::int32_t y = 0; y < side; ++y) {
            for (std::int32_t x = 0; x < side; ++x) {
                const std::uint32_t texel = texels[(y / block) % 2][(x / block) % 2];
                const std::array<int, 3> t = channels(texel);
                const std::uint32_t got = all[static_cast<std::size_t>(y * side + x)];
                const std::array<int, 3> g = channels(got);
                for (std::size_t c = 0; c < 3; ++c) {
                    ASSERT_NEAR(g[c], t[c] * lit, 1.0) << "repeat " << repeat << " pixel " << x << "," << y;
                }
            }
        }
    }

    // Without a texture the stage reads opaque white: the lit colour alone.
    ASSERT_EQ(dev()->SetTexture(0, nullptr), D3D_OK);
    const std::vector<TexturedVertex> plain { { -1, 1, 0.4f, 0, -0.6f, -0.8f, 0, 0 },
        { 1, 1, 0.4f, 0, -0.6f, -0.8f, 1, 0 }, { 0, -1, 0.4f, 0, -0.6f, -0.8f, 0, 1 } };
    ASSERT_EQ(draw(plain, { 0, 1, 2 }, texturedFvf), D3D_OK);
    expectColour(pixelAt(0.0f, 0.5f), { lit * 255, lit * 255, lit * 255 }, 1.0, "untextured");
}

TEST_F(D3D9Raster, TextureCoordinatesArePerspectiveCorrect)
{
    Ref<IDirect3DTexture9> texture;
    ASSERT_EQ(dev()->CreateTexture(2, 1, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, texture.out(), nullptr), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(texture->LockRect(0, &locked, nullptr, 0), D3D_OK);
    const std::uint32_t texels[2] = { 0xFFFF0000, 0xFF0000FF };
    std::memcpy(locked.pBits, texels, sizeof texels);
    ASSERT_EQ(texture->UnlockRect(0), D3D_OK);
    ASSERT_EQ(dev()->SetTexture(0, texture.get()), D3D_OK);
    // The right edge lies three times as far as the left one (w = 3 against
    // w = 1): the texture's middle shows at three quarters of the width.
    const D3DMATRIX projection = [] {
        D3DMATRIX m = identity();
        m.m[2][2] = 0.0f;
        m.m[2][3] = 1.0f; // w = z
        m.m[3][2] = 0.5f;
        m.m[3][3] = 0.0f;
        return m;
    }();
    setTransforms(identity(), identity(), projection);
    const std::vector<TexturedVertex> quad { { -1, 1, 1, 0, 0, 1, 0, 0 }, { 3, 3, 3, 0, 0, 1, 1, 0 },
        { 3, -3, 3, 0, 0, 1, 1, 1 }, { -1, -1, 1, 0, 0, 1, 0, 1 } };
    ASSERT_EQ(draw(quad, { 0, 1, 2, 0, 2, 3 }, texturedFvf), D3D_OK);
    // (An affine mapping would put the change at the middle.)
    const std::vector<std::uint32_t> all = pixels();
    for (std::int32_t x = 0; x < side; ++x) {
        if (x != side * 3 / 4) { // the boundary itself may round either way
            EXPECT_EQ(
                all[static_cast<std::size_t>(side / 2 * side + x)] & 0xFFFFFF, x < side * 3 / 4 ? 0xFF0000u : 0x0000FFu)
                << x;
        }
    }
}

TEST_F(D3D9Raster, BadIndicesAndNonFinitePositionsDrawNothingAndRaiseNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<ColouredVertex> vertices = flatTriangle({ -1, -1, 1, -1, -1, 1 }, 0.5f, 0xFFFF0000);
    const std::vector<ColouredVertex> second = flatTriangle({ 1, -1, 1, 1, -1, 1 }, 0.5f, 0xFF00FF00);
    vertices.insert(vertices.end(), second.begin(), second.end());
    struct Case {
        std::vector<std::uint32_t> indices;
        UINT callVertices;
        float damaged; // written into vertex 3's x unless 0
    };
    const Case cases[] = {
        { { 0, 1, 2, 3, 4, 6 }, 6, 0 }, // 6 lies at the vertex count
        { { 0, 1, 2, 3, 0xFFFFFFFF, 5 }, 6, 0 },
        { { 0, 1, 2, 3, 4, 5 }, 4, 0 }, // within the buffer, beyond the call's vertices
        { { 0, 1, 2, 3, 4, 5 }, 6, nan },
        { { 0, 1, 2, 3, 4, 5 }, 6, inf },
    };
    for (const Case& c : cases) {
        std::vector<ColouredVertex> v = vertices;
        if (c.damaged != 0) {
            v[3].x = c.damaged;
        }
        ASSERT_EQ(dev()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, background, 1.0f, 0), D3D_OK);
        EXPECT_EQ(draw(v, c.indices, colouredFvf, c.callVertices), D3D_OK);
        EXPECT_EQ(pixelAt(-0.5f, -0.5f) & 0xFFFFFF, 0xFF0000u); // the sound triangle
        EXPECT_EQ(pixelAt(0.5f, 0.5f), background); // the damaged one
    }

    // The arrow's case: a transform that is not finite damages every vertex.
    D3DMATRIX broken = identity();
    broken.m[0][0] = nan;
    setTransforms(broken, identity(), identity());
    ASSERT_EQ(dev()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, background, 1.0f, 0), D3D_OK);
    EXPECT_EQ(draw(vertices, { 0, 1, 2, 3, 4, 5 }, colouredFvf), D3D_OK);
    for (const std::uint32_t p : pixels()) {
        ASSERT_EQ(p, background);
    }
}

TEST_F(D3D9Raster, DrawingKeepsToTheViewportAndLeavesALockedBackBufferAlone)
{
    D3DVIEWPORT9 viewport;
    viewport.X = 8;
    viewport.Y = 4;
    viewport.Width = 16;
    viewport.Height = 8;
    ASSERT_EQ(dev()->SetViewport(&viewport), D3D_OK);
    const std::vector<ColouredVertex> quad { { -2, 2, 0.5f, 0, 0, 1, 0xFFFFFFFF, 0 },
        { 2, 2, 0.5f, 0, 0, 1, 0xFFFFFFFF, 0 }, { 2, -2, 0.5f, 0, 0, 1, 0xFFFFFFFF, 0 },
        { -2, -2, 0.5f, 0, 0, 1, 0xFFFFFFFF, 0 } };
    ASSERT_EQ(draw(quad, { 0, 1, 2, 0, 2, 3 }, colouredFvf), D3D_OK);
    const std::vector<std::uint32_t> all = pixels();
    for (std::int32_t y = 0; y < side; ++y) {
        for (std::int32_t x = 0; x < side; ++x) {
            const bool inside = x >= 8 && x < 24 && y >= 4 && y < 12;
            ASSERT_EQ(all[static_cast<std::size_t>(y * side + x)], inside ? 0xFFFFFFFF : background) << x << "," << y;
        }
    }

    // A viewport too large for the rasteriser's arithmetic is refused.
    viewport.X = 0;
    viewport.Width = 1u << 17;
    ASSERT_EQ(dev()->SetViewport(&viewport), D3D_OK);
    EXPECT_EQ(draw(quad, { 0, 1, 2, 0, 2, 3 }, colouredFvf), D3DERR_INVALIDCALL);
    viewport.Width = side;
    ASSERT_EQ(dev()->SetViewport(&viewport), D3D_OK);

    // A locked back buffer is not drawn into.
    ASSERT_EQ(dev()->Clear(0, nullptr, D3DCLEAR_TARGET, background, 1.0f, 0), D3D_OK);
    Ref<IDirect3DSurface9> back = backBuffer(dev());
    D3DLOCKED_RECT locked;
    ASSERT_EQ(back->LockRect(&locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(draw(quad, { 0, 1, 2, 0, 2, 3 }, colouredFvf), D3DERR_INVALIDCALL);
    ASSERT_EQ(back->UnlockRect(), D3D_OK);
    EXPECT_EQ(pixel(16, 8), background);
}

} // namespace
