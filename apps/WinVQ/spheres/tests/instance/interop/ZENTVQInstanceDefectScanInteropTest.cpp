// The defect scan files, opened by a third-party TIFF reader: tiffinfo
// from the libtiff tools lists every directory of both files, written
// beside the name chosen in the save dialog, without an error.
#include "DefectScanTestSupport.h"

#include "InteropCommand.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace DefectScanTest;

using ZENTVQInstanceDefectScanInterop = DefectScanFixture;

std::size_t directoriesListed(const std::string& path)
{
    EXPECT_TRUE(InteropCommand::haveCommand("tiffinfo")) << "tiffinfo (libtiff-tools) is missing";
    const InteropCommand::Result info = InteropCommand::run("tiffinfo " + InteropCommand::quoted(path));
    EXPECT_EQ(0, info.status) << info.output;
    EXPECT_EQ(std::string::npos, info.output.find("rror")) << info.output;
    // Counted apart: the warnings on standard error may break into the
    // listing's lines.
    const InteropCommand::Result count = InteropCommand::run(
        "(tiffinfo " + InteropCommand::quoted(path) + " 2>/dev/null) | grep -c 'TIFF Directory at offset'");
    return std::size_t(std::stoul(count.output.empty() ? std::string("0") : count.output));
}

TEST_F(ZENTVQInstanceDefectScanInterop, TiffinfoListsBothDefectFiles)
{
    scanned(30, 30, true);
    auto shape = rectangle(4, 6, 12, 16);
    answer("weld.defect.abcscan.tif");
    saveDefectScanOf(shape.get());
    const std::size_t cScanDirectories = directoriesListed(native("defects/weld.defect.cscan.tif"));
    const std::size_t abcScanDirectories = directoriesListed(native("defects/weld.defect.abcscan.tif"));
    // The settings and the two C-scans; the ABC-scan file adds a B-scan
    // directory for each of the 8 columns.
    EXPECT_GE(cScanDirectories, 3u);
    EXPECT_EQ(cScanDirectories + 8, abcScanDirectories);
}

} // namespace
