// The files an instance and its shared sphere save, opened by a
// third-party TIFF reader: tiffinfo from the libtiff tools lists every
// directory of a saved scan, settings file and default settings file
// without an error, and shows the program's version line in them.
#include "ScanEndTestSupport.h"

#include "InteropCommand.h"

#include "ZENTVQProgrammableColourLUTFactorySingleton.h"
#include "ZENTVQSharedSphere.h"

#include "WinFileDialog.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace ScanEndTest;
namespace win = outside::win;

// tiffinfo's report; the test fails unless it exits 0 and says nothing of
// an error.
std::string tiffinfo(const std::string& path)
{
    EXPECT_TRUE(InteropCommand::haveCommand("tiffinfo")) << "tiffinfo (libtiff-tools) is missing";
    const InteropCommand::Result info = InteropCommand::run("tiffinfo " + InteropCommand::quoted(path));
    EXPECT_EQ(0, info.status) << info.output;
    EXPECT_EQ(std::string::npos, info.output.find("rror")) << info.output;
    return info.output;
}

std::size_t countOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// The version line of the running program, as the directories stamp it.
std::string versionLine()
{
    std::string line;
    ZENTVQInstanceSphere::getFileVersionLine().toStdString(line);
    return line.substr(4); // "Vortaq 2 MM.BB.mm"
}

class ZENTVQSharedSphereFilesInterop : public ScanFixture {
protected:
    void TearDown() override
    {
        win::headless::resetFileDialogs();
        ScanFixture::TearDown();
    }
    void saveAs(const std::string& name, bool scans)
    {
        win::headless::scriptFileDialogAnswer({ win::idOk, drive("scans"), { name }, 0 });
        dynamic_cast<::ZENTVQSharedSphere*>(live().getSphere(ZENTVQInstanceSphere::kindShared, 0))->saveFile(scans);
    }
};

TEST_F(ZENTVQSharedSphereFilesInterop, TiffinfoReadsTheSavedScanAndSettingsFiles)
{
    SpyInstance& sphere = startLive();
    sphere.onScanStateChanged(1);
    ASSERT_TRUE(reachesScanState(2));
    sphere.onScanStateChanged(7);
    ASSERT_TRUE(reachesScanState(0));
    saveAs("blade.abcscan.tif", true);
    saveAs("blade.vq2", false);
    saveAs("blade.gat.tcg", false);
    const std::string abc = tiffinfo(native("scans/blade.abcscan.tif"));
    const std::string companion = tiffinfo(native("scans/blade.cscan.tif"));
    // The ABC-scan file holds the companion's directories and a B-scan
    // directory for each of the 6 B-scans.
    EXPECT_EQ(countOf(companion, "TIFF Directory at offset") + 6, countOf(abc, "TIFF Directory at offset")) << abc;
    for (const char* name : { "blade.abcscan.tif", "blade.cscan.tif", "blade.vq2", "blade.gat.tcg" }) {
        SCOPED_TRACE(name);
        const std::string info
            = name == std::string("blade.abcscan.tif") ? abc : tiffinfo(native("scans/" + std::string(name)));
        EXPECT_NE(std::string::npos, info.find("[S] " + versionLine())) << info;
    }
}

TEST_F(ZENTVQSharedSphereFilesInterop, AColourMapFileHoldsTheMapCMapIndexNamesOrEveryMapTheOperatorMade)
{
    startLive();
    ZENTVQProgrammableColourLUTFactorySingleton* library = getProgrammableColourLUTFactory();
    const std::uint32_t before = library->getNumberOfColourMaps();
    library->newColourMap();
    library->newColourMap();
    struct MadeMaps {
        ZENTVQProgrammableColourLUTFactorySingleton* library;
        std::uint32_t count;
        ~MadeMaps()
        {
            while (library->getNumberOfColourMaps() > count) {
                library->deleteColourMap(library->getNumberOfColourMaps() - 1);
            }
        }
    } made { library, before };
    saveAs("every.cmap.tif", false);
    EXPECT_EQ(before + 1, countOf(tiffinfo(native("scans/every.cmap.tif")), "TIFF Directory at offset"));
    ZENTVQState* shared = live().getSphere(ZENTVQInstanceSphere::kindShared, 0)->getState();
    const ZENTVQSetting index = shared->getSetting(::ZENTVQSharedSphere::indexCMapIndex);
    shared->setSetting(ZENTVQSetting(2, ::ZENTVQSharedSphere::indexCMapIndex, index.getUnit(), std::uint32_t(before)));
    saveAs("one.cmap.tif", false);
    EXPECT_EQ(1u, countOf(tiffinfo(native("scans/one.cmap.tif")), "TIFF Directory at offset"));
}

using ZENTVQInstanceSettingsFilesInterop = InstanceSphereTest::Fixture;

TEST_F(ZENTVQInstanceSettingsFilesInterop, TiffinfoReadsTheDefaultSettingsFiles)
{
    start();
    initOrFail(make());
    close();
    initOrFail(makeLive());
    close();
    for (const char* name : { "tscandef.vq2", "cscandef.vq2" }) {
        SCOPED_TRACE(name);
        const std::string info = tiffinfo(dataFolderFile(name));
        EXPECT_NE(std::string::npos, info.find("[S] " + versionLine())) << info;
    }
}

} // namespace
