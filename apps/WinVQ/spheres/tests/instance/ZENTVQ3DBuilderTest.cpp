// The 3D sphere's builder: what it ties to the C-scan, wizard and instance
// settings with shape creation, and that it ties nothing without it.
#include "ThreeDSphereTestSupport.h"

#include <gtest/gtest.h>

namespace WINVQ_TEST_FILE {

namespace {

using namespace ThreeDSphereTest;

// Each test starts from the same three parts and opens the instance itself, with or without shape
// creation. A tie shows in two ways: as the number of pairs the 3D sphere's negotiator holds for a
// setting index, and as a value committed on one side and read back from the store on the other.
// The last test goes round the common opening, because it needs an instance that has no wizard.
class ZENTVQ3DBuilder : public ThreeDFixture {
protected:
    void SetUp() override
    {
        ThreeDFixture::SetUp();
        // The tree is filled before any test opens an instance, since the limits and the selected
        // part checked later come from these three folders.
        m_tree.part(1, "a", 1, { "probeA" });
        m_tree.part(2, "b", 1, { "probeA" });
        m_tree.part(3, "c", 1, { "probeA" });
        m_tree.library({ "probeA" });
    }
    std::uint32_t pairs(std::int32_t index) const { return threeD()->getNegotiator()->getPairCount(index); }
};

TEST_F(ZENTVQ3DBuilder, BuiltWhileShapeCreationIsUnavailableItMirrorsNothing)
{
    open3D("", false);
    ASSERT_EQ(nullptr, threeD()) << "initialisation asks for it only with shape creation";
    instance().add3DSphere();
    ASSERT_NE(nullptr, threeD());
    // The total covers the whole negotiator, so it also rules out a tie on an index that nobody
    // thought to list.
    EXPECT_EQ(0u, threeD()->getNegotiator()->getPairTotal());
    EXPECT_EQ(instance().getWizardCreateState(), threeD()->getShapeCreateState());
    EXPECT_EQ(&instance(), threeD()->getInstanceSphere());
}

TEST_F(ZENTVQ3DBuilder, TheMaximumsOfTheSelectionFollowTheWizardsAndTheMinimumsDoNot)
{
    open3D();
    // A setting's minimum lies halfway between the setting and its maximum, so its offset is half
    // of the maximum's.
    const std::int32_t minimumOffset = ThreeD::maximumOffset / 2;
    for (std::int32_t value : { ThreeD::indexPartNumber, ThreeD::indexScanNumber, ThreeD::indexToolNumber }) {
        SCOPED_TRACE(value);
        EXPECT_EQ(1u, pairs(value + ThreeD::maximumOffset));
        EXPECT_EQ(0u, pairs(value + minimumOffset));
    }
    // Three parts: the wizard's limit, and so the 3D sphere's, is 2.
    EXPECT_EQ(2u, stored(ThreeD::indexPartNumber + ThreeD::maximumOffset));
    // Three parts never give a limit of 6, so a 6 in the 3D sphere can only have come across the
    // tie from this commit.
    ASSERT_TRUE(commitIn(*wizard(), ZENTVQSetting(2, Wizard::indexPartNumber + Wizard::maximumOffset, 1, 6u)));
    EXPECT_EQ(6u, stored(ThreeD::indexPartNumber + ThreeD::maximumOffset));
    EXPECT_EQ(0u, stored(ThreeD::indexPartNumber + minimumOffset));
}

TEST_F(ZENTVQ3DBuilder, WithShapeCreationItFollowsTheCScanTheWizardAndTheInstance)
{
    open3D();
    struct Tie {
        std::int32_t own;
        std::int32_t partner;
    };
    // C-scan, wizard, instance.
    const Tie ties[] = { { 70340, 9932 }, { 70329, 2966 }, { 70330, 2967 }, { 70331, 9930 }, { 70338, 9931 },
        { 70360, 9933 }, { 70349, 2994 }, { 70350, 2999 }, { 70343, 70169 }, { 70344, 70170 }, { 70345, 70171 },
        { 70346, 70176 }, { 70411, 70277 }, { 70412, 70278 }, { 70413, 70279 }, { 70347, 70209 }, { 70337, 70211 },
        { 70359, 70184 }, { 70357, 70213 }, { 70348, 70166 }, { 70352, 70210 }, { 70353, 69941 }, { 70354, 69940 } };
    for (const Tie& tie : ties) {
        // Exactly one pair is expected: 0 would be a missing tie and 2 a doubled one. The
        // partner's index only labels a failure.
        EXPECT_EQ(1u, pairs(tie.own)) << tie.own << " with " << tie.partner;
    }

    // A value travels both ways.
    ASSERT_TRUE(commitIn(*wizard(), ZENTVQSetting(2, Wizard::indexPartNumber, 1, 1u)));
    EXPECT_EQ(1u, stored(ThreeD::indexPartNumber));
    // The way back uses 2 instead of 1, so that the value left by the first commit cannot satisfy
    // the check. Index 2 is the third part, hence the name c.
    ASSERT_TRUE(commit3D(ZENTVQSetting(2, ThreeD::indexPartNumber, 1, 2u)));
    EXPECT_EQ(2u, stored(Wizard::indexPartNumber));
    EXPECT_EQ("c", selection().getPart());
}

TEST_F(ZENTVQ3DBuilder, WithoutAWizardSphereNoneIsBuilt)
{
    startWithProgramSpheres();
    SpyInstance& sphere = make("", &m_enumerator.board, &m_enumerator);
    initOrFail(sphere);
    sphere.suppressDefaultSettingsSave();
    // Without this precondition the null 3D sphere below would prove nothing about the wizard.
    ASSERT_EQ(nullptr, sphere.getSphere(Kind::kindWizard, 0));
    sphere.add3DSphere();
    EXPECT_EQ(nullptr, sphere.getSphere(Kind::kind3D, 0));
}

} // namespace

} // namespace WINVQ_TEST_FILE
