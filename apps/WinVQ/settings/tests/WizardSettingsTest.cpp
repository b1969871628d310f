/*
 * Checks the wizard area of the settings catalogue, both its own entries and those that repeat a
 * definition from another area. Own entries are compared with literal rows of index, name, kind,
 * unit, default, minimum and maximum, while copies are compared with their source index. Several
 * of these entries are in turn the source of 3D entries, so changing one here also affects the 3D
 * tests. The final test counts the entries and checks their names over the full range.
 */
#include "InstanceCatalogueTestMaster.h"
#include "ZENTVQWizardSettings.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using WizardSettings = InstanceCatalogueTest;

TEST_F(WizardSettings, StateButtonIsTheCScansCommandUnderItsOwnIndex)
{
    EXPECT_EQ(indexOf("Wizard.StateButton"), 70186);
    // The same short name exists in two areas, and only the prefix decides which index is found.
    EXPECT_EQ(indexOf("CScan.StateButton"), 2966);
    expectTelling({ 70186, u"StateButton", flag, 28, 0, 0, 0 });
    expectSameDefinition(70186, 2966);
    // The source keeps its own full name; sharing a definition must not move it into the wizard
    // area.
    EXPECT_EQ(fullNameOf(2966), u"CScan.StateButton");
    EXPECT_EQ(m_wizard.getSetting(70186).getUnit(), 28);
}

TEST_F(WizardSettings, DeviceKeepsTheSharedDefinitionThroughTheCScansCopy)
{
    EXPECT_EQ(indexOf("Wizard.Device"), 70168);
    expectSameDefinition(70168, 2993);
    // 2993 is the direct source and 33 the one behind it, so a change at either end of the chain
    // that the others do not follow fails here.
    expectSameDefinition(70168, 33);
    expectTelling({ 70168, u"Device", s32, 1, 0, 0, 4 });
}

TEST_F(WizardSettings, TheNumbersOfTheOperationStopAtTheirWidths)
{
    // The first three maxima are the largest numbers of six, eight and two digits: 999999,
    // 99999999 and 99. The other four stop at 8.
    const Telling cases[] = {
        { 70173, u"OperationNumber", u32, 1, 0, 0, 999999 },
        { 70174, u"SerialNumber", u32, 1, 0, 0, 99999999 },
        { 70175, u"EquipmentNumber", u32, 1, 0, 0, 99 },
        { 70169, u"PartNumber", u32, 1, 0, 0, 8 },
        { 70170, u"ScanNumber", u32, 1, 0, 0, 8 },
        { 70171, u"ToolNumber", u32, 1, 0, 0, 8 },
        { 70216, u"AllToolsNumber", u32, 1, 0, 0, 8 },
    };
    expectTellings(cases);
    EXPECT_EQ(indexOf("Wizard.SerialNumber"), 70174);
    EXPECT_EQ(m_wizard.getMaximumSetting(70174).getUnsignedLong(), 99999999u);
    EXPECT_EQ(m_wizard.getMaximumSetting(70173).getUnsignedLong(), 999999u);
    EXPECT_EQ(m_wizard.getMaximumSetting(70175).getUnsignedLong(), 99u);
}

TEST_F(WizardSettings, OwnEntriesHoldTheirDefaultsAndBounds)
{
    const Telling cases[] = {
        { 70165, u"ViewIndex", u32, 1, 0, 0, 3 },
        { 70167, u"SuggestAllInProgress", flag, 28, 0, 0, 0 },
        { 70176, u"WizardImport", flag, 28, 0, 0, 0 },
        { 70181, u"WizardDeleteGlobal", flag, 28, 0, 0, 0 },
        { 70184, u"WizardTestPart", flag, 28, 0, 0, 0 },
        { 70191, u"Calibrate", flag, 28, 0, 0, 0 },
        { 70199, u"NewINI", flag, 28, 0, 0, 0 },
        { 70209, u"WizardAreSettingsLoaded", flag, 28, 0, 0, 0 },
        // A state, not a command.
        { 70210, u"WizardDoPartCalibrationPointsExist", flag, 1, 0, 0, 0 },
        { 70211, u"WizardCalibrate", flag, 28, 0, 0, 0 },
        { 70213, u"WizardCancelAll", flag, 28, 0, 0, 0 },
        { 70217, u"AddToolToPart", flag, 28, 0, 0, 0 },
        { 70218, u"LocalOrGlobalVQ2", u32, 1, 0, 0, 1 },
    };
    expectTellings(cases);
    // These entries have no numeric bounds to put in a row. Their default text is a null pointer,
    // not an empty string, so a reader of the value has to allow for null. The trace names the
    // index when a check fails.
    for (std::int32_t index : { 70172, 70182, 70203 }) {
        SCOPED_TRACE(index);
        EXPECT_EQ(value(index).getKind(), 1);
        EXPECT_EQ(value(index).getText(), nullptr);
    }
    EXPECT_EQ(indexOf("Wizard.WizardFeedback"), 70182);
    EXPECT_EQ(indexOf("Wizard.CScanGoButtonString"), 70203);
}

TEST_F(WizardSettings, TheCopiesCarryTheirSourcesDefinitions)
{
    const Copy copies[] = { { 70166, 171 }, { 70168, 2993 }, { 70185, 9933 }, { 70186, 2966 }, { 70187, 2967 },
        { 70188, 15 }, { 70189, 21 }, { 70190, 795 }, { 70192, 796 }, { 70193, 794 }, { 70194, 2979 }, { 70195, 2980 },
        { 70196, 2981 }, { 70197, 2994 }, { 70198, 2999 }, { 70200, 2998 }, { 70201, 2987 }, { 70202, 2978 },
        { 70204, 2988 }, { 70205, 2989 }, { 70206, 2990 }, { 70207, 2976 }, { 70208, 2977 }, { 70212, 9931 },
        { 70214, 69941 }, { 70215, 69940 } };
    expectCopies(copies);
    // Rows for copies whose default or bounds are worth fixing in absolute terms, since a
    // comparison with the source would not notice both changing. 70190, for example, starts at 5
    // within 0.5 to 30, and 70208 starts at 1 although its minimum is 0.
    const Telling cases[] = {
        { 70190, u"QuickNormDelay", real, 5, 5, 0.5, 30 },
        { 70193, u"QuickNormDateIndex", u32, 1, 0, 0, 7 },
        { 70194, u"ArmPosition", u32, 1, 0, 0, 4 },
        { 70195, u"ProbePosition", u32, 1, 0, 0, 2 },
        { 70196, u"PartPosition", u32, 1, 0, 0, 8 },
        { 70201, u"MTDirection", flag, 1, 1, 0, 0 },
        { 70202, u"CrawlerRoute", u32, 1, 0, 0, 100 },
        { 70207, u"MaxPeakOverwrite", flag, 1, 1, 0, 0 },
        { 70208, u"MaxPeakGateIndex", u32, 1, 1, 0, 7 },
        { 70214, u"View", u32, 1, 0, 0, 25 },
        { 70215, u"ViewBtn", u32, 1, 0, 0, 25 },
    };
    expectTellings(cases);
    EXPECT_EQ(value(70198).getKind(), 1);
}

TEST_F(WizardSettings, EveryValueIsDefinedAndEveryNameIsItsOwn)
{
    // 70165 to 70218 makes 54 entries. 70177 to 70180 and 70183 appear in no table above, so this
    // is the only test here that reaches them.
    EXPECT_EQ(expectOwnNames(m_wizard, ZENTVQWizardSettings::firstIndex, ZENTVQWizardSettings::lastIndex), 54u);
}

} // namespace
