#include "Rasteriser.h"

namespace outside::d3d9 {

HRESULT rasterise(const DrawCall&)
{
    // No rasteriser yet: the draw is refused rather than reported done.
    return D3DERR_NOTAVAILABLE;
}

} // namespace outside::d3d9
