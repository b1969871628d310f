#include "ZENTVQProgrammableColourLUTFactorySingleton.h"

#include "ZENTVQBoundedColourLUT.h"
#include "ZENTVQSystemINIFile.h"

#include <memory>

namespace {

constexpr std::uint32_t opaqueRed = 0xFFFF0000u;

// One 8-bit channel (at bit shift) of trunc(end x t + start x (1 - t)); t
// lies in [0, 1], so the result is a byte.
std::uint32_t blendChannel(std::uint32_t start, std::uint32_t end, double t, int shift)
{
    const double s = double((start >> shift) & 0xFFu);
    const double e = double((end >> shift) & 0xFFu);
    return std::uint32_t(e * t + s * (1.0 - t)) << shift;
}

// The blend of the three colour channels; the alpha byte is 0.
std::uint32_t blend(std::uint32_t start, std::uint32_t end, double t)
{
    return blendChannel(start, end, t, 16) | blendChannel(start, end, t, 8) | blendChannel(start, end, t, 0);
}

std::uint32_t readChannel(ZENTINIFile* ini, const char* key)
{
    std::uint32_t value = 0;
    ini->getUnsignedLong(ZENTString("CScan"), ZENTString(key), value);
    // A value above 255 would spill into the neighbouring channel.
    return value & 0xFFu;
}

} // namespace

ZENTVQProgrammableColourLUTFactorySingleton* getProgrammableColourLUTFactory()
{
    return ZENTVQProgrammableColourLUTFactorySingleton::getInstance();
}

ZENTVQProgrammableColourLUTFactorySingleton::ZENTVQProgrammableColourLUTFactorySingleton()
{
    initDefaultMap();
}

void ZENTVQProgrammableColourLUTFactorySingleton::initDefaultMap()
{
    ZENTCMapData& map = m_maps[0];
    map.scaleMinimum = 0.0;
    map.scaleMaximum = 100.0;
    map.isFixedRange = false;
    map.isAmplitude = true;
    map.isTimeOfFlight = true;
    map.numberOfBlocks = 1;
    map.blocks.setSize(3);
    const double starts[3] = { 0.0, 0.0, 100.0 };
    for (std::uint32_t b = 0; b < 3; ++b) {
        BlockInfo block;
        block.startColour = opaqueRed;
        block.endColour = opaqueRed;
        block.start = starts[b];
        map.blocks[b] = block;
    }
    map.setName(
        ZENTVQSystemINIFile::getInstance()->getTextString(ZENTString("ColourMapDialog"), ZENTString("DefaultMapName")));
}

ZENTCMapData& ZENTVQProgrammableColourLUTFactorySingleton::mapAt(std::uint32_t map) const
{
    // The sequence's checked access has no const form; it changes nothing.
    return const_cast<ZENTSequence<ZENTCMapData>&>(m_maps)[map];
}

const ZENTString& ZENTVQProgrammableColourLUTFactorySingleton::getColourMapName(std::uint32_t map) const
{
    return mapAt(map).getName();
}

const ZENTCMapData& ZENTVQProgrammableColourLUTFactorySingleton::getColourMapData(std::uint32_t map) const
{
    return mapAt(map);
}

std::uint32_t ZENTVQProgrammableColourLUTFactorySingleton::findFirstMapNamed(const ZENTString& name) const
{
    for (std::uint32_t m = 0; m < m_maps.getSize(); ++m) {
        if (mapAt(m).getName() == name) {
            return m;
        }
    }
    return noMap;
}

std::uint32_t ZENTVQProgrammableColourLUTFactorySingleton::findColourMapByName(const ZENTString& name) const
{
    const std::uint32_t m = findFirstMapNamed(name);
    return m == noMap ? 0 : m;
}

std::uint32_t ZENTVQProgrammableColourLUTFactorySingleton::getChangeCounterByName(const ZENTString& name) const
{
    const std::uint32_t m = findFirstMapNamed(name);
    return m == noMap ? 0 : mapAt(m).changeCounter;
}

ZENTVQBoundedColourLUT* ZENTVQProgrammableColourLUTFactorySingleton::createColourLUT(std::uint32_t map) const
{
    const ZENTCMapData& data = mapAt(map);
    const ZENTSequence<BlockInfo>& blocks = data.blocks;
    const std::uint32_t n = data.numberOfBlocks;
    const double lo = data.scaleMinimum;
    const double hi = data.scaleMaximum;
    constexpr std::uint32_t count = ZENTVQBoundedColourLUT::numberOfSourceColours;

    auto table = std::make_unique<ZENTVQBoundedColourLUT>();
    std::uint32_t b = 1;
    for (std::uint32_t i = 1; i <= count - 2; ++i) {
        // The divisor is the colour count, so the samples never reach hi.
        const double v = (hi - lo) * double(i) / double(count) + lo;
        // A sample on a block boundary stays in the lower block.
        while (b < n && v > blocks.getAt(b + 1).start) {
            ++b;
        }
        const BlockInfo block = blocks.getAt(b);
        const double blockStart = block.start;
        const double blockEnd = b == n ? hi : blocks.getAt(b + 1).start;
        const double width = blockEnd - blockStart;
        // A sample on a block of no width takes the block's start colour.
        table->setColour(i, width > 0.0 ? getBlockColourAt(block, (v - blockStart) / width) : block.startColour);
    }
    table->setColour(0, blocks.getAt(0).startColour);
    table->setColour(count - 1, blocks.getAt(n + 1).startColour);
    table->setId(data.changeCounter);

    ZENTINIFile* ini = ZENTVQSystemINIFile::getInstance();
    const std::uint32_t red = readChannel(ini, "MissingAScanRed");
    const std::uint32_t green = readChannel(ini, "MissingAScanGreen");
    const std::uint32_t blue = readChannel(ini, "MissingAScanBlue");
    ZENTVQBoundedColourLUT::setMissingDataColour(0xFF000000u | red << 16 | green << 8 | blue);
    return table.release();
}

ZENTCMapData& ZENTVQProgrammableColourLUTFactorySingleton::appendMap()
{
    // Growing the sequence assigns the old maps into new default ones, and
    // assignment keeps the target's counter: carry the counters over, or
    // every map would fall back to version 1 and a view could miss an edit.
    const std::uint32_t count = m_maps.getSize();
    ZENTSequence<ZENTCMapData> grown(count + 1);
    for (std::uint32_t m = 0; m < count; ++m) {
        grown[m] = m_maps[m];
        grown[m].changeCounter = m_maps[m].changeCounter;
    }
    m_maps.swap(grown);
    return m_maps[count];
}

void ZENTVQProgrammableColourLUTFactorySingleton::setColourMap(const ZENTCMapData* data)
{
    m_isChanged = true;
    if (data == nullptr) {
        newColourMap();
        return;
    }
    ZENTCMapData* target = nullptr;
    for (std::uint32_t m = 0; m < m_maps.getSize(); ++m) {
        if (m_maps[m].getName() == data->getName()) {
            target = &m_maps[m];
        }
    }
    if (target == nullptr) {
        target = &appendMap();
    }
    *target = *data;
}

void ZENTVQProgrammableColourLUTFactorySingleton::newColourMap()
{
    m_isChanged = true;
    const ZENTString stem("new");
    ZENTString candidate(stem);
    for (std::int32_t k = 1; findFirstMapNamed(candidate) != noMap; ++k) {
        candidate.format(u"%s%d", stem, k);
    }
    appendMap().setName(candidate);
}

std::uint32_t ZENTVQProgrammableColourLUTFactorySingleton::getBlockColourAt(const BlockInfo& block, double t)
{
    if (!block.isRamp) {
        return block.startColour;
    }
    // Held to [0, 1] (NaN to 0): outside it a channel would leave its byte.
    if (!(t >= 0.0)) {
        t = 0.0;
    } else if (t > 1.0) {
        t = 1.0;
    }
    return blend(block.startColour, block.endColour, t);
}

std::uint32_t ZENTVQProgrammableColourLUTFactorySingleton::interpolateColour(std::uint32_t a, std::uint32_t b, double t)
{
    if (!(t >= 0.0 && t <= 1.0)) {
        throw new ZENTExceptionVQProgrammableColourLUTFactoryBadParameter;
    }
    return blend(a, b, t);
}
