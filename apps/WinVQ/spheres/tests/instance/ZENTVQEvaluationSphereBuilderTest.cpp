// The evaluation sphere in a started program: its least dialog, and the
// instance's evaluation builder: the sphere made by the product's row in
// C-scan and T-scan set-ups, its place in the order of the builders, its
// four mirrors (two with the shared sphere, two with the instance), its
// tab, and a failure after the sphere was entered.
#include "InstanceSphereTestSupport.h"

#include "ZENTReferenceHandles.h"
#include "ZENTVQButtonSuggester.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQDefectPrimitive.h"
#include "ZENTVQEvaluationDialog.h"
#include "ZENTVQEvaluationSphere.h"
#include "ZENTVQEvaluationState.h"
#include "ZENTVQInstanceTabDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace InstanceSphereTest;
namespace headless = outside::win::headless;

// The block that the builder tests read and write; the settings they negotiate through the
// instance, its shared sphere and its evaluation sphere carry this number.
constexpr std::int32_t instanceIndex = 2;
// Mirrored with the evaluation sphere's own application state; the tests propose it through the
// shared sphere's negotiator. The next two are proposed through the instance's own negotiator, and
// the last one through the evaluation tab.
constexpr std::int32_t sharedApplicationState = 171;
constexpr std::int32_t instanceActiveDefectDrop = 69973;
constexpr std::int32_t instanceSaveDefectScan = 69974;
constexpr std::int32_t selectEvaluationSphere = 69965;
using Evaluation = ::ZENTVQEvaluationSphere;

// The program's evaluation sphere, noting in the journal what it does and
// failing its suggest-all when told to (after it was entered, mirrored and
// given its tab).
class JournaledEvaluationSphere : public ::ZENTVQEvaluationSphere {
public:
    static constexpr std::uint32_t kind = ZENTVQInstanceSphere::kindEvaluation;
    // Static because the class factory makes the sphere during the instance's init, when a test
    // has no object to set it on. It outlives the test, so TearDown must clear it.
    static inline bool failSuggestAll = false;
    ~JournaledEvaluationSphere() override { ++journal.destroyed[kind]; }
    void init() override
    {
        // Noted before the base class runs, so the journal gives the order in which the inits
        // began.
        journal.order.push_back(kind);
        ++journal.inits[kind];
        ::ZENTVQEvaluationSphere::init();
    }
    void suggestAllSettings() override
    {
        // Counted before the possible throw, so a failing call counts as well; the failure test
        // relies on finding 1 here.
        ++journal.suggestAlls[kind];
        if (failSuggestAll) {
            throw new ZENTExceptionVQSphereMissingControl; // any failure of the family
        }
        ::ZENTVQEvaluationSphere::suggestAllSettings();
    }
};

ZENTVQDefectPrimitive* noDrop()
{
    // A marker address that differs from null. The tests only compare it and never dereference it.
    return static_cast<ZENTVQDefectPrimitive*>(const_cast<void*>(ZENTReferenceHandles::allOnesPointer()));
}

class EvaluationFixture : public Fixture {
protected:
    void TearDown() override
    {
        // The sphere goes before the master state, since it was handed a plain pointer to it in
        // setMasterState. Both go before the base fixture is taken down.
        m_sphere.reset();
        m_master.reset();
        JournaledEvaluationSphere::failSuggestAll = false;
        // The snap flag is static in the primitive, and the dialog test turns it off; without this
        // line the next test would start with snapping off.
        ZENTVQDefectPrimitive::setIsSnapped(true);
        Fixture::TearDown();
    }

    // The program with the product's evaluation sphere, or the journaled
    // one in front of it.
    void startWithProductRow(bool journaled = false)
    {
        start("", { Kind::kindEvaluation });
        if (journaled) {
            // The journaled class takes the same name as the product's, so the position of its row
            // decides which one is made. Moving it to the front lets the lookup meet it first.
            m_registry->addName<JournaledEvaluationSphere>("ZENTVQEvaluationSphere");
            moveLastRowToFront(*m_registry);
        }
    }

    Evaluation* evaluationOf(ZENTVQInstanceSphere& instance)
    {
        // Gives null when there is no sphere and also when the sphere is of another class, so a
        // test sphere standing in for the product's would be noticed by the callers' null checks.
        return dynamic_cast<Evaluation*>(instance.getSphere(Kind::kindEvaluation, 0));
    }

    static bool negotiate(ZENTVQSphere& sphere, const ZENTVQSetting& setting)
    {
        // The result is dropped, because the tests read the outcome from the block. The sphere
        // passed in decides whose negotiator is asked, and so from which side of a mirror a change
        // starts.
        ZENTVQSetting result;
        return sphere.getNegotiator()->negotiate(setting, result);
    }
    static ZENTVQSetting stored(std::int32_t instance, std::int32_t index)
    {
        // Reads the block by instance and index without going through a sphere, so it shows what
        // was really committed on either side of a mirror.
        return ZENTVQSetting(instance).getCurrentSetting(index);
    }

    // No internal-error box: every kind the set-up requests has its class
    // (the test spheres, the product's shared and evaluation spheres).
    static void expectNoInternalErrorBox()
    {
        for (const auto& box : headless::takeMessageBoxRecords()) {
            // With a start position of 0, rfind can match only at the very beginning, so this is a
            // test for a prefix. Boxes with another text pass.
            EXPECT_NE(box.text.rfind("An internal error has occurred.", 0), 0u) << box.text;
        }
    }

    // Only the dialog test fills these two, as it builds its sphere by hand; the builder tests get
    // theirs from the instance.
    std::unique_ptr<ZENTVQMasterState> m_master;
    std::unique_ptr<Evaluation> m_sphere;
};

using ZENTVQEvaluationSphere = EvaluationFixture;
using ZENTVQEvaluationSphereBuilder = EvaluationFixture;

TEST_F(ZENTVQEvaluationSphere, ItsDialogIsTheEvaluationDialogProposingToItsNegotiator)
{
    startWithProductRow();
    constexpr std::int32_t sphereInstance = 3;
    // The master state is made and initialised for the same instance number before the sphere
    // receives it, and the sphere has its window, master state and number before its own init.
    m_master.reset(createFromClassFactory<ZENTVQMasterState>(globalClassFactory));
    m_master->setInstanceSphereIndex(sphereInstance);
    m_master->init();
    m_sphere.reset(createFromClassFactory<Evaluation>(globalClassFactory));
    m_sphere->setMainWindow(m_application->getMainWindow());
    m_sphere->setMasterState(m_master.get());
    m_sphere->setInstanceSphereIndex(sphereInstance);
    m_sphere->init();
    m_sphere->buildDialogs();

    auto* dialog = dynamic_cast<ZENTVQEvaluationDialog*>(m_sphere->getControlDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->getSphere(), m_sphere.get());
    EXPECT_EQ(dialog->getState(), m_sphere->getState());
    // The side tabs and the defect tools page.
    EXPECT_GT(dialog->getNumberOfControls(), 1u);
    // The dialog must hang below the main window, but its position among the children does not
    // matter, so all of them are looked at.
    bool childOfMainWindow = false;
    ZENTVQMainWindow* window = m_application->getMainWindow();
    for (std::uint32_t i = 0; i < window->getNumberOfChildren(); ++i) {
        childOfMainWindow = childOfMainWindow || window->getChild(i) == dialog;
    }
    EXPECT_TRUE(childOfMainWindow);
    // What the dialog proposes is mediated in the block and reaches the
    // sphere.
    ASSERT_TRUE(dialog->propose(ZENTVQSetting(sphereInstance, Evaluation::indexSnap, 1, false)));
    // Two effects of one proposal: the sphere has passed the value on to the static flag of the
    // primitives, and the block holds it.
    EXPECT_FALSE(ZENTVQDefectPrimitive::getIsSnapped());
    EXPECT_FALSE(stored(sphereInstance, Evaluation::indexSnap).getBool());

    m_sphere->removeControlDialog();
    EXPECT_EQ(m_sphere->getControlDialog(), nullptr);
    EXPECT_TRUE(headless::takeMessageBoxRecords().empty());
}

TEST_F(ZENTVQEvaluationSphere, ANewLiveCScanBuildsItWhereTheMissingClassBoxWas)
{
    startWithProductRow();
    SpyInstance& instance = makeLive();
    initOrFail(instance);
    Evaluation* sphere = evaluationOf(instance);
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->getInstanceSphere(), &instance);
    EXPECT_NE(dynamic_cast<ZENTVQEvaluationState*>(sphere->getState()), nullptr);
    expectNoInternalErrorBox();
    instance.suppressDefaultSettingsSave();
}

TEST_F(ZENTVQEvaluationSphereBuilder, InATScanSetUpItMirrorsOnlyItsFourOwnSettings)
{
    startWithProductRow();
    SpyInstance& instance = make();
    initOrFail(instance);
    Evaluation* sphere = evaluationOf(instance);
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->getInstanceSphere(), &instance);
    // Together with the loop below this rules out any further mirror: four pairs in total, and one
    // for each of the four indices, leaves none over.
    EXPECT_EQ(sphere->getNegotiator()->getPairTotal(), 4u);
    for (std::int32_t index : { Evaluation::indexApplicationState, Evaluation::indexSuggestAllInProgress,
             Evaluation::indexSaveDefectScan, Evaluation::indexActiveDefectDrop }) {
        EXPECT_EQ(sphere->getNegotiator()->getPairCount(index), 1u) << index;
    }
    expectNoInternalErrorBox();
}

TEST_F(ZENTVQEvaluationSphereBuilder, InACScanSetUpItIsBuiltAfterTheBScanAndBeforeTheCScan)
{
    startWithProductRow(true);
    SpyInstance& instance = makeLive();
    initOrFail(instance);
    ASSERT_NE(dynamic_cast<JournaledEvaluationSphere*>(instance.getSphere(Kind::kindEvaluation, 0)), nullptr);
    const std::vector<std::uint32_t>& order = journal.order;
    // For a kind that was never initialised this gives the length of the journal rather than an
    // error.
    const auto at = [&](std::uint32_t kind) { return std::find(order.begin(), order.end(), kind) - order.begin(); };
    // Both neighbours must really be in the journal. Without the C-scan, at() would give the
    // length, say 5, and an evaluation sphere at 3 would still pass as coming before it.
    ASSERT_LT(at(Kind::kindBScan), std::ptrdiff_t(order.size()));
    ASSERT_LT(at(Kind::kindCScan), std::ptrdiff_t(order.size()));
    EXPECT_LT(at(Kind::kindBScan), at(Kind::kindEvaluation));
    EXPECT_LT(at(Kind::kindEvaluation), at(Kind::kindCScan));
    EXPECT_EQ(journal.suggestAlls[Kind::kindEvaluation], 1);
    expectNoInternalErrorBox();
    instance.suppressDefaultSettingsSave();
}

TEST_F(ZENTVQEvaluationSphereBuilder, ItsApplicationStateFollowsTheSharedOneBothWays)
{
    startWithProductRow();
    SpyInstance& instance = make();
    initOrFail(instance);
    Evaluation* sphere = evaluationOf(instance);
    ZENTVQSphere* shared = instance.getSphere(Kind::kindShared, 0);
    ASSERT_NE(sphere, nullptr);
    ASSERT_NE(shared, nullptr);
    // Each of the three steps uses a new value, 2, then 1, then 0, and reads the index of the
    // other side, so a mirror that did not move would show the value of the step before.
    EXPECT_TRUE(negotiate(*shared, ZENTVQSetting(instanceIndex, sharedApplicationState, 1, std::int32_t(2))));
    EXPECT_EQ(stored(instanceIndex, Evaluation::indexApplicationState).getAsLong(), 2);
    EXPECT_TRUE(
        negotiate(*sphere, ZENTVQSetting(instanceIndex, Evaluation::indexApplicationState, 1, std::int32_t(1))));
    EXPECT_EQ(stored(instanceIndex, sharedApplicationState).getAsLong(), 1);
    EXPECT_TRUE(negotiate(*shared, ZENTVQSetting(instanceIndex, sharedApplicationState, 1, std::int32_t(0))));
    EXPECT_EQ(stored(instanceIndex, Evaluation::indexApplicationState).getAsLong(), 0);
}

TEST_F(ZENTVQEvaluationSphereBuilder, TheInstancesDefectScanRequestAndDefectDropReachIt)
{
    startWithProductRow();
    SpyInstance& instance = make();
    initOrFail(instance);
    Evaluation* sphere = evaluationOf(instance);
    ASSERT_NE(sphere, nullptr);
    // This request is tried in one direction only, from the instance to the sphere.
    EXPECT_TRUE(negotiate(instance, ZENTVQSetting(instanceIndex, instanceSaveDefectScan, 28, true)));
    EXPECT_TRUE(stored(instanceIndex, Evaluation::indexSaveDefectScan).getBool());
    // The drop travels both ways.
    EXPECT_TRUE(negotiate(instance,
        ZENTVQSetting(instanceIndex, instanceActiveDefectDrop, 1, static_cast<ZENTVQDefectPrimitive*>(nullptr))));
    EXPECT_EQ(stored(instanceIndex, Evaluation::indexActiveDefectDrop).getKind14(), nullptr);
    // The way back needs a value other than the null just committed, otherwise the instance's
    // setting would look right without having been changed.
    EXPECT_TRUE(negotiate(*sphere, ZENTVQSetting(instanceIndex, Evaluation::indexActiveDefectDrop, 1, noDrop())));
    EXPECT_EQ(stored(instanceIndex, instanceActiveDefectDrop).getKind14(), noDrop());
}

TEST_F(ZENTVQEvaluationSphereBuilder, TheEvaluationTabSitsInItsPlaceAndSelectsTheSphere)
{
    startWithProductRow();
    SpyInstance& instance = make();
    initOrFail(instance);
    ZENTVQButtonSuggester* tab = instance.findSphereTab(Kind::kindEvaluation);
    ASSERT_NE(tab, nullptr);
    // Laid out in the tab order: after the strip's spacer and the tabs of
    // the kinds before it (design units).
    std::int32_t x = ZENTVQInstanceTabDialog::getLeftSpacerWidthFor(ZENTGizmo::getScreenSize());
    for (std::uint32_t kind : ZENTVQInstanceSphere::tabOrder) {
        if (kind == Kind::kindEvaluation) {
            break;
        }
        // A kind without a tab takes no room and adds nothing to the sum.
        if (ZENTVQButtonSuggester* before = instance.findSphereTab(kind)) {
            x += before->getWindowSizeInDesignUnits().getdX();
        }
    }
    // The widths are summed in design units and only the sum is converted, as rounding each tab to
    // pixels could end a few pixels off.
    EXPECT_EQ(tab->getPosition().getX(), ZENTGizmo::toPixels(ZENTPoint2(x, 0)).getX());
    ZENTVQSetting result;
    // Goes through the tab's own suggestion, as a press on it would, and not through a direct call
    // that selects the sphere.
    ASSERT_TRUE(tab->suggest(ZENTVQSetting(instanceIndex, selectEvaluationSphere, 28, true), result));
    EXPECT_EQ(instance.getSelectedSphereKind(), std::int32_t(Kind::kindEvaluation));
    Evaluation* sphere = evaluationOf(instance);
    ASSERT_NE(sphere, nullptr);
    EXPECT_NE(dynamic_cast<ZENTVQEvaluationDialog*>(sphere->getControlDialog()), nullptr);
    expectNoInternalErrorBox();
}

TEST_F(ZENTVQEvaluationSphereBuilder, AFailureAfterEnteringLeavesNeitherSphereNorNegotiator)
{
    startWithProductRow(true);
    // Must be set before initOrFail, during which the builder makes the sphere and asks it for its
    // settings.
    JournaledEvaluationSphere::failSuggestAll = true;
    SpyInstance& instance = make();
    initOrFail(instance);
    // The count shows that the builder got as far as the suggestions, so the checks below concern
    // a sphere that was already entered, mirrored and given its tab.
    EXPECT_EQ(journal.suggestAlls[Kind::kindEvaluation], 1);
    EXPECT_EQ(journal.destroyed[Kind::kindEvaluation], 1);
    EXPECT_EQ(instance.getNumberOfSpheres(Kind::kindEvaluation), 0u);
    EXPECT_EQ(instance.getSphere(Kind::kindEvaluation, 0), nullptr);
    EXPECT_EQ(instance.findSphereTab(Kind::kindEvaluation), nullptr);
    // Shared, colour map and T-scan.
    EXPECT_EQ(instance.getNegotiatorSequence().getSize(), 3u);
    const auto boxes = headless::takeMessageBoxRecords();
    // The failure is reported once, by its class name, and does not stop the instance: initOrFail
    // has passed and the other spheres remain.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("ZENTExceptionVQSphereMissingControl"), std::string::npos);
}

} // namespace

} // namespace WINVQ_TEST_FILE
