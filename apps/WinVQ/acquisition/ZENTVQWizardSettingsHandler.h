#pragma once

// The one object of the program that ties the scan-setup wizard's current
// selection of part, scan and tool to the settings of the scan instance:
//
//  - it announces the scan configuration INI file the wizard uses (the
//    wizard's LdIni and ConfigIniFile) and keeps its folder;
//  - it resolves INI file names for every reader of scan configurations:
//
//   getFullIniFilePath(name)
//     an empty name, the reload marker "::<ReloadNow>/?" and a name with a
//     colon (a drive path) come back unchanged; otherwise the first of
//     these folders that holds a file of that name gives folder + "\" +
//     name: the folder of the settings file last loaded or saved, the INI
//     folder, the selected tool's local settings folder (only with a
//     selection state in the context). A folder that is not known (empty)
//     is passed over, and with no file found the name comes back unchanged.
//
//  - it loads, saves and deletes the selected tool's settings files (local
//    or master), repointing a stale INI reference after a load, stores the
//    tool's gains in the wizard library and restores them after a load;
//  - it keeps the limits of the selection settings and the selection last
//    loaded.
//
// The handler is a state suggester: the wizard sphere connects its
// negotiator, and the handler's settings are mediated like operator input.
// Settings files are read and written through the shared settings sphere
// (ZENTVQWizardSettingsFiles, made through the class factory); questions
// and warnings are message boxes with texts of the system INI file's
// MessageBox section.
//
// Threads: the operations marked locked hold the handlers' shared mutex
// (made through the class factory by the first handler); load, save and
// delete take the program's render lock first and hold both across their
// message boxes. getIniFolder and getFullIniFilePath may run on any thread
// (the acquisition code resolves names too) and take the folder under a
// lock of its own; the remaining flags are atomic. Everything else runs on
// the user-interface thread.

#include "ZENTVQStateSuggester.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

class ZENTMutex;
class ZENTString;
class ZENTVQSharedSphere;
class ZENTVQState;
class ZENTVQWizardShapeSelectState;

class ZENTVQWizardSettingsHandler : public ZENTVQStateSuggester {
public:
    // What the wizard sphere hands the handler; none of it is owned.
    struct Context {
        ZENTVQSharedSphere* sharedSphere = nullptr;
        ZENTVQWizardShapeSelectState* selectState = nullptr;
        ZENTVQState* wizardState = nullptr;
    };

    // The wizard state's copies of the shared settings it announces.
    static constexpr std::int32_t wizardLdIniIndex = 70197;
    static constexpr std::int32_t wizardConfigIniFileIndex = 70198;
    // The wizard's own settings it reads or suggests.
    static constexpr std::int32_t wizardDeviceIndex = 70168;
    static constexpr std::int32_t wizardPartNumberIndex = 70169;
    static constexpr std::int32_t wizardScanNumberIndex = 70170;
    static constexpr std::int32_t wizardToolNumberIndex = 70171;
    static constexpr std::int32_t wizardArmPositionIndex = 70194;
    static constexpr std::int32_t wizardProbePositionIndex = 70195;
    static constexpr std::int32_t wizardPartPositionIndex = 70196;
    static constexpr std::int32_t wizardAreSettingsLoadedIndex = 70209;
    static constexpr std::int32_t wizardDoPartCalibrationPointsExistIndex = 70210;
    // The maximum of a wizard value lies this far above it.
    static constexpr std::int32_t wizardMaximumOffset = 108;
    // Shared settings: the A-scan index, the first of the 128 element
    // normalisation values, the gain and the INI file of loaded settings;
    // the C-scan state's copy of LdIni.
    static constexpr std::int32_t sharedAScanIndexIndex = 28;
    static constexpr std::int32_t sharedFirstNormalisationIndex = 42;
    static constexpr std::int32_t numberOfNormalisationValues = 128;
    static constexpr std::int32_t sharedGainIndex = 172;
    static constexpr std::int32_t sharedPersistArmIndex = 792;
    static constexpr std::int32_t cscanLdIniIndex = 2994;
    // What a load reads of a settings file, and what a save writes.
    static constexpr std::uint32_t loadPartMask = 0x23;
    static constexpr std::uint32_t savePartMask = 0x20;
    // The name that asks readers to load their file again.
    static constexpr const char* reloadMarker = "::<ReloadNow>/?";

    // Makes the shared mutex through the class factory when it is still
    // missing; its failure to make one passes on.
    explicit ZENTVQWizardSettingsHandler(const Context& context);
    virtual ~ZENTVQWizardSettingsHandler();

    ZENTVQWizardSettingsHandler(const ZENTVQWizardSettingsHandler&) = delete;
    ZENTVQWizardSettingsHandler& operator=(const ZENTVQWizardSettingsHandler&) = delete;

    // Announces the wizard's INI file: suggests the wizard's LdIni true,
    // keeps the part of path before its last backslash as the INI folder,
    // then suggests ConfigIniFile as the whole path (keepFullPath) or its
    // file name, and at once ConfigIniFile empty, so that the setting holds
    // no name once the announcement has been mediated. Refused suggestions
    // are not retried. Locked.
    void setIniFilePath(const std::string& path, bool keepFullPath);

    // Suggests the wizard's LdIni false and ConfigIniFile empty; the INI
    // folder stays for resolution. Locked.
    void clearIniFilePath();

    // A copy of the INI folder, without a trailing backslash; empty until
    // an INI file has been announced.
    std::string getIniFolder() const;
    std::string getFullIniFilePath(const std::string& name) const;

    // Loads the selected tool's settings file (the local one, else the
    // master one) into the instance and restores the tool's gains. A local
    // file whose PersistArm names an INI file of another stem offers to
    // repoint it to the INI file beside the local file (never a PersistArm
    // holding a ".." element, which is logged instead); a master file
    // announces the tool's INI file. With the wizard's Device 1 the arm,
    // part and probe position limits come from the scan configuration and
    // the positions are kept. The selection counts as loaded and
    // WizardAreSettingsLoaded is suggested true only when a settings file
    // was there; a missing one is reported ("MissingWizardSettingsFile").
    // Locked, under the render lock, with the wait cursor.
    void loadSettings();
    // Saves the instance's settings to the tool's master or local settings
    // file. A local file is refused ("WizardInvalidINIFilePath") while the
    // C-scan's LdIni is set and PersistArm names a drive path of another
    // stem; with askFirst the operator confirms first
    // ("WizardSureOverwriteSettings"). Locked, under the render lock.
    void saveSettings(bool master, bool askFirst);
    // Asks, then removes the tool's master or local settings file; a
    // removal that fails is logged and shown. Locked, under the render lock.
    void deleteSettings(bool master);

    // The instance's Gain and non-zero normalisation values (dB) into the
    // tool's gain configuration file; sets gains loaded.
    void storeGainState();
    // Posts the stored gain state back (Gain, every normalisation value 0
    // but those stored, AScanIndex again) and sets gains loaded; nothing
    // when the tool has no stored gains.
    void restoreGainState();

    // Reads the wizard folder tree under the program folder into the
    // selection state. Locked.
    void initShapeSelectState();
    // Suggests the maxima of PartNumber, ScanNumber and ToolNumber: the
    // counts of the selection level less one, 0 for an empty list.
    void updateSelectionLimits();
    // Whether PartNumber, ScanNumber and ToolNumber are those of the last
    // successful load. Locked.
    bool getIsSelectionLoaded();

    // A hand-over between the 3D sphere (which sets it after creating a
    // part) and the wizard sphere (which clears it after an import). Locked.
    void setIsPartCreated(bool created);
    bool getIsPartCreated();
    bool getAreGainsLoaded() const { return m_areGainsLoaded.load(); }
    // Whether the wizard dialog shows the settings domain.
    void setIsDomainShown(bool shown) { m_isDomainShown.store(shown); }
    bool getIsDomainShown() const { return m_isDomainShown.load(); }

    // The tool file of "part:region:tool" (each piece up to the next
    // colon); false when the selection state knows no such tool.
    bool getFullToolFileName(const std::string& spec, std::string& out) const;

    Context& getContext() { return m_context; }

    // A message-box text used as a format with one text: the first "%s"
    // becomes text, "%%" a percent sign, and anything else stays as it is
    // (the texts are read from a file, not trusted as formats).
    static ZENTString substituteText(const ZENTString& format, const ZENTString& text);

private:
    // The mutex all handlers share.
    static ZENTMutex* getHandlerMutex();
    void suggestSetting(const ZENTVQSetting& setting);
    std::int32_t getInstanceIndex() const;
    // The wizard's unsigned value at index (0 without a wizard state).
    std::uint32_t readWizardUnsigned(std::int32_t index) const;
    // The settings file of the selection, master or local.
    std::string getSettingsFileName(bool master) const;
    void loadFile(const std::string& fileName);
    void saveFile(const std::string& fileName);
    // After loading a local file: offers to repoint the INI file.
    void repointIniFile();
    // After a load: position limits of the scan configuration.
    void suggestPositionLimits(std::uint32_t arm, std::uint32_t part, std::uint32_t probe);
    void suggestMaximum(std::int32_t valueIndex, std::uint32_t count);
    bool getIsSavePathValid(const std::string& fileName) const;

    Context m_context;
    mutable std::mutex m_folderLock;
    std::string m_iniFolder;
    std::uint32_t m_loadedPart = 0xFFFFFFFFu;
    std::uint32_t m_loadedScan = 0xFFFFFFFFu;
    std::uint32_t m_loadedTool = 0xFFFFFFFFu;
    bool m_isPartCreated = false;
    std::atomic<bool> m_areGainsLoaded { false };
    std::atomic<bool> m_isDomainShown { true };
};
