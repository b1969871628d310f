// The colour-map sphere in a started program: its colour bar and editor
// windows and views, the map names it lists when hooked up, the block
// colour from the swatch, the editor linked to a view, its dialog, and its
// views by index.
#include "BScanColourMapTestSupport.h"

#include "ZENTTestThrow.h"
#include "ZENTVQCMapEditControl.h"
#include "ZENTVQColourMapDialog.h"
#include "ZENTVQLUTColourBarControl.h"
#include "ZENTVQMacroPlayerSingleton.h"

#include <gtest/gtest.h>

namespace WINVQ_TEST_FILE {

namespace {

using namespace BScanColourMapTest;
namespace headless = outside::win::headless;

using ZENTVQColourMapSphere = SphereFixture;
using ColourMap = ::ZENTVQColourMapSphere;

TEST_F(ZENTVQColourMapSphere, InitShowsTheColourBarAndTheEditorInWindowsOfTheirOwn)
{
    startProgram();
    ::ZENTVQMainWindow* mainWindow = m_application->getMainWindow();
    const std::uint32_t childrenBefore = mainWindow->getNumberOfChildren();
    ColourMap& sphere = makeColourMap();
    EXPECT_EQ(childrenBefore + 2, mainWindow->getNumberOfChildren());
    ASSERT_EQ(2u, sphere.getNumberOfChildWindows());
    EXPECT_EQ(2u, sphere.getNumberOfViews());
    EXPECT_EQ(ZENTString("ColourMap"), sphere.getKeySubString());

    // View 1: the editor, made first, at its default place.
    ZENTVQChildWindow* editorWindow = sphere.getViewWindow(1);
    ASSERT_NE(nullptr, editorWindow);
    EXPECT_EQ(editorWindow, sphere.getChildWindow(0));
    EXPECT_EQ(ZENTString("Colour Map Editor"), editorWindow->getName());
    ASSERT_NE(nullptr, sphere.getCMapEditControl());
    EXPECT_EQ(editorWindow, sphere.getCMapEditControl()->getParent());
    EXPECT_EQ(ZENTGizmo::toPixels(ZENTSize2(10000, 10000)), editorWindow->getWindowSize());
    EXPECT_NE(nullptr, sphere.getEditorRecipient());

    // View 0: the colour bar beside the right edge, with the bar and the
    // zoomed image in it.
    ZENTVQChildWindow* barWindow = sphere.getViewWindow(0);
    ASSERT_NE(nullptr, barWindow);
    EXPECT_EQ(ZENTString("Colour Bar"), barWindow->getName());
    EXPECT_EQ(ZENTGizmo::toPixels(ZENTSize2(3900, 47500)), barWindow->getWindowSize());
    ASSERT_NE(nullptr, sphere.getColourBarControl());
    EXPECT_EQ(barWindow, sphere.getColourBarControl()->getParent());
    EXPECT_EQ(2u, sphere.getNumberOfControls(1));
    EXPECT_FALSE(sphere.getColourBarControl()->getIsFrozen());
    const std::int32_t w = barWindow->getSize().getdX();
    const std::int32_t inner = w - (w >> 3);
    EXPECT_EQ(w >> 4, sphere.getColourBarControl()->getLocation().getX());
    EXPECT_EQ(ZENTSize2(inner, barWindow->getSize().getdY() - (3 * ((3 * inner) / 2)) / 2),
        sphere.getColourBarControl()->getSize());

    // The colour bar and the editor are not scan views; other indices
    // are no views of the sphere.
    EXPECT_EQ(nullptr, sphere.getScanControl(0));
    EXPECT_EQ(nullptr, sphere.getScanControl(1));
    EXPECT_ZENT_THROW(sphere.getViewWindow(2), ZENTException);
    EXPECT_ZENT_THROW(sphere.getScanControl(2), ZENTException);

    m_colourMap.reset();
    EXPECT_EQ(childrenBefore, mainWindow->getNumberOfChildren());
}

// The render thread draws only visible controls, and the layouts place and
// show the editor's window only: the editor is shown with it, fills it at
// each place and is frozen while it is hidden.
TEST_F(ZENTVQColourMapSphere, TheEditorIsShownAndFillsItsWindowWhereverItIsPlaced)
{
    startProgram();
    ColourMap& sphere = makeColourMap();
    ZENTVQChildWindow* window = sphere.getViewWindow(1);
    ::ZENTVQCMapEditControl* editor = sphere.getCMapEditControl();
    ASSERT_NE(nullptr, window);
    ASSERT_NE(nullptr, editor);
    EXPECT_TRUE(editor->getIsVisible());
    EXPECT_FALSE(editor->getIsFrozen());
    EXPECT_EQ(window->getSize(), editor->getSize());

    window->setWindowSize(ZENTSize2(900, 180));
    sphere.viewWindowPlaced(1);
    EXPECT_EQ(window->getSize(), editor->getSize());
    EXPECT_GT(editor->getSize().getdX(), ZENTGizmo::toPixels(ZENTSize2(10000, 10000)).getdX());

    // Hidden with its window, it is not drawn over the views shown there.
    sphere.viewWindowHidden(1);
    EXPECT_TRUE(editor->getIsFrozen());
    sphere.viewWindowPlaced(1);
    EXPECT_FALSE(editor->getIsFrozen());
}

TEST_F(ZENTVQColourMapSphere, HookingUpListsTheMapNames)
{
    startProgram();
    ColourMap unhooked;
    EXPECT_EQ(0u, unhooked.getSelectedBlockInfo().getNameCount());
    ColourMap& sphere = makeColourMap();
    // The two maps beside the default one.
    EXPECT_EQ(2u, sphere.getSelectedBlockInfo().getNameCount());
    EXPECT_EQ(sphereInstance, sphere.getSelectedBlockInfo().getInstanceIndex());
}

TEST_F(ZENTVQColourMapSphere, ABlockColourProposesRedGreenAndBlueInThisOrderIgnoringTheTopByte)
{
    startProgram();
    ColourMap& sphere = makeColourMap();
    NotingParticipant colours { ColourMap::indexBlockRed, ColourMap::indexBlockGreen, ColourMap::indexBlockBlue };
    sphere.getNegotiator()->addParticipant(&colours);
    sphere.setBlockColour(0xA5FF8000u);
    sphere.getNegotiator()->removeParticipant(&colours);
    ASSERT_EQ(3u, colours.noted.size());
    EXPECT_EQ(ColourMap::indexBlockRed, colours.noted[0].getSettingIndex());
    EXPECT_EQ(255u, colours.noted[0].getUnsignedLong());
    EXPECT_EQ(ColourMap::indexBlockGreen, colours.noted[1].getSettingIndex());
    EXPECT_EQ(128u, colours.noted[1].getUnsignedLong());
    EXPECT_EQ(ColourMap::indexBlockBlue, colours.noted[2].getSettingIndex());
    EXPECT_EQ(0u, colours.noted[2].getUnsignedLong());
}

TEST_F(ZENTVQColourMapSphere, LinkingTheEditorToAViewOfScheme0SelectsTheNameOfMap1)
{
    startProgram();
    ::ZENTVQBScanSphere& bScan = makeBScan();
    ColourMap& sphere = makeColourMap();
    ZENTVQColourMappedScanControl* view = bScan.getBScanControl();
    // The scheme of the slot the editor reads for the view.
    sphere.getCMapEditControl()->setColourMappedScanControl(view);
    const std::int32_t scheme = sphere.getCMapEditControl()->getColourMapSettingIndex();
    store(ZENTVQSetting(sphereInstance, scheme, unitPlain, 0u));
    store(ZENTVQSetting(sphereInstance, ColourMap::indexMapIndex, unitPlain, 999u));
    sphere.setCScanControl(nullptr);
    EXPECT_EQ(999u, storedUnsigned(ColourMap::indexMapIndex, unitPlain));

    sphere.setCScanControl(view);
    EXPECT_EQ(view, sphere.getCMapEditControl()->getLinkedView());
    const std::uint32_t expected = sphere.getSelectedBlockInfo().getNamePosition(1);
    EXPECT_NE(sphere.getSelectedBlockInfo().getNamePosition(2), expected);
    EXPECT_EQ(expected, storedUnsigned(ColourMap::indexMapIndex, unitPlain));
    sphere.setCScanControl(nullptr);
}

TEST_F(ZENTVQColourMapSphere, ItsDialogFillsTheRecordAndGoesWithoutHistogram)
{
    startProgram();
    ColourMap& sphere = makeColourMap();
    sphere.buildDialogs();
    auto* dialog = dynamic_cast<::ZENTVQColourMapDialog*>(sphere.getControlDialog());
    ASSERT_NE(nullptr, dialog);
    EXPECT_EQ(&sphere, dialog->getSphere());
    EXPECT_EQ(sphere.getState(), dialog->getState());
    EXPECT_EQ(static_cast<ZENTVQControlDialog*>(dialog), sphere.getSelectedBlockInfo().getControlDialog());
    store(ZENTVQSetting(sphereInstance, ColourMap::indexCreateHistogram, unitPlain, std::int32_t(0)));
    EXPECT_EQ(&sphere, sphere.removeControlDialog());
    EXPECT_EQ(nullptr, sphere.getControlDialog());
    EXPECT_EQ(nullptr, sphere.getSelectedBlockInfo().getControlDialog());
    EXPECT_EQ(-1, stored(ColourMap::indexCreateHistogram).getAsLong());
}

TEST_F(ZENTVQColourMapSphere, TheEditorsMutexesAreTheEditorClasss)
{
    startProgram();
    ColourMap unhooked;
    EXPECT_EQ(nullptr, unhooked.getFirstEditorMutex());
    ColourMap& sphere = makeColourMap();
    EXPECT_EQ(sphere.getCMapEditControl()->getFirstDrawMutex(), sphere.getFirstEditorMutex());
    EXPECT_EQ(sphere.getCMapEditControl()->getSecondDrawMutex(), sphere.getSecondEditorMutex());
    EXPECT_NE(nullptr, sphere.getFirstEditorMutex());
}

} // namespace

} // namespace WINVQ_TEST_FILE
