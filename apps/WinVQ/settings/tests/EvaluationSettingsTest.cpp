/*
 * Checks the evaluation settings from 70429 to 70480: plain entries against table rows, references
 * by kind, and the one copied entry against its shared source. Several checks also read the
 * evaluation state, which must agree with the master. The last test covers the whole block and its
 * names.
 */
#include "InstanceCatalogueTestMaster.h"
#include "ZENTReferenceHandles.h"
#include "ZENTVQEvaluationSettings.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using EvaluationSettings = InstanceCatalogueTest;

TEST_F(EvaluationSettings, TheSignalToNoiseMultiplierKeepsItsSpelling)
{
    // The spelling is part of the lookup key, and the C-scan entry at 3259 is spelled the same
    // way. Correcting it in one place would break lookups by this name.
    EXPECT_EQ(indexOf("Evaluation.SNRMultipier"), 70463);
    expectTelling({ 70463, u"SNRMultipier", real, 1, 2.5, -20, 20 });
    EXPECT_EQ(m_evaluation.getSetting(70463).getDouble(), 2.5);
    // The state has its own getter for the minimum and takes the index of the value, so no offset
    // is added as in the master.
    EXPECT_EQ(m_evaluation.getMinimumSetting(70463).getDouble(), -20.0);
}

TEST_F(EvaluationSettings, ReferencesHoldNoObjectButTheDefectDropHoldsTheMarker)
{
    // Each pair gives an index and the kind expected there. The kinds decide which getter fits
    // below, such as getKind14 for 70450 and getText for 70475.
    const Reference cases[] = { { 70439, 1 }, { 70440, 1 }, { 70445, 0 }, { 70450, 14 }, { 70455, 8 }, { 70456, 1 },
        { 70466, 11 }, { 70469, 13 }, { 70474, 14 }, { 70475, 1 } };
    expectReferences(cases);
    EXPECT_EQ(value(70450).getKind14(), nullptr);
    EXPECT_EQ(value(70475).getText(), nullptr);
    // ActiveDefectDrop starts at the marker: no defect is being dropped.
    EXPECT_EQ(indexOf("Evaluation.ActiveDefectDrop"), 70474);
    // Both views of the handle must be all ones. A null would mean no object, as at 70450, and
    // could not be told apart from the marker's meaning.
    EXPECT_EQ(value(70474).getKind14(), ZENTReferenceHandles::allOnesPointer());
    EXPECT_EQ(value(70474).getKind6Value(), ZENTReferenceHandles::allOnesHandle);
    EXPECT_EQ(minimum(70474).getKind14(), nullptr);
    EXPECT_EQ(m_evaluation.getSetting(70474).getKind6Value(), ZENTReferenceHandles::allOnesHandle);
}

TEST_F(EvaluationSettings, OwnEntriesHoldTheirDefaultsAndBounds)
{
    // Many rows repeat the numbers of C-scan entries under another index, but the two catalogues
    // are not identical: ToolTypeIndex goes up to 6 here, while EvaluationToolTypeIndex at 3243
    // stops at 5. A change in one must not be carried over blindly.
    const Telling cases[] = {
        { 70429, u"DrawingEnabled", flag, 1, 0, 0, 0 },
        { 70430, u"ToolTipEnabled", flag, 1, 1, 0, 0 },
        { 70431, u"ToolTipFloating", flag, 1, 1, 0, 0 },
        { 70432, u"ToolTipColourIndex", u32, 1, 5, 0, 7 },
        { 70434, u"CrossHairColourIndex", u32, 1, 0, 0, 7 },
        { 70435, u"ToolTypeIndex", u32, 1, 0, 0, 6 },
        { 70436, u"EvaluationVerboseEnabled", flag, 1, 1, 0, 0 },
        { 70437, u"CScanNamePosition", u32, 1, 0, 0, 2 },
        { 70438, u"LabelColourIndex", u32, 1, 5, 0, 7 },
        { 70442, u"EvaluationPrimitiveDelete", flag, 28, 0, 0, 0 },
        { 70443, u"EvaluationPrimitiveDeleteIndex", u32, 1, 0, 0, 511 },
        { 70444, u"DeleteAllPrimitives", flag, 28, 0, 0, 0 },
        { 70446, u"ZoomImageScanControlSideSampleLength", u32, 1, 0, 0, 512 },
        { 70447, u"DefectPrimitiveColourIndex", u32, 1, 0, 0, 7 },
        { 70451, u"PresetSizeW", real, 8, 200, 0.01, 50000 },
        { 70452, u"PresetSizeH", real, 8, 200, 0.01, 50000 },
        { 70453, u"AreaCalcType", u32, 1, 0, 0, 1 },
        { 70454, u"ViewIndex", u32, 1, 0, 0, 3 },
        { 70457, u"AcceptanceThresholdReferenceAmplitude", real, 20, 100, 0, 100 },
        { 70458, u"AcceptanceThresholdDeltaAmplitude", real, 10, 0, -50, 50 },
        { 70459, u"AcceptanceThresholdReferenceTimeOfFlight", real, 8, 0, 0, 100 },
        { 70460, u"AcceptanceThresholdDeltaTimeOfFlight", real, 8, 0, -50, 50 },
        { 70461, u"AcceptanceThresholdMaskStatus", u32, 1, 2, 0, 2 },
        { 70462, u"AcceptanceThresholdMaskColour", u32, 1, 0, 0, 8 },
        { 70465, u"SaveCSV", flag, 28, 0, 0, 0 },
        { 70467, u"GenerateMinDefectRects", flag, 28, 0, 0, 0 },
        { 70468, u"GenerateAllDefectRects", flag, 1, 1, 0, 0 },
        { 70470, u"DefectSepScalar", real, 1, 3, 0.01, 100 },
        { 70471, u"MinDefectLength", real, 8, 6, 1, 100 },
        { 70472, u"MaxDefectLength", real, 8, 15, 1, 1000 },
        { 70473, u"MaxDefectArea", real, 43, 100, 1, 10000 },
        { 70476, u"DefectAreaThreshold", real, 20, 50, 0, 100 },
        { 70477, u"Snap", flag, 1, 0, 0, 0 },
        { 70479, u"SaveDefPs", flag, 28, 0, 0, 0 },
        { 70480, u"SuggestAllInProgress", flag, 28, 0, 0, 0 },
    };
    expectTellings(cases);
}

TEST_F(EvaluationSettings, ApplicationStateIsTheOnlyCopy)
{
    // The first check ties the entry to shared setting 171, the second fixes the actual numbers.
    // With only the first, a change of the source would pass unnoticed.
    expectSameDefinition(70448, 171);
    expectTelling({ 70448, u"ApplicationState", s32, 1, 0, 0, 3 });
    EXPECT_EQ(indexOf("Evaluation.ApplicationState"), 70448);
}

TEST_F(EvaluationSettings, EveryValueIsDefinedAndEveryNameIsItsOwn)
{
    // From 70429 to 70480 there are 52 entries. The count is written out so that adding or
    // removing an entry makes the test fail until the number is updated.
    EXPECT_EQ(
        expectOwnNames(m_evaluation, ZENTVQEvaluationSettings::firstIndex, ZENTVQEvaluationSettings::lastIndex), 52u);
}

} // namespace
