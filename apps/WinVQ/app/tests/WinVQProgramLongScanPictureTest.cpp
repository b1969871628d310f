// The picture saved beside a scan, in the whole program: the application
// started in-process on the headless display and one simulated board. A
// scan set to the longest length the operator may give (far more cells than
// the largest drawing surface holds) is taken and saved with Save: the scan
// file and its whole picture are written, with no box and no error line in
// the log, and the scan counts as saved.
#include "ScriptedUserSupport.h"

#include "ZENTCScan.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQCScanSphere.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQImageScanControl.h"
#include "ZENTVQInstanceSphere.h"

#include "BmpCodec.h"
#include "DDrawTesting.h"
#include "OutsidePath.h"
#include "PointerInput.h"
#include "WinFileDialog.h"
#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace WinVQStartTest;
using Instance = ZENTVQInstanceSphere;
namespace headless = outside::win::headless;

constexpr std::int32_t keyF12 = 0x7B;
constexpr std::int32_t pitchesUnit = 26;
constexpr std::int64_t stateIdle = 0;
constexpr std::int64_t stateScanning = 4;

std::string logFile()
{
    const char* data = std::getenv("WINVQ_COMMON_APPDATA");
    return std::string(data != nullptr ? data : "/tmp") + "/Zent Labs/Vortaq 2/syslog.txt";
}

std::uintmax_t logSize()
{
    std::error_code ec;
    const auto size = std::filesystem::file_size(logFile(), ec);
    return ec ? 0 : size;
}

// The error lines the log gained after offset.
std::vector<std::string> errorLinesFrom(std::uintmax_t offset)
{
    std::vector<std::string> errors;
    std::ifstream in(logFile(), std::ios::binary);
    in.seekg(std::streamoff(offset));
    std::string line;
    while (std::getline(in, line)) {
        for (const char* level : { " err ", " crit ", " alert ", " emerg " }) {
            const std::size_t at = line.find(level);
            if (at != std::string::npos && at < 32) {
                errors.push_back(line);
            }
        }
    }
    return errors;
}

class WinVQProgramLongScanPicture : public SimulatedBoardProgramFixture {
protected:
    void SetUp() override
    {
        SimulatedBoardProgramFixture::SetUp();
        headless::resetFileDialogs();
        m_folder = m_root + "/scans";
        std::filesystem::create_directories(m_folder);
    }
    void TearDown() override
    {
        SimulatedBoardProgramFixture::TearDown();
        headless::resetFileDialogs();
    }

    Instance& instance() { return *m_application->getAppSphere()->getInstance(0); }
    std::int64_t state() const { return stored(m_index, Instance::indexCScanStateMirror).getAsLong(); }

    // A New C-scan of that length taken (F12, F12) and not saved yet; the
    // length in cells the scan took.
    std::uint32_t takeScan(std::uint32_t length)
    {
        Instance* made = openNewCScan();
        EXPECT_NE(nullptr, made);
        if (made == nullptr) {
            return 0;
        }
        m_index = made->getInstanceSphereIndex();
        setUpShortTimedScan(m_index, length);
        pumpFor(std::chrono::milliseconds(300));
        headless::takeMessageBoxRecords();
        outside::display::headless::injectKey(keyF12);
        EXPECT_TRUE(pumpUntil([&] { return state() == stateScanning; }, std::chrono::seconds(120))) << state();
        pumpFor(std::chrono::milliseconds(300));
        outside::display::headless::injectKey(keyF12);
        EXPECT_TRUE(pumpUntil([&] { return state() == stateIdle; }, std::chrono::seconds(120))) << state();
        pumpFor(std::chrono::milliseconds(300));
        EXPECT_TRUE(instance().getHasUnsavedData());
        return std::uint32_t(stored(m_index, ZENTVQCScanSphere::indexLength).convert(pitchesUnit, false).getAsLong());
    }
    // Save on the application bar, the file box answered with name.
    void saveAs(const std::string& name)
    {
        headless::scriptFileDialogAnswer(outside::win::FileDialogAnswer {
            outside::win::idOk, outside::path::toDriveForm(m_folder), { name + ".cscan.tif" }, 0 });
        send(ZENTVQSetting(1, ZENTVQAppSphere::indexSave, messageUnit, true));
        pumpFor(std::chrono::milliseconds(300));
    }

    std::int32_t m_index = 0;
    std::string m_folder;
};

TEST_F(WinVQProgramLongScanPicture, TheLongestScanIsSavedWithItsWholePictureAndNoError)
{
    // As an operator types a length far too long: the most the scan allows.
    const std::uint32_t columns = takeScan(1000000000u);
    if (HasFailure()) {
        return;
    }
    ASSERT_GT(columns, std::uint32_t(ZENTVQImageScanControl::exportSizeLimit)) << "not longer than one surface";

    const std::uintmax_t logBefore = logSize();
    saveAs("long");

    const auto boxes = headless::takeMessageBoxRecords();
    for (const auto& box : boxes) {
        ADD_FAILURE() << "a box: " << box.text;
    }
    const std::vector<std::string> errors = errorLinesFrom(logBefore);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_FALSE(instance().getHasUnsavedData());
    EXPECT_TRUE(std::filesystem::exists(m_folder + "/long.cscan.tif"));

    ZENTVQGenericDataStore* store = instance().getGenericDataStore();
    ASSERT_NE(nullptr, store);
    ASSERT_NE(0u, store->getNumberOfCScans());
    ZENTCScan recorded { ZENTCScanParameter() };
    store->getCScanByIndex(0, 0, &recorded, false);
    const std::optional<outside::bmp::Image> picture = outside::bmp::readFile(m_folder + "/long.bmp");
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width, std::int32_t(columns));
    EXPECT_EQ(picture->width, std::int32_t(recorded.getNumberOfUSamples()));
    EXPECT_EQ(picture->height, std::int32_t(recorded.getNumberOfVSamples()));
    EXPECT_GT(picture->height, 0);
}

// Where the graphics system gives no surface for the picture, the operator
// reads so in the program's box, and the scan is saved all the same.
TEST_F(WinVQProgramLongScanPicture, APictureWithoutASurfaceIsToldAndTheScanStaysSaved)
{
    takeScan(300);
    if (HasFailure()) {
        return;
    }
    outside::ddraw::failNext(outside::ddraw::Call::CreateOffscreenSystem, 1);
    saveAs("plain");
    outside::ddraw::clearFailures();

    const auto boxes = headless::takeMessageBoxRecords();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::string::npos, boxes[0].text.find("plain.bmp could not be made")) << boxes[0].text;
    EXPECT_NE(std::string::npos, boxes[0].text.find("The scan itself is saved")) << boxes[0].text;
    EXPECT_FALSE(instance().getHasUnsavedData());
    EXPECT_TRUE(std::filesystem::exists(m_folder + "/plain.cscan.tif"));
    EXPECT_FALSE(std::filesystem::exists(m_folder + "/plain.bmp"));
}

} // namespace

} // namespace WINVQ_TEST_FILE
