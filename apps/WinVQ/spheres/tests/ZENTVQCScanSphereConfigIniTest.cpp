// Loading a scan configuration INI file into the C-scan sphere: the file
// chosen through the real file selector over the headless file dialog, the
// normalisation question, the settings the configuration sets for each
// position device, and what a failure shows.
#include "CScanSphereScanTestSupport.h"

#include "ZENTVQConfigIniFile.h"
#include "ZENTVQInstanceState.h"
#include "ZENTVQNormalisationChecker.h"
#include "ZENTVQUserINIFile.h"
#include "ZENTVQWizardSettingsHandlerSingleton.h"

#include "RectMesh.h"
#include "TwoDimensional.h"
#include "WinFileDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace CScanSphereScanTest;
using CS = ::ZENTVQCScanSphere;
namespace headless = outside::win::headless;
namespace fs = std::filesystem;

constexpr std::int32_t indexView = 69941;
// The values follow one another by element, so element 5 is at setting 47.
constexpr std::int32_t indexFirstNormalisation = 42;
constexpr std::int32_t indexPitchU = 2973;
constexpr std::int32_t indexPitchV = 2991;
constexpr std::int32_t indexSecondHeight = 2992;
constexpr std::int32_t indexNormalisationReset = 3010;
// The tests count commits of this setting to learn how many times a file was really loaded.
constexpr std::int32_t indexNewIni = 3001;
constexpr std::int32_t indexAppClose = 70130;
constexpr std::int32_t unitMillimetres = 8;
constexpr std::int32_t unitDecibels = 10;

// The path that is passed to the sphere. The helpers below write the part and probe files beside
// it in the tree, and the expected values come from those two.
constexpr const char* settingsRel = "vq3d_settings/parts/01_plate/01_top/01_probeA/probeA.vq2";
constexpr const char* partRel = "vq3d_settings/parts/01_plate/01_top/top.qini";
constexpr const char* probeRel = "vq3d_settings/tools/01_probeA/probeA.tini";
constexpr const char* question
    = "Failed to initialise Faro arm. Do you want to change to encoder mode (Yes) or close Vortaq 2 (No)";

// Throws, as the measuring arm's start does, when Device 1 is committed;
// keeps each committed Length in millimetres.
class FailingArm : public ZENTVQStateRecipient {
public:
    void accept(const ZENTVQSetting& setting) override
    {
        // Kept at the moment of the commit, because the stored length may read the same in lines
        // while differing in millimetres.
        if (setting.getSettingIndex() == CS::indexLength) {
            lengths.push_back(setting.convert(unitMillimetres, false).getDouble());
        }
        // Throwing from a recipient makes the failure arise inside the sphere's own commit of the
        // device. The exception is thrown as a pointer, as the library's others are.
        if (armed && setting.getSettingIndex() == CS::indexDevice && setting.getAsLong() == 1) {
            throw new ZENTException("the measuring arm failed to start");
        }
    }
    // Off by default, so an arm configuration loads normally unless a test asks for the failure.
    bool armed = false;
    std::vector<double> lengths;
};

class ZENTVQCScanSphereConfigIni : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        setINI("EnglishMessageBoxText", "ClearNormalisationValues", "Clear the normalisation values?");
        setINI("EnglishWindowNamesText", "FileToLoad", "Open a file");
        // Drops the user INI file left from before, so the one fetched next can be pointed at the
        // test's own drive.
        releaseUserINIFile();
        getUserINIFile()->setFileName(ZENTString(drivePath("WinVQUser.ini")));
        m_wasRecordingFileDialogs = headless::setFileDialogRecording(true);
        // Empties the dialog records so that a test counts only its own dialogs.
        headless::takeFileDialogRecords();
        makeSphere(4);
        // The negotiator gets a plain pointer to a member of this class. Members here are
        // destroyed before those of the base fixture, so TearDown must drop the sphere itself.
        m_sphere->getNegotiator()->addRecipient(&m_arm);
        // The instance's own block, for the layout the question looks at.
        m_instanceState = std::make_unique<ZENTVQInstanceState>();
        m_instanceState->setInstanceSphereIndex(sphereInstance);
        m_instanceState->setMasterState(m_master.get());
        m_instanceState->setMode(2);
        m_instanceState->init();
        m_instanceState->setSetting(ZENTVQSetting(sphereInstance, indexView, 1, std::uint32_t(1)));
        // Called for its effect: texts shown during set-up are taken away before the test looks at
        // the boxes.
        boxTexts();
    }

    // The process's file-dialog recording before this test, given back.
    bool m_wasRecordingFileDialogs = true;

    void TearDown() override
    {
        if (m_application) {
            m_application->processMessages();
        }
        // The sphere goes first because its negotiator still refers to m_arm. The instance state
        // follows, before the base fixture's tear-down, as it was given the master state's
        // pointer.
        m_sphere.reset();
        m_instanceState.reset();
        Fixture::TearDown();
        // These objects outlive a single test, so without this the next one would start with the
        // configuration loaded here.
        ZENTVQConfigIniFile::ConfigSingleton::destroyInstance();
        ZENTVQWizardSettingsHandlerSingleton::destroyInstance();
        headless::resetFileDialogs();
        headless::setFileDialogRecording(m_wasRecordingFileDialogs);
        releaseUserINIFile();
    }

    void writeText(const std::string& rel, const std::string& text)
    {
        // Folders are made on demand, so a test may write its files in any order.
        fs::create_directories(fs::path(nativePath(rel)).parent_path());
        // Binary mode keeps the CR LF line ends as written, and truncation lets a test replace a
        // file it wrote before. The stream is a temporary, so the file is closed when the
        // statement ends.
        std::ofstream(nativePath(rel), std::ios::binary | std::ios::trunc) << text;
    }
    // A probe file of the device with further lines.
    void writeProbe(const std::string& device, const std::string& more = "[Probe]\r\nType = array\r\n")
    {
        writeText(probeRel, "[PositionCapture]\r\nDevice = " + device + "\r\n" + more);
    }
    // The measuring arm over one flat part of u x v quads of side pitch.
    void writeArmConfiguration(int u, int v, double pitch)
    {
        using ZENT::Geometry::ThreeDimensional::QuadMesh::RectMesh;
        RectMesh mesh;
        ZENT::Geometry::TwoDimensional::Vector<double> size;
        // The size is cells times pitch: 20 by 10 cells at 2 mm make a plane of 40 by 20 mm.
        size.setdU(u * pitch);
        size.setdV(v * pitch);
        ASSERT_TRUE(mesh.setAsPlane(size, pitch, false, 1000));
        const std::string quads = "vq3d_settings/parts/01_plate/01_top/plate.quads";
        // The mesh is saved directly and not through writeText, so its folder must be made here.
        fs::create_directories(fs::path(nativePath(quads)).parent_path());
        mesh.save(nativePath(quads).c_str());
        writeProbe("arm");
        // Both axis sizes are written as 0, so the scan size a test finds can only have come from
        // the mesh.
        writeText(partRel,
            "[QuadFile1]\r\nName = plate.quads\r\n[TwoD]\r\nUAxisStart = 0\r\nUAxisSize = 0\r\nVAxisStart = 0\r\n"
            "VAxisSize = 0\r\n");
    }
    // A two-axis device (2DEncoder or RIP) over u x v mm at pitch mm.
    void writeTwoAxisConfiguration(const std::string& device, const std::string& pitch, const std::string& u,
        const std::string& v, const std::string& more = "")
    {
        // Pitch and sizes go into the probe file. A text given in more replaces the default probe
        // section and is not added to it, so it has to bring its own section heading.
        writeProbe(device,
            "[TwoD]\r\npitch = " + pitch + "\r\nUAxisStart = 0\r\nUAxisSize = " + u + "\r\nVAxisStart = 0\r\n"
                + "VAxisSize = " + v + "\r\n" + (more.empty() ? "[Probe]\r\nType = array\r\n" : more));
        writeText(partRel, "[TwoD]\r\nFlipUAxis = no\r\n");
    }
    std::string settingsFile() const { return drivePath(settingsRel); }

    // The next file dialog confirms the tree's settings file, or is
    // cancelled.
    void choose()
    {
        const std::string path = settingsFile();
        // The dialog's answer takes the folder and the file name separately, so the path is cut at
        // its last backslash.
        const std::size_t cut = path.rfind('\\');
        headless::scriptFileDialogAnswer({ outside::win::idOk, path.substr(0, cut), { path.substr(cut + 1) }, 0 });
    }
    void cancel() { headless::scriptFileDialogAnswer({ outside::win::idCancel, drivePath(""), {}, 0 }); }

    // The indices committed since the recorder was last cleared.
    std::set<std::int32_t> committedIndices() const
    {
        // A set drops order and repeats; commitsOf is there for when the number of commits
        // matters.
        std::set<std::int32_t> out;
        for (const ZENTVQSetting& s : m_recorder.commits) {
            out.insert(s.getSettingIndex());
        }
        return out;
    }
    std::size_t commitsOf(std::int32_t index) const { return m_recorder.valuesOf(index).size(); }
    void setNormalisation(std::int32_t element, double dB) { put(indexFirstNormalisation + element, unitDecibels, dB); }
    // The Close requests posted for the application.
    std::size_t closesPosted()
    {
        // Posted settings reach m_otherPosts only when messages are pumped, so this comes before
        // the count.
        pump();
        return std::size_t(std::count_if(m_otherPosts.begin(), m_otherPosts.end(),
            [](const ZENTVQSetting& s) { return s.getInstanceIndex() == 1 && s.getSettingIndex() == indexAppClose; }));
    }

    FailingArm m_arm;
    std::unique_ptr<ZENTVQInstanceState> m_instanceState;
};

TEST_F(ZENTVQCScanSphereConfigIni, AnArmFileOfTwentyByTenCellsAtTwoMillimetresSetsDevicePitchesAndScanSize)
{
    writeArmConfiguration(20, 10, 2.0);
    m_recorder.commits.clear();
    m_sphere->doLoadConfigIniFile(ZENTString(settingsFile()));
    EXPECT_EQ(stored(CS::indexDevice).getAsLong(), 1);
    EXPECT_NEAR(storedIn(indexPitchU, unitMillimetres), 2.0, 1e-9);
    EXPECT_NEAR(storedIn(indexPitchV, unitMillimetres), 2.0, 1e-9);
    EXPECT_NEAR(storedIn(CS::indexLength, unitMillimetres), 40.0, 1e-9);
    EXPECT_NEAR(storedIn(CS::indexHeight, unitMillimetres), 20.0, 1e-9);
    // The second height counts lines and not millimetres: 20 mm at a pitch of 2 mm are 10.
    EXPECT_EQ(stored(indexSecondHeight).getUnsignedLong(), 10u);
    EXPECT_EQ(stored(CS::indexFirstTransducerLine).getUnsignedLong(), 0u);
    EXPECT_EQ(commitsOf(indexNewIni), 1u);
    // The name as given is the persistent configuration text.
    ASSERT_NE(stored(CS::indexPersistArm).getText(), nullptr);
    EXPECT_TRUE(*stored(CS::indexPersistArm).getText() == ZENTString(settingsFile()));
    EXPECT_TRUE(boxTexts().empty());

    // The same name again loads nothing and proposes nothing.
    m_recorder.commits.clear();
    // The recorder was cleared just before, so even a commit that repeats an old value would show.
    m_sphere->doLoadConfigIniFile(ZENTString(settingsFile()));
    EXPECT_TRUE(m_recorder.commits.empty());
}

TEST_F(ZENTVQCScanSphereConfigIni, DevicesZeroAndFourProposeOnlyTheDeviceTheFirstLineAndNewINI)
{
    struct Case {
        const char* device;
        std::int32_t code;
    };
    for (const Case c : { Case { "encoder", 0 }, Case { "1DTest", 4 } }) {
        SCOPED_TRACE(c.device);
        writeTwoAxisConfiguration(
            c.device, "2", "40", "20", "[Probe]\r\nType = multiTransducer\r\nFirstTransducerLine = 3\r\n");
        // The settings file has the same name in both rounds, and a repeated name loads nothing.
        // This special name in between makes the next call read the files again.
        m_sphere->doLoadConfigIniFile(ZENTString(ZENTVQConfigIniFile::reloadNowName));
        // Cleared after the reload request, so only the commits of the real load are examined.
        m_recorder.commits.clear();
        m_sphere->doLoadConfigIniFile(ZENTString(settingsFile()));
        EXPECT_EQ(stored(CS::indexDevice).getAsLong(), c.code);
        // A multi-transducer probe's first line (counted from 0).
        EXPECT_EQ(stored(CS::indexFirstTransducerLine).getUnsignedLong(), 2u);
        const std::set<std::int32_t> expected { CS::indexPersistArm, CS::indexDevice, CS::indexFirstTransducerLine,
            indexNewIni };
        std::set<std::int32_t> proposed = committedIndices();
        // The probe file does give a pitch of 2 and a size of 40 by 20, so their absence here
        // shows that these devices pass them over.
        for (const std::int32_t untouched :
            { indexPitchU, indexPitchV, CS::indexLength, CS::indexHeight, indexSecondHeight }) {
            EXPECT_EQ(proposed.count(untouched), 0u) << untouched;
        }
        // Each index is looked up by itself, so further commits outside both lists are allowed.
        for (const std::int32_t index : expected) {
            EXPECT_EQ(proposed.count(index), 1u) << index;
        }
    }
}

TEST_F(ZENTVQCScanSphereConfigIni, ALengthOfWholeLinesKeepsItsLastLine)
{
    // At 0.3 mm, 31 lines are 9.3 mm, whose quotient by the pitch is
    // 30.999999999999996: counted as whole pitches it reads back as 31
    // lines, so the length goes as it is (a length that read back short
    // would go half a cell longer); 30 lines read back as 30.
    const auto backToLines = [&](std::uint32_t n) {
        // Goes from lines to millimetres and back. The conversion depends on the pitch in force,
        // so it may only be called once the configuration has set 0.3 mm.
        return ZENTVQSetting(sphereInstance, CS::indexLength, CS::unitLines, n)
            .convert(unitMillimetres, false)
            .convert(CS::unitLines, false)
            .getUnsignedLong();
    };
    struct Case {
        const char* size;
        std::uint32_t lines;
        double proposedMillimetres;
    };
    // The sizes lie 0.01 mm above whole lines, so 9.31 / 0.3 is about 31.03 and gives 31 lines
    // without landing on the rounding edge itself.
    for (const Case c : { Case { "9.31", 31, 31 * 0.3 }, Case { "9.01", 30, 30 * 0.3 } }) {
        SCOPED_TRACE(c.lines);
        writeTwoAxisConfiguration("2DEncoder", "0.3", c.size, "0.9");
        m_sphere->doLoadConfigIniFile(ZENTString(ZENTVQConfigIniFile::reloadNowName));
        m_sphere->doLoadConfigIniFile(ZENTString(settingsFile()));
        ASSERT_TRUE(boxTexts().empty());
        ASSERT_NEAR(storedIn(indexPitchU, unitMillimetres), 0.3, 1e-12);
        EXPECT_EQ(backToLines(31), 31u);
        EXPECT_EQ(stored(CS::indexLength).convert(CS::unitLines, false).getUnsignedLong(), c.lines);
        // The line count alone would not reveal a needless half cell: 9.45 mm also reads as 31
        // lines. The committed millimetres do, as they must be 9.3.
        EXPECT_NEAR(m_arm.lengths.back(), c.proposedMillimetres, 1e-9);
    }
}

TEST_F(ZENTVQCScanSphereConfigIni, ChoosingTheSameFileTwiceLoadsItBothTimes)
{
    writeTwoAxisConfiguration("2DEncoder", "2", "40", "20");
    // The answer is scripted before the commit because the dialog opens and closes within it.
    choose();
    m_recorder.commits.clear();
    ASSERT_TRUE(commit(CS::indexLoad, 28, true));
    EXPECT_EQ(commitsOf(indexNewIni), 1u);
    EXPECT_EQ(stored(CS::indexDevice).getAsLong(), 2);
    EXPECT_NEAR(storedIn(CS::indexLength, unitMillimetres), 40.0, 1e-9);
    EXPECT_TRUE(stored(CS::indexLoadIni).getBool());
    // The name is withdrawn once it has been loaded.
    EXPECT_EQ(stored(CS::indexConfigIniFile).getText(), nullptr);

    // The file changed on disk; choosing it again reads it again.
    writeTwoAxisConfiguration("2DEncoder", "2", "60", "20");
    choose();
    ASSERT_TRUE(commit(CS::indexLoad, 28, true));
    // The recorder was not cleared in between, so two means that the second choice loaded the file
    // once more.
    EXPECT_EQ(commitsOf(indexNewIni), 2u);
    EXPECT_NEAR(storedIn(CS::indexLength, unitMillimetres), 60.0, 1e-9);
    const std::vector<outside::win::FileDialogRecord> dialogs = headless::takeFileDialogRecords();
    ASSERT_EQ(dialogs.size(), 2u);
    EXPECT_TRUE(dialogs[0].request.open);
    EXPECT_NE(dialogs[0].request.filterText.find("*.ini"), std::string::npos) << dialogs[0].request.filterText;
    EXPECT_TRUE(m_mainWindow->getIsShown());
}

TEST_F(ZENTVQCScanSphereConfigIni, CancellingTheDialogChangesNothingNotEvenTheNormalisationValues)
{
    writeTwoAxisConfiguration("2DEncoder", "2", "40", "20");
    // A value other than zero gives the normalisation question a reason to appear, so the empty
    // list of boxes below shows that cancelling ends the load before it.
    setNormalisation(5, 3.0);
    cancel();
    m_recorder.commits.clear();
    ASSERT_TRUE(commit(CS::indexLoad, 28, true));
    // The single index is the button's own commit, which the test made itself.
    EXPECT_EQ(committedIndices(), (std::set<std::int32_t> { CS::indexLoad }));
    EXPECT_TRUE(boxTexts().empty());
    EXPECT_NEAR(storedIn(indexFirstNormalisation + 5, unitDecibels), 3.0, 1e-9);
    EXPECT_TRUE(m_mainWindow->getIsShown());
}

TEST_F(ZENTVQCScanSphereConfigIni, DecliningTheNormalisationQuestionStopsBeforeAnySettingChanges)
{
    writeTwoAxisConfiguration("2DEncoder", "2", "40", "20");
    setNormalisation(5, 3.0);
    choose();
    headless::scriptMessageBoxAnswer(outside::win::idNo);
    m_recorder.commits.clear();
    ASSERT_TRUE(commit(CS::indexLoad, 28, true));
    EXPECT_EQ(boxTexts(), (std::vector<std::string> { "Clear the normalisation values?" }));
    // A file was chosen this time, yet the refusal leaves the same trace as a cancelled dialog.
    EXPECT_EQ(committedIndices(), (std::set<std::int32_t> { CS::indexLoad }));

    // Yes clears them and loads the file, asking nothing more meanwhile.
    choose();
    headless::scriptMessageBoxAnswer(outside::win::idYes);
    m_recorder.commits.clear();
    ASSERT_TRUE(commit(CS::indexLoad, 28, true));
    // One question only, although the load goes on to change the device, pitches and sizes.
    EXPECT_EQ(boxTexts(), (std::vector<std::string> { "Clear the normalisation values?" }));
    EXPECT_EQ(m_recorder.valuesOf(indexNormalisationReset), (std::vector<double> { 1.0 }));
    EXPECT_EQ(commitsOf(indexNewIni), 1u);
    // The checker must be active again after the load, or later changes would go through without
    // the question.
    EXPECT_FALSE(ZENTVQNormalisationChecker::getIsSuppressed());
}

TEST_F(ZENTVQCScanSphereConfigIni, ARefusedPitchShowsItsOwnTextAndTheProgramGoesOn)
{
    // 40 mm is beyond the largest pitch.
    writeTwoAxisConfiguration("2DEncoder", "40", "400", "400");
    m_sphere->doLoadConfigIniFile(ZENTString(settingsFile()));
    const std::vector<std::string> texts = boxTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("doLoadConfigIniFile propose failed"), std::string::npos) << texts[0];
    // The arm's question belongs to a failed arm alone; a refused pitch must not lead to it or to
    // a request to close.
    EXPECT_EQ(texts[0].find("Faro"), std::string::npos);
    EXPECT_EQ(closesPosted(), 0u);
    // The device was set before the pitch failed; the configuration stays
    // in use.
    EXPECT_EQ(stored(CS::indexDevice).getAsLong(), 2);
}

TEST_F(ZENTVQCScanSphereConfigIni, AnArmThatFailsToStartOffersTheEncoderAndYesGoesOnWithIt)
{
    writeArmConfiguration(20, 10, 2.0);
    // Put to true, so that the false checked at the end is an effect of the answer.
    put(CS::indexLoadIni, 1, true);
    m_arm.armed = true;
    // Answers are used in the order of the boxes: OK to the error, Yes to the encoder, OK to the
    // closing advice.
    headless::scriptMessageBoxAnswer(outside::win::idOk);
    headless::scriptMessageBoxAnswer(outside::win::idYes);
    headless::scriptMessageBoxAnswer(outside::win::idOk);
    m_recorder.commits.clear();
    m_sphere->doLoadConfigIniFile(ZENTString(settingsFile()));
    const std::vector<std::string> texts = boxTexts();
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_NE(texts[0].find("the measuring arm failed to start"), std::string::npos) << texts[0];
    EXPECT_EQ(texts[1], question);
    EXPECT_EQ(texts[2],
        "If an A-scan fails to appear, close and restart.  Your settings will be saved to use encoder triggering "
        "with all the other values preserved.");
    // Going on with the encoder takes the configuration file out of use.
    EXPECT_FALSE(stored(CS::indexLoadIni).getBool());
    EXPECT_EQ(closesPosted(), 0u);
}

TEST_F(ZENTVQCScanSphereConfigIni, NoToTheArmQuestionClosesThroughTheApplicationNeverAtOnce)
{
    writeArmConfiguration(20, 10, 2.0);
    m_arm.armed = true;
    headless::scriptMessageBoxAnswer(outside::win::idOk);
    // No follows the OK to the error text. Only two boxes are scripted, since the advice about the
    // encoder is not shown on this route.
    headless::scriptMessageBoxAnswer(outside::win::idNo);
    m_sphere->doLoadConfigIniFile(ZENTString(settingsFile()));
    const std::vector<std::string> texts = boxTexts();
    // The call has returned normally by now: refusing the encoder does not end the program from
    // inside the load, it only posts requests that the pump brings to light.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], question);
    // The scan is closed (asking about unsaved data) and then the program.
    EXPECT_EQ(closesPosted(), 2u);
}

} // namespace

} // namespace WINVQ_TEST_FILE
