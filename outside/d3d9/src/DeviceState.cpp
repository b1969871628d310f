// A device's pipeline state: render, transform, viewport, light, material,
// sampler and texture-stage states, the bound buffers and texture, and the
// checked draw call.
#include "D3D9Internal.h"
#include "Rasteriser.h"

#include <cstring>

namespace outside::d3d9 {
namespace {

// Keeps the pipeline state in m_core->state, guarded by m_core->mutex, and passes it to rasterise.
// Lookup helpers map a state type to the address of its field, or null when it is not supported,
// so the Set and Get of a pair accept the same types. Setters check their arguments before
// storing, and a refused call changes nothing. Checks that depend on several settings at once,
// such as stride against vertex format, wait for DrawIndexedPrimitive, so callers may set these in
// any order before drawing.
constexpr DWORD knownFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_SPECULAR | D3DFVF_TEX1;

// The bytes of one vertex record of the format.
UINT vertexSize(DWORD fvf)
{
    // The position always counts, since SetFVF insists on it. Position, normal and texture
    // coordinates give 12 + 12 + 8 = 32 bytes; all components give 40. The sizes must agree with
    // the offsets that layoutOf works out in the rasteriser.
    return 12 + ((fvf & D3DFVF_NORMAL) != 0 ? 12 : 0) + ((fvf & D3DFVF_DIFFUSE) != 0 ? 4 : 0)
        + ((fvf & D3DFVF_SPECULAR) != 0 ? 4 : 0) + ((fvf & D3DFVF_TEX1) != 0 ? 8 : 0);
}

// The result points into the shared state, so use it only while holding the device mutex.
DWORD* renderState(PipelineState& s, D3DRENDERSTATETYPE type)
{
    switch (type) {
    case D3DRS_ZENABLE:
        return &s.zEnable;
    case D3DRS_CULLMODE:
        return &s.cullMode;
    case D3DRS_LIGHTING:
        return &s.lighting;
    case D3DRS_SPECULARENABLE:
        return &s.specularEnable;
    case D3DRS_COLORVERTEX:
        return &s.colourVertex;
    case D3DRS_AMBIENT:
        return &s.ambient;
    }
    return nullptr;
}

bool isValidRenderState(D3DRENDERSTATETYPE type, DWORD value)
{
    switch (type) {
    case D3DRS_ZENABLE:
        return value == D3DZB_FALSE || value == D3DZB_TRUE;
    case D3DRS_CULLMODE:
        return value == D3DCULL_NONE || value == D3DCULL_CW || value == D3DCULL_CCW;
    // This also answers true for types that renderState does not know; SetRenderState rules those
    // out by its null test first. The on/off states take any value, and the rasteriser treats
    // nonzero as on.
    default:
        return true;
    }
}

D3DMATRIX* transform(PipelineState& s, D3DTRANSFORMSTATETYPE type)
{
    switch (type) {
    case D3DTS_WORLD:
        return &s.world;
    case D3DTS_VIEW:
        return &s.view;
    case D3DTS_PROJECTION:
        return &s.projection;
    }
    return nullptr;
}

DWORD* samplerState(PipelineState& s, DWORD sampler, D3DSAMPLERSTATETYPE type)
{
    // The index is checked before the array is touched, so an out-of-range sampler gives null just
    // as an unknown type does.
    if (sampler >= PipelineState::maxSamplers) {
        return nullptr;
    }
    PipelineState::Sampler& at = s.samplers[sampler];
    switch (type) {
    case D3DSAMP_MAGFILTER:
        return &at.magFilter;
    case D3DSAMP_MINFILTER:
        return &at.minFilter;
    case D3DSAMP_MIPFILTER:
        return &at.mipFilter;
    }
    return nullptr;
}

DWORD* stageState(PipelineState& s, DWORD stage, D3DTEXTURESTAGESTATETYPE type)
{
    if (stage >= PipelineState::maxStages) {
        return nullptr;
    }
    PipelineState::Stage& at = s.stages[stage];
    switch (type) {
    case D3DTSS_COLOROP:
        return &at.colourOp;
    case D3DTSS_COLORARG1:
        return &at.colourArg1;
    case D3DTSS_COLORARG2:
        return &at.colourArg2;
    case D3DTSS_ALPHAOP:
        return &at.alphaOp;
    case D3DTSS_ALPHAARG1:
        return &at.alphaArg1;
    case D3DTSS_ALPHAARG2:
        return &at.alphaArg2;
    case D3DTSS_TEXCOORDINDEX:
        return &at.texCoordIndex;
    }
    return nullptr;
}

bool isValidStageState(D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    switch (type) {
    case D3DTSS_COLOROP:
    case D3DTSS_ALPHAOP:
        // The accepted operations are a contiguous range from disable through the two selects to
        // modulate, the ones combine implements in the rasteriser. Supporting another operation
        // means changing both places.
        return value >= D3DTOP_DISABLE && value <= D3DTOP_MODULATE;
    case D3DTSS_TEXCOORDINDEX:
        return value < PipelineState::maxStages;
    default:
        // What remains are the colour and alpha arguments, which the rasteriser uses as array
        // indexes. Modifier bits above D3DTA_SPECULAR are refused.
        return value <= D3DTA_SPECULAR;
    }
}

bool isValidLight(const D3DLIGHT9& light)
{
    if (light.Type != D3DLIGHT_POINT && light.Type != D3DLIGHT_SPOT && light.Type != D3DLIGHT_DIRECTIONAL) {
        return false;
    }
    const D3DVECTOR& d = light.Direction;
    // A point light needs no direction. Spot and directional lights do: { 0, 0, 0 } is refused as
    // it has no direction, { 0, 0, 1 } is accepted.
    return light.Type == D3DLIGHT_POINT || d.x != 0.0f || d.y != 0.0f || d.z != 0.0f;
}

// The light a device uses for an index enabled before it was set.
D3DLIGHT9 defaultLight()
{
    // White light travelling along +z; fields not assigned here keep the initial values of
    // D3DLIGHT9.
    D3DLIGHT9 light;
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = D3DCOLORVALUE { 1.0f, 1.0f, 1.0f, 0.0f };
    light.Direction = D3DVECTOR { 0.0f, 0.0f, 1.0f };
    return light;
}

template <class Resource> bool isOwnedBy(Resource* resource, const std::shared_ptr<DeviceCore>& core)
{
    // Null counts as owned so that the setters can be used to unbind. Otherwise the resource must
    // share this very DeviceCore.
    return resource == nullptr || D3D9Factory::owner(*resource) == core;
}

} // namespace

HRESULT IDirect3DDevice9::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    // Taken before the lookup because the pointer it returns refers to shared state, and the write
    // through it must be covered too.
    std::lock_guard lock(m_core->mutex);
    DWORD* at = renderState(m_core->state, state);
    if (at == nullptr || !isValidRenderState(state, value)) {
        return D3DERR_INVALIDCALL;
    }
    *at = value;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    std::lock_guard lock(m_core->mutex);
    const DWORD* at = renderState(m_core->state, state);
    if (at == nullptr || value == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *value = *at;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    std::lock_guard lock(m_core->mutex);
    D3DMATRIX* at = transform(m_core->state, state);
    if (at == nullptr || matrix == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *at = *matrix;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix)
{
    std::lock_guard lock(m_core->mutex);
    const D3DMATRIX* at = transform(m_core->state, state);
    if (at == nullptr || matrix == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *matrix = *at;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetViewport(const D3DVIEWPORT9* viewport)
{
    // The range is stated positively and then negated so that a NaN fails: every comparison with
    // NaN is false. MinZ equal to MaxZ is allowed. Position and extent are not checked here;
    // rasterise refuses a draw whose X + Width or Y + Height exceeds 65536.
    if (viewport == nullptr
        || !(viewport->MinZ >= 0.0f && viewport->MinZ <= viewport->MaxZ && viewport->MaxZ <= 1.0f)) {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard lock(m_core->mutex);
    m_core->state.viewport = *viewport;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetViewport(D3DVIEWPORT9* viewport)
{
    if (viewport == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard lock(m_core->mutex);
    *viewport = m_core->state.viewport;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetLight(DWORD index, const D3DLIGHT9* light)
{
    if (index >= PipelineState::maxLights || light == nullptr || !isValidLight(*light)) {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard lock(m_core->mutex);
    // Setting a light does not switch it on; lightEnabled keeps its value until LightEnable is
    // called.
    m_core->state.lights[index] = *light;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetLight(DWORD index, D3DLIGHT9* light)
{
    if (index >= PipelineState::maxLights || light == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard lock(m_core->mutex);
    // A slot is empty until SetLight or LightEnable fills it, and an empty slot has nothing to
    // return.
    if (!m_core->state.lights[index]) {
        return D3DERR_INVALIDCALL;
    }
    *light = *m_core->state.lights[index];
    return D3D_OK;
}

HRESULT IDirect3DDevice9::LightEnable(DWORD index, BOOL enable)
{
    if (index >= PipelineState::maxLights) {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard lock(m_core->mutex);
    // The default is stored even when enable is 0, so after LightEnable(3, 0) on an unset light,
    // GetLight(3) succeeds and returns the default. A light already set is kept.
    if (!m_core->state.lights[index]) {
        m_core->state.lights[index] = defaultLight();
    }
    m_core->state.lightEnabled[index] = enable != 0;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetLightEnable(DWORD index, BOOL* enable)
{
    if (index >= PipelineState::maxLights || enable == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard lock(m_core->mutex);
    if (!m_core->state.lights[index]) {
        return D3DERR_INVALIDCALL;
    }
    *enable = m_core->state.lightEnabled[index] ? 1 : 0;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetMaterial(const D3DMATERIAL9* material)
{
    if (material == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard lock(m_core->mutex);
    m_core->state.material = *material;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetMaterial(D3DMATERIAL9* material)
{
    if (material == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard lock(m_core->mutex);
    *material = m_core->state.material;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    std::lock_guard lock(m_core->mutex);
    DWORD* at = samplerState(m_core->state, sampler, type);
    // The three filter kinds share one upper bound, so modes above linear, such as anisotropic,
    // are refused for each.
    if (at == nullptr || value > D3DTEXF_LINEAR) {
        return D3DERR_INVALIDCALL;
    }
    *at = value;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value)
{
    std::lock_guard lock(m_core->mutex);
    const DWORD* at = samplerState(m_core->state, sampler, type);
    if (at == nullptr || value == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *value = *at;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    std::lock_guard lock(m_core->mutex);
    DWORD* at = stageState(m_core->state, stage, type);
    if (at == nullptr || !isValidStageState(type, value)) {
        return D3DERR_INVALIDCALL;
    }
    *at = value;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value)
{
    std::lock_guard lock(m_core->mutex);
    const DWORD* at = stageState(m_core->state, stage, type);
    if (at == nullptr || value == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    *value = *at;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetTexture(DWORD stage, IDirect3DTexture9* texture)
{
    if (stage >= PipelineState::maxStages || !isOwnedBy(texture, m_core)) {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard lock(m_core->mutex);
    // A bound resource keeps the device's state alive, so each binding made here must be undone,
    // by a later rebind or by the device's destructor.
    rebind(m_core->state.textures[stage], texture);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride)
{
    // There is a single vertex stream, so any other stream number is refused even when unbinding.
    if (stream != 0 || !isOwnedBy(buffer, m_core)) {
        return D3DERR_INVALIDCALL;
    }
    // Keeping the offset below the buffer size is what stops size - streamOffset in
    // DrawIndexedPrimitive from wrapping round, and a nonzero stride is what makes its division
    // valid. With a null buffer both values are irrelevant. Whether the stride holds a whole
    // vertex is left to the draw, since the format may be set later.
    if (buffer != nullptr && (stride == 0 || offset >= D3D9Factory::memory(*buffer)->size)) {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard lock(m_core->mutex);
    PipelineState& s = m_core->state;
    rebind(s.stream, buffer);
    s.streamOffset = offset;
    s.streamStride = stride;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetFVF(DWORD fvf)
{
    // A position is compulsory, so zero is refused too; a stored format of 0 thus means that none
    // has been set.
    if ((fvf & ~knownFvf) != 0 || (fvf & D3DFVF_XYZ) == 0) {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard lock(m_core->mutex);
    m_core->state.fvf = fvf;
    return D3D_OK;
}

HRESULT IDirect3DDevice9::SetIndices(IDirect3DIndexBuffer9* buffer)
{
    if (!isOwnedBy(buffer, m_core)) {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard lock(m_core->mutex);
    rebind(m_core->state.indices, buffer);
    return D3D_OK;
}

HRESULT IDirect3DDevice9::DrawIndexedPrimitive(
    D3DPRIMITIVETYPE type, INT baseVertexIndex, UINT minIndex, UINT numVertices, UINT startIndex, UINT primitiveCount)
{
    if (type != D3DPT_TRIANGLELIST || primitiveCount == 0 || numVertices == 0) {
        return D3DERR_INVALIDCALL;
    }
    std::lock_guard lock(m_core->mutex);
    const PipelineState& s = m_core->state;
    // The null tests come before the buffers are dereferenced below. A stride larger than the
    // vertex is fine: the extra bytes are skipped.
    if (!m_core->inScene || s.stream == nullptr || s.indices == nullptr || s.fvf == 0
        || s.streamStride < vertexSize(s.fvf)) {
        return D3DERR_INVALIDCALL;
    }
    BufferMemory& vertices = *D3D9Factory::memory(*s.stream);
    BufferMemory& indices = *D3D9Factory::memory(*s.indices);
    // scoped_lock takes both mutexes without risk of deadlock between them. The device mutex is
    // already held, so code holding a buffer mutex must not go on to wait for the device mutex.
    std::scoped_lock buffers(vertices.mutex, indices.mutex);
    if (vertices.locked || indices.locked) {
        return D3DERR_INVALIDCALL;
    }
    // Whole strides after the offset: 1000 bytes, offset 40 and stride 32 give 960 / 32 = 30
    // vertices. A partial record at the end is not counted.
    const UINT vertexCount = (vertices.size - s.streamOffset) / s.streamStride;
    // Worked out in 64 bits because 3 * primitiveCount can overflow 32: 1431655766 primitives
    // would wrap to 2 indices and pass the check.
    const std::uint64_t indexEnd = std::uint64_t { startIndex } + 3 * std::uint64_t { primitiveCount };
    // The base may be negative as long as the sum is not: base -4 with minIndex 6 starts at vertex
    // 2.
    const std::int64_t firstVertex = std::int64_t { baseVertexIndex } + minIndex;
    // With 30 vertices and a first vertex of 2, numVertices may be 28 but not 29. Only the ranges
    // are checked here; rasterise tests each index value and skips a triangle that points outside
    // them.
    if (indexEnd > indices.size / 4 || firstVertex < 0 || firstVertex + numVertices > vertexCount) {
        return D3DERR_INVALIDCALL;
    }
    Pixels* depth = m_core->depth.get();
    // The vertex pointer includes the stream offset but not the first vertex, which rasterise adds
    // itself, whereas the index pointer is already moved to startIndex. The call holds raw
    // pointers and a reference to the state, so the locks above must last until rasterise returns.
    const DrawCall call { s, *m_core->backBuffer, depth, vertices.bytes.get() + s.streamOffset, vertexCount,
        s.streamStride, baseVertexIndex, minIndex, numVertices,
        reinterpret_cast<const std::uint32_t*>(indices.bytes.get()) + startIndex, primitiveCount };
    return rasterise(call);
}

} // namespace outside::d3d9
