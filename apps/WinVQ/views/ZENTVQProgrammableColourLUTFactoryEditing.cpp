// The colour-map editor's operations on one map of the library: names,
// copies and deletion, the scale, the blocks, their colours and flags.
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"

#include "ZENTUTF8.h"

#include <string_view>

namespace {

constexpr std::uint32_t channelMask = 0xFFu;
constexpr std::uint32_t redShift = 16;
constexpr std::uint32_t greenShift = 8;
constexpr std::uint32_t blueShift = 0;

std::uint32_t channel(std::uint32_t colour, std::uint32_t shift)
{
    return (colour >> shift) & channelMask;
}

std::uint32_t withChannel(std::uint32_t colour, std::uint32_t value, std::uint32_t shift)
{
    // Clears the channel's byte, then puts in the low eight bits of value. Writing 0xFF to green
    // in 0x112233 gives 0x11FF33.
    return (colour & ~(channelMask << shift)) | ((value & channelMask) << shift);
}

} // namespace

// Gives write access to a map and records the change, both for the library and in the map's own
// counter. Callers compare first and come here only for a real difference. The map is fetched
// before anything is recorded, so if mapAt throws, flag and counter stay as they were.
ZENTCMapData& ZENTVQProgrammableColourLUTFactorySingleton::edit(std::uint32_t map)
{
    ZENTCMapData& data = mapAt(map);
    m_isChanged = true;
    ++data.changeCounter;
    return data;
}

void ZENTVQProgrammableColourLUTFactorySingleton::setColourMapName(std::uint32_t map, const ZENTString& name)
{
    // The name is not checked here; getNameFault does that and has to be asked beforehand.
    if (!(mapAt(map).getName() == name)) {
        edit(map).setName(name);
    }
}

ZENTVQProgrammableColourLUTFactorySingleton::NameFault ZENTVQProgrammableColourLUTFactorySingleton::getNameFault(
    std::uint32_t map, const ZENTString& name) const
{
    // A map may always keep the name it has, even one the tests below would refuse.
    if (mapAt(map).getName() == name) {
        return NameFault::none;
    }
    const std::uint32_t length = name.getLength();
    // Stays true for an empty name as well as for one made of spaces only. Past this test the
    // length is at least one, which the access to the last character relies on.
    bool blank = true;
    for (std::uint32_t i = 0; i < length; ++i) {
        blank = blank && name.getCharacter(i) == u' ';
    }
    if (blank) {
        return NameFault::empty;
    }
    for (std::uint32_t m = 0; m < m_maps.getSize(); ++m) {
        if (m != map && mapAt(m).getName() == name) {
            return NameFault::taken;
        }
    }
    static constexpr std::u16string_view refused = u"\\/:*?\"<>|";
    for (std::uint32_t i = 0; i < length; ++i) {
        const char16_t c = name.getCharacter(i);
        // Control characters are refused along with the listed ones.
        if (c < u' ' || c == 0x7F || refused.find(c) != std::u16string_view::npos) {
            return NameFault::notAFileName;
        }
    }
    const char16_t last = name.getCharacter(length - 1);
    // The extension the maps' files end in, counted with the name.
    constexpr std::size_t extensionBytes = sizeof(".cmap.tif") - 1;
    constexpr std::size_t fileNameBytes = 255;
    // The limit counts UTF-8 bytes, not characters. The extension takes 9 bytes, which leaves 246
    // for the name, and a character outside ASCII uses two or more of them.
    if (last == u' ' || last == u'.'
        || ZENTUTF8::getEncodedLength(name.getWideString(), length) + extensionBytes > fileNameBytes) {
        return NameFault::notAFileName;
    }
    return NameFault::none;
}

void ZENTVQProgrammableColourLUTFactorySingleton::duplicateColourMap(std::uint32_t map)
{
    const ZENTString& name = mapAt(map).getName();
    ZENTString candidate;
    candidate.format(u"C%s", name);
    // Tries names until one is free: a copy of "Jet" becomes "CJet", then "C1Jet", then "C2Jet".
    for (std::int32_t k = 1; findFirstMapNamed(candidate) != noMap; ++k) {
        candidate.format(u"C%d%s", k, name);
    }
    // Copied before appending: growing the sequence moves the maps.
    const ZENTCMapData copy(mapAt(map));
    m_isChanged = true;
    // From here on the reference name may point to a map that has moved, so only candidate is
    // used. It is set after the assignment, which would otherwise bring back the original's name.
    ZENTCMapData& added = appendMap();
    added = copy;
    added.setName(candidate);
}

void ZENTVQProgrammableColourLUTFactorySingleton::deleteColourMap(std::uint32_t map)
{
    mapAt(map);
    const std::uint32_t count = m_maps.getSize();
    // As in appendMap, the maps keep their counters when moved.
    ZENTSequence<ZENTCMapData> kept(count - 1);
    // Maps behind the deleted one move down by one: deleting map 1 of 0, 1, 2 makes the old map 2
    // the new map 1. Map numbers held by callers have to be adjusted accordingly.
    for (std::uint32_t from = 0, to = 0; from < count; ++from) {
        if (from != map) {
            kept[to] = m_maps[from];
            kept[to].changeCounter = m_maps[from].changeCounter;
            ++to;
        }
    }
    m_maps.swap(kept);
    m_isChanged = true;
}

std::uint32_t ZENTVQProgrammableColourLUTFactorySingleton::getNumberOfBlocks(std::uint32_t map) const
{
    return mapAt(map).numberOfBlocks;
}

double ZENTVQProgrammableColourLUTFactorySingleton::getScaleMinimum(std::uint32_t map) const
{
    return mapAt(map).scaleMinimum;
}

double ZENTVQProgrammableColourLUTFactorySingleton::getScaleMaximum(std::uint32_t map) const
{
    return mapAt(map).scaleMaximum;
}

bool ZENTVQProgrammableColourLUTFactorySingleton::getIsAmplitude(std::uint32_t map) const
{
    return mapAt(map).isAmplitude;
}

bool ZENTVQProgrammableColourLUTFactorySingleton::getIsTimeOfFlight(std::uint32_t map) const
{
    return mapAt(map).isTimeOfFlight;
}

bool ZENTVQProgrammableColourLUTFactorySingleton::getIsFixedRange(std::uint32_t map) const
{
    return mapAt(map).isFixedRange;
}

bool ZENTVQProgrammableColourLUTFactorySingleton::getIsBlockCountLimited(std::uint32_t map) const
{
    return mapAt(map).isBlockCountLimited;
}

double ZENTVQProgrammableColourLUTFactorySingleton::getBlockStart(std::uint32_t map, std::uint32_t block) const
{
    return mapAt(map).blocks[block].start;
}

double ZENTVQProgrammableColourLUTFactorySingleton::getBlockEnd(std::uint32_t map, std::uint32_t block) const
{
    const ZENTCMapData& data = mapAt(map);
    // A block stores only its start, so its end is the start of the next one. The last ramp block
    // and the over-range block both end at the scale maximum.
    return block < data.numberOfBlocks ? mapAt(map).blocks[block + 1].start : data.scaleMaximum;
}

bool ZENTVQProgrammableColourLUTFactorySingleton::getIsRamp(std::uint32_t map, std::uint32_t block) const
{
    return mapAt(map).blocks[block].isRamp;
}

bool ZENTVQProgrammableColourLUTFactorySingleton::getIsLinked(std::uint32_t map, std::uint32_t block) const
{
    return mapAt(map).blocks[block].isLinked;
}

std::uint32_t ZENTVQProgrammableColourLUTFactorySingleton::getChannel(
    std::uint32_t map, std::uint32_t block, bool isStart, std::uint32_t shift) const
{
    const BlockInfo& info = mapAt(map).blocks[block];
    return channel(isStart ? info.startColour : info.endColour, shift);
}

std::uint32_t ZENTVQProgrammableColourLUTFactorySingleton::getRed(
    std::uint32_t map, std::uint32_t block, bool isStart) const
{
    return getChannel(map, block, isStart, redShift);
}

std::uint32_t ZENTVQProgrammableColourLUTFactorySingleton::getGreen(
    std::uint32_t map, std::uint32_t block, bool isStart) const
{
    return getChannel(map, block, isStart, greenShift);
}

std::uint32_t ZENTVQProgrammableColourLUTFactorySingleton::getBlue(
    std::uint32_t map, std::uint32_t block, bool isStart) const
{
    return getChannel(map, block, isStart, blueShift);
}

void ZENTVQProgrammableColourLUTFactorySingleton::setIsAmplitude(std::uint32_t map, bool isAmplitude)
{
    // Amplitude and time of flight are independent flags; setting one does not clear the other.
    if (mapAt(map).isAmplitude != isAmplitude) {
        edit(map).isAmplitude = isAmplitude;
    }
}

void ZENTVQProgrammableColourLUTFactorySingleton::setIsTimeOfFlight(std::uint32_t map, bool isTimeOfFlight)
{
    if (mapAt(map).isTimeOfFlight != isTimeOfFlight) {
        edit(map).isTimeOfFlight = isTimeOfFlight;
    }
}

void ZENTVQProgrammableColourLUTFactorySingleton::setIsFixedRange(std::uint32_t map, bool isFixedRange)
{
    if (mapAt(map).isFixedRange != isFixedRange) {
        edit(map).isFixedRange = isFixedRange;
    }
}

void ZENTVQProgrammableColourLUTFactorySingleton::setScaleMinimum(std::uint32_t map, double minimum)
{
    ZENTCMapData& data = mapAt(map);
    if (data.scaleMinimum == minimum) {
        return;
    }
    edit(map);
    const std::uint32_t n = data.numberOfBlocks;
    // Raising the minimum moves the whole scale, lowering it only stretches the first block. On a
    // scale from 0 to 100, a minimum of 20 gives 20 to 120 with all starts 20 higher, while -10
    // gives -10 to 100 with the other starts unchanged.
    if (minimum > data.blocks[1].start) {
        // The map moves up as a whole; the over-range block's start stays
        // the scale maximum.
        const double shift = minimum - data.scaleMinimum;
        for (std::uint32_t b = 1; b <= n; ++b) {
            data.blocks[b].start += shift;
        }
        data.scaleMaximum += shift;
        data.blocks[n + 1].start = data.scaleMaximum;
    }
    data.scaleMinimum = minimum;
    // Written directly, so that the first start equals the minimum exactly and carries no rounding
    // from the shift.
    data.blocks[1].start = minimum;
}

void ZENTVQProgrammableColourLUTFactorySingleton::setScaleMaximum(std::uint32_t map, double maximum)
{
    ZENTCMapData& data = mapAt(map);
    if (data.scaleMaximum == maximum) {
        return;
    }
    const std::uint32_t n = data.numberOfBlocks;
    // The maximum moves only the end of the last ramp block and may not fall below its start. With
    // that start at 80, a maximum of 90 is accepted and 60 is refused before anything has changed.
    if (maximum < data.blocks[n].start) {
        throw new ZENTExceptionVQProgrammableColourLUTFactoryBadParameter;
    }
    edit(map);
    data.scaleMaximum = maximum;
    data.blocks[n + 1].start = maximum;
}

void ZENTVQProgrammableColourLUTFactorySingleton::setNumberOfBlocks(std::uint32_t map, std::uint32_t count)
{
    const std::uint32_t n = mapAt(map).numberOfBlocks;
    if (count > n) {
        // Growing divides the last ramp block into equal parts.
        splitBlock(map, n, count - n);
    } else if (count < n) {
        // Shrinking removes the blocks just before the last one and keeps the last. Going from 5
        // to 3 removes blocks 3 and 4, and the old block 5 becomes block 3. A count of 0 makes
        // removeBlocks throw.
        removeBlocks(map, count, n - count);
    }
}

// Inserts count blocks behind the block after, which gives up part of its extent and, if it is a
// ramp, part of its colour range. Zero for after inserts in front of the first ramp block. The
// blocks array holds the under-range block at 0, the ramp blocks at 1 to n and the over-range
// block at n + 1.
void ZENTVQProgrammableColourLUTFactorySingleton::splitBlock(
    std::uint32_t map, std::uint32_t after, std::uint32_t count)
{
    ZENTCMapData& data = mapAt(map);
    const std::uint32_t oldCount = data.numberOfBlocks;
    const std::uint32_t a = after;
    const std::uint32_t k = count;
    // Checked before anything changes: only the last ramp block splits into
    // more than one.
    if (k == 0 || a > oldCount || (k > 1 && a != oldCount)) {
        throw new ZENTExceptionVQProgrammableColourLUTFactoryBadParameter;
    }
    edit(map);
    const std::uint32_t n = oldCount + k;
    const std::uint32_t last = a + k;
    data.blocks.setSize(n + 2);
    // Runs from the top down so that no block is overwritten before it has been copied. Splitting
    // block 1 of 3 once moves blocks 4, 3 and 2 to 5, 4 and 3, which frees index 2.
    for (std::uint32_t j = n + 1; j > last; --j) {
        data.blocks[j] = data.blocks[j - k];
    }
    data.numberOfBlocks = n;

    ZENTSequence<BlockInfo>& blocks = data.blocks;
    if (last == 1) {
        // In front of the first ramp block, which now starts half way along
        // its old extent.
        blocks[1].start = data.scaleMinimum;
        // With a single block from 0 to 100, the new block takes 0 to 50 and the old one 50 to
        // 100.
        const double end = n == 2 ? data.scaleMaximum : blocks[3].start;
        blocks[2].start = (blocks[2].start + end) * 0.5;
    } else if (last == n) {
        // The old last block is shared equally among itself and the new ones. Split by 3, a block
        // from 60 to 100 gets a step of 10, and the new starts are 70, 80 and 90.
        const double step = (data.scaleMaximum - blocks[a].start) / double(k + 1);
        for (std::uint32_t j = a + 1; j <= last; ++j) {
            blocks[j].start = blocks[a].start + double(j - a) * step;
        }
    } else {
        // An inner block is halved: between starts of 20 and 60 the new block starts at 40.
        blocks[last].start = (blocks[last - 1].start + blocks[last + 1].start) * 0.5;
    }

    const BlockInfo source = blocks[a];
    const double parts = double(k + 1);
    for (std::uint32_t j = a + 1; j <= last; ++j) {
        BlockInfo& block = blocks[j];
        block.isRamp = source.isRamp;
        // Block 1 cannot be linked itself, so a ramp split from it is linked by the first
        // condition; elsewhere the new blocks take over the link of the block they came from.
        block.isLinked = (a == 1 && source.isRamp) || source.isLinked;
        if (source.isRamp) {
            // Each new block gets its share of the old colour range. For one new block the shares
            // are the first half for block a, whose end colour is shortened after the loop, and
            // the second half for the new one, so the gradient looks the same as before.
            block.startColour = interpolateColour(source.startColour, source.endColour, double(j - a) / parts);
            block.endColour = interpolateColour(source.startColour, source.endColour, double(j + 1 - a) / parts);
        } else {
            // New solid blocks step from block a's colour towards the next
            // block's.
            block.startColour
                = interpolateColour(source.startColour, blocks[last + 1].startColour, double(j - a) / parts);
            block.endColour = block.startColour;
        }
    }
    if (source.isRamp) {
        blocks[a].endColour = interpolateColour(source.startColour, source.endColour, 1.0 / parts);
    }
}

void ZENTVQProgrammableColourLUTFactorySingleton::removeBlocks(
    std::uint32_t map, std::uint32_t first, std::uint32_t count)
{
    ZENTCMapData& data = mapAt(map);
    const std::uint32_t n = data.numberOfBlocks;
    // Requiring count to be below n leaves at least one ramp block. The under-range and over-range
    // blocks cannot be removed, because the range must lie within 1 to n.
    if (first < 1 || count == 0 || count >= n || first + count - 1 > n) {
        throw new ZENTExceptionVQProgrammableColourLUTFactoryBadParameter;
    }
    edit(map);
    // Also moves the over-range block. The gap is taken by the block in front: with starts 0, 20
    // and 60, removing block 2 lets block 1 run from 0 to 60.
    for (std::uint32_t j = first + count; j <= n + 1; ++j) {
        data.blocks[j - count] = data.blocks[j];
    }
    const std::uint32_t left = n - count;
    data.numberOfBlocks = left;
    data.blocks.setSize(left + 2);
    // If block 1 was removed, its successor still has its old start and possibly a link; it now
    // has to begin at the scale minimum and may not be linked.
    data.blocks[1].start = data.scaleMinimum;
    data.blocks[left + 1].start = data.scaleMaximum;
    data.blocks[1].isLinked = false;
}

void ZENTVQProgrammableColourLUTFactorySingleton::setBlockStart(std::uint32_t map, std::uint32_t block, double start)
{
    // The start is not compared with the neighbouring starts or the scale, so keeping the blocks
    // in ascending order is up to the caller.
    if (mapAt(map).blocks[block].start != start) {
        edit(map).blocks[block].start = start;
    }
}

void ZENTVQProgrammableColourLUTFactorySingleton::setBlockEnd(std::uint32_t map, std::uint32_t block, double end)
{
    ZENTCMapData& data = mapAt(map);
    // The over-range block has no successor whose start could be written, so the call is ignored.
    if (block > data.numberOfBlocks) {
        return;
    }
    if (data.blocks[block + 1].start != end) {
        edit(map).blocks[block + 1].start = end;
    }
}

void ZENTVQProgrammableColourLUTFactorySingleton::setIsRamp(std::uint32_t map, std::uint32_t block, bool isRamp)
{
    ZENTCMapData& data = mapAt(map);
    BlockInfo& info = data.blocks[block];
    if (info.isRamp == isRamp) {
        return;
    }
    edit(map);
    info.isRamp = isRamp;
    if (!isRamp) {
        // A solid block has one colour, for which the end colour is kept; a link makes sense only
        // for ramps and is dropped.
        info.startColour = info.endColour;
        info.isLinked = false;
    } else if (block >= 2) {
        // A new ramp continues from the end colour of the block before it. Blocks 0 and 1 cannot
        // be linked and keep the colours they have.
        info.isLinked = true;
        info.startColour = data.blocks[block - 1].endColour;
    }
}

void ZENTVQProgrammableColourLUTFactorySingleton::setIsLinked(std::uint32_t map, std::uint32_t block, bool isLinked)
{
    ZENTCMapData& data = mapAt(map);
    BlockInfo& info = data.blocks[block];
    if (info.isLinked == isLinked) {
        return;
    }
    // Tested after the check for equality, so clearing a link that is not set is accepted for any
    // block, while an impossible link throws before the map is marked as changed.
    if (isLinked && (!info.isRamp || block < 2)) {
        throw new ZENTExceptionVQProgrammableColourLUTFactoryBadParametersForSetLink;
    }
    edit(map);
    if (isLinked) {
        // Linking copies the colour once; later changes of the previous block's end colour are
        // passed on by setChannel. Unlinking leaves the colour as it is.
        info.startColour = data.blocks[block - 1].endColour;
    }
    info.isLinked = isLinked;
}

void ZENTVQProgrammableColourLUTFactorySingleton::setChannel(
    std::uint32_t map, std::uint32_t block, bool isStart, bool both, std::uint32_t value, std::uint32_t shift)
{
    ZENTCMapData& data = mapAt(map);
    BlockInfo& info = data.blocks[block];
    bool changed = false;
    // Writes one channel and remembers whether any of the colours touched really became different.
    auto write = [&](std::uint32_t& colour) {
        const std::uint32_t written = withChannel(colour, value, shift);
        changed = changed || written != colour;
        colour = written;
    };
    if (isStart || both) {
        write(info.startColour);
    }
    if (!isStart || both) {
        write(info.endColour);
    }
    // A linked block starts with the colour its predecessor ends with, so a new end colour is
    // passed on to it, otherwise the gradient would show a step. The over-range block is left
    // alone.
    if (!isStart && block < data.numberOfBlocks && data.blocks[block + 1].isLinked) {
        write(data.blocks[block + 1].startColour);
    }
    // The map's version rises with every write; the library only counts
    // as changed when a colour did.
    ++data.changeCounter;
    if (changed) {
        m_isChanged = true;
    }
}

void ZENTVQProgrammableColourLUTFactorySingleton::setRed(
    std::uint32_t map, std::uint32_t block, bool isStart, bool both, std::uint32_t value)
{
    // Only the low eight bits of value are used here and in the two setters below: 300 is stored
    // as 44, not limited to 255.
    setChannel(map, block, isStart, both, value, redShift);
}

void ZENTVQProgrammableColourLUTFactorySingleton::setGreen(
    std::uint32_t map, std::uint32_t block, bool isStart, bool both, std::uint32_t value)
{
    setChannel(map, block, isStart, both, value, greenShift);
}

void ZENTVQProgrammableColourLUTFactorySingleton::setBlue(
    std::uint32_t map, std::uint32_t block, bool isStart, bool both, std::uint32_t value)
{
    setChannel(map, block, isStart, both, value, blueShift);
}
