// The builders' common sequence on a new T-scan instance: what a built
// sphere is given, its tab button and its connection to the instance's
// negotiator, a kind whose tab entry the user may not see, a sphere class
// the class factory does not know, a sphere whose init fails, and spheres
// added after the initial ones.
#include "InstanceSphereTestSupport.h"

#include "ZENTSmartPointer2.h"
#include "ZENTVQButtonSuggester.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQSetting.h"

#include <gtest/gtest.h>

namespace WINVQ_TEST_FILE {

namespace {

using namespace InstanceSphereTest;
namespace headless = outside::win::headless;

constexpr const char* internalErrorStart = "An internal error has occurred.";

class ZENTVQSphereBuilderTest : public Fixture {
protected:
    std::int32_t stored(std::int32_t index) const { return ZENTVQSetting(2).getCurrentSetting(index).getAsLong(); }
    std::uint32_t tabs() const { return m_instance->getSecondaryDialog()->getNumberOfChildren(); }
};

TEST_F(ZENTVQSphereBuilderTest, BuiltSphereIsWiredEnteredAndSelectableByItsTab)
{
    start();
    SpyInstance& instance = make();
    initOrFail(instance);
    ZENTVQSphere* tScan = instance.getSphere(Kind::kindTScan, 0);
    ASSERT_NE(nullptr, tScan);
    EXPECT_EQ(instance.getMainWindow(), tScan->getMainWindow());
    EXPECT_EQ(instance.getMasterState(), tScan->getMasterState());
    EXPECT_EQ(2, tScan->getInstanceSphereIndex());
    // Its negotiator is among the instance's.
    bool listed = false;
    for (std::uint32_t i = 0; i < instance.getNegotiatorSequence().getSize(); ++i) {
        listed = listed || instance.getNegotiatorSequence()[i] == tScan->getNegotiator();
    }
    EXPECT_TRUE(listed);
    EXPECT_EQ(4u, instance.getNegotiatorSequence().getSize());
    // The tab: its size, its text, and pressing it selects the kind.
    ZENTVQButtonSuggester* tab = instance.findSphereTab(Kind::kindTScan);
    ASSERT_NE(nullptr, tab);
    EXPECT_EQ(ZENTString("T-Scan"), tab->getTitle());
    ZENTVQSetting result;
    ASSERT_TRUE(tab->suggest(ZENTVQSetting(2, 69961, 28, true), result));
    EXPECT_EQ(std::int32_t(Kind::kindTScan), instance.getSelectedSphereKind());
    EXPECT_EQ(1, journal.dialogBuilds[Kind::kindTScan]);
    // The initial spheres are no late additions.
    for (bool flag : journal.buildFlagAtInit) {
        EXPECT_FALSE(flag);
    }
}

TEST_F(ZENTVQSphereBuilderTest, KindWhoseTabEntryIsAbsentIsBuiltWithoutTab)
{
    // The logon file hides the T-scan tab from the Operator's group.
    start();
    restartWithDeniedEntries("InstanceDialog", "TScan = \"Operators-invisible\"");
    if (HasFatalFailure()) {
        return;
    }

    SpyInstance& instance = make();
    initOrFail(instance);
    EXPECT_EQ(1u, instance.getNumberOfSpheres(Kind::kindTScan));
    EXPECT_EQ(nullptr, instance.findSphereTab(Kind::kindTScan));
    EXPECT_EQ(3u, tabs());
    // Its selection still works through the instance's own message.
    instance.proposeMessage(69961, true);
    EXPECT_EQ(std::int32_t(Kind::kindTScan), instance.getSelectedSphereKind());
}

TEST_F(ZENTVQSphereBuilderTest, MissingSphereClassShowsTheInternalErrorBoxAndAddsNothing)
{
    start("", { Kind::kindColourMap });
    // The program has a colour-map sphere: a row of its name that makes no
    // sphere stands in front of it, as for a class the program lacks.
    m_registry->addName<ZENTVQMasterState>(ZENTVQInstanceSphere::sphereKinds[Kind::kindColourMap].className);
    moveLastRowToFront(*m_registry);
    SpyInstance& instance = make();
    initOrFail(instance);
    EXPECT_EQ(0u, instance.getNumberOfSpheres(Kind::kindColourMap));
    EXPECT_EQ(nullptr, instance.getSphere(Kind::kindColourMap, 0));
    EXPECT_EQ(nullptr, instance.findSphereTab(Kind::kindColourMap));
    EXPECT_EQ(3u, tabs());
    const auto boxes = headless::takeMessageBoxRecords();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_EQ(0u, boxes[0].text.find(internalErrorStart));
    // The other spheres were built as usual.
    EXPECT_EQ(1u, instance.getNumberOfSpheres(Kind::kindShared));
    EXPECT_EQ(1u, instance.getNumberOfSpheres(Kind::kindEvaluation));
}

TEST_F(ZENTVQSphereBuilderTest, SphereWhoseInitFailsIsDestroyedAndLeavesNoTrace)
{
    start();
    journal.failInit[Kind::kindEvaluation] = true;
    SpyInstance& instance = make();
    initOrFail(instance);
    EXPECT_EQ(1, journal.inits[Kind::kindEvaluation]);
    EXPECT_EQ(1, journal.destroyed[Kind::kindEvaluation]);
    EXPECT_EQ(0u, instance.getNumberOfSpheres(Kind::kindEvaluation));
    EXPECT_EQ(nullptr, instance.findSphereTab(Kind::kindEvaluation));
    EXPECT_EQ(3u, instance.getNegotiatorSequence().getSize());
    const auto boxes = headless::takeMessageBoxRecords();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::string::npos, boxes[0].text.find("ZENTExceptionVQSphereMissingMediator"));
    // The T-scan sphere after it was built and is selected.
    EXPECT_EQ(1u, instance.getNumberOfSpheres(Kind::kindTScan));
    EXPECT_EQ(std::int32_t(Kind::kindTScan), instance.getSelectedSphereKind());
}

TEST_F(ZENTVQSphereBuilderTest, LateAdditionTakesTheSelectedDialogAwayAndBuildsItsOwnAtInit)
{
    start();
    SpyInstance& instance = make();
    initOrFail(instance);
    instance.proposeMessage(ZENTVQInstanceSphere::sphereKinds[Kind::kindShared].selectSetting, true);
    ASSERT_EQ(std::int32_t(Kind::kindShared), instance.getSelectedSphereKind());
    const std::uint32_t tabsBefore = tabs();
    // A-scan spheres requested after initialisation are late additions.
    instance.proposeMessage(ZENTVQInstanceSphere::sphereKinds[Kind::kindAScan].addSetting, true);
    instance.proposeMessage(ZENTVQInstanceSphere::sphereKinds[Kind::kindAScan].addSetting, true);
    EXPECT_EQ(2u, instance.getNumberOfSpheres(Kind::kindAScan));
    EXPECT_EQ(std::int32_t(Kind::kindAScan), instance.getSelectedSphereKind());
    EXPECT_EQ(1, instance.getSelectedSphereIndex());
    ASSERT_EQ(2u, journal.buildFlagAtInit.size() - 4);
    EXPECT_TRUE(journal.buildFlagAtInit[4]);
    EXPECT_TRUE(journal.buildFlagAtInit[5]);
    // The flag is down again once the sphere is built.
    EXPECT_FALSE(instance.getSphere(Kind::kindAScan, 1)->getBuildFlag());
    EXPECT_EQ(tabsBefore + 2, tabs());
    EXPECT_TRUE(instance.getSecondaryDialog()->getIsVisible());
}

} // namespace

} // namespace WINVQ_TEST_FILE
