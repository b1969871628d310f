/*
 * Sizes the table at construction and leaves the filling to buildEntries, which scales the shared
 * Gaussian weight by n.
 */
#include "ZENTGaussianAlphaLUT.h"

#include "ZENTGaussianWeight.h"

ZENTGaussianAlphaLUT::ZENTGaussianAlphaLUT()
{
    setNumberOfEntries(defaultNumberOfEntries);
}

void ZENTGaussianAlphaLUT::buildEntries()
{
    const std::uint32_t n = getNumberOfEntries();
    const std::uint32_t held = getNumberOfEntriesHeld();
    std::uint32_t* entries = getWritableEntries();
    // The weight of 1 would give n itself; with 256 entries the table starts at 255.
    entries[0] = n - 1;
    for (std::uint32_t i = 1; i < held; ++i) {
        // n x w lies in [0, n], so the truncation fits.
        entries[i] = std::uint32_t(double(n) * ZENTGaussianWeight::weight(i, m_standardDeviation));
    }
}
