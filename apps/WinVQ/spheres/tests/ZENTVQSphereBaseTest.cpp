// The sphere base's views and dialogs (the table of child windows and
// controls, the sharing of view 0 between spheres, what teardown removes
// from the main window, the showing and hiding of the sphere, captions set
// on the control dialog's controls, the wiring getters) and its settings
// (the binding of the control dialog, mirroring, copying into another
// state), on real windows, negotiators and states.
#include "SettingsTestStates.h"
#include "ZENTGizmoTestSupport.h"
#include "ZENTTestThrow.h"

#include "ZENTControl.h"
#include "ZENTVQChildWindow.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQSphere.h"
#include "ZENTVQStateGUISuggester.h"
#include "ZENTVQStateNegotiator.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

// Gives the title tests a std::string to compare with a literal. toStdString fills its argument,
// so the result has to be collected in a local first.
std::string toStd(const ZENTString& text)
{
    std::string out;
    text.toStdString(out);
    return out;
}

// A sphere whose buildDialogs adds nothing, so each test decides which windows, controls and
// dialogs exist. Everything the assertions count was put there by the test itself.
class PlainSphere : public ::ZENTVQSphere {
public:
    void buildDialogs() override { }
};

// A control bound to a setting, as the dialogs' setting widgets are; it
// notes the paint requests it gets.
class BoundControl : public ZENTControl, public ZENTVQStateGUISuggester {
public:
    explicit BoundControl(std::int32_t settingIndex)
    {
        // 40 is the value of the constant instance further down, which the rig's settings, state
        // and negotiator use too. The widget and the negotiator must agree on it, so change them
        // together.
        setInstanceIndex(40);
        bind(1, settingIndex, false);
    }
    void showValue(ZENTVQValue) override { }
    void paint(const ZENTPaintEvent& e) override
    {
        // The event is copied into the list before the base class handles it, so a test can read
        // the flags of a paint request after the call has returned.
        m_paints.push_back(e);
        ZENTControl::paint(e);
    }
    std::vector<ZENTPaintEvent> m_paints;
};

// A setting widget that is no control.
class BoundGizmo : public ZENTGizmo, public ZENTVQStateGUISuggester {
public:
    // Bound exactly like BoundControl, but it has no caption to set. It stands for the case where
    // a setting has a widget and setControlValue still finds no control.
    explicit BoundGizmo(std::int32_t settingIndex)
    {
        setInstanceIndex(40);
        bind(1, settingIndex, false);
    }
    void showValue(ZENTVQValue) override { }
};

// The least control dialog: one named text section and the widgets the test
// adds.
class TestDialog : public ZENTVQControlDialog {
public:
    const ZENTString& getDialogName() const override { return m_section; }
    // Returns the widget with its own type, so a test can create, add and keep it in one
    // expression. The tests never delete what they add; the pointer they keep is only for looking.
    template <typename W> W* add(W* widget)
    {
        widget->setParent(this);
        addChild(widget);
        return widget;
    }
    ZENTString m_section { "TestDialog" };

protected:
    void createMenu0Controls() override { }
};

// A dialog that notes the committed settings it follows.
class FollowingDialog : public TestDialog {
public:
    // Keeps only the index, in order of arrival. Comparing the whole list with the expected one
    // therefore also catches a repeated or an additional notification.
    void accept(const ZENTVQSetting& setting) override { m_followed.push_back(setting.getSettingIndex()); }
    std::vector<std::int32_t> m_followed;
};

// Gives every test a main window on a 1024 x 768 screen. Spheres and rigs are locals of the test
// body, so they are destroyed before TearDown deletes the main window they may still point to.
class SphereViewsFixture : public WinVQToolkitTest::GizmoFixture {
protected:
    void SetUp() override
    {
        GizmoFixture::SetUp();
        screenOf(1024, 768);
        // Created last, once the base fixture and the screen size are in place. TearDown undoes
        // this in the opposite order.
        m_mainWindow = std::make_unique<ZENTVQMainWindow>();
    }
    void TearDown() override
    {
        m_mainWindow.reset();
        GizmoFixture::TearDown();
    }

    // A child window of the main window, which owns it.
    ZENTVQChildWindow* addWindow()
    {
        auto* window = new ZENTVQChildWindow();
        // The link to the parent and the entry in the parent's child list are set separately, and
        // both are needed. The sphere is not involved yet: a window becomes one of its views only
        // through addViewControl.
        window->setParent(m_mainWindow.get());
        m_mainWindow->addChild(window);
        return window;
    }

    // A control of the window, which owns it.
    static ZENTControl* addControl(ZENTVQChildWindow* window)
    {
        auto* control = new ZENTControl();
        control->setParent(window);
        window->addChild(control);
        return control;
    }

    // Compares addresses and does not read the object behind the argument, so it can be asked
    // about a window or dialog that has already been taken out of the main window.
    bool isChildOfMainWindow(const ZENTGizmo* gizmo) const
    {
        for (std::uint32_t i = 0; i < m_mainWindow->getNumberOfChildren(); ++i) {
            if (m_mainWindow->getChild(i) == gizmo) {
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<ZENTVQMainWindow> m_mainWindow;
};

using ZENTVQSphere = SphereViewsFixture;

TEST_F(ZENTVQSphere, OneWindowWithTwoControlsIsOneViewAndASecondWindowIsView1)
{
    PlainSphere sphere;
    sphere.setMainWindow(m_mainWindow.get());
    ZENTVQChildWindow* first = addWindow();
    ZENTVQChildWindow* second = addWindow();
    ZENTControl* a = addControl(first);
    ZENTControl* b = addControl(first);
    ZENTControl* c = addControl(second);
    // A view is numbered when its window is first registered. The first window becomes view 0, the
    // next call with the same window only adds control 1 to that view, and the second window then
    // becomes view 1 with its own control 0.
    sphere.addViewControl(first, a);
    sphere.addViewControl(first, b);
    EXPECT_EQ(sphere.getNumberOfChildWindows(), 1u);
    EXPECT_EQ(sphere.getNumberOfControls(0), 2u);
    sphere.addViewControl(second, c);
    EXPECT_EQ(sphere.getNumberOfChildWindows(), 2u);
    EXPECT_EQ(sphere.getChildWindow(0), first);
    EXPECT_EQ(sphere.getChildWindow(1), second);
    // getChildWindow goes by the size of the table, not by what is registered: slot 15 is free and
    // gives null, while 16 lies beyond the sixteen slots and throws. getControl is stricter and
    // throws for an unregistered pair.
    EXPECT_EQ(sphere.getChildWindow(15), nullptr);
    EXPECT_EQ(sphere.getControl(0, 0), a);
    EXPECT_EQ(sphere.getControl(0, 1), b);
    EXPECT_EQ(sphere.getControl(1, 0), c);
    // Pairs outside what is registered.
    EXPECT_ZENT_THROW(sphere.getControl(1, 1), ZENTExceptionVQSphereInvalidViewControlIndexPair);
    // Here the view itself is not registered. The pair before it names a registered view that has
    // too few controls; both end in the same exception.
    EXPECT_ZENT_THROW(sphere.getControl(2, 0), ZENTExceptionVQSphereInvalidViewControlIndexPair);
    EXPECT_ZENT_THROW(sphere.getChildWindow(16), ZENTExceptionSequenceInvalidIndex);
    sphere.setMainWindow(nullptr); // the main window deletes what is left
}

TEST_F(ZENTVQSphere, ANinthControlOrASeventeenthViewIsRefusedAndChangesNothing)
{
    PlainSphere sphere;
    ZENTVQChildWindow* window = addWindow();
    for (int i = 0; i < 8; ++i) {
        sphere.addViewControl(window, addControl(window));
    }
    // The argument is evaluated first, so the ninth control does become a child of the window,
    // which owns it. Only its registration with the sphere is refused, and the count stays at 8.
    EXPECT_ZENT_THROW(sphere.addViewControl(window, addControl(window)), ZENTExceptionSequenceInvalidIndex);
    EXPECT_EQ(sphere.getNumberOfControls(0), 8u);
    // View 0 is already taken by the window with eight controls, so fifteen more windows fill the
    // table: 1 + 15 = 16.
    for (int i = 1; i < 16; ++i) {
        ZENTVQChildWindow* another = addWindow();
        sphere.addViewControl(another, addControl(another));
    }
    EXPECT_EQ(sphere.getNumberOfChildWindows(), 16u);
    ZENTVQChildWindow* seventeenth = addWindow();
    EXPECT_ZENT_THROW(sphere.addViewControl(seventeenth, addControl(seventeenth)), ZENTExceptionSequenceInvalidIndex);
    EXPECT_EQ(sphere.getNumberOfChildWindows(), 16u);
}

TEST_F(ZENTVQSphere, TeardownRemovesTheRegisteredWindowsFromTheMainWindowOnce)
{
    PlainSphere sphere;
    sphere.setMainWindow(m_mainWindow.get());
    // Shows that teardown goes by what was registered and not by what the main window holds: of
    // the three children only this one remains.
    ZENTVQChildWindow* other = addWindow(); // not the sphere's
    ZENTVQChildWindow* first = addWindow();
    ZENTVQChildWindow* second = addWindow();
    sphere.addViewControl(first, addControl(first));
    sphere.addViewControl(second, addControl(second));
    EXPECT_EQ(m_mainWindow->getNumberOfChildren(), 3u);
    sphere.teardown();
    EXPECT_EQ(m_mainWindow->getNumberOfChildren(), 1u);
    EXPECT_TRUE(isChildOfMainWindow(other));
    EXPECT_EQ(sphere.getNumberOfChildWindows(), 0u);
    EXPECT_EQ(sphere.getNumberOfControls(0), 0u);
    EXPECT_EQ(sphere.getChildWindow(0), nullptr);
    // The first teardown emptied the table, so the second finds nothing to remove and the
    // unregistered window is still there.
    sphere.teardown();
    EXPECT_EQ(m_mainWindow->getNumberOfChildren(), 1u);
}

TEST_F(ZENTVQSphere, ASphereSharingView0CountsNothingThereAndItsTeardownLeavesTheWindowToItsOwner)
{
    PlainSphere owner;
    PlainSphere sharer;
    owner.setMainWindow(m_mainWindow.get());
    sharer.setMainWindow(m_mainWindow.get());
    ZENTVQChildWindow* window = addWindow();
    ZENTControl* control = addControl(window);
    owner.addViewControl(window, control);
    // Having a view is not enough. The shared getters of the owner throw until another sphere has
    // actually taken the view, and the same call succeeds further down.
    EXPECT_ZENT_THROW(owner.getSharedChildWindow(), ZENTExceptionVQSphereViewAndControlAreUnshared);
    EXPECT_ZENT_THROW(owner.getSharedControl(), ZENTExceptionVQSphereViewAndControlAreUnshared);

    sharer.shareFirstViewOf(owner);
    EXPECT_TRUE(owner.getFirstViewIsShared());
    EXPECT_FALSE(owner.getSharesFirstView());
    EXPECT_TRUE(sharer.getSharesFirstView());
    EXPECT_EQ(sharer.getFirstViewOwner(), &owner);
    // A borrowed view is left out of the sharer's counts although getChildWindow(0) returns its
    // window. A count of 0 therefore does not mean that slot 0 is empty, and the control is
    // reached through the owner's getSharedControl.
    EXPECT_EQ(sharer.getNumberOfChildWindows(), 0u);
    EXPECT_EQ(sharer.getNumberOfControls(0), 0u);
    EXPECT_EQ(sharer.getChildWindow(0), window);
    EXPECT_EQ(owner.getSharedControl(), control);
    EXPECT_ZENT_THROW(sharer.getControl(0, 0), ZENTExceptionVQSphereInvalidViewControlIndexPair);

    // The sharer goes first, which shows that its teardown leaves the borrowed window in the main
    // window. The owner's teardown then removes it, taking the number of children from 1 to 0.
    sharer.teardown();
    EXPECT_TRUE(isChildOfMainWindow(window));
    owner.teardown();
    EXPECT_EQ(m_mainWindow->getNumberOfChildren(), 0u);
}

TEST_F(ZENTVQSphere, OnlyASphereWithoutViewsMayShareAndARefusedShareMarksNeitherSphere)
{
    PlainSphere owner;
    PlainSphere sharer;
    ZENTVQChildWindow* window = addWindow();
    owner.addViewControl(window, addControl(window));
    ZENTVQChildWindow* own = addWindow();
    sharer.addViewControl(own, addControl(own));
    // The sharer already has a view 0 of its own, which sharing would replace. The checks below
    // make sure the refusal comes before either sphere is marked and that the sharer keeps its own
    // window.
    EXPECT_ZENT_THROW(sharer.shareFirstViewOf(owner), ZENTExceptionVQSphereFirstViewOnlyCanBeShared);
    EXPECT_FALSE(owner.getFirstViewIsShared());
    EXPECT_FALSE(sharer.getSharesFirstView());
    EXPECT_EQ(sharer.getFirstViewOwner(), nullptr);
    EXPECT_EQ(sharer.getChildWindow(0), own);

    // The low-level stores refuse once something is registered.
    EXPECT_ZENT_THROW(sharer.setFirstChildWindow(window), ZENTExceptionVQSphereFirstViewOnlyCanBeShared);
    EXPECT_ZENT_THROW(sharer.setFirstControl(nullptr), ZENTExceptionVQSphereFirstViewOnlyCanBeShared);
}

TEST_F(ZENTVQSphere, VisibilityCoversBothDialogsAndTheWindowOfView0Only)
{
    PlainSphere sphere;
    sphere.setMainWindow(m_mainWindow.get());
    // Must be harmless while the sphere has neither dialogs nor windows. Nothing is remembered for
    // later either, as the dialogs and view 0 are shown by the call with true below.
    sphere.setIsVisible(false); // nothing there yet
    auto* dialog = new TestDialog();
    auto* second = new TestDialog();
    // Setting a dialog also makes it a child of the main window, so the main window has to be set
    // before. View windows are different: the test adds them to the main window itself.
    sphere.setControlDialog(dialog);
    sphere.setSecondaryDialog(second);
    EXPECT_TRUE(isChildOfMainWindow(dialog));
    EXPECT_TRUE(isChildOfMainWindow(second));
    ZENTVQChildWindow* first = addWindow();
    ZENTVQChildWindow* other = addWindow();
    sphere.addViewControl(first, addControl(first));
    sphere.addViewControl(other, addControl(other));
    sphere.setIsVisible(true);
    EXPECT_TRUE(dialog->getIsVisible());
    EXPECT_TRUE(second->getIsVisible());
    EXPECT_TRUE(first->getIsVisible());
    // Only the window of view 0 follows the sphere's visibility. The window of view 1 is
    // registered as well but is not shown along with it.
    EXPECT_FALSE(other->getIsVisible());
    sphere.setIsVisible(false);
    EXPECT_FALSE(dialog->getIsVisible());
    EXPECT_FALSE(second->getIsVisible());
    EXPECT_FALSE(first->getIsVisible());

    // Returns the sphere itself. Only the control dialog leaves the main window; the secondary
    // dialog stays until teardown, which removes it together with the two view windows.
    EXPECT_EQ(sphere.removeControlDialog(), &sphere);
    EXPECT_EQ(sphere.getControlDialog(), nullptr);
    EXPECT_FALSE(isChildOfMainWindow(dialog));
    EXPECT_TRUE(isChildOfMainWindow(second));
    sphere.teardown();
    EXPECT_EQ(m_mainWindow->getNumberOfChildren(), 0u);
}

TEST_F(ZENTVQSphere, AControlValueBecomesTheBoundControlsCaptionAndIsPresentedWithoutRecursingOrClearing)
{
    PlainSphere sphere;
    sphere.setMainWindow(m_mainWindow.get());
    // Without a dialog there is nowhere to look for the setting, which has its own exception,
    // distinct from the one for a dialog that lacks a matching control.
    EXPECT_ZENT_THROW(sphere.setControlValue(12, ZENTString("x")), ZENTExceptionVQSphereMissingControlDialog);
    auto* dialog = new TestDialog();
    sphere.setControlDialog(dialog);
    BoundControl* first = dialog->add(new BoundControl(12));
    BoundControl* later = dialog->add(new BoundControl(12));
    dialog->add(new BoundGizmo(13));

    sphere.setControlValue(12, ZENTString("Gate 2"));
    EXPECT_EQ(toStd(first->getTitle()), "Gate 2");
    EXPECT_EQ(toStd(later->getTitle()), ""); // only the first widget of the setting
    // An ASSERT, because the next lines read element 0 and must not run on an empty list. Exactly
    // one paint request is expected for one new caption.
    ASSERT_EQ(first->m_paints.size(), 1u);
    EXPECT_FALSE(first->m_paints[0].getRecurse());
    EXPECT_TRUE(first->m_paints[0].getPresent());
    EXPECT_FALSE(first->m_paints[0].getClearFirst());

    // Setting 13 has a widget that is no control and setting 14 has no widget at all. The caller
    // gets the same exception for both.
    EXPECT_ZENT_THROW(sphere.setControlValue(13, ZENTString("x")), ZENTExceptionVQSphereMissingControl);
    EXPECT_ZENT_THROW(sphere.setControlValue(14, ZENTString("x")), ZENTExceptionVQSphereMissingControl);
    sphere.teardown();
}

TEST_F(ZENTVQSphere, TheChildWindowTitlesAreSetOnEveryRegisteredWindow)
{
    PlainSphere sphere;
    ZENTVQChildWindow* first = addWindow();
    ZENTVQChildWindow* second = addWindow();
    ZENTVQChildWindow* stranger = addWindow();
    // Only this window has a name, so its title is the name, a colon, two spaces and the text. The
    // unnamed window shows the text alone, and the unregistered one is left untouched.
    first->setName(ZENTString("CScan 1"));
    sphere.addViewControl(first, addControl(first));
    sphere.addViewControl(second, addControl(second));
    sphere.setChildWindowTitles(ZENTString("scan7.cscan.tif"));
    EXPECT_EQ(toStd(first->getTitle()), "CScan 1:  scan7.cscan.tif");
    EXPECT_EQ(toStd(second->getTitleText()), "scan7.cscan.tif");
    EXPECT_EQ(toStd(stranger->getTitleText()), "");
    EXPECT_FALSE(sphere.hasFocusedChildWindow());
}

TEST_F(ZENTVQSphere, TheViewPlaceAndSizeCannotBeReadBeforeTheyAreGiven)
{
    PlainSphere sphere;
    EXPECT_FALSE(sphere.getHasViewLocation());
    EXPECT_FALSE(sphere.getHasViewSize());
    EXPECT_ZENT_THROW(sphere.getViewLocation(), ZENTExceptionVQSphereInvalidViewLocation);
    EXPECT_ZENT_THROW(sphere.getViewSize(), ZENTExceptionVQSphereInvalidViewSize);
    // Whether a place was given is kept apart from its value, so code must ask getHasViewLocation
    // and not compare with zero. Giving the place does not make the size readable.
    sphere.setViewLocation(ZENTPoint2(0, 0)); // the origin is a given place too
    EXPECT_TRUE(sphere.getHasViewLocation());
    EXPECT_EQ(sphere.getViewLocation().getX(), 0);
    EXPECT_ZENT_THROW(sphere.getViewSize(), ZENTExceptionVQSphereInvalidViewSize);
    sphere.setViewSize(ZENTSize2(640, 480));
    EXPECT_EQ(sphere.getViewSize().getdX(), 640);
    EXPECT_EQ(sphere.getViewSize().getdY(), 480);
    EXPECT_FALSE(sphere.getBuildFlag());
    sphere.setBuildFlag(true);
    EXPECT_TRUE(sphere.getBuildFlag());
}

TEST_F(ZENTVQSphere, TheBaseReportSectionIsEmpty)
{
    PlainSphere sphere;
    const ZENTVQSphereReportSection section = sphere.getReportSection();
    EXPECT_EQ(toStd(section.headingKey), "");
    EXPECT_EQ(toStd(section.textSection), "");
    EXPECT_EQ(section.itemCount, 0);
    EXPECT_EQ(section.tableCount, 0);
    // The items are allocated in advance, 512 of them even in an empty section. How many are in
    // use is told by itemCount, not by the size of the sequence.
    EXPECT_EQ(section.items.size(), 512u);
    EXPECT_EQ(section.tables[1].columnCount, 0u);
}

// Settings: a sphere of instance 40 with the block [1, 30] (ten values with
// bounds) and its negotiator, and a partner block [31, 60] with its own
// negotiator, as two spheres of one instance have.
constexpr std::int32_t instance = 40;

ZENTVQSetting longSetting(std::int32_t index, std::int32_t value)
{
    return ZENTVQSetting(instance, index, 1, value);
}

std::int32_t stored(const ZENTVQState& state, std::int32_t index)
{
    return state.getSetting(index).getLong();
}

// Both blocks have the same layout: ten values, then their minima ten indices higher and their
// maxima twenty higher. In the own block setting 3 holds 3, with -100 at 13 and 100 at 23. In the
// partner block setting 35 holds 1035, with -5000 at 45 and 5000 at 55. No value occurs in both
// blocks, so a copied one shows where it came from.
class SettingsRig {
public:
    SettingsRig()
    {
        auto* state = new TestState(instance, "Own", 1, 30);
        state->init();
        for (std::int32_t index = 1; index <= 10; ++index) {
            state->store(longSetting(index, index), longSetting(index + 10, -100), longSetting(index + 20, 100));
        }
        sphere.setInstanceSphereIndex(instance);
        sphere.setState(state);
        auto* negotiator = sphere.addOwnedObject(new ZENTVQStateNegotiator());
        negotiator->setSphereInstanceIndex(instance);
        negotiator->checkReady();
        negotiator->setRange(1, 30);
        // Connects the negotiator to the state, so that a suggestion it accepts ends up in the
        // stored settings the tests read back.
        negotiator->setAnteRecipient(state);
        sphere.setMediator(negotiator);

        partnerState.init();
        for (std::int32_t index = 31; index <= 40; ++index) {
            partnerState.store(
                longSetting(index, 1000 + index), longSetting(index + 10, -5000), longSetting(index + 20, 5000));
        }
        partner.setSphereInstanceIndex(instance);
        partner.checkReady();
        partner.setRange(31, 60);
        partner.setAnteRecipient(&partnerState);
    }
    ~SettingsRig()
    {
        // Checked at the end of every test that uses the rig: no mediation may still be open and
        // no temporary left over. Both are asked of the class and not of one negotiator, so a
        // leftover would reach into the next test.
        EXPECT_FALSE(ZENTVQStateNegotiator::getIsMediating());
        EXPECT_EQ(ZENTVQStateNegotiator::getTemporaryCount(), 0u);
        sphere.teardown(); // the negotiator and state go before the partner
    }
    // A copy would share the first rig's objects: its partner negotiator would still point to the
    // partnerState of the rig it was copied from.
    SettingsRig(const SettingsRig&) = delete;
    SettingsRig& operator=(const SettingsRig&) = delete;

    ZENTVQState& own() { return *sphere.getState(); }
    ZENTVQStateNegotiator& negotiator() { return *sphere.getNegotiator(); }

    // The leading colons are needed, because inside this namespace ZENTVQSphere names the test
    // fixture. Entry i of this list belongs with entry i of the list from indicesOf.
    static ::ZENTVQSphere::MirrorPartners partnersOf(std::initializer_list<ZENTVQStateNegotiator*> list)
    {
        ::ZENTVQSphere::MirrorPartners partners(static_cast<std::uint32_t>(list.size()));
        std::uint32_t i = 0;
        for (ZENTVQStateNegotiator* n : list) {
            partners[i++] = n;
        }
        return partners;
    }
    static ZENTSequence<std::int32_t> indicesOf(std::initializer_list<std::int32_t> list)
    {
        ZENTSequence<std::int32_t> indices(static_cast<std::uint32_t>(list.size()));
        std::uint32_t i = 0;
        for (std::int32_t index : list) {
            indices[i++] = index;
        }
        return indices;
    }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // sphere goes before the partner negotiator, and that before the state it points to.
    TestState partnerState { instance, "Partner", 31, 60 };
    ZENTVQStateNegotiator partner;
    PlainSphere sphere;
};

TEST_F(ZENTVQSphere, MirroringCopiesThePartnersStoredValueAndThenFollowsItBothWays)
{
    SettingsRig rig;
    rig.sphere.mirrorSettings(5, 1, SettingsRig::partnersOf({ &rig.partner }), SettingsRig::indicesOf({ 35 }));
    // The partner's value is taken over as it is, although 1035 lies above the maximum of 100 that
    // setting 5 has in its own block. The copy is stored under the own index 5, not under 35.
    EXPECT_EQ(stored(rig.own(), 5), 1035);
    EXPECT_EQ(rig.own().getSetting(5).getSettingIndex(), 5);
    EXPECT_EQ(rig.negotiator().getPairCount(5), 1u);
    EXPECT_EQ(rig.partner.getPairCount(35), 1u);

    // A change of either side is mediated in the other as well.
    ZENTVQSetting result;
    ZENTVQStateSuggester suggester;
    // The suggester is attached to the own negotiator only. That 77 also arrives in the partner's
    // setting 35 is the work of the pair registered on both sides.
    rig.negotiator().addSuggester(&suggester);
    EXPECT_TRUE(suggester.suggest(longSetting(5, 77), result));
    EXPECT_EQ(stored(rig.own(), 5), 77);
    EXPECT_EQ(stored(rig.partnerState, 35), 77);

    rig.sphere.unmirrorSettings(5, 1, SettingsRig::partnersOf({ &rig.partner }), SettingsRig::indicesOf({ 35 }));
    EXPECT_EQ(rig.negotiator().getPairTotal(), 0u);
    EXPECT_EQ(rig.partner.getPairTotal(), 0u);
    EXPECT_EQ(stored(rig.own(), 5), 77); // values stay
    // The pair is gone, so undoing it a second time is an error and not a silent success. Calls to
    // mirrorSettings and unmirrorSettings have to balance.
    EXPECT_ZENT_THROW(
        rig.sphere.unmirrorSettings(5, 1, SettingsRig::partnersOf({ &rig.partner }), SettingsRig::indicesOf({ 35 })),
        ZENTExceptionMirroringGroupMediatorMissingMediatorIndexPair);
}

TEST_F(ZENTVQSphere, WithSeveralPartnersTheLastPartnersValueIsKept)
{
    SettingsRig rig;
    rig.sphere.mirrorSettings(
        7, 2, SettingsRig::partnersOf({ &rig.partner, &rig.partner }), SettingsRig::indicesOf({ 33, 38 }));
    // The partners are read in list order and each overwrites the one before: first 1033 from
    // setting 33, then 1038 from setting 38. Both pairs remain registered.
    EXPECT_EQ(stored(rig.own(), 7), 1038);
    EXPECT_EQ(rig.negotiator().getPairCount(7), 2u);
}

TEST_F(ZENTVQSphere, MirroringNothingChangesNothingButStillNeedsANegotiator)
{
    SettingsRig rig;
    // The count decides how much is mirrored, not the length of the lists: with 0 the one partner
    // given here is ignored.
    rig.sphere.mirrorSettings(5, 0, SettingsRig::partnersOf({ &rig.partner }), SettingsRig::indicesOf({ 35 }));
    EXPECT_EQ(stored(rig.own(), 5), 5);
    EXPECT_EQ(rig.negotiator().getPairTotal(), 0u);
    EXPECT_EQ(rig.partner.getPairTotal(), 0u);

    PlainSphere bare;
    // Count 0 is tried as well, because the negotiator is required even when there is nothing to
    // mirror or unmirror.
    for (std::uint32_t count : { 0u, 1u }) {
        EXPECT_ZENT_THROW(
            bare.mirrorSettings(5, count, SettingsRig::partnersOf({ &rig.partner }), SettingsRig::indicesOf({ 35 })),
            ZENTExceptionVQSphereMissingMediator);
        EXPECT_ZENT_THROW(
            bare.unmirrorSettings(5, count, SettingsRig::partnersOf({ &rig.partner }), SettingsRig::indicesOf({ 35 })),
            ZENTExceptionVQSphereMissingMediator);
    }
    EXPECT_EQ(rig.partner.getPairTotal(), 0u);
}

TEST_F(ZENTVQSphere, CopyingWithEmptyExclusionsCopiesTheWholeBlockWithItsBounds)
{
    SettingsRig rig;
    TestState target(instance + 1, "Target", 1, 30);
    target.init();
    // An exclusion range whose last index is below its first is empty. Neither 1 to 0 nor 5 to 4
    // leaves anything out, even though 5 lies inside the block.
    rig.sphere.copySettingsTo(target, 1, 0, 5, 4);
    for (std::int32_t index = 1; index <= 30; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(stored(target, index), stored(rig.own(), index));
        EXPECT_EQ(target.getSetting(index).getSettingIndex(), index);
    }
    EXPECT_EQ(stored(target, 13), -100); // a minimum
    EXPECT_EQ(stored(target, 27), 100); // a maximum
}

TEST_F(ZENTVQSphere, CopyingLeavesOutBothExclusionRanges)
{
    SettingsRig rig;
    TestState target(instance + 1, "Target", 1, 60);
    target.init();
    for (std::int32_t index = 1; index <= 60; ++index) {
        // -1 occurs nowhere in the own block, which holds 1 to 10, -100 and 100. A setting that
        // still reads -1 afterwards was therefore not written.
        target.getStoredSetting(index) = longSetting(index, -1);
    }
    rig.sphere.copySettingsTo(target, 3, 4, 21, 30);
    for (std::int32_t index = 1; index <= 60; ++index) {
        SCOPED_TRACE(index);
        // Ranges include both ends: 3 and 4 are left out, and so are the maxima at 21 to 30.
        // Indices above 30 exist only in the target; counting them as excluded also keeps the next
        // line from asking the own state for a setting outside its block.
        const bool excluded = (index >= 3 && index <= 4) || (index >= 21 && index <= 30) || index > 30;
        EXPECT_EQ(stored(target, index), excluded ? -1 : stored(rig.own(), index));
    }
}

TEST_F(ZENTVQSphere, CopyingIntoAStateWhoseBlockDoesNotContainTheOwnThrows)
{
    SettingsRig rig;
    // The own block is 1 to 30. The first target lacks setting 1, the second lacks 28 to 30 and
    // the third does not overlap at all, so a partial overlap is refused like none.
    const std::pair<std::int32_t, std::int32_t> blocks[] = { { 2, 31 }, { 1, 27 }, { 31, 60 } };
    for (const auto& [first, last] : blocks) {
        SCOPED_TRACE(first);
        TestState target(instance + 1, "Target", first, last);
        target.init();
        EXPECT_ZENT_THROW(rig.sphere.copySettingsTo(target, -1, -1, -1, -1), ZENTExceptionVQSphereBadStateBounds);
        // In the first two cases this index lies in both blocks, so a copy that started before the
        // bounds were checked would show here. An untouched setting has index 0.
        EXPECT_EQ(target.getSetting(first + 1).getSettingIndex(), 0); // nothing copied
    }
}

TEST_F(ZENTVQSphere, ABoundDialogsWidgetsSuggestToTheNegotiatorAndTheDialogFollowsCommits)
{
    SettingsRig rig;
    rig.sphere.setMainWindow(m_mainWindow.get());
    auto* dialog = new FollowingDialog();
    // The widget is already in the dialog when the dialog is bound, so binding has to reach the
    // widgets it finds there. Without that link the suggestion of 42 would not get to the own
    // state.
    BoundControl* widget = dialog->add(new BoundControl(6));
    rig.sphere.setControlDialog(dialog);
    rig.sphere.bindControlDialog(dialog, &rig.negotiator());
    ZENTVQSetting result;
    EXPECT_TRUE(widget->suggest(longSetting(6, 42), result));
    EXPECT_EQ(stored(rig.own(), 6), 42);
    EXPECT_EQ(dialog->m_followed, (std::vector<std::int32_t> { 6 }));
}

} // namespace

} // namespace WINVQ_TEST_FILE
