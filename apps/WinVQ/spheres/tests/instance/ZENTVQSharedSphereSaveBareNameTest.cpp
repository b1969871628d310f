// Save on the application bar after a scan when the operator keeps the name
// the dialog proposes, or types one, without its extension: the files are
// written as the type chosen in the dialog, never silently dropped.
#include "ScanEndTestSupport.h"

#include "ZENTVQAppSphere.h"
#include "ZENTVQFileSelector.h"

#include "WinFileDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace ScanEndTest;
namespace win = outside::win;

class ZENTVQSharedSphereSaveBareName : public ScanFixture {
protected:
    void SetUp() override
    {
        ScanFixture::SetUp();
        win::headless::resetFileDialogs();
    }
    void TearDown() override
    {
        win::headless::resetFileDialogs();
        ScanFixture::TearDown();
    }
    std::vector<std::string> scanFolderFiles() const
    {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(native("scans"))) {
            files.push_back(entry.path().filename().string());
        }
        std::sort(files.begin(), files.end());
        return files;
    }
};

TEST_F(ZENTVQSharedSphereSaveBareName, ABareNameIsSavedAsTheChosenScanType)
{
    SpyInstance& sphere = scanned();
    // Save pressed with the name typed and the first type, the ABC-scan, as
    // the dialog proposes it after a scan (named, since the filter a save
    // confirms is remembered for the whole process).
    win::headless::scriptFileDialogAnswer({ win::idOk, drive("scans"), { "scan001" }, 1 });
    EXPECT_TRUE(m_application->getAppSphere()->save());
    const auto dialogs = win::headless::takeFileDialogRecords();
    ASSERT_EQ(1u, dialogs.size());
    EXPECT_FALSE(dialogs[0].request.open);
    ASSERT_EQ(0u, dialogs[0].request.filterText.find("Vortaq ABC-Scan TIFF files (*.abcscan.tif)|*.abcscan.tif|"));
    EXPECT_EQ((std::vector<std::string> { drive("scans") + "\\scan001.abcscan.tif" }), dialogs[0].paths);
    // The companion C-scan and the ABC-scan, as for a typed suffix; nothing
    // under the bare name.
    const std::vector<std::string> files = scanFolderFiles();
    EXPECT_TRUE(std::filesystem::exists(native("scans/scan001.cscan.tif"))) << ::testing::PrintToString(files);
    ASSERT_TRUE(std::filesystem::exists(native("scans/scan001.abcscan.tif"))) << ::testing::PrintToString(files);
    EXPECT_GT(std::filesystem::file_size(native("scans/scan001.abcscan.tif")), 0u);
    EXPECT_FALSE(std::filesystem::exists(native("scans/scan001")));
    EXPECT_EQ(ZENTString("scan001"), sphere.getGenericDataStore()->getName());
    EXPECT_TRUE(win::headless::takeMessageBoxRecords().empty());

    // With the waveform type chosen in the dialog (the last offered), a
    // waveform file alone.
    const std::vector<win::FileFilter> filters = win::splitFileFilter(dialogs[0].request.filterText);
    ASSERT_FALSE(filters.empty());
    ASSERT_EQ("*.wfm", filters.back().patterns);
    std::filesystem::remove_all(native("scans"));
    std::filesystem::create_directories(native("scans"));
    win::headless::scriptFileDialogAnswer(
        { win::idOk, drive("scans"), { "scan002" }, static_cast<std::uint32_t>(filters.size()) });
    EXPECT_TRUE(m_application->getAppSphere()->save());
    EXPECT_EQ((std::vector<std::string> { "scan002.wfm" }), scanFolderFiles());
    EXPECT_GT(std::filesystem::file_size(native("scans/scan002.wfm")), 0u);
    EXPECT_TRUE(win::headless::takeMessageBoxRecords().empty());

    // Later saves of this process propose the ABC-scan again.
    std::uint32_t position = 0;
    const std::uint32_t scanMask = ZENTVQFileSelector::typeCScan | ZENTVQFileSelector::typeABCScan;
    if (ZENTVQFileSelector::findRememberedFilterIndex(ZENTFileSelector::dialogTypeSave, scanMask, &position)
        != ZENTFileSelector::noFilterIndex) {
        ZENTVQFileSelector::setRememberedFilterIndex(ZENTFileSelector::dialogTypeSave, position, 1);
    }
}

} // namespace

} // namespace WINVQ_TEST_FILE
