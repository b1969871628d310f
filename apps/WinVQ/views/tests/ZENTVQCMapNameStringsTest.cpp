// The list of colour-map names that fills a map selector: which maps it
// holds for which metrics, with or without the default map, and the way
// from a position back to a library index.
#include "ZENTVQCMapNameStrings.h"
#include "ColourMapEditorRig.h"
#include "ZENTLogHook.h"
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

// Counts the error lines written while it lives (an exception writes one
// as it is made).
class ErrorLineCounter {
public:
    ErrorLineCounter()
        : m_previous(ZENTLogHook::getExceptionEntryHook())
    {
        lines() = 0;
        ZENTLogHook::setExceptionEntryHook([](const char16_t*) { ++lines(); });
    }
    ~ErrorLineCounter() { ZENTLogHook::setExceptionEntryHook(m_previous); }
    ErrorLineCounter(const ErrorLineCounter&) = delete;
    ErrorLineCounter& operator=(const ErrorLineCounter&) = delete;
    static int& lines()
    {
        static int count = 0;
        return count;
    }

private:
    ZENTLogHook::Hook m_previous;
};

// A view may name a map its metric's list leaves out (or one the library no
// longer holds); looking it up is then an ordinary miss, with no error line.
TEST_F(ZENTVQCMapNameStrings, FindingAnUnlistedMapAnswersFalseWithoutAnErrorLine)
{
    m_list.rebuild(true, false, true);
    const struct {
        std::uint32_t map;
        bool listed;
        std::uint32_t position;
    } cases[] = {
        { 0, true, 0 },
        { 1, true, 1 },
        { 2, true, 2 },
        { 3, false, 77 },
        { 4, false, 77 },
        { 9, false, 77 },
    };
    ErrorLineCounter errors;
    for (const auto& c : cases) {
        std::uint32_t position = 77;
        EXPECT_EQ(m_list.findPosition(c.map, position), c.listed) << "map " << c.map;
        EXPECT_EQ(position, c.position) << "map " << c.map;
    }
    EXPECT_EQ(ErrorLineCounter::lines(), 0);
    // The throwing lookup still says why, in the log.
    EXPECT_ZENT_THROW(m_list.getPosition(4), ZENTExceptionVQCMapNameStringsIndexNotFound);
    EXPECT_EQ(ErrorLineCounter::lines(), 1);
}

// A view's own map joins the list at its place in library order; one the
// library does not hold leaves the list as it was.
TEST_F(ZENTVQCMapNameStrings, IncludeListsAMapTheMetricsLeftOutInLibraryOrder)
{
    const struct {
        bool timeOfFlight;
        std::uint32_t map;
        bool held;
        std::vector<std::u16string> names;
    } cases[] = {
        { true, 4, true, { u"both", u"tof", u"amp" } },
        { true, 3, true, { u"both", u"tof", u"neither" } },
        { false, 2, true, { u"both", u"tof", u"amp" } },
        { false, 1, true, { u"both", u"amp" } },
        { true, 5, false, { u"both", u"tof" } },
    };
    for (const auto& c : cases) {
        m_list.rebuild(c.timeOfFlight, !c.timeOfFlight, false);
        EXPECT_EQ(m_list.include(c.map), c.held) << "map " << c.map;
        EXPECT_EQ(listed(), c.names) << "map " << c.map;
        if (c.held) {
            EXPECT_EQ(m_list.getMapIndex(m_list.getPosition(c.map)), c.map);
        }
        // The next rebuild forgets it.
        m_list.rebuild(c.timeOfFlight, !c.timeOfFlight, false);
        EXPECT_EQ(m_list.getCount(), 2u);
    }
}

} // namespace
