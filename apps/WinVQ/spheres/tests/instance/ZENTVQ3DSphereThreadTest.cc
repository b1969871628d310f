// The 3D sphere's arm jobs on their worker threads, with [CScan] ArmEnable
// true and the arm position device over the simulated arm library (loaded
// from the test's program folder): the arm test's end reaches the dialog on
// the user-interface thread, a part test's cancel only raises the flag the
// job polls, and a calibration's cancel ends the job before the new part's
// folder goes.
#include "ThreeDSphereTestSupport.h"

#include "ZENTFaroArm.h"
#include "ZENTVQArmConfig.h"
#include "ZENTVQWizardSettingsHandlerSingleton.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace {

using namespace ThreeDSphereTest;
namespace fs = std::filesystem;

class ZENTVQ3DSphere : public ThreeDFixture {
protected:
    void openWithArm()
    {
        m_tree.part(1, "a", 1, { "probeA" });
        m_tree.library({ "probeA" });
        writeTemplates();
        fs::create_symlink(WinVQStartTest::builtProgramFolder() / ZENTFaroArmLibraryFileName,
            fs::path(m_program) / ZENTFaroArmLibraryFileName);
        open3D("[CScan]\r\nArmEnable = \"true\"\r\n");
        ASSERT_NE(nullptr, threeD()->getArmConfig());
        m_mainThread = std::this_thread::get_id();
    }
    void TearDown() override
    {
        if (m_instance != nullptr && threeD() != nullptr && threeD()->getArmConfig() != nullptr) {
            ThreeD::setCancelRequested(true);
            threeD()->getArmConfig()->killJob();
        }
        ThreeDFixture::TearDown();
    }

    // Waits for the job's completion to be posted and hands it to the
    // instance as the application would; false when none came in time.
    bool deliverCompletion(std::int32_t index)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (std::chrono::steady_clock::now() < deadline) {
            for (const ZENTVQSetting& setting : takePosted()) {
                m_posted.push_back(setting);
                m_instance->handlePostedSetting(setting);
                if (setting.getSettingIndex() == index) {
                    return true;
                }
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }
    bool waitForJobEnd() const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (threeD()->getArmConfig()->getIsJobRunning()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }
    bool waitForJobStart() const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!threeD()->getArmConfig()->getIsJobRunning()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    std::thread::id m_mainThread;
    std::vector<ZENTVQSetting> m_posted;
};

TEST_F(ZENTVQ3DSphere, TheArmTestsEndReachesTheDialogOnTheUserInterfaceThread)
{
    openWithArm();
    ASSERT_TRUE(press3D(ThreeD::indexTestArm));
    ASSERT_TRUE(waitForJobStart()) << "the arm did not connect";
    EXPECT_FALSE(ThreeD::getIsJobFinished());
    EXPECT_EQ(
        std::vector<std::uint32_t> { ThreeD::layoutCalibrationFeedback }, valuesOf(takePosted(), ThreeD::indexView));

    // The cancel waits until the job has seen it and ended.
    ThreeD::setCancelRequested(true);
    EXPECT_TRUE(ThreeD::getIsJobFinished());
    ASSERT_TRUE(deliverCompletion(ThreeD::indexView));
    EXPECT_TRUE(waitForJobEnd());

    const auto calls = threeDDialog()->jobControls();
    ASSERT_EQ(2u, calls.size());
    EXPECT_FALSE(calls[0].enabled);
    EXPECT_TRUE(calls[1].enabled);
    for (const auto& call : calls) {
        EXPECT_EQ(ThreeD::jobKindTestArm, call.jobKind);
        EXPECT_EQ(m_mainThread, call.thread) << "widget work on the job's thread";
    }
    EXPECT_EQ(std::vector<std::uint32_t> { ThreeD::layoutShapeCreateSelect }, valuesOf(m_posted, ThreeD::indexView));
    EXPECT_TRUE(ThreeD::getIsJobFinished());
}

TEST_F(ZENTVQ3DSphere, CancellingAPartTestOnlyRaisesTheFlagAndTheJobEndsIt)
{
    openWithArm();
    const std::uint32_t before = stored(ThreeD::indexView);
    ASSERT_TRUE(press3D(ThreeD::indexTestPart));
    ASSERT_TRUE(waitForJobStart()) << "the arm did not connect";
    EXPECT_EQ(std::int32_t(before), ThreeD::getPartTestSavedView());
    EXPECT_EQ(
        std::vector<std::uint32_t> { ThreeD::layoutCalibrationFeedback }, valuesOf(takePosted(), ThreeD::indexView));

    ASSERT_TRUE(press3D(ThreeD::indexCancelAll));
    EXPECT_TRUE(ThreeD::getIsCancelRequested());
    EXPECT_EQ(0, threeD()->getCurrentFlow());
    EXPECT_EQ(std::int32_t(before), ThreeD::getPartTestSavedView()) << "the saved view stays";
    EXPECT_EQ(1u, threeDDialog()->jobControls().size()) << "nothing enabled before the job's end";

    ASSERT_TRUE(deliverCompletion(ThreeD::indexIsTestPart));
    EXPECT_TRUE(waitForJobEnd());
    // The completion's own post of the saved view.
    for (const ZENTVQSetting& setting : takePosted()) {
        m_posted.push_back(setting);
    }
    EXPECT_EQ(std::vector<std::uint32_t> { before }, valuesOf(m_posted, ThreeD::indexView));
    const auto calls = threeDDialog()->jobControls();
    ASSERT_EQ(2u, calls.size());
    EXPECT_TRUE(calls[1].enabled);
    EXPECT_EQ(ThreeD::jobKindTestPart, calls[1].jobKind);
    EXPECT_EQ(m_mainThread, calls[1].thread);
    EXPECT_EQ(std::int32_t(before), ThreeD::getPartTestSavedView());
}

TEST_F(ZENTVQ3DSphere, CancellingACalibrationEndsTheJobBeforeThePartFolderGoes)
{
    openWithArm();
    chooseShape("newpart");
    ASSERT_TRUE(press3D(ThreeD::indexShapeCreate));
    ASSERT_TRUE(m_tree.exists("parts/02_newpart"));
    takePosted();
    // The part's points file, so that the calibration waits for the arm's
    // green button at its first point.
    std::ofstream(m_tree.path("parts/02_newpart/01_newpart/newpart.qini"), std::ios::binary)
        << "[QuadFile]\nName=Plate.quads\n[PartCalibrationPoints]\n"
           "x0=0\ny0=0\nz0=0\nx1=100\ny1=0\nz1=0\nx2=0\ny2=100\nz2=0\n";
    ZENTVQWizardSettingsHandlerSingleton().getInstance()->setIsPartCreated(true);
    const std::uint32_t before = stored(ThreeD::indexView);

    ASSERT_TRUE(press3D(ThreeD::indexCalibrate));
    ASSERT_TRUE(waitForJobStart()) << "the arm did not connect";
    EXPECT_TRUE(ZENTVQSetting(2).getCurrentSetting(ThreeD::indexIsCalib).getBool());

    ASSERT_TRUE(press3D(ThreeD::indexCancelAll));

    EXPECT_FALSE(threeD()->getArmConfig()->getIsJobRunning()) << "the cancel waited for the job";
    EXPECT_FALSE(threeD()->getIsCalibrationSucceeded());
    EXPECT_FALSE(m_tree.exists("parts/02_newpart"));
    EXPECT_TRUE(m_tree.exists("parts/01_a"));
    EXPECT_FALSE(ZENTVQSetting(2).getCurrentSetting(ThreeD::indexIsCalib).getBool());
    const std::uint32_t expected
        = before == ThreeD::layoutCalibrationFeedback || before == ThreeD::layoutShapeCreateSelect
        ? stored(ThreeD::indexViewBtn)
        : before;
    const std::vector<std::uint32_t> views = valuesOf(takePosted(), ThreeD::indexView);
    ASSERT_FALSE(views.empty());
    EXPECT_EQ(expected, views.back());
    // A progress report the job posted before it stopped ends nothing more.
    for (const ZENTVQSetting& late : { ZENTVQSetting(2, ThreeD::indexIsOnCompCalib, 28, true) }) {
        m_instance->handlePostedSetting(late);
    }
    EXPECT_TRUE(valuesOf(takePosted(), ThreeD::indexView).empty());
    outside::win::headless::takeMessageBoxRecords();
}

} // namespace
