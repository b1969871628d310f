#include "ZENTGaussianColourLUT.h"

#include "ZENTGaussianWeight.h"

namespace {

// One channel of the blend, truncated toward zero (the weight lies in
// [0, 1], so the result is a byte).
std::uint32_t blendChannel(double w, std::uint32_t centre, std::uint32_t outer, int shift)
{
    const double c = double((centre >> shift) & 0xFF);
    const double o = double((outer >> shift) & 0xFF);
    return (std::uint32_t(w * c + (1.0 - w) * o) & 0xFF) << shift;
}

} // namespace

ZENTGaussianColourLUT::ZENTGaussianColourLUT()
{
    setNumberOfColours(defaultNumberOfColours);
}

void ZENTGaussianColourLUT::buildEntries()
{
    const std::uint32_t count = getNumberOfEntries();
    std::uint32_t* entries = getColours();
    for (std::uint32_t i = 0; i < count; ++i) {
        const double w = ZENTGaussianWeight::weight(i, m_standardDeviation);
        // The blend is always opaque, whatever the alpha of the two colours.
        entries[i] = 0xFF000000u | blendChannel(w, m_centreColour, m_outerColour, 16)
            | blendChannel(w, m_centreColour, m_outerColour, 8) | blendChannel(w, m_centreColour, m_outerColour, 0);
    }
}
