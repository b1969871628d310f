#pragma once

// Colour maps, and files of colour-map directories written and read through
// the container with the colour-map test factory, for the colour-map
// directories' tests.

#include "ColourMapIFDTestFactory.h"
#include "MemoryTiffTagStream.h"
#include "ZENTCMapData.h"
#include "ZENTIFDSerialiser.h"
#include "ZENTTestThrow.h"
#include "ZENTVQCMapArbitaryIFDInterface.h"
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"
#include "ZENTVQStoreManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace ColourMapIFDTest {

// A map of n ramp blocks over the scale (limits a float holds), evenly
// spaced, each of its own colours, every odd one a ramp and the odd ones
// from block 3 on linked.
inline ZENTCMapData makeMap(const char* name, std::uint32_t n, double minimum = 0.0, double maximum = 100.0)
{
    ZENTCMapData map;
    map.setName(ZENTString(name));
    map.numberOfBlocks = n;
    map.scaleMinimum = minimum;
    map.scaleMaximum = maximum;
    map.blocks.setSize(n + 2);
    for (std::uint32_t b = 0; b < n + 2; ++b) {
        BlockInfo& block = map.blocks[b];
        block.startColour = 0xFF000000u | (0x102030u * (b + 1));
        block.endColour = 0xFF000000u | (0x030201u * (b + 7));
        block.isRamp = b % 2 == 1;
        block.isLinked = b >= 2 && b % 2 == 1;
        // Positions travel as floats: kept to values a float holds.
        const double start = b == 0 ? minimum
            : b > n                 ? maximum
                                    : minimum + (maximum - minimum) * double(b - 1) / double(n);
        block.start = static_cast<float>(start);
    }
    return map;
}

// Every block field equal.
inline bool sameBlock(const BlockInfo& a, const BlockInfo& b)
{
    return a.startColour == b.startColour && a.endColour == b.endColour && a.isRamp == b.isRamp
        && a.isLinked == b.isLinked && a.start == b.start;
}

// Both maps' blocks equal, one by one.
inline void expectSameBlocks(const ZENTCMapData& a, const ZENTCMapData& b)
{
    ASSERT_EQ(a.blocks.getSize(), b.blocks.getSize());
    for (std::uint32_t k = 0; k < a.blocks.getSize(); ++k) {
        EXPECT_TRUE(sameBlock(a.blocks.getAt(k), b.blocks.getAt(k))) << "block " << k;
    }
}

// Loading the stream's picture as an arbitrary colour map is refused, and
// the colour-map library, holding its default map alone and unchanged
// before, stays so.
inline void expectRefused(ZENTTiffTagStream& stream)
{
    ZENTVQStoreManager manager;
    ColourMapIFDTestFactory factory(manager);
    EXPECT_ZENT_THROW(ZENTIFDSerialiser::load(stream, factory, 0x10), ZENTVQCMapArbitaryIFDInterfaceUnsupportedPicture);
    EXPECT_EQ(factory.getArbitraryMapsRead(), 1);
    EXPECT_EQ(getProgrammableColourLUTFactory()->getNumberOfColourMaps(), 1u);
    EXPECT_FALSE(getProgrammableColourLUTFactory()->getIsChanged());
}

// The file the maps make, one directory each.
inline std::vector<std::uint8_t> write(ZENTVQStoreManager& manager, const std::vector<ZENTCMapData*>& maps)
{
    ColourMapIFDTestFactory factory(manager);
    for (ZENTCMapData* map : maps) {
        factory.addForWriting(map);
    }
    MemoryTiffTagStream stream;
    ZENTIFDSerialiser::save(stream, factory, 0);
    return stream.getBytes();
}

// Reads the file's colour-map directories (content flag 0x10).
inline void read(ZENTVQStoreManager& manager, std::vector<std::uint8_t> bytes,
    const ZENTString& arbitraryName = ZENTString("arbitrary"))
{
    ColourMapIFDTestFactory factory(manager);
    factory.setArbitraryName(arbitraryName);
    MemoryTiffTagStream stream(std::move(bytes));
    ZENTIFDSerialiser::load(stream, factory, 0x10);
}

} // namespace ColourMapIFDTest
