// The rasteriser's scaled draw against a straightforward one: every pixel
// of the viewport finds its sample by walking the 16.16 steps and takes the
// colour the table's own look-up gives, over scales, mirrors, clips, pans
// past the image and tables with every kind of bound, shift, threshold and
// reserved value. Any pixel the fast fills colour differently fails.
#include "ZENTVQImageRasteriser.h"
#include "ZENTCScan.h"
#include "ZENTVQBoundedColourLUT.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using Limits = std::numeric_limits<std::int32_t>;

constexpr std::int32_t targetWidth = 150;
constexpr std::int32_t targetHeight = 90;
constexpr std::int32_t targetPitch = 160; // ten pixels beyond the width, never written
constexpr std::uint32_t imageColumns = 61;
constexpr std::uint32_t imageRows = 37;

// Samples spread over every kind of value: inside and around the tables'
// bounds, far outside them, the ends of the range and the reserved values.
std::unique_ptr<ZENTCScan> makeImage()
{
    // The seed is fixed, so each run gets the same image and a failing pixel can be found again.
    // The unsigned state wraps by definition.
    auto image = std::make_unique<ZENTCScan>(imageColumns, imageRows, ZENTCScanParameter());
    image->setNumberOfUSamples(imageColumns);
    image->setNumberOfVSamples(imageRows);
    std::uint32_t state = 12345;
    for (std::uint32_t v = 0; v < imageRows; ++v) {
        for (std::uint32_t u = 0; u < imageColumns; ++u) {
            state = state * 1664525u + 1013904223u;
            // The top eight bits choose the kind of value and the sixteen below them its size, so
            // the two do not overlap. A pick of 40 or more, 216 of 256, keeps the ordinary value
            // between -500 and 8499.
            const std::uint32_t pick = state >> 24;
            const std::int32_t spread = std::int32_t((state >> 8) & 0xFFFF);
            std::int32_t value = spread % 9000 - 500;
            if (pick < 12) {
                value = ZENTVQBoundedColourLUT::noCoverageValue + std::int32_t(pick);
            } else if (pick < 16) {
                // Picks 12 to 15 give the offsets 3, 7, 11 and 15 from the no-coverage value,
                // reaching past the run of 0 to 11 above.
                value = ZENTVQBoundedColourLUT::noCoverageValue + std::int32_t(pick % 4) * 4 + 3;
            } else if (pick < 20) {
                value = pick % 2 == 0 ? Limits::min() : Limits::max() - 16;
            } else if (pick < 40) {
                // The largest product is 65535 * 3000 = 196605000, which still fits 32 bits, so
                // the values go far below the bounds without overflowing.
                value = -spread * 3000;
            }
            image->setSample(u, v, value);
        }
    }
    return image;
}

// One colour table to build: its bounds, direction and threshold. The text only names the case in
// a failure message.
struct TableCase {
    const char* what;
    std::int32_t lower;
    std::int32_t upper;
    bool reversed;
    std::int32_t thresholdMode;
    std::int32_t threshold;
    bool boundsLeftInvalid; // an upper bound below the lower set after the build
};

// The bounds range from ten values wide to the whole integer range. The thresholds include one
// among the reserved values and both ends of the range, where one side of the comparison is empty.
const TableCase tableCases[] = {
    { "shift 0", 0, 2048, false, ZENTVQBoundedColourLUT::noThreshold, 0, false },
    { "shift 1", 0, 8000, false, ZENTVQBoundedColourLUT::noThreshold, 0, false },
    { "narrow clamp, reversed", 100, 110, true, ZENTVQBoundedColourLUT::noThreshold, 0, false },
    { "negative bounds", -3000000, -1000, false, ZENTVQBoundedColourLUT::noThreshold, 0, false },
    { "whole range", Limits::min(), Limits::max(), false, ZENTVQBoundedColourLUT::noThreshold, 0, false },
    { "keep below", 0, 2048, false, ZENTVQBoundedColourLUT::keepBelowThreshold, 1500, false },
    { "keep above", 0, 8000, true, ZENTVQBoundedColourLUT::keepAboveThreshold, 4000, false },
    { "keep above, unknown mode", 0, 8000, false, 7, -20, false },
    { "keep below among the reserved values", 0, 2048, false, ZENTVQBoundedColourLUT::keepBelowThreshold,
        ZENTVQBoundedColourLUT::noCoverageValue + 5, false },
    { "keep above nothing", 0, 2048, false, ZENTVQBoundedColourLUT::keepAboveThreshold, Limits::max(), false },
    { "keep below nothing", 0, 2048, false, ZENTVQBoundedColourLUT::keepBelowThreshold, Limits::min(), false },
    { "bounds left invalid", 0, 2048, false, ZENTVQBoundedColourLUT::noThreshold, 0, true },
};

std::unique_ptr<ZENTVQBoundedColourLUT> makeTable(const TableCase& c)
{
    auto table = std::make_unique<ZENTVQBoundedColourLUT>();
    for (std::uint32_t k = 0; k < ZENTVQBoundedColourLUT::numberOfSourceColours; ++k) {
        // The factor is odd, so different k below 2^24 never share a colour, and a pixel taken
        // from a neighbouring entry shows up. k = 1 gives 0xFF010307.
        table->setColour(k, 0xFF000000u | (k * 0x00010307u & 0x00FFFFFFu));
    }
    // Moving the lower bound to the bottom of the range first keeps the upper bound from falling
    // below it at any step, whatever bounds a new table starts with. Setting -1000 as the upper
    // bound depends on this.
    table->setLowerBound(Limits::min());
    table->setUpperBound(c.upper);
    table->setLowerBound(c.lower);
    table->setIsReversed(c.reversed);
    table->setThresholdMode(c.thresholdMode).setThreshold(c.threshold);
    // This comes last, so the table first receives valid bounds and only then an upper bound of 0
    // - 10 = -10 below its lower bound of 0.
    if (c.boundsLeftInvalid) {
        table->setUpperBound(c.lower - 10);
    }
    return table;
}

// x, y, width and height place the picture on the target; u, v, columns and rows choose the
// samples. A negative width mirrors: the pixels run leftwards from x.
struct ViewCase {
    const char* what;
    std::int32_t x;
    std::int32_t y;
    std::int32_t width;
    std::int32_t height;
    std::int32_t u;
    std::int32_t v;
    std::int32_t columns;
    std::int32_t rows;
};

// The corners are chosen so that clipping happens at different edges. A width of -100 from x = 20
// covers the pixels 20 down to -79, and 200 by 120 from (-20, -10) passes all four edges of the
// 150 by 90 target.
const ViewCase viewCases[] = {
    { "one pixel a sample", 5, 3, 61, 37, 0, 0, 61, 37 },
    { "one pixel a sample, mirrored", 70, 3, -61, 37, 0, 0, 61, 37 },
    { "reduced", 2, 2, 40, 25, 0, 0, 61, 37 },
    { "reduced across, magnified down", 9, 0, 7, 90, 3, 1, 58, 36 },
    { "three pixels a sample", 10, 4, 120, 60, 10, 5, 40, 20 },
    { "two and a half pixels a sample, mirrored", 140, 0, -100, 80, 20, 10, 40, 32 },
    { "61 samples on 100 pixels", 0, 5, 100, 50, 0, 0, 61, 37 },
    { "larger than the target both ways", -20, -10, 200, 120, 0, 0, 61, 37 },
    { "mirrored past the left edge", 20, 10, -100, 40, 5, 5, 50, 30 },
    { "data before the first sample", 4, 6, 90, 50, -10, -5, 45, 25 },
    { "data past the last sample", 0, 0, 140, 80, 50, 30, 30, 20 },
    { "fewer pixels than the table has entries", 30, 30, 12, 9, 7, 8, 10, 10 },
};

// The straightforward draw of the same viewport: the visible part of the
// data rectangle, the row step and the column of each output pixel by the
// 16.16 walks, clipping and colouring pixel by pixel.
void referenceDraw(const ZENTVQImageViewport& v, std::vector<std::uint32_t>& pixels, bool blend)
{
    // All arithmetic is in 64 bits, so the 16.16 products below cannot overflow for these sizes.
    const std::int64_t W = v.screenSize.getdX();
    const std::int64_t w = v.dataSize.getdX();
    const std::int64_t h = v.dataSize.getdY();
    const std::int64_t sign = W >= 0 ? 1 : -1;
    std::int64_t widthOut = std::abs(W);
    std::int64_t heightOut = v.screenSize.getdY();
    std::int64_t u = v.dataOrigin.getX();
    std::int64_t row0 = v.dataOrigin.getY();
    std::int64_t columns = w;
    std::int64_t rows = h;
    std::int64_t x = v.screenCorner.getX();
    std::int64_t y = v.screenCorner.getY();
    // Samples before column 0 are cut off together with their share of the pixels. For origin -10,
    // 45 columns and 90 pixels, 35 columns remain on 90 * 35 / 45 = 70 pixels, and x moves from 4
    // to 24. A mirrored picture moves left instead, since its first sample is at its right end.
    if (u < 0) {
        columns = w + u;
        widthOut = std::abs(W) * columns / w;
        x += sign > 0 ? W - widthOut : widthOut - std::abs(W);
        u = 0;
    }
    // The same cut for rows: origin -5 with 25 rows on 50 pixels leaves 20 rows on 40 pixels, and
    // y moves from 6 to 16.
    if (row0 < 0) {
        rows = h + row0;
        heightOut = heightOut * rows / h;
        y += v.screenSize.getdY() - heightOut;
        row0 = 0;
    }
    const std::int64_t U = v.image->getNumberOfUSamples();
    const std::int64_t V = v.image->getNumberOfVSamples();

    std::vector<std::int64_t> columnOf;
    // Magnifying repeats a sample until the accumulator reaches one whole (0x10000) and carries
    // the rest over. For 61 samples on 100 pixels the step is 39977: samples 0 and 1 get two
    // pixels each, with 14418 and then 28836 left over, and sample 2 gets one because 28836 +
    // 39977 already passes 65536.
    if (columns <= widthOut) {
        const std::int64_t step = ((columns << 16) / widthOut) + 1;
        std::int64_t accumulator = 0;
        for (std::int64_t s = 0; s < columns && std::int64_t(columnOf.size()) < widthOut; ++s) {
            do {
                columnOf.push_back(s);
                accumulator += step;
            } while (accumulator < 0x10000 && std::int64_t(columnOf.size()) < widthOut);
            accumulator -= 0x10000;
        }
    } else {
        std::int64_t step = ((widthOut << 16) / columns) + 1;
        if (step * columns + (u << 16) >= (U << 16)) {
            step -= 1;
        }
        std::int64_t s = 0;
        std::int64_t accumulator = 0;
        // Reducing gives each pixel one sample and then skips samples until the accumulator
        // reaches one whole. For 61 samples on 40 pixels the step is 42975, and the first pixels
        // take samples 0, 2, 4 and 5.
        while (std::int64_t(columnOf.size()) < widthOut) {
            columnOf.push_back(s);
            do {
                ++s;
                accumulator += step;
            } while (accumulator < 0x10000 && s < columns);
            accumulator -= 0x10000;
        }
    }
    // The added 1 makes up for the division rounding down. For 20 rows on 60 pixels, 21845 * 3 =
    // 65535 would still be row 0 and give it a fourth line; 21846 * 3 = 65538 moves on to row 1.
    // The step drops back by 1 if the last line would otherwise leave the data rectangle.
    std::int64_t rowStep = ((rows << 16) / heightOut) + 1;
    if (rowStep * (heightOut - 1) + (row0 << 16) >= ((row0 + rows) << 16)) {
        rowStep -= 1;
    }

    for (std::int64_t r = 0; r < heightOut; ++r) {
        // Lines that ask for rows past the image repeat its last row: with 37 rows, a request for
        // row 40 reads row 36.
        const std::int64_t sourceRow = std::min(((row0 << 16) + r * rowStep) >> 16, V - 1);
        for (std::int64_t k = 0; k < std::int64_t(columnOf.size()); ++k) {
            const std::int64_t px = x + sign * k;
            const std::int64_t py = y + r;
            // Clipping skips the pixel but not its place in the walk, so the visible pixels keep
            // the samples they would have without clipping. It also leaves the ten pixels past the
            // width alone.
            if (px < 0 || px >= targetWidth || py < 0 || py >= targetHeight) {
                continue;
            }
            // The column stays within both the image and the data rectangle. For u = 50 and 30
            // columns of a 61 column image the limit is min(61, 80) - 1 = 60.
            const std::int64_t column = std::min(u + columnOf[std::size_t(k)], std::min(U, u + columns) - 1);
            const std::uint32_t colour = v.colourLUT->getColourForValue(v.image->getRows()[sourceRow][column]);
            std::uint32_t& pixel = pixels[std::size_t(py * targetPitch + px)];
            pixel = blend ? ZENTVQImageRasteriser::blendColours(colour, pixel) : colour;
        }
    }
}

// The fixture has the same name as the class it tests. From here on the plain name means the
// fixture within this namespace, so the tests write ::ZENTVQImageRasteriser for the real class.
class ZENTVQImageRasteriser : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These colours are shared by all tables, so they are saved here and put back in TearDown;
        // otherwise they would leak into later tests of the same program.
        m_missingData = ZENTVQBoundedColourLUT::getMissingDataColour();
        m_noCoverage = ZENTVQBoundedColourLUT::getNoCoverageColour();
        // Colours of their own for the class-wide cases.
        ZENTVQBoundedColourLUT::setNoCoverageColour(0xFF0A0B0Cu);
        ZENTVQBoundedColourLUT::setMissingDataColour(0xFF0D0E0Fu);
        ZENTVQBoundedColourLUT::setThresholdRejectColour(0xFF102030u);
    }
    void TearDown() override
    {
        ZENTVQBoundedColourLUT::setNoCoverageColour(m_noCoverage);
        ZENTVQBoundedColourLUT::setMissingDataColour(m_missingData);
        // The reject colour goes back to its named default, since SetUp does not save it.
        ZENTVQBoundedColourLUT::setThresholdRejectColour(ZENTVQBoundedColourLUT::defaultThresholdRejectColour);
    }

    // A target whose pixels all differ (so that a blend shows which pixel
    // it mixed with), the ten pixels past each row's end included.
    static std::vector<std::uint32_t> background()
    {
        std::vector<std::uint32_t> pixels(std::size_t(targetPitch) * targetHeight);
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            // Bits 8 to 31 of the product become the pixel, with the alpha forced to 0xFF.
            pixels[i] = 0xFF000000u | std::uint32_t(i * 2654435761u >> 8);
        }
        return pixels;
    }

    std::uint32_t m_missingData = 0;
    std::uint32_t m_noCoverage = 0;
};

TEST_F(ZENTVQImageRasteriser, TheScaledDrawColoursEveryPixelAsTheStraightforwardDrawDoes)
{
    const std::unique_ptr<ZENTCScan> image = makeImage();
    ::ZENTVQImageRasteriser rasteriser;
    // Twelve tables, twelve views and two modes give 288 draws, all with one rasteriser, so
    // anything it kept from an earlier table or view would show as a wrong colour.
    for (const TableCase& tableCase : tableCases) {
        const std::unique_ptr<ZENTVQBoundedColourLUT> table = makeTable(tableCase);
        for (const ViewCase& c : viewCases) {
            for (const bool blend : { false, true }) {
                SCOPED_TRACE(std::string(tableCase.what) + ", " + c.what + (blend ? ", blended" : ""));
                const ZENTVQImageViewport v(ZENTVQScanViewport(ZENTPoint2(c.x, c.y), ZENTSize2(c.width, c.height),
                                                ZENTPoint2(c.u, c.v), ZENTSize2(c.columns, c.rows)),
                    image.get(), nullptr, table.get());
                std::vector<std::uint32_t> expected = background();
                referenceDraw(v, expected, blend);
                std::vector<std::uint32_t> drawn = background();
                ::ZENTVQImageRasteriser::Pixels target;
                // The target only points into drawn, which must stay alive and unresized during
                // the draw. The pitch counts pixels and is larger than the width.
                target.first = drawn.data();
                target.pitch = targetPitch;
                target.width = targetWidth;
                target.height = targetHeight;
                rasteriser.drawScaled(v, target, blend);
                // Guards against an empty comparison: if the viewport drew nothing, two untouched
                // backgrounds would match and the case would prove nothing.
                ASSERT_NE(expected, background());
                // The whole buffer is compared, including the pixels beyond the width, so a write
                // outside the target fails too.
                for (std::size_t i = 0; i < drawn.size(); ++i) {
                    ASSERT_EQ(drawn[i], expected[i]) << "pixel (" << i % targetPitch << ", " << i / targetPitch << ")";
                }
            }
        }
    }
}

} // namespace
