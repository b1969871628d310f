// The 3D sphere over a real wizard folder tree without the measuring arm:
// part creation (numbering, a transient last part, a tree it cannot number,
// names that are not one folder name), the calibration end it goes straight
// to, and the arm configuration that [CScan] ArmEnable asks for.
#include "ThreeDSphereTestSupport.h"

#include "ZENTVQWizardSettingsHandlerSingleton.h"

#include <gtest/gtest.h>

namespace WINVQ_TEST_FILE {

namespace {

using namespace ThreeDSphereTest;
namespace fs = std::filesystem;

// Each test lays out part folders on disk, opens an instance over them and drives the 3D sphere by
// committed settings and pressed buttons. The outcome is read from the folders, the stored
// settings and the settings posted for later delivery. Templates and folders have to be there
// before the instance opens, and a shape has to be chosen before the create button is pressed.
// Where a test looks at the views posted by a later step, it first takes away what earlier steps
// have posted.
class ZENTVQ3DSphere : public ThreeDFixture { };

TEST_F(ZENTVQ3DSphere, CreatingAPartWithoutTheArmMakesItsFoldersAndEndsTheCalibration)
{
    m_tree.part(1, "a", 1, { "probeA" });
    m_tree.part(2, "b", 1, { "probeA" });
    m_tree.library({ "probeA", "probeB" });
    writeTemplates();
    open3D();
    EXPECT_EQ(nullptr, threeD()->getArmConfig()) << "ArmEnable is false";
    chooseShape("newpart");
    // Read before the press, so that the comparison at the end uses the view button as it stood
    // when the creation began.
    const std::uint32_t viewButton = stored(ThreeD::indexViewBtn);

    ASSERT_TRUE(press3D(ThreeD::indexShapeCreate));

    // Two parts exist, so the new one gets number 3 and the folder 03_newpart, while the numbering
    // of the folders inside it starts again at 01.
    EXPECT_EQ("stripe part", readFile(m_tree.path("parts/03_newpart/newpart.bmp")));
    EXPECT_EQ("stripe scan", readFile(m_tree.path("parts/03_newpart/01_newpart/01_newpart.bmp")));
    EXPECT_TRUE(fs::is_regular_file(m_tree.path("parts/03_newpart/01_newpart/01_probeA/probeA.ini")));
    EXPECT_FALSE(m_tree.exists("parts/03_newpart/IsTransient"));
    EXPECT_TRUE(threeD()->getIsCalibrationSucceeded());
    EXPECT_FALSE(ThreeD::getIsPartCreationAbandoned());
    // The calibration end selected the new part and asked for the import.
    EXPECT_EQ(2u, stored(ThreeD::indexPartNumber));
    // Settings count parts from 0 and folders from 1, so folder 03 is index 2. The wizard has to
    // agree with the 3D sphere here.
    EXPECT_EQ(2u, stored(Wizard::indexPartNumber));
    EXPECT_EQ("newpart", selection().getPart());
    EXPECT_FALSE(ZENTVQSetting(2).getCurrentSetting(ThreeD::indexIsCalib).getBool());
    EXPECT_GE(threeDDialog()->listUpdates, 1);
    // It went back to the view of the view button, and ended the job.
    EXPECT_EQ(std::vector<std::uint32_t> { viewButton }, valuesOf(takePosted(), ThreeD::indexView));
    // The value is -1 when no saved view is waiting to be restored.
    EXPECT_EQ(-1, ThreeD::getCalibrationSavedView());
    EXPECT_TRUE(ThreeD::getIsJobFinished());
    outside::win::headless::takeMessageBoxRecords();
}

TEST_F(ZENTVQ3DSphere, ATransientLastPartIsReplacedUnderItsNumber)
{
    m_tree.part(1, "a", 1, { "probeA" });
    m_tree.part(2, "b", 1, { "probeA" });
    // The marker file alone makes 02_b transient. Its number is then used again, where an ordinary
    // last part would have led to 03.
    m_tree.file("parts/02_b/IsTransient");
    m_tree.library({ "probeA" });
    writeTemplates();
    open3D();
    chooseShape("c");
    ASSERT_TRUE(commit3D(ZENTVQSetting(2, ThreeD::indexIsTransientPart, 1, true)));

    ASSERT_TRUE(press3D(ThreeD::indexShapeCreate));

    // The exact list shows both that 02_b is gone and that no third folder was added.
    EXPECT_EQ((std::vector<std::string> { "01_a", "02_c" }), partFolders());
    EXPECT_TRUE(m_tree.exists("parts/02_c/IsTransient")) << "the new part is transient too";
    EXPECT_TRUE(threeDDialog()->ignoredLastPartAtListUpdate);
    outside::win::headless::takeMessageBoxRecords();
}

TEST_F(ZENTVQ3DSphere, TheTenthPartIsNumberedTenAndTheNinthZeroNine)
{
    // Eight parts put the next two creations on either side of the step to two digits: 8 + 1 is
    // written 09 and 9 + 1 is written 10.
    for (std::uint32_t p = 1; p <= 8; ++p) {
        m_tree.part(p, "p" + std::to_string(p), 1, { "probeA" });
    }
    m_tree.library({ "probeA" });
    writeTemplates();
    open3D();
    chooseShape("ninth");
    ASSERT_TRUE(press3D(ThreeD::indexShapeCreate));
    // The second creation runs in the same instance, so its number has to take the part just made
    // into account.
    chooseShape("tenth");
    ASSERT_TRUE(press3D(ThreeD::indexShapeCreate));

    EXPECT_TRUE(fs::is_directory(m_tree.path("parts/09_ninth/01_ninth/01_probeA")));
    EXPECT_TRUE(fs::is_directory(m_tree.path("parts/10_tenth/01_tenth/01_probeA")));
    EXPECT_EQ(9u, stored(ThreeD::indexPartNumber));
    outside::win::headless::takeMessageBoxRecords();
}

// The parameter names the top folder to empty, so one body covers a tree without numbered parts
// and one without numbered tools. Either is enough to stop the creation, even though the other
// folder is still whole.
class ZENTVQ3DSphereEmptiedTree : public ThreeDFixture, public ::testing::WithParamInterface<const char*> { };

TEST_P(ZENTVQ3DSphereEmptiedTree, WithoutANumberedFolderThereNothingIsMade)
{
    m_tree.part(1, "a", 1, { "probeA" });
    m_tree.library({ "probeA" });
    writeTemplates();
    open3D();
    chooseShape("newpart");
    // The tree loses its numbered folders while the program runs.
    for (const auto& entry : fs::directory_iterator(m_tree.path(GetParam()))) {
        // Only the entries go and the folder itself stays, so the creation meets an existing but
        // empty folder.
        fs::remove_all(entry.path());
    }
    // With parts emptied this list is empty, and with tools emptied it still holds 01_a. Comparing
    // against it lets the same check serve both cases.
    const std::vector<std::string> before = partFolders();

    // The press itself is accepted. That nothing was made shows only in the folders, the empty new
    // directory and the absence of a posted view.
    ASSERT_TRUE(press3D(ThreeD::indexShapeCreate));

    EXPECT_EQ(before, partFolders());
    EXPECT_TRUE(threeD()->getNewPartDirectory().empty());
    EXPECT_TRUE(valuesOf(takePosted(), ThreeD::indexView).empty()) << "no calibration end";
}

INSTANTIATE_TEST_SUITE_P(PartsAndTools, ZENTVQ3DSphereEmptiedTree, ::testing::Values("parts", "tools"));

TEST_F(ZENTVQ3DSphere, ANameThatIsNotOneFolderNameMakesNothing)
{
    m_tree.part(1, "a", 1, { "probeA" });
    m_tree.library({ "probeA" });
    writeTemplates();
    open3D();
    std::uint32_t old = 0;
    // A device is chosen first, so that a missing device is not what stops the creation.
    ASSERT_TRUE(createState().setDeviceIndex(0, old));
    // Both kinds of slash, a drive prefix and the two dot names are tried, since each would lead a
    // joined path somewhere other than to one new folder under parts.
    for (const char* name : { "../outside", "..\\outside", "x/y", "x\\y", "C:outside", "..", "." }) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(createState().setObjectName(name));
        EXPECT_FALSE(ThreeD::getIsNameUsableAsFolder(name));
        ASSERT_TRUE(press3D(ThreeD::indexShapeCreate));
        EXPECT_EQ(std::vector<std::string> { "01_a" }, partFolders());
    }
    // Where ../outside ends up depends on the folder it is joined to, so several places are
    // searched. From parts it would be the tree's own top folder.
    EXPECT_FALSE(fs::exists(m_tree.path("outside")));
    EXPECT_FALSE(fs::exists(m_tree.path("parts/outside")));
    EXPECT_FALSE(fs::exists(m_program + "/outside"));
    // The counterexample: a space does not make a name unusable, so the check is not simply
    // refusing everything.
    EXPECT_TRUE(ThreeD::getIsNameUsableAsFolder("plate 2"));
}

TEST_F(ZENTVQ3DSphere, ArmEnableDecidesWhetherThereIsAnArmConfiguration)
{
    m_tree.part(1, "a", 1, { "probeA" });
    m_tree.library({ "probeA" });
    open3D("[CScan]\r\nArmEnable = \"true\"\r\n");
    // The other half of the decision is in the first test, where no such settings text is given
    // and the arm configuration is null.
    EXPECT_NE(nullptr, threeD()->getArmConfig());
}

TEST_F(ZENTVQ3DSphere, TheShapeNameIsKeptForTheDialog)
{
    m_tree.part(1, "a", 1, { "probeA" });
    m_tree.library({ "probeA" });
    open3D();
    // The setting is built from the string's address, and static storage keeps that address valid
    // after the test body has returned.
    static const ZENTString name("plate");
    ASSERT_TRUE(commit3D(ZENTVQSetting(2, ThreeD::indexShapeName, 1, &name)));
    EXPECT_TRUE(threeD()->getShapeName() == name);
    EXPECT_EQ("3D", toStd(threeD()->getKeySubString()));
}

TEST_F(ZENTVQ3DSphere, CancellingACalibrationWithoutAJobFailsItRemovesThePartAndReturnsToTheView)
{
    m_tree.part(1, "a", 1, { "probeA" });
    m_tree.library({ "probeA" });
    writeTemplates();
    open3D();
    chooseShape("newpart");
    ASSERT_TRUE(press3D(ThreeD::indexShapeCreate));
    ASSERT_TRUE(m_tree.exists("parts/02_newpart"));
    // Drops the view posted by the creation's own calibration end, which would otherwise be
    // counted with the calibration's.
    takePosted();
    // The part counts as just created again, as before its calibration.
    ZENTVQWizardSettingsHandlerSingleton().getInstance()->setIsPartCreated(true);
    const std::uint32_t before = stored(ThreeD::indexView);

    // Without an arm the calibration stops before any job, on its layout.
    ASSERT_TRUE(press3D(ThreeD::indexCalibrate));
    // The view is saved although no job ever ran, and the cancel needs it to know where to return.
    EXPECT_EQ(std::int32_t(before), ThreeD::getCalibrationSavedView());
    EXPECT_EQ(
        std::vector<std::uint32_t> { ThreeD::layoutCalibrationFeedback }, valuesOf(takePosted(), ThreeD::indexView));

    // Two things hold at this point: a calibration is still open, and the handler counts the part
    // as just created. In the next test only the second holds, and the part stays.
    ASSERT_TRUE(press3D(ThreeD::indexCancelAll));

    EXPECT_FALSE(threeD()->getIsCalibrationSucceeded());
    EXPECT_FALSE(m_tree.exists("parts/02_newpart"));
    EXPECT_TRUE(m_tree.exists("parts/01_a"));
    EXPECT_TRUE(ThreeD::getIsPartCreationAbandoned());
    EXPECT_EQ(0, threeD()->getCurrentFlow());
    const std::vector<std::uint32_t> views = valuesOf(takePosted(), ThreeD::indexView);
    // The feedback and selection layouts are no place to return to, so the view button's view
    // stands in when the saved view is one of them.
    const std::uint32_t expected
        = before == ThreeD::layoutCalibrationFeedback || before == ThreeD::layoutShapeCreateSelect
        ? stored(ThreeD::indexViewBtn)
        : before;
    EXPECT_EQ(std::vector<std::uint32_t> { expected }, views);
    outside::win::headless::takeMessageBoxRecords();
}

TEST_F(ZENTVQ3DSphere, ACancelAfterTheCalibrationHasEndedUndoesNothing)
{
    m_tree.part(1, "a", 1, { "probeA" });
    m_tree.library({ "probeA" });
    writeTemplates();
    open3D();
    chooseShape("newpart");
    ASSERT_TRUE(press3D(ThreeD::indexShapeCreate));
    EXPECT_EQ(0, threeD()->getCurrentFlow()) << "the creation has ended";
    // With the flag raised by hand, only the ended flow can keep the cancel from removing the
    // part.
    ZENTVQWizardSettingsHandlerSingleton().getInstance()->setIsPartCreated(true);
    takePosted();

    ASSERT_TRUE(press3D(ThreeD::indexCancelAll));

    EXPECT_TRUE(m_tree.exists("parts/02_newpart"));
    EXPECT_TRUE(threeD()->getIsCalibrationSucceeded());
    EXPECT_TRUE(takePosted().empty());
    outside::win::headless::takeMessageBoxRecords();
}

TEST_F(ZENTVQ3DSphere, TheInstancesTeardownDestroysTheWizardSettingsHandler)
{
    m_tree.part(1, "a", 1, { "probeA" });
    m_tree.library({ "probeA" });
    open3D();
    // The raised flag marks this particular handler. A new one starts with it lowered, which tells
    // the two apart even if the new object lands at the same address.
    ZENTVQWizardSettingsHandlerSingleton().getInstance()->setIsPartCreated(true);
    m_instance.reset();
    ZENTVQWizardSettingsHandlerSingleton holder;
    ASSERT_NE(nullptr, holder.getInstance());
    EXPECT_FALSE(holder.getInstance()->getIsPartCreated()) << "a new handler";
}

} // namespace

} // namespace WINVQ_TEST_FILE
