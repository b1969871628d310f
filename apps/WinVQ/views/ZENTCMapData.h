#pragma once

// One colour map: how sample values become colours. A value scale from
// scaleMinimum to scaleMaximum, an under-range block, numberOfBlocks ramp
// blocks laid side by side along the scale, and an over-range block.
// Colours are 0xAARRGGBB words.
//
// Block layout for n ramp blocks (blocks holds n + 2 entries):
// - blocks[0] is the under-range block and blocks[n + 1] the over-range
//   block; only their startColour is used.
// - blocks[1] to blocks[n] are the ramp blocks; block b covers the scale
//   from blocks[b].start to blocks[b + 1].start, and the last one ends at
//   scaleMaximum.
// - blocks[1].start is scaleMinimum and blocks[n + 1].start scaleMaximum;
//   the editing operations keep it so.
//
// changeCounter is the map's version: every edit raises it, and so does
// copy construction, while assignment leaves the target's counter alone (so
// a map replaced in place in the colour-map library keeps its version
// number's history). A view that drew with an older version makes a new
// colour table.
//
// Plain data, no locking: the colour-map library guards nothing either and
// is used on the user-interface thread and under the render lock.

#include "ZENTSequence.h"
#include "ZENTString.h"

#include <cstdint>

// One colour block of a colour map.
struct BlockInfo {
    // The block's colour at its start; the only colour of a solid block and
    // of the under- and over-range blocks.
    std::uint32_t startColour = 0;
    // The colour at the block's end, used only when isRamp.
    std::uint32_t endColour = 0;
    // The block's lower edge on the map's scale.
    double start = 0.0;
    // True: blends from startColour to endColour across its width.
    bool isRamp = false;
    // True: startColour always equals the previous block's endColour.
    bool isLinked = false;
};

class ZENTCMapData {
public:
    // Black under- and over-range blocks around one white solid block,
    // scale 0 to 100, offered for amplitude and time of flight, counter 1.
    ZENTCMapData();
    // Every field, with the counter one above the source's.
    ZENTCMapData(const ZENTCMapData& other);
    // Every field but changeCounter, which keeps its value.
    ZENTCMapData& operator=(const ZENTCMapData& other);
    virtual ~ZENTCMapData() = default;

    const ZENTString& getName() const { return m_name; }
    void setName(const ZENTString& name) { m_name = name; }

    // Offered for amplitude C-scans.
    bool isAmplitude = true;
    // Offered for time-of-flight C-scans.
    bool isTimeOfFlight = true;
    // Views take the map's own scale as their value range and never reverse it.
    bool isFixedRange = false;
    // Number of ramp blocks n.
    std::uint32_t numberOfBlocks = 1;
    double scaleMinimum = 0.0;
    double scaleMaximum = 100.0;
    // n + 2 blocks, see above.
    ZENTSequence<BlockInfo> blocks;
    std::uint32_t changeCounter = 1;
    // While set, the colour-map editor refuses more than 20 ramp blocks.
    bool isBlockCountLimited = true;

private:
    void copyFieldsFrom(const ZENTCMapData& other);

    ZENTString m_name;
};
