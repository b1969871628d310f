#pragma once

// The colour-map editor's rules on one instance of the state machine: the
// colour-map sphere (and the spheres a test asks for) of the settings
// tests' fixture, a colour-map library of the test's own, and the editor's
// selected-block record over it, connected to the colour-map negotiator.

#include "RuleTestInstance.h"
#include "ZENTCMapData.h"
#include "ZENTVQApplicationMessage.h"
#include "ZENTVQCMapEditSelectedBlockInfo.h"
#include "ZENTVQCMapEditSettingIndex.h"
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"
#include "ZENTVQTestApplication.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

class ColourMapEditorRig {
public:
    using Sphere = RuleTestInstance::Sphere;
    static constexpr std::int32_t instance = 71;

    explicit ColourMapEditorRig(std::initializer_list<Sphere> spheres = { Sphere::colourMap })
        : m_rig(instance, spheres)
    {
        m_info.setInstanceIndex(instance);
        m_rig.negotiator(Sphere::colourMap).addSuggester(&m_info);
    }

    RuleTestInstance& rig() { return m_rig; }
    ZENTVQState& state() { return m_rig.state(Sphere::colourMap); }
    ZENTVQStateNegotiator& negotiator() { return m_rig.negotiator(Sphere::colourMap); }
    ZENTVQProgrammableColourLUTFactorySingleton& library() { return m_library; }
    ZENTVQCMapEditSelectedBlockInfo& info() { return m_info; }

    // A map of solid ramp blocks starting at starts (the first one is the
    // scale minimum) up to maximum, grey levels rising, between black
    // under- and white over-range blocks; ramps makes every block a ramp.
    static ZENTCMapData makeMap(
        const char* name, double maximum, std::initializer_list<double> starts, bool ramps = false)
    {
        ZENTCMapData map;
        map.setName(ZENTString(name));
        map.scaleMinimum = *starts.begin();
        map.scaleMaximum = maximum;
        map.numberOfBlocks = std::uint32_t(starts.size());
        map.blocks.setSize(map.numberOfBlocks + 2);
        map.blocks[0] = BlockInfo { 0, 0, map.scaleMinimum, false, false };
        std::uint32_t b = 1;
        for (double start : starts) {
            const std::uint32_t level = 0x10u * b;
            const std::uint32_t colour = level << 16 | level << 8 | level;
            map.blocks[b] = BlockInfo { colour, ramps ? colour + 0x080808u : colour, start, ramps, false };
            ++b;
        }
        map.blocks[b] = BlockInfo { 0xFFFFFFu, 0xFFFFFFu, maximum, false, false };
        return map;
    }

    // Adds maps until the library holds count maps, each with one block on
    // a scale of 0 to 100, named "map1", "map2" ...
    void addMapsUpTo(std::uint32_t count)
    {
        for (std::uint32_t m = m_library.getNumberOfColourMaps(); m < count; ++m) {
            ZENTString name;
            name.format(u"map%lu", m);
            ZENTCMapData map = makeMap("", 100.0, { 0.0 });
            map.setName(name);
            m_library.setColourMap(&map);
        }
    }

    // Stores a setting of the colour-map block (no mediation).
    template <typename T> void store(std::int32_t index, std::int32_t unit, T value)
    {
        m_rig.store(ZENTVQSetting(instance, index, unit, value));
    }
    ZENTVQSetting stored(std::int32_t index) const { return m_rig.stored(index); }

private:
    RuleTestInstance m_rig;
    ZENTVQProgrammableColourLUTFactorySingleton m_library;
    ZENTVQCMapEditSelectedBlockInfo m_info { &m_library };
};

// Settings of the rig's instance, as the editor's widgets make them.
namespace CMapEditTest {

using namespace ZENTVQCMapEditSettingIndex;
constexpr std::int32_t instance = ColourMapEditorRig::instance;

inline ZENTVQSetting button(std::int32_t index)
{
    return ZENTVQSetting(instance, index, 28, true);
}
inline ZENTVQSetting flag(std::int32_t index, bool value)
{
    return ZENTVQSetting(instance, index, 1, value);
}
// A value of the map's scale (unit 37).
inline ZENTVQSetting real(std::int32_t index, double value)
{
    return ZENTVQSetting(instance, index, 37, value);
}
inline ZENTVQSetting number(std::int32_t index, std::uint32_t value)
{
    return ZENTVQSetting(instance, index, 1, value);
}

// The settings posted to the user-interface thread so far, in order, once
// the test application has handled its messages.
inline std::vector<ZENTVQSetting> postedSettings(ZENTVQTestApplication& application)
{
    std::vector<ZENTVQSetting> settings;
    EXPECT_TRUE(application.processMessages());
    for (ZENTApplicationMessage* message : application.getReceivedMessages()) {
        auto* posted = dynamic_cast<ZENTVQApplicationMessage*>(message);
        EXPECT_NE(posted, nullptr);
        if (posted != nullptr) {
            settings.push_back(posted->getSetting());
        }
    }
    return settings;
}

} // namespace CMapEditTest
