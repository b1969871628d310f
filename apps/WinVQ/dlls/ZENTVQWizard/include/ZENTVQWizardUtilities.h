#pragma once

// The scan-setup wizard's folder tree: parts, the regions of each part, the
// scans of each region (known by their pictures) and the tools set up for a
// region, kept as numbered folders and files ("01_plate", "02_top.bmp") under
// the wizard folder; the tool library; the stock objects in the program
// folder. This class (static members only) knows the names of the tree,
// lists its numbered entries, decides which stock objects and tools suit a
// position device, derives the INI files of a selection, and copies, renames
// and deletes files and folders.
//
// Paths are 8-bit strings of the program's form (drive letters, backslashes);
// no function adds or removes a trailing backslash. Lists are string_vector
// objects owned by the caller, cleared and filled. Missing files and folders
// are reported by results (false, and the single entry "missing" for
// listings), never thrown. Names read from the tree or given by a caller
// that hold a folder separator, a drive colon or are "." / ".." are never
// made into paths, so nothing outside the tree can be reached through them.
//
// Called from the user-interface thread; isVQ3D is not locked.

#include "ZENTVQWizardExport.h"
#include "string_vector.h"

#include <cstdint>
#include <string>

class ZENT_WIZARD_API ZENTVQWizardUtilities {
public:
    // Chooses the wizard folder's name ("vq3d_settings" or "vq2_settings"); starts true.
    static bool isVQ3D;
    static void setIsVQ3D(bool value);

    static std::string getWizardDirectoryName(const std::string& base);
    static bool getDoesWizardDirectoryExist(const std::string& base);
    static std::string getPartsDirectoryName();
    static std::string getToolsDirectoryName();
    static std::string getMiscellaneousDirectoryName();
    static std::string getObjects3DDirectoryName();
    static std::string getArmConfigINIFileName();
    // Folders of the stock objects under the program folder.
    static std::string getArmStockObjectsTemplateDirectory();
    static std::string getArmStockObjectsCalibrationDirectory();
    static std::string getArmStockObjectsDevicesDirectory();

    // Numbered sub-folders (names without "NN_"), until the first missing number.
    static bool getNumericDirectories(const std::string& folder, string_vector& list);
    static bool getParts(const std::string& wizardDirectory, string_vector& list);
    static bool getTools(const std::string& wizardDirectory, string_vector& list);
    static bool getRegions(const std::string& partDirectory, string_vector& list);
    static bool getRegionTools(const std::string& regionDirectory, string_vector& list);
    // Numbered files with the extension (names without "NN_" and extension).
    static bool getNumericFiles(const std::string& folder, const std::string& extension, string_vector& list);
    static bool getRegionScans(const std::string& regionDirectory, string_vector& list);
    // Every scan of every region of the part, with its region beside it.
    static bool getScans(const std::string& partDirectory, string_vector& regions, string_vector& scans);
    // The file name of folder\*_name.extension (the first match, when a file).
    static bool getNumericFile(
        const std::string& folder, const std::string& name, const std::string& extension, std::string& fileName);
    // The files of folder\*.extension that are not folders, by name.
    static bool getFiles(const std::string& folder, const std::string& extension, string_vector& list);

    static bool getPositionDevices(string_vector& list);
    static bool getCompatibleObjects(const std::string& device, string_vector& list);
    static bool getCompatibleTools(const std::string& wizardDirectory, const std::string& device, string_vector& list);
    // The part quad INI and tool INI of a file of the tree; always true.
    static bool getINIFileNames(const std::string& path, std::string& partIniName, std::string& toolIniName);
    // Deletes part index (0-based) and renumbers the parts after it.
    static bool deletePart(const std::string& wizardDirectory, std::uint32_t index);

    static bool getDoesFileExist(const std::string& path);
    static bool getDoesDirectoryExist(const std::string& path);
    static bool makeDirectory(const std::string& path);
    static bool copyFile(const std::string& from, const std::string& to);
    static bool deleteFile(const std::string& path);
    static bool renameDirectory(const std::string& from, const std::string& to);
    static bool makeBlankFile(const std::string& path);
    // Deletes a folder with everything in it, silently.
    static bool deleteDirectory(const std::string& path);
    // Appends the full paths of all files with the extension below folder.
    static bool getRecursiveFullFileNames(const std::string& folder, const std::string& extension, string_vector& list);
};
