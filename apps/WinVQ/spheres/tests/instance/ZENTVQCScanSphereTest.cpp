// The C-scan sphere in a started program: its four C-scan views in four
// child windows of the main window, its dialog, the view order behind the
// layouts and selectView, the window names, the gates of the views at
// start-up and the answers to the image-scan sphere's operations; and a new
// live C-scan instance, which now builds it.
//
// The sphere-level tests make the sphere through the product's row for
// instance 3 over a master state of its own, with the Shared and Gates
// states in the instance, as the instance's builder and its spheres would.
#include "InstanceSphereTestSupport.h"

#include "ZENTTestThrow.h"
#include "ZENTVQCScanControl.h"
#include "ZENTVQCScanDialog.h"
#include "ZENTVQCScanSphere.h"
#include "ZENTVQChildWindow.h"
#include "ZENTVQGatesState.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace InstanceSphereTest;
namespace headless = outside::win::headless;

constexpr std::int32_t sphereInstance = 3;
constexpr std::int32_t indexGateIndexView1 = 9940;

class CScanSphereFixture : public Fixture {
protected:
    void TearDown() override
    {
        m_sphere.reset();
        m_gates.reset();
        m_shared.reset();
        m_master.reset();
        Fixture::TearDown();
    }

    // The program without the instance tests' C-scan sphere, so that the
    // product's row makes the sphere.
    void startWithProductRows(const std::string& keys = "") { start(keys, { Kind::kindCScan }); }

    // A C-scan sphere wired as the builder wires one, for instance 3, with
    // the gates the test leaves off.
    ZENTVQCScanSphere& makeSphere(std::vector<int> gatesOff = {}, bool loaded = false)
    {
        m_master.reset(createFromClassFactory<ZENTVQMasterState>(globalClassFactory));
        m_master->setInstanceSphereIndex(sphereInstance);
        m_master->init();
        // The gates read the shared sampling settings.
        m_shared.reset(createFromClassFactory<ZENTVQSharedState>(globalClassFactory));
        m_shared->setInstanceSphereIndex(sphereInstance);
        m_shared->setMasterState(m_master.get());
        m_shared->init();
        m_gates.reset(createFromClassFactory<ZENTVQGatesState>(globalClassFactory));
        m_gates->setInstanceSphereIndex(sphereInstance);
        m_gates->setMasterState(m_master.get());
        m_gates->init();
        for (int gate : gatesOff) {
            m_gates->setSetting(ZENTVQSetting(sphereInstance,
                ZENTVQCScanSphere::indexFirstGateActive + ZENTVQCScanSphere::gateActiveStride * gate, 1, false));
        }
        m_sphere.reset(createFromClassFactory<ZENTVQCScanSphere>(globalClassFactory));
        m_sphere->setMainWindow(m_application->getMainWindow());
        m_sphere->setMasterState(m_master.get());
        m_sphere->setInstanceSphereIndex(sphereInstance);
        m_sphere->setIsLoadedScan(loaded);
        try {
            m_sphere->init();
        } catch (ZENTException* e) {
            ADD_FAILURE() << "init threw " << toStd(ZENTString(e->getText()));
            delete e;
        }
        return *m_sphere;
    }

    static std::uint32_t stored(std::int32_t index)
    {
        return ZENTVQSetting(sphereInstance).getCurrentSetting(index).getUnsignedLong();
    }
    std::vector<std::int32_t> order() const
    {
        std::vector<std::int32_t> out;
        for (std::uint32_t i = 0; i < m_sphere->getViewOrder().getSize(); ++i) {
            out.push_back(m_sphere->getViewOrder().getAt(i));
        }
        return out;
    }
    bool isChildOfMainWindow(const ZENTGizmo* gizmo) const
    {
        ZENTVQMainWindow* main = m_application->getMainWindow();
        for (std::uint32_t i = 0; i < main->getNumberOfChildren(); ++i) {
            if (main->getChild(i) == gizmo) {
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<ZENTVQMasterState> m_master;
    std::unique_ptr<ZENTVQSharedState> m_shared;
    std::unique_ptr<ZENTVQGatesState> m_gates;
    std::unique_ptr<ZENTVQCScanSphere> m_sphere;
};

using ZENTVQCScanSphere = CScanSphereFixture;

TEST_F(ZENTVQCScanSphere, InitMakesFourViewsInFourChildWindowsNamedByTheirGatesAndMetrics)
{
    startWithProductRows();
    ::ZENTVQCScanSphere& sphere = makeSphere();
    ASSERT_TRUE(sphere.getIsInitialised());
    EXPECT_EQ(sphere.getNumberOfChildWindows(), 4u);
    EXPECT_EQ(sphere.getNumberOfViews(), 4u);
    // The product's default view groups: gates 1, 2, 2, 1; amplitude twice,
    // then time of flight relative to gate 1 and to the interface gate.
    const char* names[] = { "C-Scan 1: Gate 1 Amplitude", "C-Scan 2: Gate 2 Amplitude",
        "C-Scan 3: Gate 2 Depth relative to Gate 1", "C-Scan 4: Gate 1 Depth relative to Interface" };
    for (std::uint32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ZENTVQChildWindow* window = sphere.getViewWindow(i);
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(isChildOfMainWindow(window));
        ZENTVQCScanControl* view = sphere.getCScanControl(i);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view, sphere.getScanControl(i));
        EXPECT_EQ(view->getParent(), window);
        EXPECT_EQ(view->getCScanViewIndex(), std::int32_t(i));
        EXPECT_EQ(view->getSphere(), static_cast<ZENTVQCScanSphereNotices*>(&sphere));
        EXPECT_EQ(view->getState(), sphere.getState());
        EXPECT_EQ(sphere.getControl(i, 0), view);
        EXPECT_EQ(toStd(window->getTitle()), std::string(names[i]) + ":  ");
    }
    EXPECT_EQ(sphere.getCScanControl(), sphere.getCScanControl(0));
    EXPECT_EQ(toStd(sphere.getPausedTitleSuffix()), "paused");
    EXPECT_FALSE(::ZENTVQCScanSphere::getQueryOnScanStop());
    EXPECT_EQ(toStd(sphere.getKeySubString()), "CScan");
    // Titles go to all four windows.
    sphere.setChildWindowTitles(ZENTString("scan7"));
    EXPECT_EQ(toStd(sphere.getViewWindow(3)->getTitle()), "C-Scan 4: Gate 1 Depth relative to Interface:  scan7");
    EXPECT_TRUE(headless::takeMessageBoxRecords().empty());
}

TEST_F(ZENTVQCScanSphere, TheDialogHasTheGoButtonAndKnowsWhetherTheScanWasLoaded)
{
    for (bool loaded : { false, true }) {
        SCOPED_TRACE(loaded);
        if (!loaded) {
            startWithProductRows();
        }
        ::ZENTVQCScanSphere& sphere = makeSphere({}, loaded);
        sphere.buildDialogs();
        auto* dialog = dynamic_cast<ZENTVQCScanDialog*>(sphere.getControlDialog());
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getIsLoadedScan(), loaded);
        EXPECT_EQ(dialog->getSphere(), &sphere);
        EXPECT_EQ(dialog->getState(), sphere.getState());
        EXPECT_TRUE(isChildOfMainWindow(dialog));
        EXPECT_NE(dialog->findWidget(::ZENTVQCScanDialog::stateButtonSettingIndex), nullptr);
        sphere.removeControlDialog();
        EXPECT_EQ(sphere.getControlDialog(), nullptr);
        m_sphere.reset();
    }
}

TEST_F(ZENTVQCScanSphere, SelectViewBringsAViewToTheFrontKeepingTheOrderOfTheOthers)
{
    startWithProductRows();
    ::ZENTVQCScanSphere& sphere = makeSphere();
    EXPECT_EQ(order(), (std::vector<std::int32_t> { 0, 1, 2, 3 }));
    sphere.selectView(3);
    EXPECT_EQ(order(), (std::vector<std::int32_t> { 2, 0, 1, 3 }));
    EXPECT_EQ(sphere.getActiveViewIndex(), 2u);
    EXPECT_EQ(sphere.getCScanControl(), sphere.getCScanControl(2));
    sphere.selectView(1);
    EXPECT_EQ(order(), (std::vector<std::int32_t> { 0, 2, 1, 3 }));
    // 0, the active view and numbers beyond the views change nothing.
    for (std::uint32_t number : { 0u, 1u, 5u }) {
        sphere.selectView(number);
        EXPECT_EQ(order(), (std::vector<std::int32_t> { 0, 2, 1, 3 }));
    }
    sphere.selectView(4);
    EXPECT_EQ(order(), (std::vector<std::int32_t> { 3, 0, 2, 1 }));
}

TEST_F(ZENTVQCScanSphere, OneShownViewFollowsTheViewOrderTwoOrMoreTheLayoutsPositions)
{
    startWithProductRows("[VQ2ConfigurableWindowLayouts]\r\nLayout5CScan0 = \"10,20,300,200\"\r\n"
                         "Layout6CScan0 = \"0,0,200,100\"\r\nLayout6CScan1 = \"200,0,200,100\"\r\n");
    ::ZENTVQCScanSphere& sphere = makeSphere();
    sphere.selectView(3);
    for (std::uint32_t shown : { 0u, 1u }) {
        EXPECT_EQ(sphere.getViewForLayoutPosition(0, shown), 2u);
        EXPECT_EQ(sphere.getViewForLayoutPosition(1, shown), 0u);
        EXPECT_EQ(sphere.getViewForLayoutPosition(3, shown), 3u);
    }
    for (std::uint32_t shown : { 2u, 4u }) {
        for (std::uint32_t position = 0; position < 4; ++position) {
            EXPECT_EQ(sphere.getViewForLayoutPosition(position, shown), position);
        }
    }

    // One view: the active one takes the place and is told it is first.
    sphere.applyWindowLayout(5);
    EXPECT_EQ(sphere.getNumberOfShownViews(), 1u);
    EXPECT_TRUE(sphere.getViewWindow(2)->getIsVisible());
    EXPECT_FALSE(sphere.getCScanControl(2)->getIsFrozen());
    EXPECT_EQ(sphere.getCScanControl(2)->getViewNumber(), 0u);
    for (std::uint32_t view : { 0u, 1u, 3u }) {
        EXPECT_FALSE(sphere.getViewWindow(view)->getIsVisible()) << view;
        EXPECT_TRUE(sphere.getCScanControl(view)->getIsFrozen()) << view;
    }
    // Selecting another view lays it out again in its place.
    sphere.selectView(2);
    EXPECT_TRUE(sphere.getViewWindow(1)->getIsVisible());
    EXPECT_FALSE(sphere.getViewWindow(2)->getIsVisible());

    // Two views: positions 0 and 1 show views 0 and 1, whatever the order.
    sphere.applyWindowLayout(6);
    EXPECT_EQ(sphere.getNumberOfShownViews(), 2u);
    EXPECT_TRUE(sphere.getViewWindow(0)->getIsVisible());
    EXPECT_TRUE(sphere.getViewWindow(1)->getIsVisible());
    EXPECT_EQ(sphere.getCScanControl(0)->getViewNumber(), 0u);
    EXPECT_EQ(sphere.getCScanControl(1)->getViewNumber(), 1u);
    EXPECT_FALSE(sphere.getViewWindow(2)->getIsVisible());
}

TEST_F(ZENTVQCScanSphere, AViewWhoseGateIsOffAtStartUpShowsTheInterfaceGate)
{
    startWithProductRows();
    ::ZENTVQCScanSphere& sphere = makeSphere({ 2 });
    // Views 2 and 3 showed gate 2.
    const std::uint32_t expected[] = { 1, 0, 0, 1 };
    for (std::uint32_t view = 0; view < 4; ++view) {
        EXPECT_EQ(stored(indexGateIndexView1 + 5 * std::int32_t(view)), expected[view]) << view;
    }
    EXPECT_EQ(toStd(sphere.getViewWindow(0)->getTitle()), "C-Scan 1: Gate 1 Amplitude:  ");
}

TEST_F(ZENTVQCScanSphere, AnswersTheImageScanOperationsWithItsBlockAndItsFourViews)
{
    startWithProductRows();
    ::ZENTVQCScanSphere& sphere = makeSphere();
    EXPECT_EQ(sphere.getFocusDataSettingIndex(true, false), 3228);
    EXPECT_EQ(sphere.getFocusDataSettingIndex(true, true), 3229);
    EXPECT_EQ(sphere.getFocusDataSettingIndex(false, false), 3230);
    EXPECT_EQ(sphere.getFocusDataSettingIndex(false, true), 3231);
    EXPECT_EQ(sphere.getColourLUTSettingIndex(), 3227);
    EXPECT_EQ(sphere.getFirstStoredDefectSettingIndex(), sphere.getNumberOfDefectPrimitivesSettingIndex());
    EXPECT_EQ(&sphere.getViewImageScan(1), &sphere.getCScanControl(1)->getCScanImage());
    ZENTSize2 size(-1, -1);
    sphere.getViewImageSize(size, 3);
    EXPECT_EQ(size.getdX(), std::int32_t(sphere.getCScanControl(3)->getCScanImage().getNumberOfUSamples()));
    EXPECT_ZENT_THROW(sphere.getViewImageScan(4), ZENTExceptionVQImageScanSphereInvalidControlIndex);
    ZENTPoint2 point(0, 0);
    EXPECT_ZENT_THROW(sphere.getViewCentre(point, 4), ZENTExceptionVQImageScanSphereInvalidControlIndex);
    // No data store: no scan name.
    ZENTString name("x");
    sphere.getScanName(name, 0);
    EXPECT_TRUE(name.getLength() == 0);
    EXPECT_EQ(sphere.getDefectPrimitivesMutex(), sphere.getPrimitiveListMutex());
    EXPECT_EQ(sphere.getDefectEditing(1).mode, 0);
    // The views draw through the views' lock, not the sphere's mouse handling
    // yet: no event is used.
    const ZENTMouseEvent event;
    const ZENTVQCScanSphereNotices::ImageMappings mappings {};
    EXPECT_FALSE(sphere.handleMouseWheel(0, ZENTPoint2M(8), true, false, event, mappings));
}

using ZENTVQCScanSphereInInstance = InstanceSphereTest::Fixture;

TEST_F(ZENTVQCScanSphereInInstance, ANewLiveCScanBuildsTheCScanSphereWithFourWindowsAndItsDialog)
{
    start("", { Kind::kindCScan });
    SpyInstance& instance = makeLive();
    initOrFail(instance);
    auto* sphere = dynamic_cast<::ZENTVQCScanSphere*>(instance.getSphere(Kind::kindCScan, 0));
    ASSERT_NE(sphere, nullptr);
    EXPECT_TRUE(sphere->getIsInitialised());
    EXPECT_EQ(sphere->getNumberOfChildWindows(), 4u);
    EXPECT_NE(dynamic_cast<ZENTVQCScanDialog*>(sphere->getControlDialog()), nullptr);
    // The first view the instance shows is the C-scan layout: all four
    // windows placed and shown.
    EXPECT_EQ(sphere->getNumberOfShownViews(), 4u);
    for (std::uint32_t view = 0; view < 4; ++view) {
        EXPECT_TRUE(sphere->getViewWindow(view)->getIsVisible()) << view;
        EXPECT_FALSE(sphere->getCScanControl(view)->getIsFrozen()) << view;
    }
    // No internal-error box for the kind any more.
    for (const auto& box : headless::takeMessageBoxRecords()) {
        EXPECT_EQ(box.text.find("ZENTVQCScanSphere"), std::string::npos) << box.text;
    }
    instance.suppressDefaultSettingsSave();
}

} // namespace

} // namespace WINVQ_TEST_FILE
