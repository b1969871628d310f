// The wizard's pictures in the instance's scan views and the stepping of the
// choices by double clicks on them, over a real wizard tree; and the wizard
// sphere's builder with its mirrors.
#include "WizardSphereTestSupport.h"

#include "ZENTMouseEvent.h"

#include <gtest/gtest.h>

#include <chrono>
#include <set>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WizardSphereTest;
using Instance = ZENTVQInstanceSphere;

class ZENTVQWizardPictures : public WizardFixture {
protected:
    void SetUp() override
    {
        WizardFixture::SetUp();
        m_tree.part(1, "a", 1, { "probeA" });
        m_tree.part(2, "b", 1, { "probeA" });
        m_tree.part(3, "c", 1, { "probeA" });
        m_tree.library({ "probeA" });
        openWizard();
        // The wizard dialog's build posted the wizard's view: the tests start
        // from the instance's own layout, so that post is dropped.
        const auto wizardView = [](const outside::win::ThreadMessage& message) {
            if (message.message != ZENTApplicationMessage::threadMessageNumber || message.window != nullptr) {
                return false;
            }
            auto* posted
                = dynamic_cast<ZENTVQApplicationMessage*>(reinterpret_cast<ZENTApplicationMessage*>(message.lParam));
            return posted != nullptr && posted->getPayloadKind() == ZENTVQApplicationMessage::payloadSetting
                && posted->getSetting().getSettingIndex() == ZENTVQWizardDialog::viewSettingIndex;
        };
        outside::win::ThreadMessage dropped;
        while (outside::win::peekSelectedMessage(dropped, true, wizardView)) {
            delete reinterpret_cast<ZENTApplicationMessage*>(dropped.lParam);
        }
        // What else the set-up posted is handled as the application would.
        while (deliverPostedSettingTo(*m_instance, 0)) { }
        ASSERT_EQ(2u, stored(Wizard::indexPartNumber + Wizard::maximumOffset));
    }

    Instance::ScanControlMouseListener& listener(std::uint32_t viewKind)
    {
        return m_instance->getMouseListener(viewKind);
    }
    static ZENTMouseEvent event(std::int32_t action, std::uint32_t button)
    {
        return ZENTMouseEvent(nullptr, action, button, 0, ZENTPoint2(10, 10), 0, false);
    }
    void doubleClick(std::uint32_t button)
    {
        listener(Instance::kindAScan).mouseButton(event(ZENTMouseEvent::actionDoubleClick, button));
    }
    // The stepped setting posted and negotiated: true when PartNumber then
    // holds the value.
    bool partNumberBecomes(std::uint32_t value)
    {
        return deliverPostedSettingTo(*m_instance, 5000) && stored(Wizard::indexPartNumber) == value;
    }
    // Nothing posted for a while, and PartNumber keeps the value.
    bool partNumberStays(std::uint32_t value)
    {
        return !deliverPostedSettingTo(*m_instance, 300) && stored(Wizard::indexPartNumber) == value;
    }
};

TEST_F(ZENTVQWizardPictures, TheWizardViewShowsThePartScanAndToolPictures)
{
    for (std::uint32_t kind : { Instance::kindAScan, Instance::kindBScan, Instance::kindCScan }) {
        EXPECT_EQ(0, listener(kind).getPictureKind());
    }
    m_instance->showView(Instance::viewWizardSelect);
    EXPECT_EQ(0, m_instance->getWizardPictureMode());
    EXPECT_EQ(1, listener(Instance::kindAScan).getPictureKind());
    EXPECT_EQ(2, listener(Instance::kindBScan).getPictureKind());
    EXPECT_EQ(3, listener(Instance::kindCScan).getPictureKind());
}

TEST_F(ZENTVQWizardPictures, APictureOfAnotherModeChangesNothing)
{
    // The normal layout: no picture mode.
    m_instance->showWizardPart(0);
    m_instance->showWizardTool(0);
    EXPECT_EQ(0, listener(Instance::kindAScan).getPictureKind());
    EXPECT_EQ(0, listener(Instance::kindCScan).getPictureKind());
    // The wizard view: the shape creation's pictures are not its own.
    m_instance->showView(Instance::viewWizardSelect);
    m_instance->showWizardDevice(0);
    m_instance->showWizardShapeType(0);
    m_instance->showWizardShapeTool(0);
    EXPECT_EQ(1, listener(Instance::kindAScan).getPictureKind());
    EXPECT_EQ(2, listener(Instance::kindBScan).getPictureKind());
    EXPECT_EQ(3, listener(Instance::kindCScan).getPictureKind());
}

TEST_F(ZENTVQWizardPictures, ACommittedInstancePartNumberShowsThePicture)
{
    m_instance->showView(Instance::viewWizardSelect);
    listener(Instance::kindAScan).setPictureKind(0);
    static_cast<ZENTVQStateProposer&>(*m_instance)
        .propose(ZENTVQSetting(2, Instance::indexWizardPartNumber, 1, std::uint32_t(1)));
    EXPECT_EQ(1, listener(Instance::kindAScan).getPictureKind());
    // The wizard selected that part through the mirror.
    EXPECT_EQ("b", selection().getPart());
    EXPECT_EQ(1u, stored(Wizard::indexPartNumber));
}

TEST_F(ZENTVQWizardPictures, DoubleClicksStepThePartAndWrapAtTheEnds)
{
    m_instance->showView(Instance::viewWizardSelect);
    ASSERT_TRUE(commit(Wizard::indexPartNumber, 2));
    doubleClick(1); // left at the maximum
    EXPECT_TRUE(partNumberBecomes(0));
    EXPECT_EQ("a", selection().getPart());
    doubleClick(4); // right at 0
    EXPECT_TRUE(partNumberBecomes(2));
    doubleClick(4);
    EXPECT_TRUE(partNumberBecomes(1));
    doubleClick(1);
    EXPECT_TRUE(partNumberBecomes(2));
    doubleClick(2); // middle
    EXPECT_TRUE(partNumberBecomes(0));
    doubleClick(2);
    EXPECT_TRUE(partNumberBecomes(0));
    ASSERT_TRUE(commit(Wizard::indexPartNumber, 1));
    doubleClick(8); // no such button: its own value again
    EXPECT_TRUE(partNumberBecomes(1));
}

TEST_F(ZENTVQWizardPictures, SingleClicksMovesAndWheelsDoNothing)
{
    m_instance->showView(Instance::viewWizardSelect);
    ASSERT_TRUE(commit(Wizard::indexPartNumber, 1));
    const std::uint32_t clicks = m_instance->getNumberOfScanViewDoubleClicks();
    Instance::ScanControlMouseListener& a = listener(Instance::kindAScan);
    a.mouseButton(event(0, 1));
    a.mouseButton(event(1, 1));
    a.mouseMoved(event(ZENTMouseEvent::actionMove, 1));
    a.mouseWheel(ZENTMouseEvent(nullptr, ZENTMouseEvent::actionWheel, 0, 0, ZENTPoint2(10, 10), 3, false));
    EXPECT_TRUE(partNumberStays(1));
    EXPECT_EQ(clicks, m_instance->getNumberOfScanViewDoubleClicks());
}

TEST_F(ZENTVQWizardPictures, OutsideThePictureModesNothingIsPosted)
{
    ASSERT_TRUE(commit(Wizard::indexPartNumber, 1));
    // Mode 3: no special layout.
    ASSERT_EQ(3, m_instance->getWizardPictureMode());
    m_instance->stepWizardPicture(1, 1);
    EXPECT_TRUE(partNumberStays(1));
    // Mode 2: the 3-D calibration layout.
    m_instance->showView(Instance::viewThreeDCalibrate);
    ASSERT_EQ(2, m_instance->getWizardPictureMode());
    m_instance->stepWizardPicture(1, 1);
    m_instance->stepWizardPicture(1, 2);
    EXPECT_TRUE(partNumberStays(1));
    // In the wizard view, only kinds 1 to 6 step.
    m_instance->showView(Instance::viewWizardSelect);
    m_instance->stepWizardPicture(0, 1);
    m_instance->stepWizardPicture(7, 1);
    EXPECT_TRUE(partNumberStays(1));
    m_instance->stepWizardPicture(1, 1);
    EXPECT_TRUE(partNumberBecomes(2));
}

TEST_F(ZENTVQWizardPictures, TheScanPictureStepsTheScanNumber)
{
    m_tree.file("parts/02_b/01_r1/02_s2.bmp");
    m_tree.file("parts/02_b/01_r1/03_s3.bmp");
    ASSERT_TRUE(commit(Wizard::indexPartNumber, 1));
    ASSERT_EQ(2u, stored(Wizard::indexScanNumber + Wizard::maximumOffset));
    m_instance->showView(Instance::viewWizardSelect);
    listener(Instance::kindBScan).mouseButton(event(ZENTMouseEvent::actionDoubleClick, 4));
    ASSERT_TRUE(deliverPostedSettingTo(*m_instance, 5000));
    EXPECT_EQ(2u, stored(Wizard::indexScanNumber));
    EXPECT_EQ("s3", selection().getPartScans().strings[2]);
}

// -- The builder ---------------------------------------------------------

class ZENTVQWizardBuilder : public WizardFixture {
protected:
    // The indices of the wizard block that are tied to another sphere.
    std::set<std::int32_t> mirroredIndices() const
    {
        std::set<std::int32_t> indices;
        ZENTVQStateNegotiator* negotiator = wizard()->getNegotiator();
        for (std::int32_t i = Wizard::firstIndex; i <= Wizard::lastIndex; ++i) {
            if (negotiator->getPairCount(i) > 0) {
                indices.insert(i);
            }
        }
        return indices;
    }
};

TEST_F(ZENTVQWizardBuilder, WithoutTheWizardOnlyTheSharedSettingsAndPositionsAreTied)
{
    std::vector<std::uint32_t> own = programSphereKinds();
    own.push_back(Kind::kindWizard);
    start("", own);
    SpyInstance& sphere = make("", &m_enumerator.board, &m_enumerator);
    initOrFail(sphere);
    sphere.suppressDefaultSettingsSave();
    ASSERT_FALSE(sphere.getIsWizardAvailable());
    ASSERT_EQ(nullptr, wizard());
    // Requested by its setting.
    sphere.proposeMessage(ZENTVQInstanceSphere::sphereKinds[Kind::kindWizard].addSetting, true);
    ASSERT_NE(nullptr, wizard());
    EXPECT_EQ(&sphere, wizard()->getInstanceSphere());
    EXPECT_EQ(sphere.getSphere(Kind::kindShared, 0), static_cast<ZENTVQSphere*>(wizard()->getSharedSphere()));
    EXPECT_EQ(nullptr, wizard()->getShapeSelectState());
    const std::set<std::int32_t> expected = { 70166, 70167, 70189, 70190, 70193, 70194, 70195, 70196, 70168 };
    EXPECT_EQ(expected, mirroredIndices());
    EXPECT_NE(nullptr, sphere.findSphereTab(Kind::kindWizard));
}

TEST_F(ZENTVQWizardBuilder, WithTheWizardTheCScansButtonsAndTheViewsAreTiedToo)
{
    m_tree.part(1, "a", 1, {});
    m_tree.library({ "probeA" });
    openWizard();
    EXPECT_EQ(&selection(), wizard()->getShapeSelectState());
    std::set<std::int32_t> expected = { 70166, 70167, 70189, 70190, 70193, 70194, 70195, 70196, 70168 };
    for (std::int32_t i : { 70186, 70187, 70191, 70203, 70199, 70198, 70197, 70200, 70204, 70205, 70206, 70207, 70208,
             70201, 70202, 70212, 70185, 70172, 70188, 70192, 70214, 70215 }) {
        expected.insert(i);
    }
    // The instance's own copies of the selection.
    for (std::int32_t i : { 70169, 70170, 70171, 70165, 70176 }) {
        expected.insert(i);
    }
    EXPECT_EQ(expected, mirroredIndices());
    // A pair ties both ways: the C-scan's Go button text follows.
    ZENTVQSphere* cScan = m_instance->getSphere(Kind::kindCScan, 0);
    EXPECT_GT(cScan->getNegotiator()->getPairCount(9930), 0u);
}

} // namespace

} // namespace WINVQ_TEST_FILE
