// The list of colour-map names that fills a map selector: which maps it
// holds for which metrics, with or without the default map, and the way
// from a position back to a library index.
#include "ZENTVQCMapNameStrings.h"
#include "ColourMapEditorRig.h"
#include "ZENTTestThrow.h"
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Library = ZENTVQProgrammableColourLUTFactorySingleton;

// Maps 1 to 4: "both" for either metric, "tof" for time of flight only,
// "neither", "amp" for amplitude only.
class ZENTVQCMapNameStrings : public ::testing::Test {
protected:
    void SetUp() override
    {
        add("both", true, true);
        add("tof", true, false);
        add("neither", false, false);
        add("amp", false, true);
    }

    void add(const char* name, bool timeOfFlight, bool amplitude)
    {
        ZENTCMapData map = ColourMapEditorRig::makeMap(name, 100.0, { 0.0 });
        map.isTimeOfFlight = timeOfFlight;
        map.isAmplitude = amplitude;
        m_library.setColourMap(&map);
    }

    std::vector<std::u16string> listed() const
    {
        std::vector<std::u16string> names;
        for (std::uint32_t p = 0; p < m_list.getCount(); ++p) {
            names.emplace_back(m_list.getName(p).getWideString());
            EXPECT_EQ(std::u16string(m_list.getNames().getAt(p).getWideString()), names.back());
        }
        return names;
    }

    Library m_library;
    ::ZENTVQCMapNameStrings m_list { &m_library };
};

TEST_F(ZENTVQCMapNameStrings, HoldsTheMapsOfferedForTheMetricsAskedFor)
{
    const struct {
        bool timeOfFlight;
        bool amplitude;
        bool withDefault;
        std::vector<std::u16string> names;
    } cases[] = {
        { true, true, false, { u"both", u"tof", u"amp" } },
        { true, false, false, { u"both", u"tof" } },
        { false, true, false, { u"both", u"amp" } },
        { false, false, false, {} },
        { true, true, true, { u"Default", u"both", u"tof", u"amp" } },
    };
    for (const auto& c : cases) {
        m_list.rebuild(c.timeOfFlight, c.amplitude, c.withDefault);
        EXPECT_EQ(listed(), c.names) << c.timeOfFlight << c.amplitude << c.withDefault;
        // Sized to the library whatever it lists.
        EXPECT_EQ(m_list.getNames().getSize(), 5u);
    }
}

TEST_F(ZENTVQCMapNameStrings, PositionsLeadBackToLibraryIndices)
{
    m_list.rebuild(true, true, false);
    EXPECT_EQ(m_list.getMapIndex(0), 1u);
    EXPECT_EQ(m_list.getMapIndex(2), 4u);
    EXPECT_EQ(m_list.getPosition(4), 2u);
    EXPECT_EQ(m_list.getPosition(2), 1u);
    EXPECT_ZENT_THROW(m_list.getPosition(3), ZENTExceptionVQCMapNameStringsIndexNotFound);
    EXPECT_ZENT_THROW(m_list.getPosition(0), ZENTExceptionVQCMapNameStringsIndexNotFound);
    EXPECT_ZENT_THROW(m_list.getMapIndex(3), ZENTExceptionSequenceInvalidIndex);
    EXPECT_ZENT_THROW(m_list.getName(3), ZENTExceptionSequenceInvalidIndex);
}

TEST_F(ZENTVQCMapNameStrings, ARebuildFollowsTheLibrary)
{
    m_list.rebuild(true, true, false);
    m_library.deleteColourMap(1);
    m_library.setColourMapName(1, ZENTString("tof2"));
    m_list.rebuild(true, true, false);
    EXPECT_EQ(listed(), (std::vector<std::u16string> { u"tof2", u"amp" }));
    EXPECT_EQ(m_list.getPosition(3), 1u);
    EXPECT_ZENT_THROW(m_list.getPosition(4), ZENTExceptionVQCMapNameStringsIndexNotFound);
}

} // namespace
