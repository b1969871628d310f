/*
 * Checks the instance block from two sides: the settings the master's catalogue defines, and the
 * same indices read through the instance state. The fixture sets the state's mode and then
 * initialises it against the master, so the master-side helpers show the definitions while
 * m_instance shows what the state took over. Names are looked up in both directions, and copies
 * are compared with their shared source instead of being trusted to match. The last test counts
 * the names, so adding or removing an entry means changing that number too.
 */
#include "InstanceCatalogueTestMaster.h"
#include "ZENTReferenceHandles.h"
#include "ZENTTestThrow.h"
#include "ZENTVQInstanceSettings.h"
#include "ZENTVQSettingExceptions.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using InstanceSettings = InstanceCatalogueTest;

// Tests each copy twice: against its source, and against literal numbers. The comparison alone
// would still pass if source and copy changed together; the literals catch that.
TEST_F(InstanceSettings, OnlineStateAndGainAreTheSharedDefinitions)
{
    EXPECT_EQ(indexOf("Instance.OnlineState"), 69969);
    expectSameDefinition(69969, 170);
    expectTelling({ 69969, u"OnlineState", flag, 1, 0, 0, 0 });
    EXPECT_EQ(indexOf("Instance.Gain"), 69983);
    expectSameDefinition(69983, 172);
    // A Telling lists index, name, type, unit, default, minimum and maximum. Gain therefore has
    // unit 10, starts at 50 and ranges from 0 to 80, which the two state reads below repeat.
    expectTelling({ 69983, u"Gain", real, 10, 50, 0, 80 });
    // The instance state holds them in its own block.
    EXPECT_EQ(m_instance.getSetting(69983).getDouble(), 50.0);
    EXPECT_EQ(m_instance.getMaximumSetting(69983).getDouble(), 80.0);
}

TEST_F(InstanceSettings, TheCopiesMirrorTheSharedSettingsEverySphereWatches)
{
    // Each pair is the copy's index followed by its source's, so 69971 must match shared setting 4
    // in value and both bounds.
    const Copy copies[] = { { 69969, 170 }, { 69970, 171 }, { 69971, 4 }, { 69972, 41 }, { 69978, 180 }, { 69983, 172 },
        { 69984, 29 }, { 69985, 15 }, { 69987, 792 } };
    expectCopies(copies);
    EXPECT_EQ(indexOf("Instance.NumberArrayElements"), 69972);
    EXPECT_EQ(indexOf("Instance.PersistArm"), 69987);
    const Telling cases[] = {
        { 69970, u"ApplicationState", s32, 1, 0, 0, 3 },
        { 69971, u"SampleFrequency", real, 4, 100, 40, 100 },
        { 69972, u"NumberArrayElements", u32, 34, 64, 1, 128 },
        { 69978, u"CScanState", s32, 1, 0, 0, 8 },
    };
    expectTellings(cases);
    // PersistArm is a reference entry, so its kind is checked here instead of a numeric range.
    EXPECT_EQ(value(69987).getKind(), 1);
}

TEST_F(InstanceSettings, TwoIndicesHoldNoSetting)
{
    for (std::int32_t index : ZENTVQInstanceSettings::unusedIndices) {
        SCOPED_TRACE(index);
        // An index without a definition reads back as setting index 0, not as its own number.
        EXPECT_EQ(value(index).getSettingIndex(), 0);
        // The block part of the name still resolves; only the setting part becomes "undefined".
        EXPECT_EQ(fullNameOf(index), u"Instance.undefined");
        EXPECT_EQ(m_instance.getSetting(index).getSettingIndex(), 0);
    }
    // Their neighbours are defined.
    EXPECT_EQ(fullNameOf(69989), u"Instance.LastSettingsFile");
    EXPECT_EQ(fullNameOf(69991), u"Instance.PartNumber");
    EXPECT_EQ(fullNameOf(69997), u"Instance.WizViewIndex");
    EXPECT_EQ(fullNameOf(69999), u"Instance.ShapeCreate");
}

TEST_F(InstanceSettings, TheInstanceStateHoldsItsOwnModeWhileTheMastersStaysZero)
{
    // The catalogue's default mode is 0. The fixture gave the state mode 3 before init, so the
    // state reads 3 while its bounds stay 0 to 4.
    expectTelling({ 69968, u"Mode", s32, 1, 0, 0, 4 });
    EXPECT_EQ(m_instance.getSetting(69968).getLong(), instanceMode);
    EXPECT_EQ(m_instance.getMinimumSetting(69968).getLong(), 0);
    EXPECT_EQ(m_instance.getMaximumSetting(69968).getLong(), 4);
    EXPECT_EQ(indexOf("Instance.Mode"), 69968);
    // The other settings are the master's.
    EXPECT_EQ(m_instance.getSetting(69982).getUnsignedLong(), 0u);
    EXPECT_EQ(m_instance.getMaximumSetting(69982).getUnsignedLong(), 1024u);
}

TEST_F(InstanceSettings, OwnEntriesHoldTheirDefaultsAndBounds)
{
    const Telling cases[] = {
        { 69940, u"ViewBtn", u32, 1, 0, 0, 25 },
        { 69941, u"View", u32, 1, 0, 0, 25 },
        { 69942, u"OnlineButton", flag, 28, 0, 0, 0 },
        { 69943, u"TScanSelectViewABScans", flag, 28, 0, 0, 0 },
        { 69952, u"AddProjectSphere", flag, 28, 0, 0, 0 },
        { 69953, u"Add3DSphere", flag, 28, 0, 0, 0 },
        { 69965, u"SelectEvaluationSphere", flag, 28, 0, 0, 0 },
        { 69966, u"SuggestAllInProgress", flag, 28, 0, 0, 0 },
        { 69967, u"ScheduleReGate", flag, 28, 0, 0, 0 },
        { 69977, u"CloseGatesSphere", flag, 28, 0, 0, 0 },
        // 65555, not 65535.
        { 69979, u"FocusCScanSetIndex", u32, 1, 0, 0, 65555 },
        { 69981, u"TScanIsGateModeActive", flag, 28, 0, 0, 0 },
        // One below the T-scan's Regate.
        { 69982, u"Regate", u32, 1, 0, 0, 1024 },
        { 69986, u"PrintSettings", flag, 28, 0, 0, 0 },
        { 69991, u"PartNumber", u32, 1, 0, 0, 8 },
        { 69996, u"WizardShapeTools", u32, 1, 0, 0, 8 },
        { 69997, u"WizViewIndex", u32, 1, 0, 0, 3 },
        { 69999, u"ShapeCreate", flag, 28, 0, 0, 0 },
        { 70000, u"3DViewIndex", u32, 1, 0, 0, 3 },
        // A view switch, not a command.
        { 70001, u"CmEdView", flag, 1, 0, 0, 0 },
    };
    expectTellings(cases);
    EXPECT_EQ(indexOf("Instance.3DViewIndex"), 70000);
    EXPECT_EQ(indexOf("Instance.AddTScanSphere"), 69950);
}

TEST_F(InstanceSettings, ReferencesHoldNoObjectButTheDefectDropHoldsTheMarker)
{
    const Reference cases[] = { { 69973, 14 }, { 69980, 7 }, { 69987, 1 }, { 69988, 1 }, { 69989, 1 } };
    expectReferences(cases);
    EXPECT_EQ(value(69989).getText(), nullptr);
    EXPECT_EQ(value(69980).getKind6Value(), 0u);
    // The default equals the maximum, all ones, while the minimum is null. The pointer and handle
    // getters must agree on it.
    EXPECT_EQ(value(69973).getKind14(), ZENTReferenceHandles::allOnesPointer());
    EXPECT_EQ(value(69973).getKind6Value(), ZENTReferenceHandles::allOnesHandle);
    EXPECT_EQ(minimum(69973).getKind14(), nullptr);
    EXPECT_EQ(m_instance.getSetting(69973).getKind6Value(), ZENTReferenceHandles::allOnesHandle);
}

TEST_F(InstanceSettings, EveryNameOfTheBlockIsItsOwn)
{
    // Indices 69940 to 70001 make 62; the two without a setting are skipped, which leaves 60
    // distinct names.
    EXPECT_EQ(expectOwnNames(m_instance, ZENTVQInstanceSettings::firstIndex, ZENTVQInstanceSettings::lastIndex), 60u);
    // An unknown name must throw, so a lookup cannot quietly yield an index.
    EXPECT_ZENT_THROW(indexOf("Instance.AddWizardSphere"), ZENTExceptionVQStateInvalidInternalSetting);
}

} // namespace
