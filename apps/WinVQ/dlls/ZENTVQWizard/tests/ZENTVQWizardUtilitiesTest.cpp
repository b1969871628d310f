/*
 * Runs the static helpers of ZENTVQWizardUtilities against folders that each test first builds
 * through WizardTreeFixture. The trees are made with slash-separated names, while the helpers get
 * backslash paths, so the step from one form to the other is tested too, often with the case of
 * letters changed. The listing helpers answer twice, through a bool and through a string_vector,
 * and the tests check both. The isVQ3D flag is static and picks the settings folder, so the test
 * that clears it sets it again before going on.
 */
#include "ZENTVQWizardUtilities.h"
#include "OutsidePath.h"
#include "WinShellFolders.h"
#include "WizardTreeFixture.h"

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using U = ZENTVQWizardUtilities;
using Names = std::vector<std::string>;

using ZENTVQWizardUtilitiesTest = WizardTreeFixture;

TEST_F(ZENTVQWizardUtilitiesTest, NamesOfTheTree)
{
    EXPECT_EQ(U::getWizardDirectoryName("C:\\base"), "C:\\base\\vq3d_settings");
    U::setIsVQ3D(false);
    EXPECT_FALSE(U::isVQ3D);
    EXPECT_EQ(U::getWizardDirectoryName("C:\\base"), "C:\\base\\vq2_settings");
    U::setIsVQ3D(true);
    EXPECT_EQ(U::getPartsDirectoryName(), "parts");
    EXPECT_EQ(U::getToolsDirectoryName(), "tools");
    EXPECT_EQ(U::getMiscellaneousDirectoryName(), "misc");
    EXPECT_EQ(U::getObjects3DDirectoryName(), "objects3d");
    EXPECT_EQ(U::getArmConfigINIFileName(), "WinVQArmConfig.ini");
    const std::string program = outside::win::getProgramFolder();
    EXPECT_EQ(U::getArmStockObjectsTemplateDirectory(), program + "\\objects3d\\templates");
    EXPECT_EQ(U::getArmStockObjectsCalibrationDirectory(), program + "\\objects3d\\calibration");
    EXPECT_EQ(U::getArmStockObjectsDevicesDirectory(), program + "\\objects3d\\devices");

    EXPECT_FALSE(U::getDoesWizardDirectoryExist(base()));
    // A plain file of the right name must not count as the wizard folder.
    writeFile("vq3d_settings"); // a file where the folder should be
    EXPECT_FALSE(U::getDoesWizardDirectoryExist(base()));
    fs::remove(native("vq3d_settings"));
    // The spelling differs from vq3d_settings on purpose: on a file system that tells case apart,
    // the lookup still has to find it.
    makeFolder("VQ3D_Settings");
    EXPECT_TRUE(U::getDoesWizardDirectoryExist(base()));
}

TEST_F(ZENTVQWizardUtilitiesTest, NumberedFoldersEndAtTheFirstGap)
{
    makeFolder("vq3d_settings/parts/01_a");
    makeFolder("vq3d_settings/parts/02_b");
    // Number 03 is left out, so counting stops there and d stays unlisted although its folder
    // exists.
    makeFolder("vq3d_settings/parts/04_d");
    // The list starts with two entries, which shows that getParts replaces old contents: appending
    // would give four names.
    string_vector list(2u);
    EXPECT_TRUE(U::getParts(wizard(), list));
    EXPECT_EQ(list.get(), (Names { "a", "b" }));

    // A file named like a numbered folder is passed over; a folder of the same number is taken.
    writeFile("vq3d_settings/parts/03_x.txt");
    // This closes the gap at 03, so the same call now reaches 04_d as well.
    makeFolder("vq3d_settings/parts/03_y");
    EXPECT_TRUE(U::getParts(wizard(), list));
    EXPECT_EQ(list.get(), (Names { "a", "b", "y", "d" }));

    makeFolder("vq3d_settings/tools");
    EXPECT_FALSE(U::getTools(wizard(), list));
    // A failed listing leaves the single entry "missing" rather than an empty list, so the return
    // value, not the size, tells whether anything was found.
    EXPECT_EQ(list.get(), (Names { "missing" }));
    EXPECT_FALSE(U::getNumericDirectories(drive("nowhere"), list));
    EXPECT_EQ(list.get(), (Names { "missing" }));
}

TEST_F(ZENTVQWizardUtilitiesTest, NumbersGrowPastTwoDigits)
{
    for (int n = 1; n <= 100; ++n) {
        char name[32];
        // The number is padded to at least two digits: 1 gives 01_p1, while 100 gives 100_p100.
        std::snprintf(name, sizeof name, "%02d_p%d", n, n);
        makeFolder(std::string("parts/") + name);
    }
    string_vector list;
    EXPECT_TRUE(U::getNumericDirectories(drive("parts"), list));
    // An assertion that ends the test, since the indexing below would run past the end of a
    // shorter list.
    ASSERT_EQ(list.strings.size(), 100u);
    EXPECT_EQ(list.strings[8], "p9");
    // Numeric order puts p100 last; sorted as text, 100_p100 would come before 10_p10.
    EXPECT_EQ(list.strings[99], "p100");
}

TEST_F(ZENTVQWizardUtilitiesTest, NamesThatCouldLeaveTheTreeAreNotListed)
{
    makeFolder("parts/01_a");
    // On Linux a backslash is an ordinary character of a name; in the
    // program's paths it separates folders.
    makeFolder("parts/02_..\\..\\..\\outside");
    makeFolder("parts/03_c");
    string_vector list;
    EXPECT_TRUE(U::getNumericDirectories(drive("parts"), list));
    // The refused 02 folder acts as a gap, so 03_c is dropped too although its own name is
    // harmless.
    EXPECT_EQ(list.get(), (Names { "a" }));
    std::string file;
    // The same rule holds for a name that is asked for, not only for names found on disk.
    EXPECT_FALSE(U::getNumericFile(drive("parts"), "..\\x", "bmp", file));
}

TEST_F(ZENTVQWizardUtilitiesTest, NumberedFilesAndScans)
{
    writeFile("part/01_top/01_front.bmp");
    writeFile("part/01_top/02_back.side.BMP");
    writeFile("part/01_top/03_x.txt");
    makeFolder("part/01_top/04_folder.bmp");
    makeFolder("part/02_empty");
    writeFile("part/03_side/01_only.bmp");
    string_vector list;
    EXPECT_TRUE(U::getRegionScans(drive("part\\01_top"), list));
    // The number and the last extension are cut off, so 02_back.side.BMP gives back.side. The text
    // file and the folder ending in .bmp are passed over.
    EXPECT_EQ(list.get(), (Names { "front", "back.side" }));
    EXPECT_FALSE(U::getNumericFiles(drive("part\\02_empty"), "bmp", list));
    EXPECT_EQ(list.get(), (Names { "missing" }));

    string_vector regions;
    string_vector scans;
    EXPECT_TRUE(U::getScans(drive("part"), regions, scans));
    // Scans and regions are parallel lists: entry 2 pairs the scan "missing" with the region
    // "empty", and top appears twice because it has two pictures.
    EXPECT_EQ(scans.get(), (Names { "front", "back.side", "missing", "only" }));
    EXPECT_EQ(regions.get(), (Names { "top", "top", "empty", "side" }));

    // A region without pictures still contributes its "missing" scan.
    makeFolder("bare/01_r");
    EXPECT_TRUE(U::getScans(drive("bare"), regions, scans));
    EXPECT_EQ(scans.get(), (Names { "missing" }));
    EXPECT_EQ(regions.get(), (Names { "r" }));
    EXPECT_FALSE(U::getScans(drive("nowhere"), regions, scans));

    std::string name = "unchanged";
    // The name is asked for without number or extension and in another case; the answer is the
    // full name as spelled on disk.
    EXPECT_TRUE(U::getNumericFile(drive("part\\01_top"), "FRONT", "bmp", name));
    EXPECT_EQ(name, "01_front.bmp");
    name = "unchanged";
    // The result is true here although no file name is handed back, which the preset text makes
    // visible.
    EXPECT_TRUE(U::getNumericFile(drive("part\\01_top"), "folder", "bmp", name));
    EXPECT_EQ(name, "unchanged"); // the match is a folder
    EXPECT_FALSE(U::getNumericFile(drive("part\\01_top"), "none", "bmp", name));

    EXPECT_TRUE(U::getFiles(drive("part\\01_top"), "bmp", list));
    // Unlike getRegionScans, getFiles keeps the number and the extension.
    EXPECT_EQ(list.get(), (Names { "01_front.bmp", "02_back.side.BMP" }));
}

TEST_F(ZENTVQWizardUtilitiesTest, CompatibleObjectsAndTools)
{
    string_vector list;
    struct Case {
        const char* device;
        Names objects;
    };
    const Case cases[] = {
        { "encoder", { "stripe", "radius" } },
        { "ENCODER", { "stripe", "radius" } },
        { "2dencoder", { "plane" } },
        { "1dTest", { "stripe" } },
        { "rip", { "plane" } },
    };
    // One list serves all cases, so objects left over from the previous device would make the
    // comparison fail.
    for (const Case& c : cases) {
        EXPECT_TRUE(U::getCompatibleObjects(c.device, list)) << c.device;
        EXPECT_EQ(list.get(), c.objects) << c.device;
    }
    EXPECT_FALSE(U::getCompatibleObjects("laser", list));
    // An unknown device leaves the list empty, without the "missing" entry that the folder
    // listings use.
    EXPECT_TRUE(list.strings.empty());

    buildSampleTree();
    EXPECT_TRUE(U::getCompatibleTools(wizard(), "encoder", list));
    EXPECT_EQ(list.get(), (Names { "probeA", "probeC" }));
    EXPECT_TRUE(U::getCompatibleTools(wizard(), "ARM", list));
    EXPECT_EQ(list.get(), (Names { "probeB" }));
    // The encoder tools are not offered for 2dencoder, although that name contains the other.
    EXPECT_FALSE(U::getCompatibleTools(wizard(), "2dencoder", list));
    EXPECT_FALSE(U::getCompatibleTools(drive("nowhere"), "encoder", list));
}

TEST_F(ZENTVQWizardUtilitiesTest, IniFileNamesOfASelection)
{
    buildSampleTree();
    const std::string parts = wizard() + "\\parts\\01_plate";
    std::string partIni;
    std::string toolIni;

    // A region without a part quad INI still finds the tool INI.
    EXPECT_TRUE(U::getINIFileNames(parts + "\\01_top\\01_probeA\\probeA.vq2", partIni, toolIni));
    // The result is true in each call of this test, so only the two output names tell what was
    // found.
    EXPECT_EQ(partIni, "");
    EXPECT_EQ(toolIni, wizard() + "\\tools\\01_probeA\\probeA.tini");

    // With a part quad INI; the tool folder is found without regard to case.
    EXPECT_TRUE(U::getINIFileNames(parts + "\\02_side\\01_probeB\\PROBEB.vq2", partIni, toolIni));
    // The INI takes the region's name without its number: 02_side gives side.qini.
    EXPECT_EQ(partIni, parts + "\\02_side\\side.qini");
    // The folder number comes from the tools tree, not from the selection: 01_probeB in the region
    // leads to 02_probeB. The file name keeps the spelling that was passed in.
    EXPECT_EQ(toolIni, wizard() + "\\tools\\02_probeB\\PROBEB.tini");

    // Neither a part quad INI nor a matching tool folder: both are the path itself.
    const std::string other = parts + "\\01_top\\01_probeA\\other.vq2";
    EXPECT_TRUE(U::getINIFileNames(other, partIni, toolIni));
    EXPECT_EQ(partIni, other);
    EXPECT_EQ(toolIni, other);

    // A part quad INI but no such tool.
    EXPECT_TRUE(U::getINIFileNames(parts + "\\02_side\\01_probeB\\ghost.vq2", partIni, toolIni));
    EXPECT_EQ(partIni, parts + "\\02_side\\side.qini");
    // Once a part quad INI is found, the path itself is no longer the fallback, and a tool without
    // a folder leaves just the extension.
    EXPECT_EQ(toolIni, ".tini");

    // This path is too short to have region and part folders above the file, so both outputs are
    // the path itself.
    EXPECT_TRUE(U::getINIFileNames("a\\b.vq2", partIni, toolIni));
    EXPECT_EQ(partIni, "a\\b.vq2");
    EXPECT_EQ(toolIni, "a\\b.vq2");
}

TEST_F(ZENTVQWizardUtilitiesTest, DeletingAPartRenumbersTheOthers)
{
    for (const char* name : { "01_a", "02_b", "03_c", "04_d" })
        writeFile(std::string("vq3d_settings/parts/") + name + "/inside.bmp");
    // The index counts from 0, so 1 removes 02_b. Then 03_c becomes 02_c and 04_d becomes 03_d;
    // without that, the listing would end at the gap after a.
    EXPECT_TRUE(U::deletePart(wizard(), 1));
    EXPECT_TRUE(exists("vq3d_settings/parts/01_a"));
    EXPECT_FALSE(exists("vq3d_settings/parts/02_b"));
    // The file inside shows that the folder was moved with its contents, not made anew.
    EXPECT_TRUE(exists("vq3d_settings/parts/02_c/inside.bmp"));
    EXPECT_TRUE(exists("vq3d_settings/parts/03_d"));
    EXPECT_FALSE(exists("vq3d_settings/parts/04_d"));
    string_vector list;
    U::getParts(wizard(), list);
    EXPECT_EQ(list.get(), (Names { "a", "c", "d" }));

    EXPECT_FALSE(U::deletePart(wizard(), 3)); // not below the number of parts
    EXPECT_TRUE(U::deletePart(wizard(), 2)); // the last one: nothing to renumber
    // Of a and c, the first goes, and 02_c moves down to 01_c.
    EXPECT_TRUE(U::deletePart(wizard(), 0));
    EXPECT_TRUE(exists("vq3d_settings/parts/01_c"));
    EXPECT_TRUE(U::deletePart(wizard(), 0)); // the only part
    EXPECT_FALSE(U::getParts(wizard(), list));
    EXPECT_FALSE(U::deletePart(wizard(), 0));
}

TEST_F(ZENTVQWizardUtilitiesTest, FileOperations)
{
    makeFolder("work");
    // The existing parent is matched whatever its case, while the new folder keeps the spelling
    // given.
    EXPECT_TRUE(U::makeDirectory(drive("WORK\\New")));
    EXPECT_TRUE(exists("work/New"));
    // It fails because New already exists under another case; the next call fails because a
    // missing parent is not created.
    EXPECT_FALSE(U::makeDirectory(drive("work\\new")));
    EXPECT_FALSE(U::makeDirectory(drive("missing\\new")));
    EXPECT_TRUE(U::makeBlankFile(drive("work\\blank.txt")));
    writeFile("work/blank.txt", "text");
    // On an existing file the call succeeds and empties it.
    EXPECT_TRUE(U::makeBlankFile(drive("work\\blank.txt")));
    EXPECT_EQ(readFile("work/blank.txt"), "");
    EXPECT_TRUE(U::getDoesFileExist(drive("work\\BLANK.txt")));
    EXPECT_FALSE(U::getDoesFileExist(drive("work\\new")));
    EXPECT_TRUE(U::getDoesDirectoryExist(drive("work\\new")));
    EXPECT_FALSE(U::getDoesDirectoryExist(drive("work\\blank.txt")));

    writeFile("work/src.ini", "abc");
    writeFile("work/dst.ini", "old contents");
    EXPECT_TRUE(U::copyFile(drive("work\\src.ini"), drive("work\\dst.ini")));
    EXPECT_EQ(readFile("work/dst.ini"), "abc");
    EXPECT_FALSE(U::copyFile(drive("work\\none.ini"), drive("work\\x.ini")));
    EXPECT_TRUE(U::deleteFile(drive("work\\dst.ini")));
    EXPECT_FALSE(U::deleteFile(drive("work\\dst.ini")));
    EXPECT_TRUE(U::renameDirectory(drive("work\\new"), drive("work\\New2")));
    // Despite its name, renameDirectory also moves a single file into another folder.
    EXPECT_TRUE(U::renameDirectory(drive("work\\src.ini"), drive("work\\new2\\moved.ini")));
    EXPECT_EQ(readFile("work/New2/moved.ini"), "abc");
    EXPECT_FALSE(U::renameDirectory(drive("work\\gone"), drive("work\\x")));
}

TEST_F(ZENTVQWizardUtilitiesTest, DeletingFoldersHasNoPathLengthLimit)
{
    // Deeper than any fixed buffer of 1,024 bytes would hold.
    std::string rel = "deep";
    while (rel.size() < 1500)
        rel += "/a_rather_long_folder_name_to_make_the_path_longer";
    writeFile(rel + "/file.bin", "x");
    EXPECT_GT(drive(rel).size(), 1024u);
    // The cut falls at the first slash past the middle, so a subtree goes while its parents stay,
    // and the paths below it pass 1,024 characters.
    EXPECT_TRUE(U::deleteDirectory(drive(rel.substr(0, rel.find('/', rel.size() / 2)))));
    EXPECT_TRUE(exists("deep"));
    EXPECT_TRUE(U::deleteDirectory(drive("deep")));
    EXPECT_FALSE(exists("deep"));
    EXPECT_FALSE(U::deleteDirectory(drive("deep")));
}

TEST_F(ZENTVQWizardUtilitiesTest, RecursiveFileNames)
{
    writeFile("tree/b.quads");
    writeFile("tree/A/x.quads");
    writeFile("tree/A/y.txt");
    writeFile("tree/A/deeper/z.QUADS");
    // The link points back to its own ancestor, so following it would list the same files again
    // under longer paths.
    fs::create_directory_symlink(native("tree"), native("tree/A/loop")); // never followed
    string_vector list(1u);
    list.strings[0] = "kept";
    // This listing adds to what the list holds, unlike getParts, so "kept" must survive in front.
    EXPECT_TRUE(U::getRecursiveFullFileNames(drive("tree"), "quads", list));
    EXPECT_EQ(list.get(),
        (Names { "kept", drive("tree\\A\\deeper\\z.QUADS"), drive("tree\\A\\x.quads"), drive("tree\\b.quads") }));
    string_vector none;
    // With no match the result is false.
    EXPECT_FALSE(U::getRecursiveFullFileNames(drive("tree"), "obj", none));
}
