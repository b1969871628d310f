/*
 * Tracks the selected part, scan and tool in the numbered folder tree and derives folder, settings
 * and image paths from them. init reads the lists and resolves the starting selection; afterwards
 * the part is set before the scan and the scan before the tool, since each step lists folders
 * below the one chosen before. A new part voids the scan, and a new scan voids the tool. Lists are
 * kept as read from disk, and position i in a list stands for folder number i + 1. The gain
 * functions work on a file beside the selected tool's master settings.
 */
#include "ZENTVQWizardShapeSelectState.h"

#include "IniFileSection.h"
#include "OutsidePath.h"
#include "ZENTVQWizardNaming.h"
#include "ZENTVQWizardUtilities.h"

#include <algorithm>

using outside::path::equalsNoCase;
using zentwizard::isSafeName;
using zentwizard::numbered;
using zentwizard::positionOf;

// The largest 32-bit value: it is at or above any list size returned by sizeOf, so the range
// checks of the index setters refuse it.
const std::uint32_t ZENTVQWizardShapeSelectState::voidIndex = 0xFFFFFFFFu;

namespace {

// Apertures whose gains are read back from the gain INI.
constexpr std::uint32_t apertureCount = 128;

std::uint32_t sizeOf(const string_vector& list)
{
    return static_cast<std::uint32_t>(list.strings.size());
}

} // namespace

// The global key and the stem of the aperture keys are both "dB" but do not clash, since they live
// in different sections: "dB" in GlobalGain, "dB0", "dB1" and so on in ApertureGains.
ZENTVQWizardShapeSelectState::ZENTVQWizardShapeSelectState()
    : globalGainSection("GlobalGain")
    , globalGainKey("dB")
    , apertureGainsSection("ApertureGains")
    , apertureGainKeyStem("dB")
{
}

ZENTVQWizardShapeSelectState::ZENTVQWizardShapeSelectState(const ZENTVQWizardShapeSelectState& other) = default;

ZENTVQWizardShapeSelectState& ZENTVQWizardShapeSelectState::operator=(const ZENTVQWizardShapeSelectState& other)
    = default;

ZENTVQWizardShapeSelectState::~ZENTVQWizardShapeSelectState() = default;

// Needs partIndex and part to be set, as they name the folder. scanRegions[i] is the region that
// holds partScans[i].
bool ZENTVQWizardShapeSelectState::readPartLists()
{
    const std::string partFolder = getFullPartDirectory();
    const bool listed = ZENTVQWizardUtilities::getRegions(partFolder, regions);
    // getScans stands left of the && so that it runs even when the region listing failed;
    // otherwise the scans of the previous part would stay in the lists.
    return ZENTVQWizardUtilities::getScans(partFolder, scanRegions, partScans) && listed;
}

// Walks down the tree from the indices already held: part, scan, the region of that scan, the
// region's tool and that tool's place in the library. Each name must be stored before the next
// folder is composed from it. A false return can leave the upper levels already updated.
bool ZENTVQWizardShapeSelectState::init(const std::string& base)
{
    wizardDirectory = ZENTVQWizardUtilities::getWizardDirectoryName(base);
    if (wizardDirectory.empty())
        return false;
    if (!ZENTVQWizardUtilities::getParts(wizardDirectory, parts) || partIndex >= sizeOf(parts))
        return false;
    part = parts.strings[partIndex];
    if (!readPartLists() || scanIndex >= sizeOf(partScans))
        return false;
    // Scans are listed across the whole part, so the region follows from the scan. With scans s1
    // and s2 in region A and s3 in region B, scanRegions is A, A, B; scan index 2 gives B, at
    // region index 1.
    regionIndex = positionOf(regions.strings, scanRegions.strings[scanIndex]);
    if (regionIndex >= sizeOf(regions))
        return false;
    region = regions.strings[regionIndex];
    scan = partScans.strings[scanIndex];
    if (!ZENTVQWizardUtilities::getRegionTools(getFullRegionDirectory(), regionTools)
        || regionToolIndex >= sizeOf(regionTools))
        return false;
    tool = regionTools.strings[regionToolIndex];
    if (!ZENTVQWizardUtilities::getTools(wizardDirectory, tools))
        return false;
    // A tool has two positions, one among the region's tools and one in the library. The library
    // one numbers the folder that holds the master settings.
    toolIndex = positionOf(tools.strings, tool);
    return toolIndex < sizeOf(tools);
}

// Choosing the same part again keeps the scan but still reads the part's folders afresh.
bool ZENTVQWizardShapeSelectState::setPartIndex(std::uint32_t index, std::uint32_t& oldIndex)
{
    if (index >= sizeOf(parts))
        return false;
    oldIndex = partIndex;
    partIndex = index;
    part = parts.strings[index];
    // The old scan index counted scans of the previous part and means nothing in the new lists.
    if (index != oldIndex)
        setScanVoid();
    // Comes last because the folder that is read is composed from the index and name stored above.
    return readPartLists();
}

// The index counts the scans of the whole part. Besides the scan, this settles the region that
// holds it and the scan's position within that region.
bool ZENTVQWizardShapeSelectState::setScanIndex(std::uint32_t index, std::uint32_t& oldIndex)
{
    if (index >= sizeOf(partScans) || index >= sizeOf(scanRegions))
        return false;
    oldIndex = scanIndex;
    scanIndex = index;
    scan = partScans.strings[index];
    const std::uint32_t position = positionOf(regions.strings, scanRegions.strings[index]);
    if (position >= sizeOf(regions))
        return false;
    // Index and name together make the region's folder name, so both change before the folder is
    // read.
    regionIndex = position;
    region = regions.strings[regionIndex];
    if (!ZENTVQWizardUtilities::getRegionScans(getFullRegionDirectory(), regionScans))
        return false;
    // Image files are numbered within their region: with two scans in the first region, the part's
    // third scan is number 01 of the second.
    const std::uint32_t scanPosition = positionOf(regionScans.strings, scan);
    if (scanPosition >= sizeOf(regionScans))
        return false;
    regionScanIndex = scanPosition;
    // Voids the library index and the name; regionToolIndex keeps its value until setToolIndex
    // replaces it.
    if (index != oldIndex)
        setToolVoid();
    return true;
}

// The index counts the tools of the current region, not of the library. False can also mean that
// the tool was selected but the library does not have it.
bool ZENTVQWizardShapeSelectState::setToolIndex(std::uint32_t index, std::uint32_t& oldIndex)
{
    // Listed again on each call, since setScanIndex may have moved to another region without
    // reading its tools. A region without tools lists the single entry "missing", which passes the
    // range check for index 0 and then fails the library lookup, unless a tool has that name.
    ZENTVQWizardUtilities::getRegionTools(getFullRegionDirectory(), regionTools);
    if (index >= sizeOf(regionTools))
        return false;
    oldIndex = regionToolIndex;
    regionToolIndex = index;
    tool = regionTools.strings[index];
    toolIndex = positionOf(tools.strings, tool); // the number of tools when it is not in the library
    return toolIndex < sizeOf(tools);
}

// Voids the part alone; the scan and tool keep their values, so a caller that wants them void
// calls their setters too.
void ZENTVQWizardShapeSelectState::setPartVoid()
{
    partIndex = voidIndex;
    part.clear();
}

void ZENTVQWizardShapeSelectState::setScanVoid()
{
    scanIndex = voidIndex;
    scan.clear();
}

// getIsToolVoid looks at the library index, so that is the one voided here.
void ZENTVQWizardShapeSelectState::setToolVoid()
{
    toolIndex = voidIndex;
    tool.clear();
}

bool ZENTVQWizardShapeSelectState::getIsPartVoid() const
{
    return partIndex == voidIndex;
}

bool ZENTVQWizardShapeSelectState::getIsScanVoid() const
{
    return scanIndex == voidIndex;
}

bool ZENTVQWizardShapeSelectState::getIsToolVoid() const
{
    return toolIndex == voidIndex;
}

std::uint32_t ZENTVQWizardShapeSelectState::getVoidIndexID()
{
    return voidIndex;
}

// The presence of the marker file decides; its content is not read.
bool ZENTVQWizardShapeSelectState::getIsPartPermanent() const
{
    return ZENTVQWizardUtilities::getDoesFileExist(getFullPartDirectory() + "\\IsPermanent");
}

std::uint32_t ZENTVQWizardShapeSelectState::getNumberOfParts() const
{
    return sizeOf(parts);
}

std::uint32_t ZENTVQWizardShapeSelectState::getNumberOfPartScans() const
{
    return sizeOf(partScans);
}

std::uint32_t ZENTVQWizardShapeSelectState::getNumberOfRegionTools() const
{
    return sizeOf(regionTools);
}

// Picks the device from the region's folder, Arm when it holds a .qini named after the region and
// Encoder otherwise, then keeps the library tools whose .tini names that device. The comparison
// ignores case, and the result stays in library order.
string_vector ZENTVQWizardShapeSelectState::getRegionCompatibleTools() const
{
    const std::string regionFolder = getFullRegionDirectory();
    const std::string device
        = ZENTVQWizardUtilities::getDoesFileExist(regionFolder + "\\" + region + ".qini") ? "Arm" : "Encoder";
    const std::string toolsFolder = wizardDirectory + "\\" + ZENTVQWizardUtilities::getToolsDirectoryName();
    string_vector compatible;
    for (std::size_t k = 0; k < tools.strings.size(); ++k) {
        const std::string& name = tools.strings[k];
        const std::string tini = toolsFolder + "\\" + numbered(k + 1, name) + "\\" + name + ".tini";
        // Passes over a tool without a Device key here, as the read below reports a missing value
        // by throwing.
        if (!IniFileSection::getDoesKeyExist(tini, "PositionCapture", "Device"))
            continue;
        // A Device key that is present but empty throws KeyNotFound to the caller.
        const IniFileSection section(tini, "PositionCapture", false);
        if (equalsNoCase(section.getString("Device"), device))
            compatible.strings.push_back(name);
    }
    return compatible;
}

// Compatible tools that the region does not have yet: with a, b and c compatible and b in the
// region, a and c remain. regionTools is used as last read, so tools added on disk since then are
// not seen.
string_vector ZENTVQWizardShapeSelectState::getRegionAvailableTools() const
{
    string_vector available;
    for (const std::string& name : getRegionCompatibleTools().strings)
        if (std::find(regionTools.strings.begin(), regionTools.strings.end(), name) == regionTools.strings.end())
            available.strings.push_back(name);
    return available;
}

// Local settings of the region win over the tool's master settings. When neither file exists the
// local name is returned with isMaster false, so the result may name a file that is not there yet.
// isMaster may be null.
std::string ZENTVQWizardShapeSelectState::getSettingsFileName(bool* isMaster) const
{
    const std::string local = getLocalSettingsFileName();
    bool master = false;
    std::string result = local;
    if (!ZENTVQWizardUtilities::getDoesFileExist(local)) {
        const std::string masterName = getMasterSettingsFileName();
        if (ZENTVQWizardUtilities::getDoesFileExist(masterName)) {
            result = masterName;
            master = true;
        }
    }
    if (isMaster != nullptr)
        *isMaster = master;
    return result;
}

// With dropLast the last part is removed from the member list itself, not just from this search,
// so part counts and index checks see one fewer until init reads the list again. Names are
// compared with case.
bool ZENTVQWizardShapeSelectState::getDoesPartExist(const std::string& name, bool dropLast)
{
    if (dropLast && !parts.strings.empty())
        parts.strings.pop_back();
    return std::find(parts.strings.begin(), parts.strings.end(), name) != parts.strings.end();
}

// Works from names instead of the selection: the part is looked up in the list held, while regions
// and tools are read from disk for this call. On a false return result is empty.
bool ZENTVQWizardShapeSelectState::getFullToolFilename(
    const std::string& partName, const std::string& regionName, const std::string& toolName, std::string& result) const
{
    result.clear();
    // Names become path components: one that could leave the tree is refused.
    if (!isSafeName(partName) || !isSafeName(regionName) || !isSafeName(toolName))
        return false;
    const std::uint32_t partPosition = positionOf(parts.strings, partName);
    if (partPosition >= sizeOf(parts))
        return false;
    const std::string partFolder = wizardDirectory + "\\" + ZENTVQWizardUtilities::getPartsDirectoryName() + "\\"
        + numbered(std::uint64_t { partPosition } + 1, partName);
    string_vector partRegions;
    if (!ZENTVQWizardUtilities::getNumericDirectories(partFolder, partRegions))
        return false;
    const std::string regionFolder
        = partFolder + "\\" + numbered(std::uint64_t { positionOf(partRegions.strings, regionName) } + 1, regionName);
    string_vector toolsOfRegion;
    if (!ZENTVQWizardUtilities::getNumericDirectories(regionFolder, toolsOfRegion))
        return false;
    // A tool the region does not have is numbered one past the last, because positionOf returns
    // the list's size: after two tools, an absent probe gives 03_probe\probe.ini and true. The
    // file itself is not checked.
    result = regionFolder + "\\" + numbered(std::uint64_t { positionOf(toolsOfRegion.strings, toolName) } + 1, toolName)
        + "\\" + toolName + ".ini";
    return true;
}

// The file lies in the library tool's folder, not the region's, so the gains are shared by the
// regions that use the tool.
void ZENTVQWizardShapeSelectState::setGainState(const GainState& state) const
{
    const std::string gini = getGainConfigINIFileName();
    IniFileSection global(gini, globalGainSection, true);
    global.setDouble(globalGainKey.c_str(), state.globalGain);
    IniFileSection apertures(gini, apertureGainsSection, true);
    // Gains and numbers are paired by position; a surplus in the longer list is ignored.
    const std::size_t count = std::min(state.apertureGains.size(), state.apertureNumbers.size());
    for (std::size_t i = 0; i < count; ++i) {
        // The key carries the aperture's own number, not its place in the list: number 5 at
        // position 0 is written as dB5.
        const std::string key = apertureGainKeyStem + std::to_string(state.apertureNumbers[i]);
        apertures.setDouble(key.c_str(), state.apertureGains[i]);
    }
}

// Without a gain file the result is false and state is left untouched.
bool ZENTVQWizardShapeSelectState::getGainState(GainState& state) const
{
    const std::string gini = getGainConfigINIFileName();
    if (!ZENTVQWizardUtilities::getDoesFileExist(gini))
        return false;
    state.globalGain = IniFileSection(gini, globalGainSection, false).getDouble(globalGainKey.c_str());
    state.apertureGains.clear();
    state.apertureNumbers.clear();
    const IniFileSection apertures(gini, apertureGainsSection, true);
    // Tries the numbers in ascending order, so the result is sorted whatever order was written.
    // Gaps are allowed: with just dB0 and dB2 present, the numbers are 0 and 2.
    for (std::uint32_t n = 0; n < apertureCount; ++n) {
        const std::string key = apertureGainKeyStem + std::to_string(n);
        if (!IniFileSection::getDoesKeyExist(gini, apertureGainsSection, key))
            continue;
        state.apertureGains.push_back(apertures.getDouble(key.c_str()));
        state.apertureNumbers.push_back(n);
    }
    return true;
}

std::string ZENTVQWizardShapeSelectState::getFullPartDirectory() const
{
    // The 64-bit sum keeps a void part from wrapping to number 0: its folder name becomes
    // 4294967296_, with nothing after the underscore.
    return wizardDirectory + "\\" + ZENTVQWizardUtilities::getPartsDirectoryName() + "\\"
        + numbered(std::uint64_t { partIndex } + 1, part);
}

std::string ZENTVQWizardShapeSelectState::getFullRegionDirectory() const
{
    return getFullPartDirectory() + "\\" + numbered(std::uint64_t { regionIndex } + 1, region);
}

// The tool's library folder, numbered by toolIndex. The same tool can be 05_probe here and
// 02_probe in a region, so the two indices must not be exchanged.
std::string ZENTVQWizardShapeSelectState::getFullToolDirectory() const
{
    return wizardDirectory + "\\" + ZENTVQWizardUtilities::getToolsDirectoryName() + "\\"
        + numbered(std::uint64_t { toolIndex } + 1, tool);
}

// The region's own folder for the tool, numbered by regionToolIndex. It is only composed, so it
// need not exist.
std::string ZENTVQWizardShapeSelectState::getLogicalLocalSettingsDirectoryName() const
{
    return getFullRegionDirectory() + "\\" + numbered(std::uint64_t { regionToolIndex } + 1, tool);
}

std::string ZENTVQWizardShapeSelectState::getLocalSettingsFileName() const
{
    return getLogicalLocalSettingsDirectoryName() + "\\" + tool + ".vq2";
}

std::string ZENTVQWizardShapeSelectState::getMasterSettingsFileName() const
{
    return getFullToolDirectory() + "\\" + tool + ".vq2";
}

std::string ZENTVQWizardShapeSelectState::getSelectedToolINIFileName() const
{
    return getLogicalLocalSettingsDirectoryName() + "\\" + tool + ".ini";
}

// Takes the region's name from its folder by dropping the three characters of "NN_": 02_rim gives
// rim.qini inside that folder.
std::string ZENTVQWizardShapeSelectState::getQuadsINIFileName() const
{
    const std::string regionFolder = getFullRegionDirectory();
    const std::string last = regionFolder.substr(regionFolder.rfind('\\') + 1);
    return regionFolder + "\\" + (last.size() > 3 ? last.substr(3) : std::string()) + ".qini";
}

// Swaps the extension of the master settings file: 03_probe\probe.vq2 becomes 03_probe\probe.gini.
// Cutting at the last dot keeps earlier dots that belong to the tool's name.
std::string ZENTVQWizardShapeSelectState::getGainConfigINIFileName() const
{
    const std::string master = getMasterSettingsFileName();
    const auto slash = master.rfind('\\');
    const std::string folder = master.substr(0, slash);
    std::string name = master.substr(slash + 1);
    if (const auto dot = name.rfind('.'); dot != std::string::npos)
        name.erase(dot);
    return folder + "\\" + name + ".gini";
}

std::string ZENTVQWizardShapeSelectState::getPartImageFileName() const
{
    return getFullPartDirectory() + "\\" + part + ".bmp";
}

// Uses the position within the region that setScanIndex works out; scanIndex counts across the
// part and would give the wrong number.
std::string ZENTVQWizardShapeSelectState::getScanImageFileName() const
{
    return getFullRegionDirectory() + "\\" + numbered(std::uint64_t { regionScanIndex } + 1, scan) + ".bmp";
}

std::string ZENTVQWizardShapeSelectState::getToolImageFileName() const
{
    return getFullToolDirectory() + "\\" + tool + ".bmp";
}

std::string ZENTVQWizardShapeSelectState::getMissingImageFileName() const
{
    return wizardDirectory + "\\" + ZENTVQWizardUtilities::getMiscellaneousDirectoryName() + "\\missing.bmp";
}
