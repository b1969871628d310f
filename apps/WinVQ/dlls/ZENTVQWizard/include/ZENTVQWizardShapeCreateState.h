#pragma once

// The choices made while a new part is created in the scan-setup wizard:
// the position device that will track the probe, the stock object that
// describes the part's shape, the tool, and the new part's name; with the
// objects and tools that suit the chosen device and the names of the
// template, calibration and picture files that go with the choices.
//
// Allocated by the main program, constructed and destroyed through this
// library; used on the user-interface thread only, without locks.

#include "ZENTVQWizardExport.h"
#include "string_vector.h"

#include <cstdint>
#include <string>

class ZENT_WIZARD_API ZENTVQWizardShapeCreateState {
public:
    // Devices "encoder", "2dencoder", "1dTest", and "arm" when withArm.
    explicit ZENTVQWizardShapeCreateState(bool withArm);
    ZENTVQWizardShapeCreateState(const ZENTVQWizardShapeCreateState& other);
    ZENTVQWizardShapeCreateState& operator=(const ZENTVQWizardShapeCreateState& other);
    virtual ~ZENTVQWizardShapeCreateState();

    bool init(const std::string& base);

    // Lists the objects and tools of device index; false when none suits it.
    bool setDeviceIndex(std::uint32_t index, std::uint32_t& oldIndex);
    bool setObjectIndex(std::uint32_t index, std::uint32_t& oldIndex);
    bool setToolIndex(std::uint32_t index, std::uint32_t& oldIndex);
    // The new part's name; a name holding a folder separator or a drive colon,
    // or "." / "..", is refused (false) so that it can never name a path
    // outside the parts folder.
    bool setObjectName(const std::string& name);

    const string_vector& getDevices() const { return devices; }
    const string_vector& getObjects() const { return objects; }
    const string_vector& getTools() const { return tools; }
    std::uint32_t getNumberOfDevices() const;
    std::uint32_t getNumberOfDeviceObjects() const;
    std::uint32_t getNumberOfDeviceTools() const;
    // The selected entries (empty when the index is outside its list).
    std::string getDevice() const;
    std::string getObject() const;
    std::string getTool() const;
    std::string getObjectName() const { return objectName; }

    std::string getDeviceImageFileName() const;
    std::string getObjectImageFileName() const;
    std::string getToolImageFileName() const;
    bool getObjectTemplatePartImageFileName(std::string& result) const;
    bool getObjectTemplateScanImageFileName(std::string& result) const;
    bool getObjectTemplateQINIFileName(std::string& result) const;
    bool getObjectCalibrationINIFileName(std::string& result) const;
    bool getObjectCalibrationQuadsFileName(std::string& result) const;

private:
    std::uint32_t deviceIndex = 0;
    std::uint32_t objectIndex = 0;
    std::uint32_t toolIndex = 0;
    std::string objectName;
    string_vector devices;
    string_vector objects;
    string_vector tools;
    std::string wizardDirectory;
    std::string templateDirectory;
    std::string calibrationDirectory;
};
