// The gizmo: its tree, its geometry in pixels and design units, painting
// and composition onto headless screens, title bars, and the keyboard
// focus with Tab navigation.
#include "ZENTGizmoTestSupport.h"

#include "ZENTRenderSurfaceImageFactory.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace WINVQ_TEST_FILE {

using WinVQRenderTest::Picture;
using WinVQRenderTest::readPixels;

namespace {

using namespace WinVQToolkitTest;

// A gizmo whose drawing fails with one of our exceptions.
class FailingGizmo : public ZENTGizmo {
public:
    // The exception is thrown as a pointer made with new, so whoever catches it has to delete it.
    // The throw leaves draw before anything reaches the surface.
    void draw(const ZENTDrawContext&) override { throw new ZENTExceptionSequenceInvalidIndex; }
    // Counts instead of painting, so a test can tell whether a paint went on past the failed draw.
    void paintOverlay(const ZENTPaintEvent&) override { ++m_overlays; }
    int m_overlays = 0;
};

// -- Tree, geometry and design units -------------------------------------------

class ZENTGizmo : public GizmoFixture { };

// One screen size and the design width expected for it. The design height needs no field, as it is
// 65536 in each case.
struct ScaleCase {
    std::int32_t width;
    std::int32_t height;
    std::int32_t dX;
};

// The design height stays 65536 and the width grows with the aspect ratio relative to 4:3, but not
// below 65536. For 1280 x 800 that is 65536 * 1.6 * 3 / 4 = 78643.2, cut to 78643; 1280 x 1024
// would give 61440 and is raised to 65536. The fixture takes the name ZENTGizmo in this namespace,
// so the toolkit's class has to be written ::ZENTGizmo from here on.
TEST_F(ZENTGizmo, TheDesignScaleFollowsTheFirstGizmosScreen)
{
    const ScaleCase cases[] = {
        { 1024, 768, 65536 },
        { 1280, 1024, 65536 }, // narrower than 4:3: clamped
        { 1280, 800, 78643 },
        { 1920, 1080, 87381 },
    };
    for (const ScaleCase& c : cases) {
        // The screen must be set up before the gizmo is made, because the first gizmo reads it.
        // The gizmo dies at the end of each pass, so the next pass starts with a first gizmo
        // again.
        screenOf(c.width, c.height);
        ::ZENTGizmo gizmo;
        EXPECT_EQ(::ZENTGizmo::getScreenSize(), ZENTSize2(c.width, c.height));
        EXPECT_EQ(::ZENTGizmo::getDesignScale(), ZENTSize2(c.dX, 65536)) << c.width << " x " << c.height;
    }
    // Released with the last gizmo.
    EXPECT_EQ(::ZENTGizmo::getDesignScale(), ZENTSize2(1, 1));
}

TEST_F(ZENTGizmo, TheScaleIsComputedWithoutOverflowOnHugeScreens)
{
    // The aspect ratio is 4, so the width is 65536 * 4 * 3 / 4 = 196608. Multiplying first would
    // give 16384 * 65536 * 3 = 3221225472, which no longer fits a signed 32-bit integer.
    EXPECT_EQ(::ZENTGizmo::computeDesignScale(16384, 4096), ZENTSize2(196608, 65536));
}

TEST_F(ZENTGizmo, DesignUnitsPlaceTheWindowAndTheContentBelowTheTitleBar)
{
    screenOf(1024, 768, 20);
    ::ZENTGizmo gizmo;
    EXPECT_EQ(::ZENTGizmo::getTitleBarHeight(), 20);
    // 32768 is half of the 65536 units on both axes of a 4:3 screen, hence 512 of 1024 and 384 of
    // 768 pixels.
    gizmo.setLocationInDesignUnits(ZENTPoint2(32768, 32768));
    EXPECT_EQ(gizmo.getLocation(), ZENTPoint2(512, 384));
    EXPECT_EQ(gizmo.getPosition(), ZENTPoint2(512, 384));

    gizmo.setHasTitleBar(true);
    gizmo.setLocationInDesignUnits(ZENTPoint2(32768, 32768));
    EXPECT_EQ(gizmo.getLocation(), ZENTPoint2(512, 384));
    // The location is the window's outer corner and the position is the origin of its content.
    // With a title bar they part by its height: 384 + 20 = 404. Without one, as above, they are
    // equal.
    EXPECT_EQ(gizmo.getPosition(), ZENTPoint2(512, 404));

    // The size given is that of the whole window: 16384 / 65536 * 1024 = 256 wide and 384 high.
    // The content gets what the title bar leaves, 364 rows.
    gizmo.setSizeInDesignUnits(ZENTSize2(16384, 32768));
    EXPECT_EQ(gizmo.getWindowSize(), ZENTSize2(256, 384));
    EXPECT_EQ(gizmo.getSize(), ZENTSize2(256, 384 - 20));
    // The way back starts from the window size, title bar included. These numbers divide evenly,
    // so nothing is lost in the round trip.
    EXPECT_EQ(gizmo.getWindowSizeInDesignUnits(), ZENTSize2(16384, 32768));
}

TEST_F(ZENTGizmo, ConversionsUseTheWideScreensScale)
{
    screenOf(1280, 800);
    ::ZENTGizmo gizmo;
    // 78643 design units span the width of 1280 pixels.
    EXPECT_EQ(::ZENTGizmo::toPixels(ZENTPoint2(78643, 65536)), ZENTPoint2(1280, 800));
    // 78643 / 2 is 39321 in integers, and 39321 * 1280 / 78643 is just under 640. The conversion
    // cuts the fraction off, so the result is 639 and not 640.
    EXPECT_EQ(::ZENTGizmo::toPixelsX(78643u / 2u), 639u);
    // Half the width is 39321.5 design units, cut to 39321. Vertically 400 of 800 pixels is
    // exactly 32768.
    EXPECT_EQ(::ZENTGizmo::toDesignUnits(ZENTSize2(640, 400)), ZENTSize2(39321, 32768));
    EXPECT_EQ(::ZENTGizmo::toDesignUnitsY(400u), 32768u);
}

TEST_F(ZENTGizmo, ChildrenGrowTheListAndKeepTheirOrder)
{
    ::ZENTGizmo parent;
    // The expected capacity after each addition. A full list grows from n to 2n + 1 slots: 0 to 1,
    // 1 to 3, then 3 to 7 with the fourth child, while the third still fits.
    const std::uint32_t capacities[] = { 1, 3, 3, 7 };
    std::vector<::ZENTGizmo*> children;
    for (std::uint32_t capacity : capacities) {
        children.push_back(new ::ZENTGizmo);
        parent.addChild(children.back());
        EXPECT_EQ(parent.getChildCapacity(), capacity);
    }
    EXPECT_EQ(parent.getNumberOfChildren(), 4u);
    // Index 6 lies past the four children but within the seven slots, so it answers null instead
    // of throwing.
    EXPECT_EQ(parent.getChild(6), nullptr);
    try {
        // The bound that throws is the capacity, not the number of children: 7 is the first index
        // outside the seven slots. The exception comes as a pointer, and the handler deletes it.
        parent.getChild(7);
        ADD_FAILURE() << "no exception";
    } catch (ZENTExceptionSequenceInvalidIndex* e) {
        delete e;
    }
    // The parent owns its children, so the pointers kept in the vector must not be used after this
    // call.
    parent.destroy();
    EXPECT_EQ(parent.getNumberOfChildren(), 0u);
}

TEST_F(ZENTGizmo, RemovingAChildClosesTheGap)
{
    ::ZENTGizmo parent;
    auto* first = new ::ZENTGizmo;
    auto* second = new ::ZENTGizmo;
    auto* third = new ::ZENTGizmo;
    parent.addChild(first);
    parent.addChild(second);
    parent.addChild(third);
    // The children behind the removed one move up a slot, so third goes from index 2 to index 1
    // and the order of the rest is kept.
    parent.removeChild(second);
    EXPECT_EQ(parent.getNumberOfChildren(), 2u);
    EXPECT_EQ(parent.getChild(0), first);
    EXPECT_EQ(parent.getChild(1), third);
    // The freed slot at the end reads as null. The list had grown to three slots, so index 2 is
    // still within the capacity and does not throw.
    EXPECT_EQ(parent.getChild(2), nullptr);
    parent.destroy();
}

TEST_F(ZENTGizmo, RootAndAbsolutePositionClimbTheTree)
{
    ::ZENTGizmo root;
    auto* window = new ::ZENTGizmo;
    auto* control = new ::ZENTGizmo;
    root.addChild(window);
    // The climb to the root follows the parent link, which is set here in addition to entering the
    // child in the parent's list.
    window->setParent(&root);
    window->addChild(control);
    control->setParent(window);
    root.setPosition(ZENTPoint2(1, 2));
    window->setPosition(ZENTPoint2(10, 20));
    control->setPosition(ZENTPoint2(100, 200));
    EXPECT_EQ(control->getRoot(), &root);
    EXPECT_EQ(root.getRoot(), &root);
    // The point is offset by the position of each gizmo on the way up, the root's included: 3 +
    // 100 + 10 + 1 = 114 and 4 + 200 + 20 + 2 = 226.
    EXPECT_EQ(control->getAbsolutePosition(ZENTPoint2(3, 4)), ZENTPoint2(114, 226));
    root.destroy();
}

TEST_F(ZENTGizmo, ShowingAVisibleGizmoShowsItsHiddenChildren)
{
    ::ZENTGizmo parent;
    auto* child = new ::ZENTGizmo;
    parent.addChild(child);
    // The parent was hidden, so this call changes only the parent's own flag and the child stays
    // hidden.
    parent.setIsVisible(true);
    EXPECT_FALSE(child->getIsVisible());
    // The same call on a parent that is visible already does the other half of the work and makes
    // the hidden child visible.
    parent.setIsVisible(true);
    EXPECT_TRUE(child->getIsVisible());
    // Hiding does not pass down: the child keeps its own flag, though it is off the screen with
    // its parent.
    parent.setIsVisible(false);
    EXPECT_TRUE(child->getIsVisible());
    parent.destroy();
}

TEST_F(ZENTGizmo, TransparencyLeavesTheGizmoColourKeyed)
{
    ::ZENTGizmo gizmo;
    gizmo.setIsTransparent(true);
    // Turning transparency on also switches the colour key on, while turning it off takes back
    // only the transparent flag. Code that wants an opaque gizmo again has to clear the colour key
    // itself.
    gizmo.setIsTransparent(false);
    EXPECT_FALSE(gizmo.getIsTransparent());
    EXPECT_TRUE(gizmo.getIsColourKeyed());
}

TEST_F(ZENTGizmo, ASizeReportRebuildsTheSurfaceOnlyWhenTheSizeChanges)
{
    ::ZENTGizmo gizmo;
    gizmo.setSize(ZENTSize2(8, 6));
    gizmo.create();
    ZENTRenderSurface* before = gizmo.getRenderSurface();
    // A report of the size the surface already has must leave it alone, so the very same object is
    // expected.
    gizmo.sizeChanged(ZENTSize2(8, 6));
    EXPECT_EQ(gizmo.getRenderSurface(), before);
    // A different size replaces the surface. The old pointer is not used from here on, and the
    // test asks the gizmo again and checks the size, since comparing addresses would prove little
    // if memory were reused.
    gizmo.sizeChanged(ZENTSize2(12, 4));
    ASSERT_NE(gizmo.getRenderSurface(), nullptr);
    EXPECT_EQ(gizmo.getRenderSurface()->getSize(), ZENTSize2(12, 4));
}

TEST_F(ZENTGizmo, TheShownFlagPassesDownTheTree)
{
    ::ZENTGizmo parent;
    auto* child = new ::ZENTGizmo;
    auto* grandChild = new ::ZENTGizmo;
    parent.addChild(child);
    child->addChild(grandChild);
    // Unlike the visible flag, the shown flag reaches the whole tree in both directions; the
    // grandchild proves that it goes further than one level.
    parent.setIsShown(false);
    EXPECT_FALSE(grandChild->getIsShown());
    parent.setIsShown(true);
    EXPECT_TRUE(grandChild->getIsShown());
    parent.destroy();
}

TEST_F(ZENTGizmo, AMissingScreenSizeClassFailsTheFirstGizmo)
{
    // A second registry without the fixture's additions, installed for this test's scope only. No
    // gizmo may be alive at this point, as the screen size is looked up when the first one is
    // made.
    ZENTTestRegistry registry;
    WinVQTest::ScopedRegistry scope(&registry);
    // The toolkit throws a pointer. The inner handler deletes the object and throws an int in its
    // place, so EXPECT_THROW has a plain type to match and nothing leaks.
    EXPECT_THROW(
        try { ::ZENTGizmo gizmo; } catch (ZENTExceptionClassFactoryInvalidClass* e) {
            delete e;
            throw 1;
        },
        int);
}

// -- Painting, buffering and title bars ----------------------------------------

class ZENTGizmoPaint : public GizmoFixture { };

TEST_F(ZENTGizmoPaint, AChildIsPaintedIntoItsParentAndPresentedOnTheScreen)
{
    auto root = makeScreenRoot();
    auto* window = addTo(*root, ZENTPoint2(10, 20), ZENTSize2(40, 30), blue);
    // With m_fills off, draw leaves the surface as it is, so the blue put there by hand is the
    // window's background for the whole test.
    window->m_fills = false;
    window->getRenderSurface()->clear(blue);
    auto* control = addTo(*window, ZENTPoint2(5, 5), ZENTSize2(4, 4), green);
    control->m_draws = 0; // drawn once as it came onto the screen
    // The first flag of the event paints the children too, the second presents the result on the
    // screen, and the third clears the surface before drawing.
    window->paint(ZENTPaintEvent(true, true, false));
    EXPECT_EQ(control->m_draws, 1);
    const Picture picture = readPixels(*root->getRenderSurface());
    // The control starts at 10 + 5 = 15 and 20 + 5 = 25 on the screen and is 4 pixels wide and
    // high, so (18, 28) is its last pixel and (19, 29) is window again. Column 9 is just left of
    // the window.
    EXPECT_EQ(picture.at(10, 20), blue);
    EXPECT_EQ(picture.at(15, 25), green);
    EXPECT_EQ(picture.at(18, 28), green);
    EXPECT_EQ(picture.at(19, 29), blue);
    EXPECT_EQ(picture.at(9, 20), black);
    root->destroy();
}

TEST_F(ZENTGizmoPaint, AVisibleButNotShownGizmoPaintsAndComposesNothing)
{
    auto root = makeScreenRoot();
    auto* window = addTo(*root, ZENTPoint2(0, 0), ZENTSize2(8, 8), blue);
    window->setIsBuffered(true);
    window->setIsShown(false);
    window->setIsTabStop(true);
    // (Drawn once as it came onto the screen, before.)
    window->m_draws = 0;
    // The window left blue on the screen when it was added, so the screen is wiped first; a blue
    // pixel after the repaint could then come only from the repaint.
    root->getRenderSurface()->clear(black);
    window->repaint(ZENTPaintEvent(true, true, false));
    EXPECT_EQ(window->m_draws, 0);
    EXPECT_EQ(readPixels(*root->getRenderSurface()).at(1, 1), black);
    // Being visible and a tab stop is not enough to take the focus: the gizmo must be shown as
    // well, as the check after setIsShown(true) confirms.
    EXPECT_FALSE(window->getCanTakeFocus());
    window->setIsShown(true);
    EXPECT_TRUE(window->getCanTakeFocus());
    root->destroy();
}

// Nothing draws a window when the platform asks, so one that comes onto the
// screen is painted there with its children: made visible under visible
// ancestors, or shown again. Off the screen (an ancestor hidden) nothing is
// drawn.
TEST_F(ZENTGizmoPaint, AGizmoComingOntoTheScreenIsPaintedWithItsChildren)
{
    auto root = makeScreenRoot();
    auto* window = addTo(*root, ZENTPoint2(10, 20), ZENTSize2(40, 30), blue);
    window->m_fills = false;
    window->getRenderSurface()->clear(blue);
    // Hidden before the control is added, so the control is visible itself but has a hidden
    // ancestor. The screen is then cleared of what the window left on it.
    window->setIsVisible(false);
    root->getRenderSurface()->clear(black);
    auto* control = addTo(*window, ZENTPoint2(5, 5), ZENTSize2(4, 4), green);
    EXPECT_EQ(control->m_draws, 0) << "drawn while its window is hidden";
    EXPECT_EQ(readPixels(*root->getRenderSurface()).at(16, 26), black);
    // The child's flag was set already, so this one call on the window has to draw the control as
    // well. Pixel (16, 26) lies in the control and (12, 22) in the window beside it.
    window->setIsVisible(true);
    EXPECT_EQ(control->m_draws, 1);
    EXPECT_EQ(readPixels(*root->getRenderSurface()).at(16, 26), green);
    EXPECT_EQ(readPixels(*root->getRenderSurface()).at(12, 22), blue);

    root->setIsShown(false);
    // The colour changes while nothing is shown, so red on the screen proves that the control was
    // drawn anew and the earlier pixels were not just left standing.
    control->m_colour = red;
    root->setIsShown(true);
    EXPECT_EQ(control->m_draws, 2);
    EXPECT_EQ(readPixels(*root->getRenderSurface()).at(16, 26), red);
    // Shown while shown already: no paint.
    root->setIsShown(true);
    EXPECT_EQ(control->m_draws, 2);
    root->destroy();
}

// A control that repaints itself alone (a button pressed, a flag changed)
// leaves the new look in its window's surface too: the window painted later
// without its children shows that look, not the one it drew before.
TEST_F(ZENTGizmoPaint, AControlsOwnRepaintSurvivesItsWindowsRepaintWithoutChildren)
{
    auto root = makeScreenRoot();
    auto* window = addTo(*root, ZENTPoint2(10, 20), ZENTSize2(40, 30), blue);
    // This matters for the last paint: a window that filled itself would wipe the control's pixels
    // from its surface, and the test could not tell whether they had been kept there.
    window->m_fills = false;
    window->getRenderSurface()->clear(blue);
    auto* control = addTo(*window, ZENTPoint2(5, 5), ZENTSize2(4, 4), green);
    window->paint(ZENTPaintEvent(true, true, false));
    control->m_colour = red;
    // Painted without children and from the control itself. The red must go into the window's
    // surface as well as onto the screen.
    control->paint(ZENTPaintEvent(false, true, false));
    EXPECT_EQ(readPixels(*root->getRenderSurface()).at(16, 26), red);
    // The window's surface is presented without drawing the control again. Had the control's paint
    // reached only the screen, the green of the first paint would come back here.
    window->paint(ZENTPaintEvent(false, true, false));
    EXPECT_EQ(readPixels(*root->getRenderSurface()).at(16, 26), red);
    EXPECT_EQ(readPixels(*root->getRenderSurface()).at(12, 22), blue);
    root->destroy();
}

// A child that reaches past its window (a view laid out for a larger window
// a moment before the window follows) shows the part inside the window, and
// that is not a clipping problem worth a log line.
TEST_F(ZENTGizmoPaint, AChildReachingPastItsWindowShowsThePartInsideWithoutAReport)
{
    auto root = makeScreenRoot();
    auto* window = addTo(*root, ZENTPoint2(10, 20), ZENTSize2(20, 20), blue);
    window->m_fills = false;
    window->getRenderSurface()->clear(blue);
    // The child covers rows 5 to 34 of a window that ends at row 19, so 15 of its 30 rows can
    // show. On the screen these are rows 25 to 39.
    auto* child = addTo(*window, ZENTPoint2(5, 5), ZENTSize2(10, 30), green);
    // Adding the child has painted it already, so the log is compared with its state at this point
    // and not with zero.
    const int before = countInLog("ZENTExceptionRenderSurfaceBlitInvalidRectangleHeight");
    window->paint(ZENTPaintEvent(true, true, false));
    EXPECT_EQ(countInLog("ZENTExceptionRenderSurfaceBlitInvalidRectangleHeight"), before);
    const Picture picture = readPixels(*root->getRenderSurface());
    EXPECT_EQ(picture.at(16, 26), green);
    // Row 39 is the window's last on the screen and still belongs to the child. Column 11 in the
    // same row lies left of the child and shows the window.
    EXPECT_EQ(picture.at(16, 39), green);
    EXPECT_EQ(picture.at(11, 39), blue);
    (void)child;
    root->destroy();
}

TEST_F(ZENTGizmoPaint, PresentOnTheRootCopiesNothing)
{
    // Built by hand because makeScreenRoot gives a plain gizmo, while this test needs a root that
    // fills itself and counts its draws. As there, rendering to the primary is chosen before
    // create, which makes the surface.
    auto root = std::make_unique<FilledGizmo>(red);
    root->setSize(::ZENTGizmo::getScreenSize());
    root->setRendersToPrimary(true);
    root->create();
    root->setIsVisible(true);
    root->m_draws = 0; // drawn once as it came onto the screen
    // Blue differs from the root's own red, so the red read at the end must come from the paint
    // below.
    root->getRenderSurface()->clear(blue);
    // The root's surface is the screen: presenting it onto itself is a
    // no-op, the drawing is what shows.
    root->paint(ZENTPaintEvent(false, true, false));
    EXPECT_EQ(root->m_draws, 1);
    EXPECT_EQ(readPixels(*root->getRenderSurface()).at(3, 3), red);
}

TEST_F(ZENTGizmoPaint, AColourKeyedChildLeavesTheParentVisibleWhereItIsBlack)
{
    auto root = makeScreenRoot();
    auto* window = addTo(*root, ZENTPoint2(0, 0), ZENTSize2(20, 20), blue);
    window->m_fills = false;
    window->getRenderSurface()->clear(blue);
    auto* keyed = addTo(*window, ZENTPoint2(2, 2), ZENTSize2(8, 8), green);
    // Black is the colour that the key leaves out. The keyed child and the plain one get the same
    // 3 x 3 black corner, so only the key can account for the difference between them.
    keyed->m_blackSquare = 3;
    keyed->setIsColourKeyed(true);
    auto* plain = addTo(*window, ZENTPoint2(10, 10), ZENTSize2(8, 8), green);
    plain->m_blackSquare = 3;
    // The children were painted as they came onto the screen, before they
    // were keyed and squared: the window's background again.
    window->getRenderSurface()->clear(blue);
    window->paint(ZENTPaintEvent(true, true, false));
    const Picture picture = readPixels(*root->getRenderSurface());
    // The keyed child starts at (2, 2) and its black square ends at (4, 4): the window's blue
    // shows through there, and (6, 6) is green. The plain child at (10, 10) copies its black as it
    // is.
    EXPECT_EQ(picture.at(2, 2), blue);
    EXPECT_EQ(picture.at(6, 6), green);
    EXPECT_EQ(picture.at(10, 10), black);
    EXPECT_EQ(picture.at(14, 14), green);
    root->destroy();
}

TEST_F(ZENTGizmoPaint, ExceptionsWhilePaintingStopThePaint)
{
    auto root = makeScreenRoot();
    // Coming onto the screen already paints the gizmo, so draw throws once within this helper too,
    // and that exception must not get out either.
    auto* failing = addTo<FailingGizmo>(*root, ZENTPoint2(0, 0), ZENTSize2(4, 4));
    EXPECT_NO_THROW(failing->paint(ZENTPaintEvent(false, true, false)));
    // The overlay comes after the drawing and is skipped when that fails. The count covers both
    // paints, the one on adding and the one asked for here.
    EXPECT_EQ(failing->m_overlays, 0);
    root->destroy();
}

TEST_F(ZENTGizmoPaint, ClearFirstClearsTheSurface)
{
    ::ZENTGizmo gizmo;
    gizmo.setSize(ZENTSize2(4, 4));
    gizmo.create();
    gizmo.setIsVisible(true);
    gizmo.getRenderSurface()->clear(red);
    // Only the clear flag is set. Nothing is presented, so this gizmo needs no root and no screen
    // surface; its own surface is read instead.
    gizmo.paint(ZENTPaintEvent(false, false, true));
    EXPECT_EQ(readPixels(*gizmo.getRenderSurface()).at(1, 1), black);
}

TEST_F(ZENTGizmoPaint, ABufferedWindowShowsItsSkinAndTitleOnTheScreen)
{
    screenOf(320, 240, 20);
    auto root = makeScreenRoot();
    root->setIsBuffered(true);
    // The helper gives location and position the same point, which is wrong for a window with a
    // title bar. It is therefore added with a token size and given its real geometry below.
    auto* window = addTo(*root, ZENTPoint2(0, 0), ZENTSize2(2, 2), blue);
    window->setHasTitleBar(true);
    window->setLocation(ZENTPoint2(40, 30));
    // The content starts a title bar's height below the location, 30 + 20 = 50, and is 20 rows
    // shorter than the window, 100 of 120. These setters do not derive one from the other, so the
    // four values must agree.
    window->setPosition(ZENTPoint2(40, 50));
    window->setWindowSize(ZENTSize2(200, 120));
    window->setSize(ZENTSize2(200, 100));
    window->setBackgroundSkin(ZENTString(u"skins\\control_box.bmp"));
    window->setTitleBarFocusSkin(ZENTString(u"skins\\display_title_bar_focus.bmp"));
    window->setTitleBarBlurSkin(ZENTString(u"skins\\display_title_bar_blur.bmp"));
    window->setTitle(ZENTString(u"Gates"));
    window->setIsBuffered(true);
    ASSERT_NE(window->getBuffer(), nullptr);
    ASSERT_NE(window->getTitleBarBlurSurface(), nullptr);
    // The title bar surfaces span the window's width and the title bar's height, not the content.
    EXPECT_EQ(window->getTitleBarBlurSurface()->getSize(), ZENTSize2(200, 20));

    // Copied before composing, so the screen is compared with what the buffer held at that time.
    const Picture skin = readPixels(*window->getBuffer());
    root->compose(ZENTPaintEvent(false, false, false));

    const std::vector<std::uint32_t> shown = screenPixels();
    ASSERT_EQ(shown.size(), 320u * 240u);
    // The captured picture is one row after another, 320 pixels each; the size check above keeps
    // the index in range.
    auto at = [&](std::int32_t x, std::int32_t y) { return shown[static_cast<std::size_t>(y) * 320 + x]; };
    // Below the title bar the skin shows where the window lies.
    EXPECT_EQ(at(40 + 100, 30 + 60), skin.at(100, 60));
    // The buffer is laid at the location, not at the position: its last pixel (199, 119) lands on
    // (239, 149). Placed by the position, the skin would sit 20 rows too low.
    EXPECT_EQ(at(40 + 199, 30 + 119), skin.at(199, 119));
    EXPECT_EQ(at(39, 60), black);
    bool titleDrawn = false;
    // Rows 30 to 49 are the title bar. One pixel in the title's colour is enough, so the check
    // does not depend on the shapes of the letters or where they stand.
    for (std::int32_t y = 30; y < 50; ++y) {
        for (std::int32_t x = 40; x < 240; ++x) {
            titleDrawn = titleDrawn || at(x, y) == titleColour;
        }
    }
    EXPECT_TRUE(titleDrawn);
    root->destroy();
}

TEST_F(ZENTGizmoPaint, ALongTitleEndsBeforeTheRightMargin)
{
    screenOf(320, 240, 20);
    ::ZENTGizmo gizmo;
    gizmo.setHasTitleBar(true);
    gizmo.setWindowSize(ZENTSize2(100, 60));
    gizmo.setTitle(ZENTString(u"MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM"));
    gizmo.setIsBuffered(true);
    // The target is 40 pixels wider than the bar, so text running past the bar's end at column 100
    // would land on the surface and be found.
    auto target = makeSurface(1, ZENTSize2(140, 20));
    target->clear(black);
    gizmo.drawTitleBar(target.get(), 0, 0);
    const Picture picture = readPixels(*target);
    // Both start outside the range of columns, 0 to 139, so the first title pixel replaces them.
    // If none is found, rightmost stays -1 and the assertion after the loop stops the test.
    std::int32_t leftmost = 1000;
    std::int32_t rightmost = -1;
    for (std::int32_t y = 0; y < 20; ++y) {
        for (std::int32_t x = 0; x < 140; ++x) {
            if (picture.at(x, y) == titleColour) {
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x);
            }
        }
    }
    ASSERT_GE(rightmost, 0);
    // The text starts one "M" in; its last pixel stays left of the margin
    // of one "M" at the bar's right end.
    const std::int32_t m = leftmost; // the glyph's own bearing is at most a pixel or two
    EXPECT_GT(m, 0);
    // The left margin found serves as the width of the right one, with two pixels allowed for the
    // glyph's bearing. With m = 10 the last title pixel would have to lie left of column 92.
    EXPECT_LT(rightmost, 100 - m + 2);
}

TEST_F(ZENTGizmoPaint, UnbufferingKeepsTheTitleBarSurfaces)
{
    ::ZENTGizmo gizmo;
    gizmo.setHasTitleBar(true);
    gizmo.setWindowSize(ZENTSize2(50, 40));
    gizmo.setIsBuffered(true);
    // Unbuffering drops the buffer of the window but not the title bar surfaces made along with
    // it, so the two have different lifetimes.
    gizmo.setIsBuffered(false);
    EXPECT_EQ(gizmo.getBuffer(), nullptr);
    EXPECT_NE(gizmo.getTitleBarFocusSurface(), nullptr);
    // A new window size rebuilds a buffer only while buffered.
    gizmo.windowSizeChanged(ZENTSize2(60, 40));
    EXPECT_EQ(gizmo.getBuffer(), nullptr);
    gizmo.setIsBuffered(true);
    gizmo.windowSizeChanged(ZENTSize2(70, 40));
    EXPECT_EQ(gizmo.getBuffer()->getSize(), ZENTSize2(70, 40));
}

// -- Focus and Tab navigation --------------------------------------------------

class ZENTGizmoFocus : public GizmoFixture {
protected:
    // Adds a visible gizmo with both links set, parent and child list. A tab order of -1 stands
    // for none, which leaves the search to the order of the children.
    static ::ZENTGizmo* add(::ZENTGizmo& parent, bool tabStop, std::int32_t tabOrder = -1)
    {
        auto* child = new ::ZENTGizmo;
        child->setParent(&parent);
        child->setIsVisible(true);
        child->setIsTabStop(tabStop);
        child->setTabOrder(tabOrder);
        parent.addChild(child);
        return child;
    }
};

TEST_F(ZENTGizmoFocus, TabWalksDialogsInChildOrderAndWraps)
{
    ::ZENTGizmo root;
    root.setIsVisible(true);
    ::ZENTGizmo* first = add(root, false);
    ::ZENTGizmo* a1 = add(*first, true);
    ::ZENTGizmo* a2 = add(*first, true);
    ::ZENTGizmo* second = add(root, false);
    ::ZENTGizmo* b1 = add(*second, true);
    ::ZENTGizmo* b2 = add(*second, true);

    // Tab from a control: search its parent after it.
    EXPECT_EQ(::ZENTGizmo::findNextInTree(first, a1, false), a2);
    // a2 is the last in its dialog, so the search goes on to the next dialog's first control. From
    // b2, the last of all, it wraps to a1.
    EXPECT_EQ(::ZENTGizmo::findNextInTree(first, a2, false), b1);
    EXPECT_EQ(::ZENTGizmo::findNextInTree(second, b2, false), a1);
    // Shift+Tab.
    EXPECT_EQ(::ZENTGizmo::findNextInTree(second, b1, true), a2);
    EXPECT_EQ(::ZENTGizmo::findNextInTree(first, a1, true), b2);
    root.destroy();
}

TEST_F(ZENTGizmoFocus, TabOrdersChooseTheNextAndLeaveTheContainerAtTheEnd)
{
    ::ZENTGizmo root;
    ::ZENTGizmo* dialog = add(root, false);
    ::ZENTGizmo* three = add(*dialog, true, 3);
    ::ZENTGizmo* one = add(*dialog, true, 1);
    ::ZENTGizmo* two = add(*dialog, true, 2);
    ::ZENTGizmo* other = add(root, false);
    ::ZENTGizmo* outside = add(*other, true);

    // The children were added in the order 3, 1, 2, so a walk by child order would give another
    // result here.
    EXPECT_EQ(::ZENTGizmo::findNextInTree(dialog, one, false), two);
    EXPECT_EQ(::ZENTGizmo::findNextInTree(dialog, two, false), three);
    // The search by tab order stays within its container and does not wrap; null tells that the
    // end was reached. findNextInTree then moves on to the next container, whose control has no
    // tab order.
    EXPECT_EQ(::ZENTGizmo::findNextByTabOrder(dialog, three, false), nullptr);
    EXPECT_EQ(::ZENTGizmo::findNextInTree(dialog, three, false), outside);
    // Without a starting control the search begins at an end: the lowest order going forwards, the
    // highest going backwards.
    EXPECT_EQ(::ZENTGizmo::findNextByTabOrder(dialog, nullptr, false), one);
    EXPECT_EQ(::ZENTGizmo::findNextByTabOrder(dialog, nullptr, true), three);
    EXPECT_EQ(::ZENTGizmo::findNextInTree(dialog, two, true), one);
    root.destroy();
}

TEST_F(ZENTGizmoFocus, OneSiblingWithoutATabOrderFallsBackToChildOrder)
{
    ::ZENTGizmo root;
    ::ZENTGizmo* dialog = add(root, false);
    ::ZENTGizmo* first = add(*dialog, true, 2);
    add(*dialog, true, -1);
    add(*dialog, true, 1);
    // One tab stop with -1 among orders 2 and 1 makes the whole container unordered, so the answer
    // is null although two orders could be compared. The caller gets the first child in the list,
    // not the one with order 1.
    EXPECT_EQ(::ZENTGizmo::findNextByTabOrder(dialog, nullptr, false), nullptr);
    EXPECT_EQ(::ZENTGizmo::findNextFocusable(dialog, nullptr, false), first);
    root.destroy();
}

TEST_F(ZENTGizmoFocus, HiddenAndNotShownControlsAreSkipped)
{
    ::ZENTGizmo root;
    ::ZENTGizmo* hidden = add(root, true);
    hidden->setIsVisible(false);
    ::ZENTGizmo* inactive = add(root, true);
    inactive->setIsShown(false);
    ::ZENTGizmo* plain = add(root, true);
    // The root itself was not made visible, and the search still finds a control: what counts here
    // are the flags of the candidates below it.
    EXPECT_EQ(::ZENTGizmo::findNextFocusable(&root, nullptr, false), plain);
    // plain is a tab stop but has no children. The search looks below the container it is given
    // and does not offer the container itself.
    EXPECT_EQ(::ZENTGizmo::findNextFocusable(plain, nullptr, false), nullptr);
    root.destroy();
}

TEST_F(ZENTGizmoFocus, FocusWithinFollowsTheAncestors)
{
    ::ZENTGizmo root;
    ::ZENTGizmo* dialog = add(root, false);
    ::ZENTGizmo* control = add(*dialog, true);
    // The flag is set on the control alone; the dialog and the root answer by way of it, two
    // levels up.
    control->setHasFocus(true);
    EXPECT_TRUE(control->getHasFocus());
    EXPECT_TRUE(dialog->getHasFocusWithin());
    EXPECT_TRUE(root.getHasFocusWithin());
    control->setHasFocus(false);
    EXPECT_FALSE(root.getHasFocusWithin());
    root.destroy();
}

TEST_F(ZENTGizmoFocus, LosingTheFocusComposesTheOutermostTabStopGainingOnlyRepaints)
{
    auto root = makeScreenRoot();
    auto* outer = addTo(*root, ZENTPoint2(0, 0), ZENTSize2(10, 10), blue);
    outer->setIsTabStop(true);
    auto* inner = addTo(*outer, ZENTPoint2(1, 1), ZENTSize2(4, 4), green);
    inner->setIsTabStop(true);
    // The root is not a tab stop, so the climb from inner ends with outer as the last tab stop
    // found.
    EXPECT_EQ(inner->getOutermostTabStop(), outer);
    // Both were painted as they came onto the screen.
    outer->m_draws = 0;
    outer->m_composes = 0;

    inner->setHasFocus(true);
    // The counters are read on outer although inner gets the focus, because the change is painted
    // from the outermost tab stop. Gaining costs one draw and no composition.
    EXPECT_EQ(outer->m_composes, 0);
    EXPECT_EQ(outer->m_draws, 1);
    inner->setHasFocus(true); // no change: nothing happens
    EXPECT_EQ(outer->m_draws, 1);
    inner->setHasFocus(false);
    // Losing the focus composes outer once and draws it once more, which brings the draws to 2.
    EXPECT_EQ(outer->m_composes, 1);
    EXPECT_EQ(outer->m_draws, 2);
    root->destroy();
}

TEST_F(ZENTGizmoFocus, TheFocusFrameIsARedOutlineOfTheContent)
{
    auto root = makeScreenRoot();
    auto* control = addTo(*root, ZENTPoint2(10, 10), ZENTSize2(6, 5), green);
    root->getRenderSurface()->clear(black); // it was painted as it came
    // The frame goes straight onto the screen without drawing the control. At (10, 10) with 6 x 5
    // pixels its corners are (10, 10) and (15, 14), and (12, 12) inside keeps the black of the
    // cleared screen.
    control->drawFocusFrame();
    const Picture picture = readPixels(*root->getRenderSurface());
    EXPECT_EQ(picture.at(10, 10), red);
    EXPECT_EQ(picture.at(15, 14), red);
    EXPECT_EQ(picture.at(12, 12), black);
    root->destroy();
}

// -- Skins ---------------------------------------------------------------------

class ZENTGizmoSkins : public GizmoFixture { };

TEST_F(ZENTGizmoSkins, EveryGeneratedSkinLoadsThroughTheImageFactory)
{
    const char16_t* names[] = { u"skins\\control_box.bmp", u"skins\\control_box_title.bmp",
        u"skins\\small_control_box.bmp", u"skins\\display_title_bar_focus.bmp", u"skins\\display_title_bar_blur.bmp",
        u"skins\\knob.bmp", u"skins\\knob_back.bmp", u"skins\\knob_indicator.bmp", u"skins\\dial_skin_background.bmp",
        u"skins\\value_display_background.bmp", u"skins\\background.bmp", u"skins\\first_screen.bmp",
        u"skins\\cscan_position_arrow.bmp", u"skins\\tab_on.bmp", u"skins\\tab_off.bmp" };
    ZENTRenderSurfaceImageFactory factory;
    for (std::size_t i = 0; i < std::size(names); ++i) {
        const char16_t* name = names[i];
        ZENTRenderSurface* surface = nullptr;
        // A failed load deletes the exception and leaves surface null, so the assertion below can
        // report which skin it was by its index and end the test.
        try {
            surface = factory.getRenderSurface(ZENTString(name), ZENTSize2(48, 32), 1);
        } catch (ZENTException* e) {
            delete e;
        }
        ASSERT_NE(surface, nullptr) << "skin " << i;
        EXPECT_GT(surface->getSize().getdX(), 0);
        // A skin is a picture, not a blank.
        const Picture picture = readPixels(*surface);
        bool varied = false;
        for (std::uint32_t pixel : picture.pixels) {
            // One pixel unlike the first is enough. A picture without pixels skips the loop, so
            // front is not called on it and the skin fails as blank.
            varied = varied || pixel != picture.pixels.front();
        }
        EXPECT_TRUE(varied) << "skin " << i;
    }
}

} // namespace

} // namespace WINVQ_TEST_FILE
