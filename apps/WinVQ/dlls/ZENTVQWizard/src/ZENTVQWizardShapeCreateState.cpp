/*
 * Holds a choice of device, object and tool, together with an object name. init fixes the folders
 * and comes first, because the tool list of a device is read from below the wizard folder.
 * setDeviceIndex then fills the object and tool lists against which the other two index setters
 * check their argument. The getters turn the current indices into names and file names on each
 * call, so nothing derived has to be kept in step.
 */
#include "ZENTVQWizardShapeCreateState.h"

#include "ZENTVQWizardNaming.h"
#include "ZENTVQWizardUtilities.h"

using zentwizard::isSafeName;
using zentwizard::numbered;
using zentwizard::positionOf;

namespace {

std::uint32_t sizeOf(const string_vector& list)
{
    return static_cast<std::uint32_t>(list.strings.size());
}

// An index past the end gives an empty string, so the getters can be called before a list is
// filled or after a new device has brought a shorter one.
std::string entryAt(const string_vector& list, std::uint32_t index)
{
    return index < list.strings.size() ? list.strings[index] : std::string();
}

} // namespace

ZENTVQWizardShapeCreateState::ZENTVQWizardShapeCreateState(bool withArm)
{
    // The order matters: getDeviceImageFileName numbers a device's image by its position here.
    // "arm" goes last, as number 04, so leaving it out shifts no other device.
    devices.strings.assign({ "encoder", "2dencoder", "1dTest" });
    if (withArm)
        devices.strings.push_back("arm");
}

ZENTVQWizardShapeCreateState::ZENTVQWizardShapeCreateState(const ZENTVQWizardShapeCreateState& other) = default;

ZENTVQWizardShapeCreateState& ZENTVQWizardShapeCreateState::operator=(const ZENTVQWizardShapeCreateState& other)
    = default;

ZENTVQWizardShapeCreateState::~ZENTVQWizardShapeCreateState() = default;

// Composes paths without looking at the disk, so true does not mean that the folders exist.
bool ZENTVQWizardShapeCreateState::init(const std::string& base)
{
    wizardDirectory = ZENTVQWizardUtilities::getWizardDirectoryName(base);
    if (wizardDirectory.empty())
        return false;
    templateDirectory = ZENTVQWizardUtilities::getArmStockObjectsTemplateDirectory();
    calibrationDirectory = ZENTVQWizardUtilities::getArmStockObjectsCalibrationDirectory();
    return true;
}

// Refills both lists for the device. The object and tool indices are not reset, so the caller
// chooses them again from the new lists. When objects fit but no tool does, the result is false
// although the device has been switched.
bool ZENTVQWizardShapeCreateState::setDeviceIndex(std::uint32_t index, std::uint32_t& oldIndex)
{
    if (index >= sizeOf(devices))
        return false;
    oldIndex = deviceIndex;
    const std::string& device = devices.strings[index];
    if (!ZENTVQWizardUtilities::getCompatibleObjects(device, objects))
        return false;
    // The result is not needed: a failed listing leaves tools empty, which the return value
    // reports.
    ZENTVQWizardUtilities::getCompatibleTools(wizardDirectory, device, tools);
    deviceIndex = index;
    return !tools.strings.empty();
}

bool ZENTVQWizardShapeCreateState::setObjectIndex(std::uint32_t index, std::uint32_t& oldIndex)
{
    if (index >= sizeOf(objects))
        return false;
    oldIndex = objectIndex;
    objectIndex = index;
    return true;
}

bool ZENTVQWizardShapeCreateState::setToolIndex(std::uint32_t index, std::uint32_t& oldIndex)
{
    if (index >= sizeOf(tools))
        return false;
    oldIndex = toolIndex;
    toolIndex = index;
    return true;
}

// A refused name leaves the previous one in place. The empty name is accepted.
bool ZENTVQWizardShapeCreateState::setObjectName(const std::string& name)
{
    if (!isSafeName(name))
        return false;
    objectName = name;
    return true;
}

std::uint32_t ZENTVQWizardShapeCreateState::getNumberOfDevices() const
{
    return sizeOf(devices);
}

std::uint32_t ZENTVQWizardShapeCreateState::getNumberOfDeviceObjects() const
{
    return sizeOf(objects);
}

std::uint32_t ZENTVQWizardShapeCreateState::getNumberOfDeviceTools() const
{
    return sizeOf(tools);
}

std::string ZENTVQWizardShapeCreateState::getDevice() const
{
    return entryAt(devices, deviceIndex);
}

std::string ZENTVQWizardShapeCreateState::getObject() const
{
    return entryAt(objects, objectIndex);
}

std::string ZENTVQWizardShapeCreateState::getTool() const
{
    return entryAt(tools, toolIndex);
}

std::string ZENTVQWizardShapeCreateState::getDeviceImageFileName() const
{
    // Positions count from 0 and file numbers from 01: index 1 gives 02_2dencoder.bmp. The sum is
    // made in 64 bits so that the largest index cannot wrap to 0.
    return ZENTVQWizardUtilities::getArmStockObjectsDevicesDirectory() + "\\"
        + numbered(std::uint64_t { deviceIndex } + 1, getDevice()) + ".bmp";
}

std::string ZENTVQWizardShapeCreateState::getObjectImageFileName() const
{
    return templateDirectory + "\\" + getObject() + "_part.bmp";
}

std::string ZENTVQWizardShapeCreateState::getToolImageFileName() const
{
    // Folder numbers count the whole tool library, while the tools member holds just those that
    // fit the device, so toolIndex cannot supply the number. If the third library tool is the
    // first to fit, toolIndex is 0 but its folder starts with 03_.
    string_vector library;
    ZENTVQWizardUtilities::getTools(wizardDirectory, library);
    const std::string tool = getTool();
    return wizardDirectory + "\\" + ZENTVQWizardUtilities::getToolsDirectoryName() + "\\"
        + numbered(std::uint64_t { positionOf(library.strings, tool) } + 1, tool) + "\\" + tool + ".bmp";
}

bool ZENTVQWizardShapeCreateState::getObjectTemplatePartImageFileName(std::string& result) const
{
    // A bare file name, without the template folder that getObjectImageFileName puts in front.
    // Whether the file exists is not checked.
    result = getObject() + "_part.bmp";
    return true;
}

bool ZENTVQWizardShapeCreateState::getObjectTemplateScanImageFileName(std::string& result) const
{
    result = getObject() + "_scan.bmp";
    return true;
}

bool ZENTVQWizardShapeCreateState::getObjectTemplateQINIFileName(std::string& result) const
{
    // The number in front of the template's name is not known here, so the folder is searched for
    // it; no match gives false.
    return ZENTVQWizardUtilities::getNumericFile(templateDirectory, getObject(), "qini", result);
}

bool ZENTVQWizardShapeCreateState::getObjectCalibrationINIFileName(std::string& result) const
{
    return ZENTVQWizardUtilities::getNumericFile(calibrationDirectory, getObject(), "ini", result);
}

bool ZENTVQWizardShapeCreateState::getObjectCalibrationQuadsFileName(std::string& result) const
{
    return ZENTVQWizardUtilities::getNumericFile(calibrationDirectory, getObject(), "quads", result);
}
