#pragma once

// An alpha table with a Gaussian fall-off: for n entries, entry 0 is n - 1
// and entry i (1 to n + 255) is trunc(n x exp(-i^2 / (2 sd^2))). The
// renderer blends soft lines through it.
//
// setStandardDeviation only stores the parameter: the entries change at the
// next buildEntries. Made by the class factory under its own name; the
// requester owns it.

#include "ZENTAlphaLUT.h"
#include "ZENTClassKey.h"

#include <cstdint>

class ZENTGaussianAlphaLUT : public ZENTAlphaLUT {
public:
    static constexpr std::uint32_t defaultNumberOfEntries = 256;
    static constexpr std::uint32_t defaultStandardDeviation = 220; // in entries

    // 256 entries (512 held) and the default standard deviation; the entries
    // are not built yet.
    ZENTGaussianAlphaLUT();
    ~ZENTGaussianAlphaLUT() override = default;

    void buildEntries() override;

    std::uint32_t getStandardDeviation() const { return m_standardDeviation; }
    void setStandardDeviation(std::uint32_t entries) { m_standardDeviation = entries; }

private:
    std::uint32_t m_standardDeviation = defaultStandardDeviation;
};

ZENT_CLASS_KEY(ZENTGaussianAlphaLUT)
