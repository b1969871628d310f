// One frame of the 3-D C-scan view: a part surface of n x n textured quads
// (n = 512, the quad budget of 262,144 quads, and n = 256, a quarter of
// it) that fills most of a 1024 x 768 back buffer under the views' camera,
// light and material, drawn by the software Direct3D device: clear, one
// indexed draw, end of scene. Beside it the memcpy of the frame's bytes
// and, when Mesa's off-screen OpenGL is there, the same triangles drawn by
// its fixed-function pipeline (the same light, material, texture and depth
// test), so that the figure holds on a noisy machine. The same surface also
// goes the program's own way: a triangle object converted into a render
// object and drawn by the Direct3D renderer's drawObjects in a scene of the
// views' camera turned like the device's, with the texture from a bitmap
// file.

#include "D3D9.h"
#include "D3DX9.h"
#include "Display.h"

#include "ZENTClassFactory.h"
#include "ZENTGlobalClassFactoryMFC.h"
#include "ZENTIndexedTriangleRenderObjectD3D.h"
#include "ZENTRenderPipelineTransforms.h"
#include "ZENTRenderSurfaceD3D.h"
#include "ZENTRenderTarget3D.h"
#include "ZENTRendererD3D.h"
#include "ZENTTextureD3D.h"
#include "ZENTTriangleObjectConverters.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#if WINVQ_HAVE_OSMESA
#include <GL/osmesa.h>
#endif

namespace {

using namespace outside::d3d9;

constexpr std::int32_t frameWidth = 1024;
constexpr std::int32_t frameHeight = 768;
// Four bytes a pixel: 1024 x 768 x 4 = 3,145,728 bytes. The memcpy reference, Mesa's pixel buffer
// and the bytes-processed figure share this size, so their rates can be compared.
constexpr std::size_t frameBytes = std::size_t { frameWidth } * frameHeight * 4;
// Two things limit this size. texturePattern() puts x / 2 into one colour byte, which at 512 just
// reaches 255. The bitmap writer adds no row padding, so textureSide * 3 must be a multiple of 4;
// here it is 1536.
constexpr int textureSide = 512;

// Eight floats without padding, 32 bytes. The vertices are copied raw into the Direct3D vertex
// buffer and read in place by OpenGL at byte offsets 0, 12 and 24, so a change of field order or
// type must be made in the vertex format and in those offsets too.
struct Vertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};

// A gently curved plate, 4 x 3 units, with its normals and texture
// coordinates over [0, 1].
struct Surface {
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;
};

// Builds a grid of (quads + 1) x (quads + 1) shared vertices and two triangles a quad. 512 quads a
// side give 263,169 vertices, 1,572,864 indices and 524,288 triangles. quads must be above zero,
// as it is the divisor of the texture coordinates.
Surface partSurface(int quads)
{
    Surface s;
    const int points = quads + 1;
    s.vertices.reserve(static_cast<std::size_t>(points) * points);
    for (int j = 0; j < points; ++j) {
        for (int i = 0; i < points; ++i) {
            const float u = static_cast<float>(i) / static_cast<float>(quads);
            const float v = static_cast<float>(j) / static_cast<float>(quads);
            const float x = 4.0f * u - 2.0f;
            const float y = 3.0f * v - 1.5f;
            const float z = 0.2f * std::sin(1.5f * x) * std::cos(2.0f * y);
            // The partial derivatives of the z above: 0.2 x 1.5 = 0.3 for x, and 0.2 x 2 = 0.4
            // with the sign of the cosine's derivative for y. A change to the height formula must
            // be carried into both, or the lighting no longer fits the shape.
            const float dzdx = 0.3f * std::cos(1.5f * x) * std::cos(2.0f * y);
            const float dzdy = -0.4f * std::sin(1.5f * x) * std::sin(2.0f * y);
            const float length = std::sqrt(dzdx * dzdx + dzdy * dzdy + 1.0f);
            // The normal of a height field is (-dz/dx, -dz/dy, 1) divided by its length, so it is
            // a unit vector with positive z, towards the eye before the world is turned.
            s.vertices.push_back({ x, y, z, -dzdx / length, -dzdy / length, 1.0f / length, u, v });
        }
    }
    s.indices.reserve(static_cast<std::size_t>(quads) * quads * 6);
    for (int j = 0; j < quads; ++j) {
        for (int i = 0; i < quads; ++i) {
            // The corners run round the quad: a, b to its right in u, c diagonally opposite, d
            // above a in v. For the first quad of 512 they are 0, 1, 514 and 513, which gives the
            // triangles (514, 1, 0) and (513, 514, 0) with the diagonal a-c in common.
            const auto a = static_cast<std::uint32_t>(j * points + i);
            const auto b = a + 1;
            const auto c = a + static_cast<std::uint32_t>(points) + 1;
            const auto d = a + static_cast<std::uint32_t>(points);
            s.indices.insert(s.indices.end(), { c, b, a, d, c, a }); // reversed, as the converter writes them
        }
    }
    return s;
}

// Red rises with x, green with y, and blue switches between 0 and 255 in squares of 32 texels, so
// a mirrored or shifted texture shows. Texel x = 40, y = 10 has r = 20, g = 5 and b = 255, which
// makes 0xFF1405FF.
std::vector<std::uint32_t> texturePattern()
{
    std::vector<std::uint32_t> texels(static_cast<std::size_t>(textureSide) * textureSide);
    for (int y = 0; y < textureSide; ++y) {
        for (int x = 0; x < textureSide; ++x) {
            const auto r = static_cast<std::uint32_t>(x / 2);
            const auto g = static_cast<std::uint32_t>(y / 2);
            const std::uint32_t b = ((x / 32 + y / 32) % 2) * 255;
            texels[static_cast<std::size_t>(y * textureSide + x)] = 0xFF000000 | (r << 16) | (g << 8) | b;
        }
    }
    return texels;
}

// The camera of the view: the world turned a little, the eye 4 units away.
struct Camera {
    D3DXMATRIX world, view, projection;
};

Camera camera()
{
    Camera c;
    const float a = 0.35f;
    // Just six elements are set below, so the other ten must be zero from this initialiser. The
    // six make a turn of 0.35 radians (about 20 degrees) around the x axis, laid out for row
    // vectors.
    c.world = D3DXMATRIX {};
    c.world(0, 0) = 1.0f;
    c.world(1, 1) = std::cos(a);
    c.world(1, 2) = std::sin(a);
    c.world(2, 1) = -std::sin(a);
    c.world(2, 2) = std::cos(a);
    c.world(3, 3) = 1.0f;
    const D3DXVECTOR3 eye(0.0f, 0.0f, 4.0f);
    const D3DXVECTOR3 at(0.0f, 0.0f, 0.0f);
    const D3DXVECTOR3 up(0.0f, 1.0f, 0.0f);
    D3DXMatrixLookAtRH(&c.view, &eye, &at, &up);
    // The width and height are those of the view volume at the near plane, distance 1. At the
    // plate's distance of 4 the view is therefore about 5.33 x 4 units, and the 4 units of the
    // plate take three quarters of the frame's width.
    D3DXMatrixPerspectiveRH(&c.projection, 1.0f * frameWidth / frameHeight, 1.0f, 1.0f, 4096.0f);
    return c;
}

// A unit vector in the direction the light travels: down and away from the eye, onto the side the
// camera sees. Direct3D takes it as it is; the OpenGL case negates it, because there the vector
// points towards the light.
const D3DVECTOR lightDirection { 0.0f, -0.780869f, -0.624695f };

// The software device with the views' fixed state, the surface in its
// buffers and the texture on stage 0.
class SoftwareFrame {
public:
    // Every step that can leave early does so before m_ready is set. An early return still ends
    // the constructor normally, so the destructor runs and releases whatever was made up to then.
    explicit SoftwareFrame(int quads)
    {
        // The presentation parameters below name no back buffer size and CreateDevice gets no
        // window, so this screen is where the frame's size is given. It has to be configured
        // before the device is made.
        outside::display::Configuration displays;
        displays.screens = { outside::display::Screen { frameWidth, frameHeight } };
        if (!outside::display::configureDisplays(displays)) {
            return;
        }
        m_d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS p;
        p.Windowed = 1;
        p.SwapEffect = D3DSWAPEFFECT_COPY;
        p.BackBufferFormat = D3DFMT_X8R8G8B8;
        // The device makes and binds a 16-bit depth buffer by itself. The depth clear and the
        // depth test in draw() need it, and Mesa's context is asked for 16 bits as well, so both
        // do the same depth work.
        p.EnableAutoDepthStencil = 1;
        p.AutoDepthStencilFormat = D3DFMT_D16;
        p.Flags = D3DPRESENTFLAG_LOCKABLE_BACKBUFFER;
        if (m_d3d == nullptr
            || m_d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_MIXED_VERTEXPROCESSING, &p, &m_device)
                != D3D_OK) {
            return;
        }
        setFixedState();
        const Surface s = partSurface(quads);
        m_vertexCount = static_cast<UINT>(s.vertices.size());
        m_triangleCount = static_cast<UINT>(s.indices.size() / 3);
        void* data = nullptr;
        const auto vertexBytes = static_cast<UINT>(s.vertices.size() * sizeof(Vertex));
        const auto indexBytes = static_cast<UINT>(s.indices.size() * 4);
        // 32-bit indices are needed even for the smaller surface: 257 x 257 = 66,049 vertices is
        // already more than 16 bits can number. The vertex format given here must be the one
        // draw() sets.
        if (m_device->CreateVertexBuffer(vertexBytes, 0, 0x112, D3DPOOL_DEFAULT, &m_vertices, nullptr) != D3D_OK
            || m_device->CreateIndexBuffer(indexBytes, 0, D3DFMT_INDEX32, D3DPOOL_DEFAULT, &m_indices, nullptr)
                != D3D_OK
            || m_device->CreateTexture(
                   textureSide, textureSide, 1, D3DUSAGE_DYNAMIC, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT, &m_texture, nullptr)
                != D3D_OK) {
            return;
        }
        m_vertices->Lock(0, 0, &data, 0);
        std::memcpy(data, s.vertices.data(), vertexBytes);
        m_vertices->Unlock();
        m_indices->Lock(0, 0, &data, 0);
        std::memcpy(data, s.indices.data(), indexBytes);
        m_indices->Unlock();
        D3DLOCKED_RECT locked;
        m_texture->LockRect(0, &locked, nullptr, D3DLOCK_DISCARD);
        const std::vector<std::uint32_t> texels = texturePattern();
        for (int y = 0; y < textureSide; ++y) {
            // Copied row by row because the locked pitch may be larger than the 2048 bytes of a
            // row of texels.
            std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + static_cast<std::ptrdiff_t>(y) * locked.Pitch,
                texels.data() + static_cast<std::size_t>(y) * textureSide, textureSide * 4);
        }
        m_texture->UnlockRect(0);
        const Camera c = camera();
        // The transforms and the fixed state are set once and stay with the device. draw() doesn't
        // set them again, so code that changes them between frames must put them back.
        m_device->SetTransform(D3DTS_WORLD, &c.world);
        m_device->SetTransform(D3DTS_VIEW, &c.view);
        m_device->SetTransform(D3DTS_PROJECTION, &c.projection);
        m_ready = true;
    }
    ~SoftwareFrame()
    {
        // The resources go first, then the device, then the Direct3D object that made it. After a
        // setup that stopped early some of these are still null, hence the test.
        for (Counted* object : std::initializer_list<Counted*> { m_texture, m_indices, m_vertices, m_device, m_d3d }) {
            if (object != nullptr) {
                object->Release();
            }
        }
    }
    // The class releases raw counted pointers, so a copy would release each of them a second time.
    SoftwareFrame(const SoftwareFrame&) = delete;
    SoftwareFrame& operator=(const SoftwareFrame&) = delete;

    // Ask this before draw(), which uses the device and its buffers without testing them for null.
    bool isReady() const { return m_ready; }
    UINT triangles() const { return m_triangleCount; }

    // One frame as the view draws it; false when a call failed.
    bool draw()
    {
        // ok gathers the results of the calls that do the frame's work. After a failure the
        // remaining && terms are skipped, so nothing is drawn into a scene that did not begin.
        bool ok = m_device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0) == D3D_OK;
        ok = ok && m_device->BeginScene() == D3D_OK;
        m_device->SetTexture(0, m_texture);
        m_device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        m_device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        // The texel is multiplied by the lit diffuse colour. The specular colour is added after
        // the texture, which is why the OpenGL case asks for a separate specular colour.
        m_device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        m_device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        m_device->SetStreamSource(0, m_vertices, 0, sizeof(Vertex));
        m_device->SetFVF(0x112);
        m_device->SetIndices(m_indices);
        ok = ok
            && m_device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, m_vertexCount, 0, m_triangleCount) == D3D_OK;
        m_device->SetTexture(0, nullptr);
        // EndScene stands on the left of && so that it is called even when ok is already false;
        // the other way round a failed draw would leave the scene open.
        return m_device->EndScene() == D3D_OK && ok;
    }

private:
    // The light, material and ambient values here are repeated by hand in mesaOffScreen(). Change
    // both together, or the two cases no longer draw the same picture.
    void setFixedState()
    {
        m_device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        m_device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
        D3DLIGHT9 light;
        light.Type = D3DLIGHT_DIRECTIONAL;
        light.Diffuse = { 0.8f, 0.8f, 0.8f, 1.0f };
        light.Specular = { 0.8f, 0.8f, 0.8f, 1.0f };
        light.Direction = lightDirection;
        m_device->SetLight(0, &light);
        m_device->LightEnable(0, 1);
        m_device->SetRenderState(D3DRS_SPECULARENABLE, 1);
        m_device->SetRenderState(D3DRS_LIGHTING, 1);
        D3DMATERIAL9 material;
        material.Diffuse = { 0.5f, 0.5f, 0.5f, 1.0f };
        material.Ambient = { 0.2f, 0.2f, 0.2f, 1.0f };
        material.Specular = { 0.5f, 0.5f, 0.5f, 1.0f };
        material.Emissive = { 0.3f, 0.3f, 0.3f, 1.0f };
        material.Power = 50.0f;
        m_device->SetMaterial(&material);
        // The vertices carry no colours, so the lighting must take its colours from the material.
        m_device->SetRenderState(D3DRS_COLORVERTEX, 0);
        // 0x20 is 32 of 255 a channel, the same ambient light as the 32.0f / 255.0f in the OpenGL
        // case.
        m_device->SetRenderState(D3DRS_AMBIENT, 0x00202020);
    }

    IDirect3D9* m_d3d = nullptr;
    IDirect3DDevice9* m_device = nullptr;
    IDirect3DVertexBuffer9* m_vertices = nullptr;
    IDirect3DIndexBuffer9* m_indices = nullptr;
    IDirect3DTexture9* m_texture = nullptr;
    UINT m_vertexCount = 0;
    UINT m_triangleCount = 0;
    bool m_ready = false;
};

void reportFrame(benchmark::State& state, double triangles)
{
    // This kind of counter is multiplied by the iterations and divided by the time, so the caller
    // passes the triangles of one frame. 524,288 triangles in a 10 ms frame are reported as about
    // 52 million a second.
    state.counters["triangles/s"] = benchmark::Counter(triangles, benchmark::Counter::kIsIterationInvariantRate);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(frameBytes));
}

void softwareDevice(benchmark::State& state)
{
    // The surface, device and buffers are made ahead of the loop, so the measured time holds the
    // frames alone.
    SoftwareFrame frame(static_cast<int>(state.range(0)));
    if (!frame.isReady()) {
        state.SkipWithError("the software device could not be set up");
        return;
    }
    for (auto _ : state) {
        if (!frame.draw()) {
            // SkipWithError marks the run as failed but does not leave the function; the return
            // does, and it also keeps reportFrame() from giving figures for a failed run.
            state.SkipWithError("a draw failed");
            return;
        }
    }
    reportFrame(state, frame.triangles());
}
BENCHMARK(softwareDevice)->Arg(512)->Arg(256)->Unit(benchmark::kMillisecond);

// The product's rows and the 3-D back end's, which the product table
// cannot name.
class BenchRegistry : public ZENTGlobalClassFactoryMFC {
public:
    BenchRegistry()
    {
        registerClass<ZENTRenderer3D, ZENTRendererD3D>();
        registerClass<ZENTRenderSurface3D, ZENTRenderSurfaceD3D>();
        registerClass<ZENTTexture3D, ZENTTextureD3D>();
        registerClass<ZENTIndexedTriangleRenderObject3D, ZENTIndexedTriangleRenderObjectD3D>();
        registerClass<ZENTMeshTriangleObject3D, ZENTMeshTriangleObject3D>();
    }
};

// The texture pattern as a 24-bit bitmap file, for the texture to load.
std::string writeTextureFile()
{
    const std::string path = "/tmp/winvq-d3dframe-texture.bmp";
    const std::vector<std::uint32_t> texels = texturePattern();
    const std::uint32_t rowBytes = textureSide * 3;
    const std::uint32_t dataBytes = rowBytes * textureSide;
    // The elements not named are zero, so the fields put() does not write, among them the
    // compression field, read as 0 (uncompressed).
    unsigned char header[54] = { 'B', 'M' };
    // Writes the lowest byte first, as the bitmap format wants, whatever the machine's byte order:
    // 512 in four bytes becomes 00 02 00 00.
    auto put = [&header](int at, std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            header[at + i] = static_cast<unsigned char>(value >> (8 * i));
        }
    };
    // The file header takes 14 bytes and the info header 40, so the pixels begin at 54 and the
    // whole file is 54 + 786,432 = 786,486 bytes.
    put(2, 54 + dataBytes, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, textureSide, 4);
    put(22, textureSide, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    put(34, dataBytes, 4);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    // A positive height means that a bitmap's rows are stored from the bottom up, so the last row
    // is written first. Each pixel goes out as blue, green, red.
    for (int y = textureSide - 1; y >= 0; --y) {
        for (int x = 0; x < textureSide; ++x) {
            const std::uint32_t t = texels[static_cast<std::size_t>(y * textureSide + x)];
            const char bgr[3]
                = { static_cast<char>(t & 0xFF), static_cast<char>(t >> 8 & 0xFF), static_cast<char>(t >> 16 & 0xFF) };
            out.write(bgr, 3);
        }
    }
    return out ? path : std::string();
}

// The part surface as the C-scan view holds it: converted from a triangle
// object into a textured render object and drawn by the renderer.
class RendererFrame {
public:
    explicit RendererFrame(int quads)
    {
        outside::display::Configuration displays;
        displays.screens = { outside::display::Screen { frameWidth, frameHeight } };
        if (ZENTRendererD3D::getDeviceCount() == 0 && !outside::display::configureDisplays(displays)) {
            return;
        }
        // Google Benchmark may call the function several times, and each call makes a
        // RendererFrame, but the factory is installed once for the process. It must be in place
        // before the first createFromClassFactory below, and it is not deleted here.
        static const bool registered = [] {
            setGlobalClassFactory(new BenchRegistry);
            return true;
        }();
        (void)registered;
        try {
            m_renderer.reset(createFromClassFactory<ZENTRenderer3D>(globalClassFactory));
            m_surface.reset(createFromClassFactory<ZENTRenderSurface3D>(globalClassFactory));
            m_surface->setSurfaceDomain(0);
            m_surface->setSize(ZENTSize2(frameWidth, frameHeight));
            m_surface->create();
            m_target.setRenderSurface3D(m_surface.get());

            ZENTMeshTriangleObject3DCollection triangleObjects;
            ZENTMeshTriangleObject3D* object = nullptr;
            // object is still null at the call and is used right after it, so addObject has to set
            // it through its argument.
            triangleObjects.addObject(object);
            const Surface s = partSurface(quads);
            for (const Vertex& v : s.vertices) {
                object->addPoint(ZENTRenderObject3D::Point(v.x, v.y, v.z));
                object->addNormal(ZENTRenderObject3D::Vector(v.nx, v.ny, v.nz));
                object->addTextureCoordinates(ZENTRenderObject3D::TexturePoint(v.u, v.v));
            }
            // The converter reverses each triangle again.
            for (std::size_t i = 0; i + 2 < s.indices.size(); i += 3) {
                // The stored order c, b, a is turned into a, b, c here, so that after the
                // converter the render object has the winding of the software device's index
                // buffer: (514, 1, 0) goes in as (0, 1, 514).
                object->addTriangle(ZENTIndexedTriangle(s.indices[i + 2], s.indices[i + 1], s.indices[i]));
            }
            m_triangleCount = static_cast<UINT>(s.indices.size() / 3);
            m_objects.setVertexFormat(ZENTRenderObject3D::formatTextured);
            ZENTMeshTriangleRenderObject3DCollectionClassFactory().create(triangleObjects, m_objects);

            m_texture.reset(createFromClassFactory<ZENTTexture3D>(globalClassFactory));
            const std::string file = writeTextureFile();
            m_texture->setFileName(ZENTString(file.c_str()));
            m_texture->setSize(ZENTSize2(textureSide, textureSide));
            // An empty name means that the bitmap could not be written, and load() is then not
            // tried. Returning here leaves m_ready false, so the benchmark is skipped.
            if (file.empty() || !m_texture->load()) {
                return;
            }
            const float a = 0.35f;
            ZENTRenderPipelineTransforms::WorldTransform world;
            // A quaternion holds half the angle: cos and sin of 0.175, about 0.985 and 0.174, with
            // the scalar part first and the x axis next. The angle must stay equal to the one in
            // camera().
            world.rotation = ZENT::Geometry::ThreeDimensional::Quaternion(std::cos(a / 2), std::sin(a / 2), 0.0, 0.0);
            m_transforms.setWorldTransform(world);
            ZENTRenderPipelineTransforms::ViewTransform view;
            view.eye = ZENTRenderObject3D::Point(0.0, 0.0, 4.0);
            m_transforms.setViewTransform(view);
            m_ready = true;
        } catch (ZENTException* e) {
            // The exception is thrown as a pointer, so the handler has to free it. m_ready stays
            // false, and the members made so far are released by their own destructors.
            delete e;
        }
    }
    // Takes the surface out of the target while both still exist. The members are then destroyed
    // in reverse order of declaration: the target before the surface, and the renderer last.
    ~RendererFrame() { m_target.setRenderSurface3D(nullptr); }
    RendererFrame(const RendererFrame&) = delete;
    RendererFrame& operator=(const RendererFrame&) = delete;

    bool isReady() const { return m_ready; }
    UINT triangles() const { return m_triangleCount; }

    // One frame as the view draws it; false when the renderer threw.
    bool draw()
    {
        try {
            m_renderer->begin(
                &m_target, ZENTRect2(ZENTPoint2(0, 0), ZENTSize2(frameWidth, frameHeight)), &m_transforms);
            m_renderer->drawObjects(m_objects, m_texture.get());
            m_renderer->end();
            return true;
        } catch (ZENTException* e) {
            delete e;
            // A frame that failed part way is still closed, so that the renderer is not left
            // inside an open scene. This call is outside the try block, so an exception from it
            // would leave draw().
            m_renderer->end();
            return false;
        }
    }

private:
    std::unique_ptr<ZENTRenderer3D> m_renderer;
    std::unique_ptr<ZENTRenderSurface3D> m_surface;
    ZENTRenderTarget3D m_target;
    ZENTIndexedTriangleRenderObject3DCollection m_objects;
    std::unique_ptr<ZENTTexture3D> m_texture;
    ZENTRenderPipelineTransforms m_transforms;
    UINT m_triangleCount = 0;
    bool m_ready = false;
};

// The frame through the render objects and the renderer (with its present).
void renderObjects(benchmark::State& state)
{
    RendererFrame frame(static_cast<int>(state.range(0)));
    if (!frame.isReady()) {
        state.SkipWithError("the renderer could not be set up");
        return;
    }
    for (auto _ : state) {
        if (!frame.draw()) {
            state.SkipWithError("a frame failed");
            return;
        }
    }
    reportFrame(state, frame.triangles());
}
BENCHMARK(renderObjects)->Arg(512)->Arg(256)->Unit(benchmark::kMillisecond);

// The reference every run has: the frame's bytes copied once.
void memcpyOfTheFrame(benchmark::State& state)
{
    std::vector<std::uint8_t> from(frameBytes, 0x5A);
    std::vector<std::uint8_t> to(frameBytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), frameBytes);
        // Without these two calls the compiler could see that the copy is never read and drop it,
        // and the reference would measure nothing.
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(frameBytes));
}
BENCHMARK(memcpyOfTheFrame)->Unit(benchmark::kMillisecond);

#if WINVQ_HAVE_OSMESA
// The same frame through Mesa's off-screen OpenGL: fixed-function lighting
// with a local viewer and a separate specular colour, the texture modulated
// and point sampled with wrapping, depth test less-or-equal, no culling.
void mesaOffScreen(benchmark::State& state)
{
    const Surface s = partSurface(static_cast<int>(state.range(0)));
    OSMesaContext context = OSMesaCreateContextExt(OSMESA_BGRA, 16, 0, 0, nullptr);
    std::vector<std::uint8_t> pixels(frameBytes);
    // Mesa draws straight into this vector, so it must keep its size and outlive the context,
    // which is destroyed before the function ends.
    if (context == nullptr || !OSMesaMakeCurrent(context, pixels.data(), GL_UNSIGNED_BYTE, frameWidth, frameHeight)) {
        if (context != nullptr) {
            OSMesaDestroyContext(context);
        }
        state.SkipWithError("Mesa's off-screen context could not be made");
        return;
    }
    const Camera c = camera();
    glViewport(0, 0, frameWidth, frameHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(&c.projection.m[0][0]); // row vectors' matrices are OpenGL's column-major ones
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(&c.view.m[0][0]);
    // A fourth component of 0 makes this a direction instead of a place, which matches the
    // directional light of the Direct3D case.
    const GLfloat towardsLight[4] = { -lightDirection.x, -lightDirection.y, -lightDirection.z, 0.0f };
    const GLfloat grey8[4] = { 0.8f, 0.8f, 0.8f, 1.0f };
    const GLfloat none[4] = { 0.0f, 0.0f, 0.0f, 1.0f };
    // OpenGL transforms a light's position by the modelview matrix of the moment. It must be set
    // while that holds the view alone; after the world matrix is multiplied in below, the light
    // would turn with the plate.
    glLightfv(GL_LIGHT0, GL_POSITION, towardsLight);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, grey8);
    glLightfv(GL_LIGHT0, GL_SPECULAR, grey8);
    glLightfv(GL_LIGHT0, GL_AMBIENT, none);
    const GLfloat ambient[4] = { 32.0f / 255.0f, 32.0f / 255.0f, 32.0f / 255.0f, 1.0f };
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
    glLightModeli(GL_LIGHT_MODEL_COLOR_CONTROL, GL_SEPARATE_SPECULAR_COLOR);
    const GLfloat diffuse[4] = { 0.5f, 0.5f, 0.5f, 1.0f };
    const GLfloat materialAmbient[4] = { 0.2f, 0.2f, 0.2f, 1.0f };
    // Before the texture, a channel is 0.3 emissive + 0.2 x 32/255 ambient + 0.5 x 0.8 diffuse at
    // most, which is about 0.325 in shadow and 0.725 in full light, so it does not clamp.
    const GLfloat emissive[4] = { 0.3f, 0.3f, 0.3f, 1.0f };
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, materialAmbient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emissive);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 50.0f);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glMultMatrixf(&c.world.m[0][0]);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glShadeModel(GL_SMOOTH);

    const std::vector<std::uint32_t> texels = texturePattern();
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    // On a little-endian machine a 0xAARRGGBB texel lies in memory as blue, green, red, alpha,
    // which is GL_BGRA in bytes, so the pattern needs no conversion.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, textureSide, textureSide, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.data());
    // Level 0 is the only one loaded. OpenGL's default minifying filter wants mipmaps, and with it
    // the texture would be incomplete and the plate drawn without it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_TEXTURE_2D);

    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // These arrays stay in the program's memory and are read at each draw, so the surface must
    // neither change nor go away before the loop ends.
    const auto* base = reinterpret_cast<const std::uint8_t*>(s.vertices.data());
    glVertexPointer(3, GL_FLOAT, sizeof(Vertex), base);
    glNormalPointer(GL_FLOAT, sizeof(Vertex), base + 12);
    glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), base + 24);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(1.0);
    const auto count = static_cast<GLsizei>(s.indices.size());
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, s.indices.data());
        // Waits until the frame is really drawn; otherwise the clock could stop with work still
        // queued.
        glFinish();
    }
    // The texture belongs to the context, so it is deleted while that context is still current.
    glDeleteTextures(1, &texture);
    OSMesaDestroyContext(context);
    reportFrame(state, static_cast<double>(s.indices.size() / 3));
}
BENCHMARK(mesaOffScreen)->Arg(512)->Arg(256)->Unit(benchmark::kMillisecond);
#endif

} // namespace

int main(int argc, char** argv)
{
#if !WINVQ_HAVE_OSMESA
    std::puts("Mesa's off-screen OpenGL (libosmesa6-dev) is not installed: the frame runs beside the memcpy of its "
              "bytes only");
#endif
    benchmark::Initialize(&argc, argv);
    // Initialize takes the library's own flags out of argv. Whatever remains is unknown, and the
    // program ends with 1 instead of running with a mistyped option.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
