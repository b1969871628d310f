/*
 * Checks the 3D area of the settings catalogue, entry by entry, through the helpers of the shared
 * catalogue fixture. Names are looked up with the "3D." prefix, and the index found is then
 * compared with an expected row or with the entry it was copied from. A row gives index, name,
 * kind, unit, default, minimum and maximum. The last test walks the whole index range, so an entry
 * added or dropped shows up there even if no row mentions it.
 */
#include "InstanceCatalogueTestMaster.h"
#include "ZENTTestThrow.h"
#include "ZENTVQ3DSettings.h"
#include "ZENTVQSettingExceptions.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace WINVQ_TEST_FILE {

namespace {

using ThreeDSettings = InstanceCatalogueTest;

// Both bounds belong to the range, which is why the loop below runs with <=.
constexpr std::int32_t first = ZENTVQ3DSettings::firstIndex;
constexpr std::int32_t last = ZENTVQ3DSettings::lastIndex;

TEST_F(ThreeDSettings, TheWizardsCommandsReplaceTheSpheresOwn)
{
    EXPECT_EQ(indexOf("3D.WizardCancelAll"), 70357);
    EXPECT_EQ(indexOf("3D.WizardCalibrate"), 70337);
    expectSameDefinition(70357, 70213);
    expectSameDefinition(70337, 70211);
    // Comparing with 70213 alone would still pass if both entries changed together, so the row
    // also fixes the values themselves.
    expectTelling({ 70357, u"WizardCancelAll", flag, 28, 0, 0, 0 });
    // The names of the replaced commands are gone.
    EXPECT_ZENT_THROW(indexOf("3D.3DCancelAll"), ZENTExceptionVQStateInvalidInternalSetting);
    EXPECT_ZENT_THROW(indexOf("3D.3DCalibrate"), ZENTExceptionVQStateInvalidInternalSetting);
    // The failed lookups cover only the name table. This loop reads the name stored at each index,
    // so an old name left on another entry is found too.
    for (std::int32_t index = first; index <= last; ++index) {
        EXPECT_NE(nameOf(index), u"3DCancelAll") << index;
        EXPECT_NE(nameOf(index), u"3DCalibrate") << index;
    }
}

TEST_F(ThreeDSettings, ShapeCreateIsABoolCommand)
{
    EXPECT_EQ(indexOf("3D.ShapeCreate"), 70336);
    expectTelling({ 70336, u"ShapeCreate", flag, 28, 0, 0, 0 });
    EXPECT_EQ(m_threeD.getSetting(70336).getUnit(), 28);
}

TEST_F(ThreeDSettings, PartNumberAndApplicationStateComeThroughTheWizard)
{
    EXPECT_EQ(indexOf("3D.PartNumber"), 70343);
    expectSameDefinition(70343, 70169);
    expectTelling({ 70343, u"PartNumber", u32, 1, 0, 0, 8 });
    EXPECT_EQ(indexOf("3D.ApplicationState"), 70348);
    expectSameDefinition(70348, 70166);
    // 70166 is itself a copy of 171, so the definition has to survive two steps: 171 to 70166 to
    // 70348.
    expectSameDefinition(70348, 171);
    EXPECT_EQ(m_threeD.getMaximumSetting(70343).getUnsignedLong(), 8u);
}

TEST_F(ThreeDSettings, TheShapePitchTakesATenthToTenMillimetres)
{
    EXPECT_EQ(nameOf(ZENTVQ3DSettings::shapePitchIndex), u"ShapePitch");
    EXPECT_EQ(indexOf("3D.ShapePitch"), 70342);
    expectTelling({ 70342, u"ShapePitch", real, 8, 0.8, 0.1, 10 });
    // The comparison is exact: 0.8 or 0.1 kept in single precision and widened again would not
    // equal these double literals.
    EXPECT_EQ(m_threeD.getSetting(70342).getDouble(), 0.8);
    EXPECT_EQ(m_threeD.getMinimumSetting(70342).getDouble(), 0.1);
    EXPECT_EQ(m_threeD.getMaximumSetting(70342).getDouble(), 10.0);
}

TEST_F(ThreeDSettings, OwnEntriesHoldTheirDefaultsAndBounds)
{
    const Telling cases[] = {
        { 70327, u"3DSuggestAllInProgress", flag, 28, 0, 0, 0 },
        { 70328, u"ViewIndex", u32, 1, 0, 0, 3 },
        { 70332, u"WizardPosDevice", u32, 1, 0, 0, 8 },
        { 70333, u"WizardShapeTypes", u32, 1, 0, 0, 8 },
        { 70334, u"WizardShapeTools", u32, 1, 0, 0, 8 },
        { 70339, u"WizardIsOnCompCalib", flag, 28, 0, 0, 0 },
        { 70341, u"IsUltrasonicProbe", flag, 1, 1, 0, 0 },
        { 70351, u"3DIsTransientPart", flag, 1, 0, 0, 0 },
        { 70355, u"3DFaroDialog", flag, 28, 0, 0, 0 },
        { 70356, u"3DCalcPsiAngle", flag, 28, 0, 0, 0 },
        { 70358, u"3DTestArm", flag, 28, 0, 0, 0 },
    };
    expectTellings(cases);
    // 70335 has no row because its kind is not one of the numeric or flag kinds used in the table.
    EXPECT_EQ(value(70335).getKind(), 1);
    EXPECT_EQ(indexOf("3D.WizardShapeName"), 70335);
}

TEST_F(ThreeDSettings, TheCopiesCarryTheirSourcesDefinitions)
{
    const Copy copies[] = { { 70329, 2966 }, { 70330, 2967 }, { 70331, 9930 }, { 70337, 70211 }, { 70338, 9931 },
        { 70340, 9932 }, { 70343, 70169 }, { 70344, 70170 }, { 70345, 70171 }, { 70346, 70176 }, { 70347, 70209 },
        { 70348, 70166 }, { 70349, 35 }, { 70350, 34 }, { 70352, 70210 }, { 70353, 69941 }, { 70354, 69940 },
        { 70357, 70213 }, { 70359, 70184 }, { 70360, 9933 } };
    expectCopies(copies);
    // Copies are only compared with their sources, so these rows pin two of them to absolute
    // values.
    expectTelling({ 70340, u"WizardCalPointIndex", u32, 1, 0, 0, 8 });
    expectTelling({ 70352, u"WizardDoPartCalibrationPointsExist", flag, 1, 0, 0, 0 });
    EXPECT_EQ(value(70331).getKind(), 1);
    EXPECT_EQ(value(70350).getKind(), 1);
}

TEST_F(ThreeDSettings, EveryValueIsDefinedAndEveryNameIsItsOwn)
{
    // The indices tested above run from 70327 to 70360, which makes 34: 14 own entries and 20
    // copies.
    EXPECT_EQ(expectOwnNames(m_threeD, first, last), 34u);
}

} // namespace

} // namespace WINVQ_TEST_FILE
