#pragma once

// The one object of the program that ties the scan-setup wizard's current
// selection to the settings of the scan instance. This part of it keeps the
// folder of the scan configuration INI file that the wizard announced, and
// resolves the INI file names that settings files and scan code hold:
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
// The handler is a state suggester: the wizard sphere connects its
// negotiator, and setIniFilePath announces the INI file through it.
//
// Threads: setIniFilePath holds the handlers' shared mutex (made through
// the class factory by the first handler); getIniFolder and
// getFullIniFilePath may run on any thread (the acquisition code resolves
// names too) and take the folder under a lock of its own.

#include "ZENTVQStateSuggester.h"

#include <cstdint>
#include <mutex>
#include <string>

class ZENTMutex;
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

    // A copy of the INI folder, without a trailing backslash; empty until
    // an INI file has been announced.
    std::string getIniFolder() const;
    std::string getFullIniFilePath(const std::string& name) const;

    Context& getContext() { return m_context; }

private:
    void suggestSetting(const ZENTVQSetting& setting);
    std::int32_t getInstanceIndex() const;

    Context m_context;
    mutable std::mutex m_folderLock;
    std::string m_iniFolder;
};
