// The scan-setup wizard sphere over a real wizard folder tree: selecting
// parts, scans and tools, deleting parts, adding tools, deleting settings
// files, the part:region:tool text and the checks of a tool's name.
#include "WizardSphereTestSupport.h"

#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WizardSphereTest;
namespace headless = outside::win::headless;

// Adds nothing to the fixture and only gives the tests below their suite name. Each test builds
// its folder tree first and calls openWizard afterwards, so the wizard finds parts and tools
// already on disk. Settings count from 0 while folder names count from 1, so PartNumber 1 is the
// folder 02_b.
class ZENTVQWizardSphere : public WizardFixture { };

// Puts scan and tool on index 1 before committing part 0 a second time. A commit that reselected
// from scratch would show as one of them falling back to 0, or as a setting sent to the spy.
TEST_F(ZENTVQWizardSphere, CommittingTheSamePartAgainOnlyRefreshesIt)
{
    m_tree.part(1, "a", 2, { "probeA", "probeB" });
    m_tree.part(2, "b", 1, { "probeA" });
    m_tree.library({ "probeA", "probeB", "probeC" });
    openWizard();
    ASSERT_TRUE(commit(Wizard::indexPartNumber, 1));
    ASSERT_TRUE(commit(Wizard::indexPartNumber, 0));
    // The slot at maximumOffset holds the highest valid index and not a count: part a has two
    // regions, so it reads 1.
    EXPECT_EQ(1u, stored(Wizard::indexScanNumber + Wizard::maximumOffset));
    ASSERT_TRUE(commit(Wizard::indexScanNumber, 1));
    EXPECT_EQ(1u, stored(Wizard::indexToolNumber + Wizard::maximumOffset));
    ASSERT_TRUE(commit(Wizard::indexToolNumber, 1));
    ASSERT_EQ("probeB", selection().getTool());
    // probeC is the one tool the region can still take.
    EXPECT_EQ(0u, stored(Wizard::indexAllToolsNumber + Wizard::maximumOffset));

    // The spy is a local registered by address, so it is attached just for the one commit and
    // taken off before it goes out of scope.
    CommitSpy spy;
    wizard()->getNegotiator()->addRecipient(&spy);
    // Both values are taken after the selection has settled, so that what follows measures the
    // repeated commit alone.
    const int updates = dialog()->controlStateUpdates;
    const std::size_t deletable = dialog()->partDeletable.size();
    ASSERT_TRUE(commit(Wizard::indexPartNumber, 0));
    wizard()->getNegotiator()->removeRecipient(&spy);

    EXPECT_EQ(1u, stored(Wizard::indexScanNumber));
    EXPECT_EQ(1u, stored(Wizard::indexToolNumber));
    EXPECT_EQ(1u, stored(Wizard::indexScanNumber + Wizard::maximumOffset));
    EXPECT_EQ(1u, stored(Wizard::indexToolNumber + Wizard::maximumOffset));
    EXPECT_EQ("probeB", selection().getTool());
    EXPECT_EQ(updates, dialog()->controlStateUpdates);
    // The refresh reports once more whether the part can be deleted, but it does not bring the
    // controls up to date again.
    ASSERT_EQ(deletable + 1, dialog()->partDeletable.size());
    EXPECT_TRUE(dialog()->partDeletable.back());
    for (std::int32_t index : { Wizard::indexScanNumber, Wizard::indexToolNumber, Wizard::indexAllToolsNumber,
             Wizard::indexScanNumber + Wizard::maximumOffset, Wizard::indexToolNumber + Wizard::maximumOffset,
             Wizard::indexPartRegionToolString }) {
        EXPECT_FALSE(spy.saw(index)) << index;
    }
    // The one setting expected to arrive. It also shows that the spy was listening, which gives
    // the absences checked in the loop their meaning.
    EXPECT_TRUE(spy.saw(Wizard::indexAreSettingsLoaded));
}

// The marker is a file named IsPermanent in the part's own folder. Going back to part 0 afterwards
// shows that the answer is worked out per part and does not stick.
TEST_F(ZENTVQWizardSphere, APermanentPartCannotBeDeleted)
{
    m_tree.part(1, "a", 1, {});
    m_tree.part(2, "b", 1, {});
    m_tree.file("parts/02_b/IsPermanent");
    m_tree.library({ "probeA" });
    openWizard();
    ASSERT_TRUE(commit(Wizard::indexPartNumber, 1));
    ASSERT_FALSE(dialog()->partDeletable.empty());
    EXPECT_FALSE(dialog()->partDeletable.back());
    ASSERT_TRUE(commit(Wizard::indexPartNumber, 0));
    EXPECT_TRUE(dialog()->partDeletable.back());
}

// The selection keeps its index where it can: index 2 goes, four parts remain, and 2 mod 4 is 2,
// which is now d.
TEST_F(ZENTVQWizardSphere, DeletingPartTwoOfFiveSelectsPartTwoOfTheRemainingFour)
{
    const char* names[] = { "a", "b", "c", "d", "e" };
    for (std::uint32_t p = 0; p < 5; ++p) {
        m_tree.part(p + 1, names[p], 1, {});
    }
    m_tree.library({ "probeA" });
    openWizard();
    ASSERT_TRUE(commit(Wizard::indexPartNumber, 2));
    ASSERT_EQ("c", selection().getPart());
    // The wizard's rule asks first; the headless box answers Yes.
    ASSERT_TRUE(press(Wizard::indexDeletePart));
    EXPECT_FALSE(m_tree.exists("parts/03_c"));
    // The parts behind the deleted one are renumbered on disk, so d moves from 04 to 03 and the
    // folder numbers stay without a gap.
    EXPECT_TRUE(m_tree.exists("parts/03_d"));
    EXPECT_EQ(4u, selection().getNumberOfParts());
    EXPECT_EQ("d", selection().getPart());
    EXPECT_EQ(2u, stored(Wizard::indexPartNumber));
    // Four parts remain, so the highest index falls from 4 to 3.
    EXPECT_EQ(3u, stored(Wizard::indexPartNumber + Wizard::maximumOffset));
}

// Index 2 no longer exists once two parts are left, so the selection wraps round to the start of
// the list instead of stopping at b.
TEST_F(ZENTVQWizardSphere, DeletingTheLastPartOfTheListSelectsTheNewLastOne)
{
    m_tree.part(1, "a", 1, {});
    m_tree.part(2, "b", 1, {});
    m_tree.part(3, "c", 1, {});
    m_tree.library({ "probeA" });
    openWizard();
    ASSERT_TRUE(commit(Wizard::indexPartNumber, 2));
    ASSERT_TRUE(press(Wizard::indexDeletePart));
    EXPECT_EQ(2u, selection().getNumberOfParts());
    // 2 mod 2: the first part.
    EXPECT_EQ("a", selection().getPart());
    EXPECT_EQ(0u, stored(Wizard::indexPartNumber));
}

TEST_F(ZENTVQWizardSphere, DeletingTheOnlyPartSelectsNone)
{
    m_tree.part(1, "a", 1, {});
    m_tree.library({ "probeA" });
    openWizard();
    // Asked through the settings, the wizard's rule keeps the last part.
    EXPECT_FALSE(press(Wizard::indexDeletePart));
    EXPECT_TRUE(m_tree.exists("parts/01_a"));
    // The refusal shows exactly one message box, and the part's folder is still there.
    EXPECT_EQ(1u, headless::takeMessageBoxRecords().size());
    // The sphere's own reaction, reached without the rule, divides by
    // nothing and leaves no part selected.
    wizard()->accept(ZENTVQSetting(2, Wizard::indexDeletePart, 28, true));
    EXPECT_FALSE(m_tree.exists("parts/01_a"));
    EXPECT_TRUE(selection().getIsPartVoid());
    EXPECT_EQ("", selection().getPart());
    // An index of 0 would also be read for a selected first part, so the void check above is what
    // tells an empty list apart.
    EXPECT_EQ(0u, stored(Wizard::indexPartNumber));
}

// The region has the tools t1 ... tn; the library has them and probeX.
class ZENTVQWizardSphereAddTool : public WizardFixture {
protected:
    // Adds probeX to a region that already holds n tools and checks the folder it gets, which is
    // numbered n + 1. The value of n must be at least 1, because the entry at n - 1 is read
    // afterwards.
    void addAsTool(std::uint32_t n, const std::string& folder)
    {
        std::vector<std::string> tools;
        for (std::uint32_t t = 1; t <= n; ++t) {
            tools.push_back("t" + std::to_string(t));
        }
        m_tree.part(1, "a", 1, tools);
        std::vector<std::string> library = tools;
        library.push_back("probeX");
        m_tree.library(library);
        openWizard();
        ASSERT_EQ(n, std::uint32_t(selection().getRegionTools().strings.size()));
        // The library has n + 1 tools and the region has n of them, so one candidate is left and
        // its index is 0.
        EXPECT_EQ(0u, stored(Wizard::indexAllToolsNumber + Wizard::maximumOffset));
        ASSERT_FALSE(dialog()->canAddTool.empty());
        ASSERT_TRUE(dialog()->canAddTool.back());
        // Index 0 counts within the tools that can still be added and not within the whole
        // library, so it picks probeX.
        ASSERT_TRUE(commit(Wizard::indexAllToolsNumber, 0));
        ASSERT_TRUE(press(Wizard::indexAddToolToPart));
        EXPECT_TRUE(m_tree.exists("parts/01_a/01_r1/" + folder + "/probeX.ini"));
        // Every tool of the region is still listed, the new one last and
        // selected.
        const auto regionTools = selection().getRegionTools().strings;
        // Stops the test here on a wrong size, since the lines below index into the list.
        ASSERT_EQ(n + 1, std::uint32_t(regionTools.size()));
        EXPECT_EQ("t" + std::to_string(n), regionTools[n - 1]);
        EXPECT_EQ("probeX", regionTools.back());
        // The new tool is last of n + 1, so its index is n: with nine tools before, it is 9.
        EXPECT_EQ(n, stored(Wizard::indexToolNumber));
        EXPECT_EQ("probeX", selection().getTool());
        // Nothing is left to add.
        EXPECT_FALSE(dialog()->canAddTool.back());
    }
};

// The step from 09 to 10, where the folder number loses its leading zero.
TEST_F(ZENTVQWizardSphereAddTool, ToARegionWithNineToolsAsTen)
{
    addAsTool(9, "10_probeX");
}

// Here a two-digit folder is already present, so the next number has to be found from 10 and not
// from a single digit.
TEST_F(ZENTVQWizardSphereAddTool, ToARegionWithTenToolsAsEleven)
{
    addAsTool(10, "11_probeX");
}

// The name becomes part of a folder name, so separators, a colon, the dot names and an empty name
// are refused, while a space is allowed.
TEST_F(ZENTVQWizardSphere, AToolNameThatIsNoSingleFolderNameIsRefused)
{
    struct Case {
        const char* name;
        bool usable;
    };
    for (const Case& c : { Case { "probeA", true }, Case { "a b", true }, Case { "..\\x", false },
             Case { "a\\b", false }, Case { "a/b", false }, Case { "..", false }, Case { ".", false },
             Case { "c:x", false }, Case { "", false } }) {
        EXPECT_EQ(c.usable, Wizard::getIsToolNameUsable(c.name)) << c.name;
    }
    // A library whose tool is named with a separator offers nothing to add,
    // and adding makes nothing anywhere.
    m_tree.part(1, "a", 1, {});
    m_tree.file("tools/01_a\\b/a\\b.tini", "[PositionCapture]\r\nDevice=encoder\r\n");
    m_tree.file("misc/missing.bmp");
    openWizard();
    EXPECT_FALSE(dialog()->canAddTool.back());
    // Counts each entry below the parent of the program folder, so that something made beside the
    // program folder would be noticed too.
    const auto before = std::distance(std::filesystem::recursive_directory_iterator(m_program + "/.."),
        std::filesystem::recursive_directory_iterator());
    // The press itself is accepted even though there is nothing to add, so its result proves
    // nothing and the entry count has to.
    EXPECT_TRUE(press(Wizard::indexAddToolToPart));
    const auto after = std::distance(std::filesystem::recursive_directory_iterator(m_program + "/.."),
        std::filesystem::recursive_directory_iterator());
    EXPECT_EQ(before, after);
}

// Two digits are a minimum width and not a limit: 9 is padded to 09, while 123 keeps its three
// digits.
TEST_F(ZENTVQWizardSphere, ToolFolderNamesHaveTwoDigitsAtLeast)
{
    EXPECT_EQ("01_x", Wizard::makeToolFolderName(1, "x"));
    EXPECT_EQ("09_x", Wizard::makeToolFolderName(9, "x"));
    EXPECT_EQ("10_x", Wizard::makeToolFolderName(10, "x"));
    EXPECT_EQ("123_x", Wizard::makeToolFolderName(123, "x"));
}

// The text can be built at any time from the selection, but it is written to the setting only
// while the shared state is online.
TEST_F(ZENTVQWizardSphere, ThePartRegionToolTextIsSuggestedOnlineOnly)
{
    m_tree.part(1, "a", 1, { "probeA" });
    m_tree.part(2, "b", 1, { "probeB" });
    m_tree.library({ "probeA", "probeB" });
    openWizard();
    setOnline(false);
    ASSERT_FALSE(ZENTVQSetting(2).getCurrentSetting(Wizard::indexSharedOnlineState).getBool());
    // Kept so that the offline commits can be compared with whatever the start left in the
    // setting.
    const std::string before = storedText(Wizard::indexPartRegionToolString);
    ASSERT_TRUE(commit(Wizard::indexPartNumber, 1));
    ASSERT_TRUE(commit(Wizard::indexToolNumber, 0));
    EXPECT_EQ("b:r1:probeB", toStd(wizard()->getPartRegionToolText()));
    EXPECT_EQ(before, storedText(Wizard::indexPartRegionToolString));
    setOnline(true);
    ASSERT_TRUE(ZENTVQSetting(2).getCurrentSetting(Wizard::indexSharedOnlineState).getBool());
    // The tool is already at 0. Going online alone is not relied on to write the text: committing
    // the same tool again does it.
    ASSERT_TRUE(commit(Wizard::indexToolNumber, 0));
    EXPECT_EQ("b:r1:probeB", storedText(Wizard::indexPartRegionToolString));
    // The C-scan's copy follows.
    EXPECT_EQ("b:r1:probeB", storedText(2982));
}

// The two files share a name and differ only in their folder, so each deletion is checked against
// the other file: the local one must survive the first press.
TEST_F(ZENTVQWizardSphere, DeleteGlobalRemovesTheMasterFileAndDeleteLocalTheLocalOne)
{
    m_tree.part(1, "a", 1, { "probeA" });
    m_tree.library({ "probeA" });
    m_tree.file("tools/01_probeA/probeA.vq2", "master");
    m_tree.file("parts/01_a/01_r1/01_probeA/probeA.vq2", "local");
    openWizard();
    ASSERT_TRUE(commit(Wizard::indexToolNumber, 0));
    ASSERT_TRUE(press(Wizard::indexDeleteGlobal));
    EXPECT_FALSE(m_tree.exists("tools/01_probeA/probeA.vq2"));
    EXPECT_TRUE(m_tree.exists("parts/01_a/01_r1/01_probeA/probeA.vq2"));
    ASSERT_TRUE(press(Wizard::indexDeleteLocal));
    EXPECT_FALSE(m_tree.exists("parts/01_a/01_r1/01_probeA/probeA.vq2"));
    // Each asked first.
    EXPECT_EQ(2u, headless::takeMessageBoxRecords().size());
}

TEST_F(ZENTVQWizardSphere, ASelectionOutsideTheListsChangesNothing)
{
    m_tree.part(1, "a", 2, { "probeA" });
    m_tree.library({ "probeA" });
    openWizard();
    // The scan is moved off 0 so that a reset caused by the refused part would be visible at the
    // end.
    ASSERT_TRUE(commit(Wizard::indexScanNumber, 1));
    const int updates = dialog()->controlStateUpdates;
    // The bounds of the block let 5 through; the selection refuses it.
    commit(Wizard::indexPartNumber, 5);
    EXPECT_EQ("a", selection().getPart());
    EXPECT_EQ(updates, dialog()->controlStateUpdates);
    EXPECT_EQ(1u, stored(Wizard::indexScanNumber));
}

// The sphere is made directly and never given an instance sphere, which init needs.
TEST_F(ZENTVQWizardSphere, InitWithoutAnInstanceSphereThrows)
{
    start();
    ::ZENTVQWizardSphere sphere;
    EXPECT_ZENT_THROW(sphere.init(), ZENTVQWizardSphereMissingInstanceSphere);
}

TEST_F(ZENTVQWizardSphere, InitPublishesItsObjectsAndTheTreesLimits)
{
    m_tree.part(1, "a", 2, { "probeA" });
    m_tree.part(2, "b", 1, {});
    m_tree.part(3, "c", 1, {});
    m_tree.library({ "probeA" });
    openWizard("IsExtendedSettingsHandlingEnabled = \"Yes\"\r\n");
    EXPECT_TRUE(wizard()->getIsExtendedSettingsHandling());
    ZENTVQWizardSettingsHandlerSingleton holder;
    EXPECT_TRUE(holder.getInstance()->getIsDomainShown());
    // The context is compared by address: the handler must work on the very objects the wizard
    // uses, not on copies that could drift apart.
    const ZENTVQWizardSettingsHandler::Context& context = holder.getInstance()->getContext();
    EXPECT_EQ(&selection(), context.selectState);
    EXPECT_EQ(wizard()->getState(), context.wizardState);
    EXPECT_EQ(m_instance->getSphere(Kind::kindShared, 0), static_cast<ZENTVQSphere*>(context.sharedSphere));
    // The selection read the tree although shape creation is off.
    EXPECT_EQ(3u, selection().getNumberOfParts());
    EXPECT_EQ(2u, stored(Wizard::indexPartNumber + Wizard::maximumOffset));
    EXPECT_FALSE(wizard()->getWizardDirectory().empty());
}

} // namespace

} // namespace WINVQ_TEST_FILE
