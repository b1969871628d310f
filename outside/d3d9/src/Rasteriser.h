#pragma once

// The seam between a device's checked draw call and the rasteriser that
// turns its triangles into pixels of the back buffer and depth buffer.

#include "D3D9Internal.h"

namespace outside::d3d9 {

// One indexed triangle-list draw, checked against the bound buffers: every
// index read lies in the index buffer and every vertex in [base + minIndex,
// base + minIndex + numVertices) lies in the stream. The index values
// themselves are the caller's data: the rasteriser checks each against
// vertexCount before it reads a vertex.
struct DrawCall {
    const PipelineState& state;
    Pixels& target; // the back buffer
    Pixels* depth; // null without a depth buffer
    const std::uint8_t* vertices; // vertex 0 of the stream (its offset applied)
    UINT vertexCount; // records from there to the end of the buffer
    UINT stride;
    INT baseVertexIndex;
    UINT minIndex;
    UINT numVertices;
    const std::uint32_t* indices; // the first index of the first triangle
    UINT triangleCount;
};

// Draws the triangles. The caller holds the device's lock and the buffers'
// and textures' contents stay unchanged until it returns.
HRESULT rasterise(const DrawCall& call);

} // namespace outside::d3d9
