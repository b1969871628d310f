#pragma once

// The scan-setup wizard's current selection in its folder tree: a part, one
// of the part's scans (which fixes a region) and one of that region's tools,
// the lists to choose from, and the names of every file of the selection
// (settings files, tool INI, part quad INI, gain INI, pictures). It also
// reads and writes the gain INI of the selected tool.
//
// The main program allocates the object, runs this library's constructor on
// it, calls init with the wizard base folder and destroys it through this
// library's destructor. Lists are handed out as references valid while the
// object lives and until the next call that re-reads that list. Used on the
// user-interface thread only; no locks.

#include "ZENTVQWizardExport.h"
#include "string_vector.h"

#include <cstdint>
#include <string>
#include <vector>

class ZENT_WIZARD_API ZENTVQWizardShapeSelectState {
public:
    // The gains of a tool: a global gain and one gain per listed aperture, in dB.
    struct GainState {
        double globalGain = 0.0;
        std::vector<double> apertureGains;
        std::vector<std::uint32_t> apertureNumbers; // aperture of each apertureGains entry
    };

    // The index of a void part, scan or tool (whose name is then empty).
    static const std::uint32_t voidIndex;

    ZENTVQWizardShapeSelectState();
    ZENTVQWizardShapeSelectState(const ZENTVQWizardShapeSelectState& other);
    ZENTVQWizardShapeSelectState& operator=(const ZENTVQWizardShapeSelectState& other);
    virtual ~ZENTVQWizardShapeSelectState();

    // Sets the selection up from the current indices in the wizard folder of base.
    bool init(const std::string& base);

    bool setPartIndex(std::uint32_t index, std::uint32_t& oldIndex);
    bool setScanIndex(std::uint32_t index, std::uint32_t& oldIndex);
    bool setToolIndex(std::uint32_t index, std::uint32_t& oldIndex);
    void setPartVoid();
    void setScanVoid();
    void setToolVoid();
    bool getIsPartVoid() const;
    bool getIsScanVoid() const;
    bool getIsToolVoid() const;
    static std::uint32_t getVoidIndexID();
    bool getIsPartPermanent() const;

    const string_vector& getParts() const { return parts; }
    const string_vector& getPartScans() const { return partScans; }
    const string_vector& getRegionTools() const { return regionTools; }
    const string_vector& getTools() const { return tools; }
    std::uint32_t getNumberOfParts() const;
    std::uint32_t getNumberOfPartScans() const;
    std::uint32_t getNumberOfRegionTools() const;
    std::string getPart() const { return part; }
    std::string getRegion() const { return region; }
    std::string getTool() const { return tool; }
    const std::string& getWizardDirectory() const { return wizardDirectory; }

    // Tools of the library whose position device suits the selected region
    // ("Arm" when it has a part quad INI, else "Encoder").
    string_vector getRegionCompatibleTools() const;
    // The compatible tools not yet set up for the region.
    string_vector getRegionAvailableTools() const;
    // The local settings file when it exists, else the master one when that
    // exists, else the local name.
    std::string getSettingsFileName(bool* isMaster) const;
    // With dropLast, first removes the last part from the list for good.
    bool getDoesPartExist(const std::string& name, bool dropLast);
    // The tool INI of named items of the tree.
    bool getFullToolFilename(const std::string& partName, const std::string& regionName, const std::string& toolName,
        std::string& result) const;

    void setGainState(const GainState& state) const;
    bool getGainState(GainState& state) const;

    // File names of the selection.
    std::string getFullPartDirectory() const;
    std::string getFullRegionDirectory() const;
    std::string getFullToolDirectory() const;
    std::string getLogicalLocalSettingsDirectoryName() const;
    std::string getLocalSettingsFileName() const;
    std::string getMasterSettingsFileName() const;
    std::string getSelectedToolINIFileName() const;
    std::string getQuadsINIFileName() const;
    std::string getGainConfigINIFileName() const;
    std::string getPartImageFileName() const;
    std::string getScanImageFileName() const;
    std::string getToolImageFileName() const;
    std::string getMissingImageFileName() const;

private:
    bool readPartLists();

    std::string wizardDirectory;
    std::string part;
    std::string region;
    std::string tool;
    std::string scan;
    std::uint32_t partIndex = 0;
    std::uint32_t regionIndex = 0;
    std::uint32_t scanIndex = 0;
    std::uint32_t toolIndex = 0;
    std::uint32_t regionToolIndex = 0;
    std::uint32_t regionScanIndex = 0;
    string_vector parts;
    string_vector regions;
    string_vector scanRegions;
    string_vector partScans;
    string_vector regionTools;
    string_vector tools;
    string_vector regionScans;
    std::string globalGainSection;
    std::string globalGainKey;
    std::string apertureGainsSection;
    std::string apertureGainKeyStem;
};
