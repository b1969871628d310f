/*
 * Checks the colour-map entries from 68034 to 68061, which share the ColourMap name prefix with
 * the catalogue before them. Most checks pass table rows to the fixture, which compares each with
 * the default and bounds in the master. Two short names occur in both catalogues, so for those a
 * lookup by name and a read by index lead to different entries.
 */
#include "CatalogueTestMaster.h"
#include "ZENTVQColourMapEditorSettings.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using ColourMapEditorSettings = CatalogueTest;

TEST_F(ColourMapEditorSettings, TheMapRangeRunsToAThousand)
{
    // The lookup and the row check are separate: the first goes from name to index, the second
    // from index to name and definition.
    EXPECT_EQ(indexOf("ColourMap.Start"), 68047);
    expectTelling({ 68047, u"Start", real, 37, 0, 0, 1000 });
    EXPECT_EQ(indexOf("ColourMap.End"), 68048);
    expectTelling({ 68048, u"End", real, 37, 1, 0, 1000 });
}

TEST_F(ColourMapEditorSettings, SharedNamesOfTheTwoCopiesFindTheColourMapCatalogues)
{
    // The lookup returns the entry with the lower index, 68023 and not 68040. Going from 68040 to
    // its full name and back therefore ends at 68023, so code that needs the copy must keep its
    // index.
    EXPECT_EQ(indexOf("ColourMap.DelCMap"), 68023);
    EXPECT_EQ(indexOf("ColourMap.ApplicationState"), 68017);
    EXPECT_EQ(fullNameOf(68040), u"ColourMap.DelCMap");
    EXPECT_EQ(fullNameOf(68041), u"ColourMap.ApplicationState");
    // Reached by index, they hold their sources' definitions.
    expectTelling({ 68040, u"DelCMap", u32, 36, 0, 0, 4294967295.0 });
    expectTelling({ 68041, u"ApplicationState", s32, 1, 0, 0, 3 });
    EXPECT_EQ(m_colourMap.getSetting(68040).getUnit(), 36);
}

TEST_F(ColourMapEditorSettings, TheBlockCountCannotGoBelowOne)
{
    // The default equals the minimum, so the count starts at its lowest permitted value and 0 is
    // out of range.
    expectTelling({ 68049, u"nBlocks", u32, 1, 1, 1, 4294967295.0 });
}

TEST_F(ColourMapEditorSettings, BlockColoursAndEdgesHaveTheirBounds)
{
    // The block edges may go up to 9999.9, well past the 1000 that limits Start and End of the
    // map. The colour parts stay within 0 to 255.
    const Telling cases[] = {
        { 68057, u"BlockStart", real, 37, 0, 0, 9999.9 },
        { 68058, u"BlockEnd", real, 37, 0, 0, 9999.9 },
        { 68059, u"BlockRed", u32, 1, 0, 0, 255 },
        { 68060, u"BlockGreen", u32, 1, 0, 0, 255 },
        { 68061, u"BlockBlue", u32, 1, 0, 0, 255 },
    };
    expectTellings(cases);
}

TEST_F(ColourMapEditorSettings, TheOtherEntriesHoldTheirDefinitions)
{
    // The flag rows show 0 for both bounds because these are not compared. Editable is the only
    // flag here that starts as true.
    const Telling cases[] = {
        { 68035, u"PaletteIndex", u32, 1, 0, 0, 4294967295.0 },
        { 68036, u"MapIndex", u32, 1, 0, 0, 1 },
        { 68037, u"New", flag, 28, 0, 0, 0 },
        { 68038, u"Copy", flag, 28, 0, 0, 0 },
        { 68039, u"Delete", flag, 28, 0, 0, 0 },
        { 68042, u"Save", flag, 28, 0, 0, 0 },
        { 68043, u"Auto", flag, 28, 0, 0, 0 },
        { 68044, u"dB", flag, 28, 0, 0, 0 },
        { 68045, u"TOF", flag, 1, 0, 0, 0 },
        { 68046, u"Amp", flag, 1, 0, 0, 0 },
        { 68050, u"Lock", flag, 1, 0, 0, 0 },
        { 68051, u"Editable", flag, 1, 1, 0, 0 },
        { 68052, u"BlockNumCtlIdx", u32, 1, 0, 0, 40 },
        { 68053, u"AddBlock", flag, 28, 0, 0, 0 },
        { 68054, u"DelBlock", flag, 28, 0, 0, 0 },
        { 68055, u"Smooth", flag, 1, 0, 0, 0 },
        { 68056, u"Link", flag, 1, 0, 0, 0 },
    };
    expectTellings(cases);
    // This entry holds a reference, so it is checked by kind and has no row in the numeric table.
    EXPECT_EQ(value(68034).getKind(), 1);
    EXPECT_EQ(indexOf("ColourMap.PaletteName"), 68034);
}

} // namespace
