#pragma once

// Whether a mesh answers getPoint with its stored points, so that a loop
// over many points may read the rows itself instead of making a virtual
// call per point. GCC resolves the virtual function of an object to its
// address; other compilers take the fast road only for a plain RectMesh.

#include "RectMesh.h"

#include <typeinfo>

namespace ZENT::Geometry::Internal {

using ThreeDimensional::Point;
using ThreeDimensional::QuadMesh::RectMesh;

inline bool getIsPointStored(const RectMesh& mesh)
{
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
    using Fetch = Point (*)(const RectMesh*, const RectMesh::GridIndex&);
    return (Fetch)(mesh.*(&RectMesh::getPoint)) == (Fetch)(&RectMesh::getPoint);
#pragma GCC diagnostic pop
#else
    return typeid(mesh) == typeid(RectMesh);
#endif
}

} // namespace ZENT::Geometry::Internal
