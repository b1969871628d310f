/*
 * Reads and changes the wizard's folder tree, in which parts, regions, tools and scans carry their
 * order as an "NN_" prefix counted from 01. listNumbered does the counting, and the functions that
 * list one kind of entry choose its folder and pattern. Position i of such a list stands for
 * number i + 1, which is how callers rebuild a path from a listed name. A numbered listing that
 * finds nothing holds the one entry "missing", so callers go by the result and not by the list's
 * size. The state shared here is the flag that picks the settings folder.
 */
#include "ZENTVQWizardUtilities.h"

#include "IniFileSection.h"
#include "OutsidePath.h"
#include "ZENTVQWizardNaming.h"

#include "WinCommandLine.h"
#include "WinFile.h"
#include "WinFind.h"

#include <vector>

using outside::path::equalsNoCase;
using zentwizard::isSafeName;
using zentwizard::numbered;
using zentwizard::numberText;

bool ZENTVQWizardUtilities::isVQ3D = true;

namespace {

const char* const missingEntry = "missing";

// Keeps a failed listing from being empty: entry 0 can still be read, but it names nothing on
// disk.
void setMissing(string_vector& list)
{
    list.strings.clear();
    list.strings.push_back(missingEntry);
}

// The program folder: the first command-line argument up to its last backslash.
std::string programFolder()
{
    const std::vector<std::string> arguments = outside::win::getCommandLineArguments();
    if (arguments.empty())
        return {};
    const std::string& first = arguments.front();
    const auto slash = first.rfind('\\');
    return slash == std::string::npos ? first : first.substr(0, slash);
}

// The name after the leading "NN_" of a numbered entry.
std::string afterNumber(const std::string& entry, std::uint64_t n)
{
    // The number's real width is used, plus one for the underscore: 07_rim drops three characters
    // and 100_rim four. n must be the number under which the entry was found.
    return entry.substr(numberText(n).size() + 1);
}

// Lists folder\NN_<pattern> for NN = 01, 02, ... until a number has no
// entry of the wanted kind (folders, or files without their extension); the
// first entry of that kind is taken for each number. An empty listing is the
// single entry "missing" and false.
bool listNumbered(const std::string& folder, const std::string& pattern, bool folders, string_vector& list)
{
    list.strings.clear();
    // Counting ends at the first gap: with 01_a, 02_b and 04_d the list is a, b. That keeps
    // position and number in step.
    for (std::uint64_t n = 1;; ++n) {
        bool found = false;
        for (const outside::win::FindData& entry :
            outside::win::findAll(folder + "\\" + numberText(n) + "_" + pattern)) {
            if (entry.isFolder != folders)
                continue; // a file named like a numbered folder is passed over, and the other way round
            std::string name = afterNumber(entry.name, n);
            if (!folders) {
                // Cuts at the last dot, so 01_a.b.bmp is listed as a.b.
                if (const auto dot = name.rfind('.'); dot != std::string::npos)
                    name.erase(dot);
            }
            // Listed names are later joined into paths, so an unfit one is passed over and the
            // next entry with the same number is tried. A file 01_..bmp would otherwise be listed
            // as a single dot.
            if (!isSafeName(name))
                continue;
            list.strings.push_back(name);
            found = true;
            break;
        }
        if (!found)
            break;
    }
    if (list.strings.empty()) {
        setMissing(list);
        return false;
    }
    return true;
}

// Changes A to Z alone and leaves other bytes as they are, so the result does not depend on the
// locale.
std::string lowerAscii(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

} // namespace

// Call this before a wizard folder name is asked for: the selection states store that name in init
// and do not follow a later change.
void ZENTVQWizardUtilities::setIsVQ3D(bool value)
{
    isVQ3D = value;
}

std::string ZENTVQWizardUtilities::getWizardDirectoryName(const std::string& base)
{
    return base + "\\" + (isVQ3D ? "vq3d_settings" : "vq2_settings");
}

// The folder looked for depends on the current 3D flag, so the answer for the same base can change
// with it.
bool ZENTVQWizardUtilities::getDoesWizardDirectoryExist(const std::string& base)
{
    return getDoesDirectoryExist(getWizardDirectoryName(base));
}

std::string ZENTVQWizardUtilities::getPartsDirectoryName()
{
    return "parts";
}

std::string ZENTVQWizardUtilities::getToolsDirectoryName()
{
    return "tools";
}

std::string ZENTVQWizardUtilities::getMiscellaneousDirectoryName()
{
    return "misc";
}

std::string ZENTVQWizardUtilities::getObjects3DDirectoryName()
{
    return "objects3d";
}

std::string ZENTVQWizardUtilities::getArmConfigINIFileName()
{
    return "WinVQArmConfig.ini";
}

// The stock object folders lie beside the program, not in the wizard folder, so they are the same
// for any base.
std::string ZENTVQWizardUtilities::getArmStockObjectsTemplateDirectory()
{
    return programFolder() + "\\" + getObjects3DDirectoryName() + "\\templates";
}

std::string ZENTVQWizardUtilities::getArmStockObjectsCalibrationDirectory()
{
    return programFolder() + "\\" + getObjects3DDirectoryName() + "\\calibration";
}

std::string ZENTVQWizardUtilities::getArmStockObjectsDevicesDirectory()
{
    return programFolder() + "\\" + getObjects3DDirectoryName() + "\\devices";
}

// In Windows file patterns "*.*" also matches names without a dot, so ordinary folder names are
// found.
bool ZENTVQWizardUtilities::getNumericDirectories(const std::string& folder, string_vector& list)
{
    return listNumbered(folder, "*.*", true, list);
}

bool ZENTVQWizardUtilities::getParts(const std::string& wizardDirectory, string_vector& list)
{
    return getNumericDirectories(wizardDirectory + "\\" + getPartsDirectoryName(), list);
}

bool ZENTVQWizardUtilities::getTools(const std::string& wizardDirectory, string_vector& list)
{
    return getNumericDirectories(wizardDirectory + "\\" + getToolsDirectoryName(), list);
}

bool ZENTVQWizardUtilities::getRegions(const std::string& partDirectory, string_vector& list)
{
    return getNumericDirectories(partDirectory, list);
}

bool ZENTVQWizardUtilities::getRegionTools(const std::string& regionDirectory, string_vector& list)
{
    return getNumericDirectories(regionDirectory, list);
}

bool ZENTVQWizardUtilities::getNumericFiles(
    const std::string& folder, const std::string& extension, string_vector& list)
{
    return listNumbered(folder, "*." + extension, false, list);
}

// A region's scans are its numbered .bmp files; the names come back without number or extension.
bool ZENTVQWizardUtilities::getRegionScans(const std::string& regionDirectory, string_vector& list)
{
    return getNumericFiles(regionDirectory, "bmp", list);
}

// Fills two lists of equal length, in which regions[i] holds scans[i] and a region's name repeats
// for each of its scans. Region A with s1 and s2 and region B with s3 give A, A, B beside s1, s2,
// s3. A part without regions gives two empty lists and false.
bool ZENTVQWizardUtilities::getScans(const std::string& partDirectory, string_vector& regions, string_vector& scans)
{
    regions.strings.clear();
    scans.strings.clear();
    string_vector partRegions;
    if (!getRegions(partDirectory, partRegions))
        return false;
    bool any = false;
    for (std::size_t i = 0; i < partRegions.strings.size(); ++i) {
        // The listing starts at 01 and has no gaps, so the position plus one is the folder's
        // number.
        const std::string regionFolder = partDirectory + "\\" + numbered(i + 1, partRegions.strings[i]);
        string_vector regionScans;
        getNumericFiles(regionFolder, "bmp", regionScans); // "missing" stands for a region without scans
        for (const std::string& scan : regionScans.strings) {
            scans.strings.push_back(scan);
            regions.strings.push_back(partRegions.strings[i]);
            any = true;
        }
    }
    if (!any) {
        setMissing(regions);
        setMissing(scans);
        return false;
    }
    return true;
}

// Finds a file by name when its number is not known: cube and qini match 07_cube.qini. The result
// is the bare file name with its number, to be joined to the folder by the caller.
bool ZENTVQWizardUtilities::getNumericFile(
    const std::string& folder, const std::string& name, const std::string& extension, std::string& fileName)
{
    // Both strings become part of a search pattern, so a separator in them could point it at
    // another folder.
    if (!isSafeName(name) || !isSafeName(extension))
        return false;
    const auto found = outside::win::findAll(folder + "\\*_" + name + "." + extension);
    if (found.empty())
        return false;
    if (!found.front().isFolder)
        fileName = found.front().name;
    return true;
}

// Unlike the numbered listings this keeps the whole file name, extension included, and leaves the
// list empty when nothing is found.
bool ZENTVQWizardUtilities::getFiles(const std::string& folder, const std::string& extension, string_vector& list)
{
    list.strings.clear();
    for (const outside::win::FindData& entry : outside::win::findAll(folder + "\\*." + extension))
        if (!entry.isFolder)
            list.strings.push_back(entry.name);
    return !list.strings.empty();
}

// Same names and order as the list that ZENTVQWizardShapeCreateState builds with the arm; a device
// added to one belongs in the other too.
bool ZENTVQWizardUtilities::getPositionDevices(string_vector& list)
{
    list.strings.assign({ "encoder", "2dencoder", "1dTest", "arm" });
    return true;
}

// The arm's objects are read from the template files on disk; the other devices have fixed lists.
// An unknown device gives an empty list and false.
bool ZENTVQWizardUtilities::getCompatibleObjects(const std::string& device, string_vector& list)
{
    list.strings.clear();
    // Callers use mixed case, as in "1dTest", while the comparisons below are written in lower
    // case.
    const std::string name = lowerAscii(device);
    if (name == "arm") {
        // A failed listing leaves the entry "missing", which would otherwise be returned as an
        // object with the result true.
        if (!getNumericFiles(getArmStockObjectsTemplateDirectory(), "qini", list))
            list.strings.clear(); // no templates: no objects
    } else if (name == "encoder") {
        list.strings.assign({ "stripe", "radius" });
    } else if (name == "2dencoder" || name == "rip") {
        list.strings.assign({ "plane" });
    } else if (name == "1dtest") {
        list.strings.assign({ "stripe" });
    }
    return !list.strings.empty();
}

// Keeps the library tools whose .tini names the device, in library order and without regard to
// case. The list is left empty, not "missing", when there are no tools or none fits.
bool ZENTVQWizardUtilities::getCompatibleTools(
    const std::string& wizardDirectory, const std::string& device, string_vector& list)
{
    list.strings.clear();
    string_vector tools;
    if (!getTools(wizardDirectory, tools))
        return false;
    const std::string toolsFolder = wizardDirectory + "\\" + getToolsDirectoryName();
    for (std::size_t k = 0; k < tools.strings.size(); ++k) {
        const std::string& tool = tools.strings[k];
        const std::string tini = toolsFolder + "\\" + numbered(k + 1, tool) + "\\" + tool + ".tini";
        // The try is inside the loop so that one tool without a readable Device key does not end
        // the search. The exceptions arrive as pointers, and the handler must delete what it
        // catches.
        try {
            const IniFileSection section(tini, "PositionCapture", false);
            if (equalsNoCase(section.getString("Device"), device))
                list.strings.push_back(tool);
        } catch (IniFileSection::IniFileException* e) {
            delete e; // no tool INI, or no Device key: not a candidate
        }
    }
    return !list.strings.empty();
}

// Finds the INI files that belong to a tool's file in a region. For
// W\parts\02_gear\01_rim\03_probe\probe.ini the part INI is rim.qini in 01_rim, and the tool INI
// is probe.tini in the library folder under W\tools whose name ends in probe.
bool ZENTVQWizardUtilities::getINIFileNames(const std::string& path, std::string& partIniName, std::string& toolIniName)
{
    auto upToLastSeparator = [](const std::string& text) {
        const auto slash = text.rfind('\\');
        return slash == std::string::npos ? std::string() : text.substr(0, slash);
    };
    auto lastComponent = [](const std::string& text) {
        const auto slash = text.rfind('\\');
        return slash == std::string::npos ? text : text.substr(slash + 1);
    };
    auto withoutFirst
        = [](const std::string& text, std::size_t n) { return text.size() > n ? text.substr(n) : std::string(); };

    const std::string d1 = upToLastSeparator(path);
    const std::string d2 = upToLastSeparator(d1);
    // Too few levels for a part tree, as in C:\a\b.ini, where d2 is just the drive: the file then
    // serves as both INI files.
    if (d2.find('\\') == std::string::npos) {
        partIniName = path;
        toolIniName = path;
        return true;
    }
    const std::string regionName = withoutFirst(lastComponent(d2), 3);
    const std::string quads = d2 + "\\" + regionName + ".qini";
    const bool quadsPresent = getDoesFileExist(quads);
    const std::string fileName = lastComponent(path);
    // Drops the last four characters, the length of ".ini".
    const std::string baseName = fileName.size() > 4 ? fileName.substr(0, fileName.size() - 4) : std::string();
    const std::string toolFolderName = withoutFirst(lastComponent(d1), 3);
    // Neither sign of a region's tool is there, no quads file and no folder named after the file,
    // so the path is again taken as a stand-alone INI. Either sign alone is enough to go on.
    if (!quadsPresent && toolFolderName != baseName) {
        partIniName = path;
        toolIniName = path;
        return true;
    }
    // Empty tells the caller that the region has no quads file.
    partIniName = quadsPresent ? quads : std::string();

    // D2 is W\parts\NN_part\NN_region: the wizard folder is three levels up.
    std::string wizard = d2;
    for (int level = 0; level < 3; ++level)
        wizard = upToLastSeparator(wizard);
    const std::string toolsFolder = wizard + "\\" + getToolsDirectoryName();
    // This value remains when no library folder matches; the result is true all the same.
    toolIniName = ".tini";
    if (!isSafeName(baseName))
        return true;
    // The number in the path is the tool's number within the region, so its library folder has to
    // be searched by name.
    for (const outside::win::FindData& entry : outside::win::findAll(toolsFolder + "\\**_" + baseName)) {
        // The pattern also matches longer names: for probe it finds 04_big_probe, which this
        // comparison rejects because big_probe is left after the number.
        if (entry.isFolder && equalsNoCase(withoutFirst(entry.name, 3), baseName)) {
            toolIniName = toolsFolder + "\\" + entry.name + "\\" + baseName + ".tini";
            break;
        }
    }
    return true;
}

// Deletes the part at a position counted from 0 and closes the gap in the numbers, without which
// listNumbered would stop there and hide the later parts. Lists read before the call no longer fit
// the folders afterwards.
bool ZENTVQWizardUtilities::deletePart(const std::string& wizardDirectory, std::uint32_t index)
{
    string_vector parts;
    if (!getParts(wizardDirectory, parts) || index >= parts.strings.size())
        return false;
    const std::string partsFolder = wizardDirectory + "\\" + getPartsDirectoryName();
    if (!deleteDirectory(partsFolder + "\\" + numbered(std::uint64_t { index } + 1, parts.strings[index])))
        return false;
    bool result = true;
    // j is the old position and therefore the new number: after 01_a is deleted, j = 1 renames
    // 02_b to 01_b and j = 2 renames 03_c to 02_c. Going upwards moves the gap to the end one step
    // at a time. A failed rename stops the loop, with the folders before it already renumbered.
    for (std::size_t j = std::size_t { index } + 1; j < parts.strings.size(); ++j) {
        const std::string& name = parts.strings[j];
        result = renameDirectory(partsFolder + "\\" + numbered(j + 1, name), partsFolder + "\\" + numbered(j, name));
        if (!result)
            break;
    }
    return result;
}

// False for a folder of that name as well as for nothing at all.
bool ZENTVQWizardUtilities::getDoesFileExist(const std::string& path)
{
    return outside::win::getPathKind(path) == outside::win::PathKind::File;
}

bool ZENTVQWizardUtilities::getDoesDirectoryExist(const std::string& path)
{
    return outside::win::getPathKind(path) == outside::win::PathKind::Folder;
}

bool ZENTVQWizardUtilities::makeDirectory(const std::string& path)
{
    return outside::win::createDirectory(path) == outside::win::error::success;
}

bool ZENTVQWizardUtilities::copyFile(const std::string& from, const std::string& to)
{
    return outside::win::copyFile(from, to, false) == outside::win::error::success;
}

bool ZENTVQWizardUtilities::deleteFile(const std::string& path)
{
    return outside::win::deleteFile(path) == outside::win::error::success;
}

bool ZENTVQWizardUtilities::renameDirectory(const std::string& from, const std::string& to)
{
    return outside::win::moveFile(from, to) == outside::win::error::success;
}

bool ZENTVQWizardUtilities::makeBlankFile(const std::string& path)
{
    // CreateAlways also accepts a file that already exists and empties it.
    outside::win::File file;
    return file.open(path, outside::win::FileAccess::Write, outside::win::FileCreation::CreateAlways)
        == outside::win::error::success;
}

bool ZENTVQWizardUtilities::deleteDirectory(const std::string& path)
{
    // Any length of path; nothing is shown to the user.
    return outside::win::deleteTree(path) == outside::win::error::success;
}

// Appends full paths without clearing the list, because the recursion gathers everything in the
// one list. The result tells whether the list holds anything, so the caller starts with an empty
// one. Files in subfolders come before those of the folder itself.
bool ZENTVQWizardUtilities::getRecursiveFullFileNames(
    const std::string& folder, const std::string& extension, string_vector& list)
{
    for (const outside::win::FindData& entry : outside::win::findAll(folder + "\\*.*")) {
        // "." and ".." would lead back to this folder or its parent, and a link could close a
        // circle, so following them might never end.
        if (entry.isFolder && !entry.isLink && entry.name != "." && entry.name != "..")
            getRecursiveFullFileNames(folder + "\\" + entry.name, extension, list);
    }
    for (const outside::win::FindData& entry : outside::win::findAll(folder + "\\*." + extension))
        if (!entry.isFolder)
            list.strings.push_back(folder + "\\" + entry.name);
    return !list.strings.empty();
}
