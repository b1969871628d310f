// The right-handed view and projection matrices, for row vectors.
#include "D3DX9.h"

#include <cmath>

namespace outside::d3d9 {
namespace {

D3DVECTOR minus(const D3DVECTOR& a, const D3DVECTOR& b)
{
    return D3DVECTOR { a.x - b.x, a.y - b.y, a.z - b.z };
}

D3DVECTOR cross(const D3DVECTOR& a, const D3DVECTOR& b)
{
    return D3DVECTOR { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x };
}

float dot(const D3DVECTOR& a, const D3DVECTOR& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// A vector of length 0 stays as it is.
D3DVECTOR normalize(const D3DVECTOR& v)
{
    const float length = std::sqrt(dot(v, v));
    return length > 0.0f ? D3DVECTOR { v.x / length, v.y / length, v.z / length } : v;
}

} // namespace

D3DXMATRIX* D3DXMatrixLookAtRH(D3DXMATRIX* out, const D3DXVECTOR3* eye, const D3DXVECTOR3* at, const D3DXVECTOR3* up)
{
    if (out == nullptr || eye == nullptr || at == nullptr || up == nullptr) {
        return out;
    }
    // Points from the target back to the eye, because a right-handed view looks along negative z.
    const D3DVECTOR z = normalize(minus(*eye, *at));
    const D3DVECTOR x = normalize(cross(*up, z));
    // Needs no normalizing, as z and x are perpendicular and of length 1. If up is parallel to the
    // line of sight, x and y both come out as zero vectors.
    const D3DVECTOR y = cross(z, x);
    D3DXMATRIX& m = *out;
    m = D3DXMATRIX {};
    const D3DVECTOR axes[3] = { x, y, z };
    for (UINT c = 0; c < 3; ++c) {
        m(0, c) = axes[c].x;
        m(1, c) = axes[c].y;
        m(2, c) = axes[c].z;
        // Moves the eye to the origin: seen from (0, 0, 5), the world's origin lands at z = -5.
        m(3, c) = -dot(axes[c], *eye);
    }
    m(3, 3) = 1.0f;
    return out;
}

D3DXMATRIX* D3DXMatrixPerspectiveRH(D3DXMATRIX* out, float w, float h, float zn, float zf)
{
    if (out == nullptr) {
        return out;
    }
    D3DXMATRIX& m = *out;
    m = D3DXMATRIX {};
    m(0, 0) = 2.0f * zn / w;
    m(1, 1) = 2.0f * zn / h;
    // Together with m(3, 2) this maps z = -zn to depth 0 and z = -zf to 1 after the division by w
    // = -z. With zn = 1 and zf = 3 both are -1.5, and z = -3 gives 3 / 3 = 1.
    m(2, 2) = zf / (zn - zf);
    m(2, 3) = -1.0f;
    m(3, 2) = zn * zf / (zn - zf);
    return out;
}

} // namespace outside::d3d9
