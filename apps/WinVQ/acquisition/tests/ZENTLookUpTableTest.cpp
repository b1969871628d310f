// Colour and alpha look-up tables: the Gaussian tables' entries with their
// defaults and other parameters, the 256 entries beyond the number of
// colours, reading colours by index, and making both tables through a
// class registry under their own names.
#include "ZENTClassFactory.h"
#include "ZENTGaussianAlphaLUT.h"
#include "ZENTGaussianColourLUT.h"
#include "ZENTSmartPointer2.h"
#include "ZENTTestRegistry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Copies one level into all three colour bytes under an opaque top byte. The level must not exceed
// 255, or its bits would spill into the neighbouring channel; grey(34) is 0xFF222222.
std::uint32_t grey(std::uint32_t level)
{
    return 0xFF000000u | (level << 16) | (level << 8) | level;
}

} // namespace

TEST(ZENTGaussianColourLUT, DefaultTableFadesFromWhiteToBlack)
{
    ZENTGaussianColourLUT lut;
    // The count includes the 256 entries beyond the colours: 128 + 256 = 384.
    EXPECT_EQ(lut.getNumberOfEntries(), 384u);
    EXPECT_EQ(lut.getNumberOfColours(), 128u);
    lut.buildEntries();
    const std::uint32_t* colours = lut.getColours();
    EXPECT_EQ(colours[0], 0xFFFFFFFFu);
    // w = exp(-0.5): each channel trunc(255 x 0.6065...) = 154.
    EXPECT_EQ(colours[60], 0xFF9A9A9Au);
    // Two deviations out, 255 x exp(-2) = 34.5, truncated to 34.
    EXPECT_EQ(colours[120], grey(34));
    EXPECT_EQ(colours[383], 0xFF000000u);
    for (std::uint32_t i = 1; i < 384; ++i) {
        // The table runs from white to black through greys, so the lowest byte stands for all
        // three channels.
        ASSERT_LE(colours[i] & 0xFF, colours[i - 1] & 0xFF) << "entry " << i;
    }
}

TEST(ZENTGaussianColourLUT, BlendsEachChannelAndIsAlwaysOpaque)
{
    ZENTGaussianColourLUT lut;
    // Transparent colours: the entries are opaque all the same.
    lut.setCentreColour(0x00FF8000);
    lut.setOuterColour(0x100020C8);
    // With a deviation of 10, entry 10 lies exactly one deviation out, where the weight is
    // exp(-0.5).
    lut.setStandardDeviation(10);
    lut.setNumberOfColours(10);
    EXPECT_EQ(lut.getNumberOfEntries(), 266u);
    EXPECT_EQ(lut.getNumberOfColours(), 10u);
    lut.buildEntries();
    EXPECT_EQ(lut.getColour(0), 0xFFFF8000u);
    // i = 10: w = exp(-100 / 200) = 0.60653...
    const double w = std::exp(-0.5);
    // The blend is summed in floating point and truncated once. Green gives 0.6065 x 128 + 0.3935
    // x 32 = 90.2, so 90 (0x5A); blue gives 0.3935 x 200 = 78.7, so 78 (0x4E).
    const auto channel = [w](double c, double o) { return std::uint32_t(w * c + (1 - w) * o); };
    EXPECT_EQ(lut.getColour(10), 0xFF000000u | channel(255, 0) << 16 | channel(128, 32) << 8 | channel(0, 200));
    // The literal pins the result independently of the formula repeated above.
    EXPECT_EQ(lut.getColour(10), 0xFF9A5A4Eu);
    // Far out the outer colour, opaque.
    EXPECT_EQ(lut.getColour(265), 0xFF0020C8u);
}

TEST(ZENTGaussianColourLUT, ParametersTakeEffectAtTheNextBuild)
{
    ZENTGaussianColourLUT lut;
    lut.buildEntries();
    lut.setCentreColour(0xFF0000FF);
    // The setter leaves the built entries alone, so entry 0 is still white until the next build.
    EXPECT_EQ(lut.getColour(0), 0xFFFFFFFFu);
    lut.buildEntries();
    EXPECT_EQ(lut.getColour(0), 0xFF0000FFu);

    // A deviation of 0 leaves only entry 0 at the centre colour.
    lut.setStandardDeviation(0);
    lut.buildEntries();
    // With a deviation of 0 the exponent at entry 0 would be 0 / 0, so the centre has to come out
    // as a defined value and not as NaN.
    EXPECT_EQ(lut.getColour(0), 0xFF0000FFu);
    EXPECT_EQ(lut.getColour(1), 0xFF000000u);
}

TEST(ZENTGaussianColourLUT, GetColourClampsTheIndexToTheTable)
{
    ZENTGaussianColourLUT lut;
    lut.setNumberOfColours(4);
    for (std::uint32_t i = 0; i < lut.getNumberOfEntries(); ++i) {
        // Each entry gets a value that reveals its index, so a clamped read shows which entry it
        // reached.
        lut.setColour(i, 1000 + i);
    }
    struct Case {
        std::int32_t index;
        std::uint32_t colour;
    };
    // Four colours make 260 entries, so 259 is the last valid index. Negative indices must go to
    // entry 0: a clamp done after conversion to unsigned would send -1 to the last entry and give
    // 1259.
    for (const Case& c : { Case { 0, 1000 }, Case { 3, 1003 }, Case { 259, 1259 }, Case { -1, 1000 },
             Case { INT32_MIN, 1000 }, Case { 260, 1259 }, Case { INT32_MAX, 1259 } }) {
        EXPECT_EQ(lut.getColour(c.index), c.colour) << "index " << c.index;
    }
}

TEST(ZENTGaussianColourLUT, ResizingKeepsTheFirstEntries)
{
    ZENTGaussianColourLUT lut;
    lut.buildEntries();
    // No build follows, so the values read below are those of the earlier build. Entry 60 survives
    // because the 256 extra entries remain even with no colours.
    lut.setNumberOfColours(0);
    EXPECT_EQ(lut.getNumberOfEntries(), 256u);
    EXPECT_EQ(lut.getColour(0), 0xFFFFFFFFu);
    EXPECT_EQ(lut.getColour(60), 0xFF9A9A9Au);
}

TEST(ZENTGaussianAlphaLUT, DefaultTableFallsFrom255)
{
    ZENTGaussianAlphaLUT lut;
    // Unlike the colour table's count, this one leaves out the 256 extra entries; the held count
    // includes them.
    EXPECT_EQ(lut.getNumberOfEntries(), 256u);
    EXPECT_EQ(lut.getNumberOfEntriesHeld(), 512u);
    lut.buildEntries();
    const std::uint32_t* alpha = lut.getEntries();
    // The curve is scaled by the number of entries, which would give 256 at its centre; the entry
    // is held at one less.
    EXPECT_EQ(alpha[0], 255u);
    EXPECT_EQ(alpha[1], 255u); // trunc(256 x exp(-1/96800))
    EXPECT_EQ(alpha[220], 155u); // trunc(256 x exp(-0.5))
    // The extra entries continue the same curve: 256 x exp(-511 x 511 / 96800) = 17.2.
    EXPECT_EQ(alpha[511], 17u);
    for (std::uint32_t i = 2; i < 512; ++i) {
        ASSERT_LE(alpha[i], alpha[i - 1]) << "entry " << i;
    }
}

TEST(ZENTGaussianAlphaLUT, LineProfileOfTheShapes)
{
    // The shapes' soft lines: 256 entries, deviation 119.
    ZENTGaussianAlphaLUT lut;
    lut.setStandardDeviation(119);
    lut.setNumberOfEntries(256);
    lut.buildEntries();
    const std::uint32_t* alpha = lut.getEntries();
    EXPECT_EQ(alpha[0], 255u);
    EXPECT_EQ(alpha[119], std::uint32_t(256 * std::exp(-0.5)));
    EXPECT_EQ(alpha[119], 155u);
    EXPECT_EQ(alpha[238], 34u); // trunc(256 x exp(-2))
    EXPECT_EQ(alpha[511], 0u);

    // The number of entries also sets the height of the curve: with 10 entries the centre is 9,
    // not 255.
    lut.setNumberOfEntries(10);
    EXPECT_EQ(lut.getNumberOfEntriesHeld(), 266u);
    lut.buildEntries();
    EXPECT_EQ(lut.getEntries()[0], 9u);
    EXPECT_EQ(lut.getEntries()[1], 9u); // trunc(10 x exp(-1/28322))
}

TEST(ZENTGaussianAlphaLUT, BothTablesComeFromTheRegistryUnderTheirOwnNames)
{
    ZENTTestRegistry registry;
    registry.add<ZENTGaussianColourLUT, ZENTGaussianColourLUT>();
    registry.add<ZENTGaussianAlphaLUT, ZENTGaussianAlphaLUT>();
    // Declared after the registry, so it is destroyed first and the registry outlives its
    // installation.
    WinVQTest::ScopedRegistry installed(&registry);

    ZENTSmartPointer2<ZENTGaussianColourLUT> colours(createFromClassFactory<ZENTGaussianColourLUT>(globalClassFactory));
    ZENTSmartPointer2<ZENTGaussianAlphaLUT> alpha(createFromClassFactory<ZENTGaussianAlphaLUT>(globalClassFactory));
    EXPECT_EQ(colours->getNumberOfColours(), 128u);
    EXPECT_EQ(alpha->getNumberOfEntries(), 256u);
    ZENTColourLUT* base = colours.get();
    base->buildEntries();
    // Reading the Gaussian value through the base pointer shows that the build reached the
    // Gaussian table's own code.
    EXPECT_EQ(base->getColour(60), 0xFF9A9A9Au);
}
