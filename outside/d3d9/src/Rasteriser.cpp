// The fixed-function pipeline of the software device: each vertex of a draw
// is transformed (row vectors, v·W·V·P) and lit in view space once, then
// each triangle is clipped against the view volume, mapped through the
// viewport, snapped to 1/256 pixel and filled with the top-left rule at the
// integer pixel centres, Gouraud-shaded with perspective-correct colours and
// texture coordinates, tested against the 16-bit depth buffer (less or
// equal) and written without blending.
#include "Rasteriser.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>
#include <new>
#include <vector>

namespace outside::d3d9 {
namespace {

// The coverage hook for tests: set rarely, looked at once per draw.
struct CoverageHookSlot {
    std::mutex mutex;
    std::atomic<bool> set { false };
    CoverageHook hook;
};

CoverageHookSlot& coverageHookSlot()
{
    static CoverageHookSlot* const instance = new CoverageHookSlot; // used until the process ends
    return *instance;
}

struct Vec3 {
    float x = 0;
    float y = 0;
    float z = 0;
};

float dot(const Vec3& a, const Vec3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// The unit vector along v, or `fallback` when v has no usable length.
Vec3 normalised(const Vec3& v, const Vec3& fallback)
{
    const float length = std::sqrt(dot(v, v));
    if (!(length > 0.0f) || !std::isfinite(length)) {
        return fallback;
    }
    return Vec3 { v.x / length, v.y / length, v.z / length };
}

D3DMATRIX multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX r;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
        }
    }
    return r;
}

// A point (w = 1) or a direction (w = 0) times the matrix, as a row vector.
Vec3 transformPoint(const Vec3& v, const D3DMATRIX& m)
{
    return Vec3 { v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0] + m.m[3][0],
        v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1] + m.m[3][1],
        v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] + m.m[3][2] };
}

Vec3 transformDirection(const Vec3& v, const D3DMATRIX& m)
{
    return Vec3 { v.x * m.m[0][0] + v.y * m.m[1][0] + v.z * m.m[2][0],
        v.x * m.m[0][1] + v.y * m.m[1][1] + v.z * m.m[2][1], v.x * m.m[0][2] + v.y * m.m[1][2] + v.z * m.m[2][2] };
}

// Normals go through the inverse transpose of the upper 3 x 3 of the
// world-view matrix, so that they stay perpendicular to the surface under a
// non-uniform scale; they are not renormalised afterwards. A singular
// matrix keeps its own upper part.
D3DMATRIX normalMatrix(const D3DMATRIX& m)
{
    const auto& a = m.m;
    const double c00 = double { a[1][1] } * a[2][2] - double { a[1][2] } * a[2][1];
    const double c01 = double { a[1][2] } * a[2][0] - double { a[1][0] } * a[2][2];
    const double c02 = double { a[1][0] } * a[2][1] - double { a[1][1] } * a[2][0];
    const double c10 = double { a[0][2] } * a[2][1] - double { a[0][1] } * a[2][2];
    const double c11 = double { a[0][0] } * a[2][2] - double { a[0][2] } * a[2][0];
    const double c12 = double { a[0][1] } * a[2][0] - double { a[0][0] } * a[2][1];
    const double c20 = double { a[0][1] } * a[1][2] - double { a[0][2] } * a[1][1];
    const double c21 = double { a[0][2] } * a[1][0] - double { a[0][0] } * a[1][2];
    const double c22 = double { a[0][0] } * a[1][1] - double { a[0][1] } * a[1][0];
    const double determinant = a[0][0] * c00 + a[0][1] * c01 + a[0][2] * c02;
    D3DMATRIX r = m;
    if (determinant == 0.0 || !std::isfinite(determinant)) {
        return r;
    }
    // The cofactor matrix over the determinant is the inverse transpose.
    const double cofactors[3][3] = { { c00, c01, c02 }, { c10, c11, c12 }, { c20, c21, c22 } };
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r.m[i][j] = static_cast<float>(cofactors[i][j] / determinant);
        }
    }
    return r;
}

// 0 … 1, a NaN giving 0.
float saturate(float v)
{
    return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
}

std::uint32_t toByte(float v)
{
    return static_cast<std::uint32_t>(saturate(v) * 255.0f + 0.5f);
}

struct Colour {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;
};

Colour fromValue(const D3DCOLORVALUE& c)
{
    return Colour { c.r, c.g, c.b, c.a };
}

Colour fromPacked(std::uint32_t argb)
{
    constexpr float scale = 1.0f / 255.0f;
    return Colour { static_cast<float>((argb >> 16) & 0xFF) * scale, static_cast<float>((argb >> 8) & 0xFF) * scale,
        static_cast<float>(argb & 0xFF) * scale, static_cast<float>(argb >> 24) * scale };
}

// The attributes a vertex carries through clipping and interpolation: the
// clip-space position, then what is interpolated across the triangle.
enum Attribute : int {
    ClipX,
    ClipY,
    ClipZ,
    ClipW,
    DiffuseR,
    DiffuseG,
    DiffuseB,
    DiffuseA,
    SpecularR,
    SpecularG,
    SpecularB,
    TexU,
    TexV,
    attributeCount
};
constexpr int firstVarying = DiffuseR;
constexpr int varyingCount = attributeCount - firstVarying;

struct Vertex {
    float a[attributeCount];
};

// A directional light in view space, pointing from the surface to the light.
struct PreparedLight {
    Vec3 towardsLight;
    Colour diffuse;
    Colour specular;
};

// Where the components of a vertex record lie (-1: absent).
struct Layout {
    int normal = -1;
    int diffuse = -1;
    int specular = -1;
    int texture = -1;
};

Layout layoutOf(DWORD fvf)
{
    Layout l;
    int at = 12;
    if ((fvf & D3DFVF_NORMAL) != 0) {
        l.normal = at;
        at += 12;
    }
    if ((fvf & D3DFVF_DIFFUSE) != 0) {
        l.diffuse = at;
        at += 4;
    }
    if ((fvf & D3DFVF_SPECULAR) != 0) {
        l.specular = at;
        at += 4;
    }
    if ((fvf & D3DFVF_TEX1) != 0) {
        l.texture = at;
    }
    return l;
}

Vec3 readVec3(const std::uint8_t* at)
{
    float f[3];
    std::memcpy(f, at, sizeof f);
    return Vec3 { f[0], f[1], f[2] };
}

// The transform and lighting of one draw, worked out once.
class VertexStage {
public:
    explicit VertexStage(const PipelineState& s)
        : m_layout(layoutOf(s.fvf))
        , m_worldView(multiply(s.world, s.view))
        , m_worldViewProjection(multiply(m_worldView, s.projection))
        , m_normals(normalMatrix(m_worldView))
        , m_lighting(s.lighting != 0)
        , m_specularOn(s.specularEnable != 0)
        , m_colourVertex(s.colourVertex != 0)
        , m_material(s.material)
    {
        Colour ambient = fromPacked(s.ambient);
        for (DWORD i = 0; i < PipelineState::maxLights; ++i) {
            if (!s.lightEnabled[i] || !s.lights[i]) {
                continue;
            }
            const D3DLIGHT9& light = *s.lights[i];
            ambient.r += light.Ambient.r;
            ambient.g += light.Ambient.g;
            ambient.b += light.Ambient.b;
            // Only directional lights light a vertex here: the 3-D views use
            // no other kind.
            if (light.Type != D3DLIGHT_DIRECTIONAL) {
                continue;
            }
            const Vec3 direction
                = transformDirection(Vec3 { light.Direction.x, light.Direction.y, light.Direction.z }, s.view);
            const Vec3 towards = normalised(Vec3 { -direction.x, -direction.y, -direction.z }, Vec3 {});
            m_lights[m_lightCount++] = PreparedLight { towards, fromValue(light.Diffuse), fromValue(light.Specular) };
        }
        m_globalAmbient = ambient;
    }

    // The vertex record at `record`, transformed and lit.
    Vertex process(const std::uint8_t* record) const
    {
        Vertex v;
        const Vec3 position = readVec3(record);
        const D3DMATRIX& m = m_worldViewProjection;
        for (int c = 0; c < 4; ++c) {
            v.a[ClipX + c] = position.x * m.m[0][c] + position.y * m.m[1][c] + position.z * m.m[2][c] + m.m[3][c];
        }
        Colour diffuse { 1.0f, 1.0f, 1.0f, 1.0f };
        Colour specular;
        if (m_layout.diffuse >= 0) {
            diffuse = fromPacked(readPacked(record + m_layout.diffuse));
        }
        if (m_layout.specular >= 0) {
            specular = fromPacked(readPacked(record + m_layout.specular));
        }
        if (m_lighting) {
            light(record, position, diffuse, specular);
        }
        const float colours[7] = { diffuse.r, diffuse.g, diffuse.b, diffuse.a, specular.r, specular.g, specular.b };
        for (int c = 0; c < 7; ++c) {
            v.a[DiffuseR + c] = saturate(colours[c]);
        }
        float uv[2] = { 0.0f, 0.0f };
        if (m_layout.texture >= 0) {
            std::memcpy(uv, record + m_layout.texture, sizeof uv);
        }
        v.a[TexU] = uv[0];
        v.a[TexV] = uv[1];
        return v;
    }

private:
    static std::uint32_t readPacked(const std::uint8_t* at)
    {
        std::uint32_t p;
        std::memcpy(&p, at, sizeof p);
        return p;
    }

    // Replaces the unlit colours (the vertex's own, which are the material
    // source while vertex colours are on) by the lit ones.
    void light(const std::uint8_t* record, const Vec3& position, Colour& diffuse, Colour& specular) const
    {
        const Colour diffuseSource = m_colourVertex && m_layout.diffuse >= 0 ? diffuse : fromValue(m_material.Diffuse);
        const Colour specularSource
            = m_colourVertex && m_layout.specular >= 0 ? specular : fromValue(m_material.Specular);
        const Vec3 normal
            = m_layout.normal >= 0 ? transformDirection(readVec3(record + m_layout.normal), m_normals) : Vec3 {};
        const Vec3 inView = transformPoint(position, m_worldView);
        // The local viewer: the eye sits at the view-space origin.
        const Vec3 towardsEye = normalised(Vec3 { -inView.x, -inView.y, -inView.z }, Vec3 { 0.0f, 0.0f, 1.0f });

        const D3DCOLORVALUE& e = m_material.Emissive;
        const D3DCOLORVALUE& am = m_material.Ambient;
        Colour lit { e.r + am.r * m_globalAmbient.r, e.g + am.g * m_globalAmbient.g, e.b + am.b * m_globalAmbient.b,
            diffuseSource.a };
        Colour shine;
        for (int i = 0; i < m_lightCount; ++i) {
            const PreparedLight& l = m_lights[static_cast<std::size_t>(i)];
            const float nl = dot(normal, l.towardsLight);
            if (!(nl > 0.0f)) {
                continue;
            }
            lit.r += diffuseSource.r * l.diffuse.r * nl;
            lit.g += diffuseSource.g * l.diffuse.g * nl;
            lit.b += diffuseSource.b * l.diffuse.b * nl;
            if (!m_specularOn) {
                continue;
            }
            const Vec3 half = normalised(Vec3 { towardsEye.x + l.towardsLight.x, towardsEye.y + l.towardsLight.y,
                                             towardsEye.z + l.towardsLight.z },
                Vec3 {});
            const float nh = dot(normal, half);
            if (!(nh > 0.0f)) {
                continue;
            }
            const float highlight = std::pow(nh, m_material.Power);
            shine.r += specularSource.r * l.specular.r * highlight;
            shine.g += specularSource.g * l.specular.g * highlight;
            shine.b += specularSource.b * l.specular.b * highlight;
        }
        diffuse = lit;
        specular = shine;
    }

    Layout m_layout;
    D3DMATRIX m_worldView;
    D3DMATRIX m_worldViewProjection;
    D3DMATRIX m_normals;
    bool m_lighting;
    bool m_specularOn;
    bool m_colourVertex;
    D3DMATERIAL9 m_material;
    Colour m_globalAmbient;
    std::array<PreparedLight, PipelineState::maxLights> m_lights {};
    int m_lightCount = 0;
};

// The view volume's planes: a vertex is inside where the distance is >= 0.
// A last plane keeps w away from zero, so that the perspective divide stays
// finite.
constexpr int planeCount = 7;
constexpr float minimumW = 1e-6f;

float planeDistance(const Vertex& v, int plane)
{
    const float x = v.a[ClipX];
    const float y = v.a[ClipY];
    const float z = v.a[ClipZ];
    const float w = v.a[ClipW];
    switch (plane) {
    case 0:
        return w + x;
    case 1:
        return w - x;
    case 2:
        return w + y;
    case 3:
        return w - y;
    case 4:
        return z; // near
    case 5:
        return w - z; // far
    default:
        return w - minimumW;
    }
}

unsigned outcode(const Vertex& v)
{
    unsigned code = 0;
    for (int p = 0; p < planeCount; ++p) {
        if (planeDistance(v, p) < 0.0f) {
            code |= 1u << p;
        }
    }
    return code;
}

// Each plane adds at most one vertex to a convex polygon.
constexpr int maxPolygon = 3 + planeCount;

// Clips the polygon against the planes of `planes` in place; the vertex
// count left (below 3: nothing to draw).
int clipPolygon(Vertex (&polygon)[maxPolygon], int count, unsigned planes)
{
    Vertex scratch[maxPolygon];
    for (int p = 0; p < planeCount && count >= 3; ++p) {
        if ((planes & (1u << p)) == 0) {
            continue;
        }
        int out = 0;
        for (int i = 0; i < count; ++i) {
            const Vertex& a = polygon[i];
            const Vertex& b = polygon[(i + 1) % count];
            const float da = planeDistance(a, p);
            const float db = planeDistance(b, p);
            if (da >= 0.0f) {
                scratch[out++] = a;
            }
            if ((da >= 0.0f) != (db >= 0.0f)) {
                const float t = da / (da - db);
                Vertex& v = scratch[out++];
                for (int k = 0; k < attributeCount; ++k) {
                    v.a[k] = a.a[k] + (b.a[k] - a.a[k]) * t;
                }
            }
        }
        count = out;
        std::copy(scratch, scratch + count, polygon);
    }
    return count;
}

// A vertex after the viewport: its position in 1/256 pixel, its depth, 1/w
// and its varyings divided by w.
constexpr int subpixelBits = 8;
constexpr float subpixelScale = 1 << subpixelBits;

constexpr int planeValues = 12; // a multiple of 4, so that the loops over them vectorise whole
static_assert(planeValues >= 2 + varyingCount);

struct ScreenVertex {
    std::int64_t x;
    std::int64_t y;
    float planes[planeValues]; // depth, 1/w, varyings / w, then zeros
};

constexpr int depthPlane = 0;
constexpr int inverseWPlane = 1;

// What every pixel of a draw needs, fixed for the draw.
struct PixelStage {
    display::PixelBuffer* target = nullptr;
    display::PixelBuffer* depth = nullptr; // null: no depth test
    const display::PixelBuffer* texture = nullptr; // null: opaque white
    display::Rect scissor;
    PipelineState::Stage ops; // texture stage 0
    bool addSpecular = false;
    bool needsTexel = false;
    const CoverageHook* hook = nullptr;
};

// The texel (point sampling, wrapping) at u, v, as 0 … 1 colours.
Colour sampleTexel(const display::PixelBuffer& texture, float u, float v)
{
    // The fraction of t, without a library call: coordinates beyond 2^24
    // (no fraction left) or not finite read texel 0.
    const auto wrap = [](float t, std::int32_t size) {
        float f = 0.0f;
        if (t > -16777216.0f && t < 16777216.0f) {
            const auto whole = static_cast<std::int32_t>(t);
            f = t - static_cast<float>(t < static_cast<float>(whole) ? whole - 1 : whole);
        }
        if (!(f >= 0.0f && f < 1.0f)) {
            f = 0.0f;
        }
        return std::min(static_cast<std::int32_t>(f * static_cast<float>(size)), size - 1);
    };
    const std::int32_t x = wrap(u, texture.getWidth());
    const std::int32_t y = wrap(v, texture.getHeight());
    std::uint32_t texel;
    std::memcpy(&texel, texture.getRow(y) + 4 * static_cast<std::ptrdiff_t>(x), sizeof texel);
    return fromPacked(texel);
}

// Stage 0's operation on two of its arguments, `sources` holding the
// colours by argument (diffuse, current, texture, specular).
Colour combine(DWORD op, DWORD arg1, DWORD arg2, const Colour* const (&sources)[4])
{
    switch (op) {
    case D3DTOP_SELECTARG1:
        return *sources[arg1];
    case D3DTOP_SELECTARG2:
        return *sources[arg2];
    case D3DTOP_MODULATE: {
        const Colour& a = *sources[arg1];
        const Colour& b = *sources[arg2];
        return Colour { a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a };
    }
    default: // disabled: the diffuse colour passes
        return *sources[D3DTA_DIFFUSE];
    }
}

std::int64_t floorDivide(std::int64_t a, std::int64_t b) // b > 0
{
    const std::int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

std::int64_t ceilDivide(std::int64_t a, std::int64_t b) // b > 0
{
    return -floorDivide(-a, b);
}

// Rows of a triangle narrower than this many pixels are tested pixel by
// pixel; wider ones get their run from one division per edge.
constexpr std::int64_t narrowRow = 8;

// Fills one triangle of screen vertices.
void fillTriangle(const PixelStage& stage, const ScreenVertex* v0, const ScreenVertex* v1, const ScreenVertex* v2)
{
    std::int64_t area = (v1->x - v0->x) * (v2->y - v0->y) - (v1->y - v0->y) * (v2->x - v0->x);
    if (area == 0) {
        return;
    }
    if (area < 0) { // make it clockwise on the screen (y down): inside is where every edge is positive
        std::swap(v1, v2);
        area = -area;
    }
    const ScreenVertex* const corners[3] = { v0, v1, v2 };

    // Edge e runs from corner e to corner e + 1. E(P) = dx (Py - ay) - dy (Px - ax);
    // a pixel on an edge belongs to the triangle when the edge is a top
    // edge (horizontal, running right) or a left edge (running up).
    std::int64_t stepX[3];
    std::int64_t stepY[3];
    std::int64_t bias[3];
    std::int64_t atOrigin[3]; // E at pixel (minX, minY)

    std::int64_t lowX = std::min({ v0->x, v1->x, v2->x });
    std::int64_t highX = std::max({ v0->x, v1->x, v2->x });
    std::int64_t lowY = std::min({ v0->y, v1->y, v2->y });
    std::int64_t highY = std::max({ v0->y, v1->y, v2->y });
    const std::int64_t unit = std::int64_t { 1 } << subpixelBits;
    const std::int64_t minX = std::max<std::int64_t>(ceilDivide(lowX, unit), stage.scissor.left);
    const std::int64_t maxX = std::min<std::int64_t>(floorDivide(highX, unit), stage.scissor.right - 1);
    const std::int64_t minY = std::max<std::int64_t>(ceilDivide(lowY, unit), stage.scissor.top);
    const std::int64_t maxY = std::min<std::int64_t>(floorDivide(highY, unit), stage.scissor.bottom - 1);
    if (minX > maxX || minY > maxY) {
        return;
    }
    for (int e = 0; e < 3; ++e) {
        const ScreenVertex& a = *corners[e];
        const ScreenVertex& b = *corners[(e + 1) % 3];
        const std::int64_t dx = b.x - a.x;
        const std::int64_t dy = b.y - a.y;
        stepX[e] = -dy * unit;
        stepY[e] = dx * unit;
        bias[e] = (dy < 0 || (dy == 0 && dx > 0)) ? 0 : 1;
        atOrigin[e] = dx * (minY * unit - a.y) - dy * (minX * unit - a.x);
    }

    // The plane of each interpolated value over the screen, from corner 0;
    // worked out at the first covered pixel, as most small triangles of a
    // dense mesh cover none.
    float gradientX[planeValues] {};
    float gradientY[planeValues] {};
    float base[planeValues] {}; // at pixel (minX, minY)
    bool planesReady = false;
    const auto setUpPlanes = [&] {
        const double x0 = static_cast<double>(v0->x) / subpixelScale;
        const double y0 = static_cast<double>(v0->y) / subpixelScale;
        const double ex1 = static_cast<double>(v1->x - v0->x) / subpixelScale;
        const double ey1 = static_cast<double>(v1->y - v0->y) / subpixelScale;
        const double ex2 = static_cast<double>(v2->x - v0->x) / subpixelScale;
        const double ey2 = static_cast<double>(v2->y - v0->y) / subpixelScale;
        const double perArea = 1.0 / (ex1 * ey2 - ex2 * ey1);
        for (int k = 0; k < planeValues; ++k) {
            const double q0 = v0->planes[k];
            const double d1 = v1->planes[k] - q0;
            const double d2 = v2->planes[k] - q0;
            const double gx = (d1 * ey2 - d2 * ey1) * perArea;
            const double gy = (d2 * ex1 - d1 * ex2) * perArea;
            gradientX[k] = static_cast<float>(gx);
            gradientY[k] = static_cast<float>(gy);
            base[k] = static_cast<float>(
                q0 + gx * (static_cast<double>(minX) - x0) + gy * (static_cast<double>(minY) - y0));
        }
        planesReady = true;
    };

    const display::PixelBuffer* texture = stage.texture;
    for (std::int64_t y = minY; y <= maxY; ++y) {
        const std::int64_t value[3] = { atOrigin[0] + stepY[0] * (y - minY), atOrigin[1] + stepY[1] * (y - minY),
            atOrigin[2] + stepY[2] * (y - minY) };
        std::int64_t left = minX;
        std::int64_t right = maxX;
        if (maxX - minX < narrowRow) {
            // A few pixels: testing each is cheaper than dividing. The
            // covered ones are contiguous, the triangle being convex.
            left = maxX + 1;
            right = minX - 1;
            for (std::int64_t x = minX; x <= maxX; ++x) {
                const std::int64_t k = x - minX;
                if (value[0] + stepX[0] * k >= bias[0] && value[1] + stepX[1] * k >= bias[1]
                    && value[2] + stepX[2] * k >= bias[2]) {
                    left = std::min(left, x);
                    right = x;
                }
            }
        } else {
            for (int e = 0; e < 3 && left <= right; ++e) {
                const std::int64_t a = stepX[e];
                if (a > 0) {
                    left = std::max(left, minX + ceilDivide(bias[e] - value[e], a));
                } else if (a < 0) {
                    right = std::min(right, minX + floorDivide(value[e] - bias[e], -a));
                } else if (value[e] < bias[e]) {
                    right = left - 1;
                }
            }
        }
        if (left > right) {
            continue;
        }
        const auto row = static_cast<std::int32_t>(y);
        const auto first = static_cast<std::int32_t>(left);
        const auto last = static_cast<std::int32_t>(right);
        if (stage.hook != nullptr) {
            (*stage.hook)(row, first, last);
        }
        if (!planesReady) {
            setUpPlanes();
        }
        // Each value straight from the plane (no running sums), so that
        // long rows keep the depth's precision.
        float rowBase[planeValues];
        for (int k = 0; k < planeValues; ++k) {
            rowBase[k] = base[k] + gradientY[k] * static_cast<float>(y - minY);
        }
        std::uint8_t* pixels = stage.target->getRow(row);
        std::uint16_t* depthRow = nullptr;
        if (stage.depth != nullptr) {
            depthRow = reinterpret_cast<std::uint16_t*>(stage.depth->getRow(row));
        }
        for (std::int32_t x = first; x <= last; ++x) {
            const auto dx = static_cast<float>(x - minX);
            const auto depth = static_cast<std::uint16_t>(
                saturate(rowBase[depthPlane] + gradientX[depthPlane] * dx) * 65535.0f + 0.5f);
            if (depthRow != nullptr && depth > depthRow[x]) {
                continue;
            }
            float q[planeValues];
            for (int k = 0; k < planeValues; ++k) {
                q[k] = rowBase[k] + gradientX[k] * dx;
            }
            const float w = 1.0f / q[inverseWPlane];
            const float* at = q + 2;
            const Colour diffuse { at[0] * w, at[1] * w, at[2] * w, at[3] * w };
            const Colour specular { at[4] * w, at[5] * w, at[6] * w, 0.0f };
            Colour texel { 1.0f, 1.0f, 1.0f, 1.0f };
            if (stage.needsTexel && texture != nullptr) {
                texel = sampleTexel(*texture, at[7] * w, at[8] * w);
            }
            const Colour* const sources[4] = { &diffuse, &diffuse, &texel, &specular };
            Colour out = combine(stage.ops.colourOp, stage.ops.colourArg1, stage.ops.colourArg2, sources);
            out.a = combine(stage.ops.alphaOp, stage.ops.alphaArg1, stage.ops.alphaArg2, sources).a;
            if (stage.addSpecular) {
                out.r += specular.r;
                out.g += specular.g;
                out.b += specular.b;
            }
            const std::uint32_t packed
                = (toByte(out.a) << 24) | (toByte(out.r) << 16) | (toByte(out.g) << 8) | toByte(out.b);
            std::memcpy(pixels + 4 * static_cast<std::ptrdiff_t>(x), &packed, sizeof packed);
            if (depthRow != nullptr) {
                depthRow[x] = depth;
            }
        }
    }
}

// To the nearest integer, halves away from zero; |v| stays far below 2^62.
std::int64_t roundToInteger(float v)
{
    return static_cast<std::int64_t>(v + (v >= 0.0f ? 0.5f : -0.5f));
}

// Maps a clipped vertex through the viewport.
struct ViewportMap {
    float x;
    float y;
    float halfWidth;
    float halfHeight;
    float minZ;
    float depthRange;

    bool toScreen(const Vertex& v, ScreenVertex& out) const
    {
        const float inverseW = 1.0f / v.a[ClipW];
        const float sx = x + (1.0f + v.a[ClipX] * inverseW) * halfWidth;
        const float sy = y + (1.0f - v.a[ClipY] * inverseW) * halfHeight;
        if (!std::isfinite(sx) || !std::isfinite(sy) || !std::isfinite(inverseW)) {
            return false;
        }
        out.x = roundToInteger(sx * subpixelScale);
        out.y = roundToInteger(sy * subpixelScale);
        out.planes[depthPlane] = minZ + v.a[ClipZ] * inverseW * depthRange;
        out.planes[inverseWPlane] = inverseW;
        for (int k = 0; k < varyingCount; ++k) {
            out.planes[2 + k] = v.a[firstVarying + k] * inverseW;
        }
        for (int k = 2 + varyingCount; k < planeValues; ++k) {
            out.planes[k] = 0.0f;
        }
        return true;
    }
};

bool isFinite(const Vertex& v)
{
    return std::isfinite(v.a[ClipX]) && std::isfinite(v.a[ClipY]) && std::isfinite(v.a[ClipZ])
        && std::isfinite(v.a[ClipW]);
}

// A vertex of the draw, transformed and lit, with the planes it lies
// outside of and, when it lies inside them all, its place on the screen.
struct PreparedVertex {
    Vertex clip;
    ScreenVertex screen;
    unsigned outside = 0;
    bool usable = false; // finite
};

void prepare(PreparedVertex& p, const Vertex& v, const ViewportMap& viewport)
{
    p.clip = v;
    p.usable = isFinite(v);
    if (p.usable) {
        p.outside = outcode(v);
        if (p.outside == 0) {
            p.usable = viewport.toScreen(v, p.screen);
        }
    }
}

// Clips one triangle and fills what is left of it.
void drawTriangle(const PixelStage& stage, const ViewportMap& viewport, const PreparedVertex& a,
    const PreparedVertex& b, const PreparedVertex& c)
{
    if ((a.outside & b.outside & c.outside) != 0) {
        return; // wholly outside one plane
    }
    const unsigned crossed = a.outside | b.outside | c.outside;
    if (crossed == 0) { // wholly inside: the common case
        fillTriangle(stage, &a.screen, &b.screen, &c.screen);
        return;
    }
    Vertex polygon[maxPolygon] = { a.clip, b.clip, c.clip };
    const int count = clipPolygon(polygon, 3, crossed);
    ScreenVertex screen[maxPolygon];
    for (int i = 0; i < count; ++i) {
        if (!viewport.toScreen(polygon[i], screen[i])) {
            return;
        }
    }
    for (int i = 1; i + 1 < count; ++i) {
        fillTriangle(stage, &screen[0], &screen[i], &screen[i + 1]);
    }
}

// The vertices of a draw, kept per thread between draws so that a large
// frame does not allocate them again for every call.
std::vector<PreparedVertex>& vertexScratch()
{
    thread_local std::vector<PreparedVertex> scratch;
    return scratch;
}

// Screen coordinates stay well inside what the 64-bit edge functions hold.
constexpr std::int64_t viewportLimit = std::int64_t { 1 } << 16;

} // namespace

void setCoverageHook(CoverageHook hook)
{
    CoverageHookSlot& slot = coverageHookSlot();
    std::lock_guard lock(slot.mutex);
    slot.hook = std::move(hook);
    slot.set = static_cast<bool>(slot.hook);
}

HRESULT rasterise(const DrawCall& call)
{
    const PipelineState& s = call.state;
    const D3DVIEWPORT9& vp = s.viewport;
    if (std::int64_t { vp.X } + vp.Width > viewportLimit || std::int64_t { vp.Y } + vp.Height > viewportLimit) {
        return D3DERR_INVALIDCALL;
    }
    Pixels* texturePixels = s.textures[0] != nullptr ? D3D9Factory::pixels(*s.textures[0]).get() : nullptr;

    // The pixel buffers, each locked once, in address order.
    std::array<std::mutex*, 3> mutexes { &call.target.buffer->getMutex(),
        call.depth != nullptr ? &call.depth->buffer->getMutex() : nullptr,
        texturePixels != nullptr ? &texturePixels->buffer->getMutex() : nullptr };
    std::sort(mutexes.begin(), mutexes.end(), std::less<std::mutex*>());
    std::array<std::unique_lock<std::mutex>, 3> locks;
    for (std::size_t i = 0; i < mutexes.size(); ++i) {
        if (mutexes[i] != nullptr && (i == 0 || mutexes[i] != mutexes[i - 1])) {
            locks[i] = std::unique_lock(*mutexes[i]);
        }
    }
    if (call.target.locked || (texturePixels != nullptr && texturePixels->locked)) {
        return D3DERR_INVALIDCALL;
    }

    PixelStage stage;
    stage.target = call.target.buffer.get();
    stage.scissor = clippedViewport(vp, *stage.target);
    if (stage.scissor.isEmpty()) {
        return D3D_OK;
    }
    if (s.zEnable != D3DZB_FALSE && call.depth != nullptr && call.depth->buffer->getBitsPerPixel() == 16) {
        stage.depth = call.depth->buffer.get();
    }
    if (texturePixels != nullptr && texturePixels->buffer->getBitsPerPixel() == 32) {
        stage.texture = texturePixels->buffer.get();
    }
    stage.ops = s.stages[0];
    for (DWORD* argument :
        { &stage.ops.colourArg1, &stage.ops.colourArg2, &stage.ops.alphaArg1, &stage.ops.alphaArg2 }) {
        *argument = std::min<DWORD>(*argument, D3DTA_SPECULAR); // the stage state only takes these
    }
    const auto usesTexture = [](DWORD op, DWORD arg1, DWORD arg2) {
        return (op == D3DTOP_SELECTARG1 && arg1 == D3DTA_TEXTURE) || (op == D3DTOP_SELECTARG2 && arg2 == D3DTA_TEXTURE)
            || (op == D3DTOP_MODULATE && (arg1 == D3DTA_TEXTURE || arg2 == D3DTA_TEXTURE));
    };
    stage.needsTexel = usesTexture(stage.ops.colourOp, stage.ops.colourArg1, stage.ops.colourArg2)
        || usesTexture(stage.ops.alphaOp, stage.ops.alphaArg1, stage.ops.alphaArg2);
    stage.addSpecular = s.specularEnable != 0;

    CoverageHook hook;
    if (coverageHookSlot().set) {
        std::lock_guard lock(coverageHookSlot().mutex);
        hook = coverageHookSlot().hook;
    }
    if (hook) {
        stage.hook = &hook;
    }

    const ViewportMap viewport { static_cast<float>(vp.X), static_cast<float>(vp.Y),
        static_cast<float>(vp.Width) * 0.5f, static_cast<float>(vp.Height) * 0.5f, vp.MinZ, vp.MaxZ - vp.MinZ };

    // Every vertex the call names, transformed and lit once.
    const std::int64_t firstVertex = std::int64_t { call.baseVertexIndex } + call.minIndex;
    std::vector<PreparedVertex>& vertices = vertexScratch();
    try {
        vertices.resize(call.numVertices);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    const VertexStage vertexStage(s);
    for (UINT i = 0; i < call.numVertices; ++i) {
        const std::uint8_t* record
            = call.vertices + static_cast<std::size_t>(firstVertex + i) * static_cast<std::size_t>(call.stride);
        prepare(vertices[i], vertexStage.process(record), viewport);
    }

    const bool cullClockwise = s.cullMode == D3DCULL_CW;
    const bool cullAnticlockwise = s.cullMode == D3DCULL_CCW;
    for (UINT t = 0; t < call.triangleCount; ++t) {
        const PreparedVertex* corner[3];
        bool usable = true;
        for (int k = 0; k < 3 && usable; ++k) {
            // An index outside the vertices the call names skips its triangle:
            // nothing is read outside them.
            const std::int64_t at = std::int64_t { call.baseVertexIndex } + call.indices[3 * std::size_t { t } + k];
            usable = at >= firstVertex && at < firstVertex + call.numVertices && at < call.vertexCount;
            if (usable) {
                corner[k] = &vertices[static_cast<std::size_t>(at - firstVertex)];
                usable = corner[k]->usable;
            }
        }
        if (!usable) {
            continue;
        }
        if (cullClockwise || cullAnticlockwise) {
            // The winding as seen on the screen (y down), from the
            // homogeneous positions so that it holds before clipping.
            const auto& a = corner[0]->clip.a;
            const auto& b = corner[1]->clip.a;
            const auto& c = corner[2]->clip.a;
            const double det = double { a[ClipX] } * (double { b[ClipY] } * c[ClipW] - double { b[ClipW] } * c[ClipY])
                - double { a[ClipY] } * (double { b[ClipX] } * c[ClipW] - double { b[ClipW] } * c[ClipX])
                + double { a[ClipW] } * (double { b[ClipX] } * c[ClipY] - double { b[ClipY] } * c[ClipX]);
            // det > 0: anticlockwise with y up, as the screen shows it.
            if ((cullClockwise && det < 0) || (cullAnticlockwise && det > 0)) {
                continue;
            }
        }
        drawTriangle(stage, viewport, *corner[0], *corner[1], *corner[2]);
    }
    return D3D_OK;
}

} // namespace outside::d3d9
