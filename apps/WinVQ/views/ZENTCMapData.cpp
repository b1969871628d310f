/*
 * Builds the default colour map and defines how maps are copied. Copy construction and assignment
 * each take the blocks and the name themselves and leave the plain fields to copyFieldsFrom, so a
 * new plain field must be added there or copies will not carry it.
 */
#include "ZENTCMapData.h"

namespace {

constexpr std::uint32_t opaqueBlack = 0xFF000000u;
constexpr std::uint32_t opaqueWhite = 0xFFFFFFFFu;

BlockInfo solidBlock(std::uint32_t colour, double start)
{
    BlockInfo block;
    block.startColour = colour;
    block.endColour = colour;
    block.start = start;
    return block;
}

} // namespace

ZENTCMapData::ZENTCMapData()
    : blocks(3)
{
    blocks[0] = solidBlock(opaqueBlack, 0.0);
    // The starts must match the scale's defaults: the white block runs from 0 to 100, where the
    // over-range block starts.
    blocks[1] = solidBlock(opaqueWhite, 0.0);
    blocks[2] = solidBlock(opaqueBlack, 100.0);
}

ZENTCMapData::ZENTCMapData(const ZENTCMapData& other)
    : blocks(other.blocks)
    , changeCounter(other.changeCounter + 1)
    , m_name(other.m_name)
{
    copyFieldsFrom(other);
}

ZENTCMapData& ZENTCMapData::operator=(const ZENTCMapData& other)
{
    if (this != &other) {
        blocks = other.blocks;
        m_name = other.m_name;
        copyFieldsFrom(other);
    }
    return *this;
}

void ZENTCMapData::copyFieldsFrom(const ZENTCMapData& other)
{
    isAmplitude = other.isAmplitude;
    isTimeOfFlight = other.isTimeOfFlight;
    isFixedRange = other.isFixedRange;
    numberOfBlocks = other.numberOfBlocks;
    scaleMinimum = other.scaleMinimum;
    scaleMaximum = other.scaleMaximum;
    isBlockCountLimited = other.isBlockCountLimited;
}
