#pragma once

// The sphere of the scan-setup wizard. It owns the Wizard block of settings
// (70165-70326, ZENTVQWizardState) and turns the committed part, scan and
// tool numbers into the selection of the wizard library's shape-select
// state; it keeps the wizard dialog's lists and the selection limits in
// step with that state, adds a tool to the selected region, deletes a part
// and hands the import, export and delete requests for the selection's
// settings files to the wizard settings handler.
//
// Wiring before init (the instance's builder): setMainWindow,
// setMasterState, setInstanceSphereIndex, setInstanceSphere,
// setSharedSphere, setShapeSelectState. Ownership: the state, the
// negotiator and the wizard participant are the sphere's; the instance, the
// shared sphere and the shape-select state (the instance's) are not; the
// dialog belongs to the main window. The settings handler is the program's
// one (ZENTVQWizardSettingsHandlerSingleton): init hands it this sphere's
// objects and connects it to the negotiator, teardown disconnects it.
// User-interface thread only, inside mediation.

#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTString.h"
#include "ZENTVQSphere.h"
#include "ZENTVQStateRecipient.h"
#include "ZENTVQStateSuggester.h"

#include <cstdint>
#include <string>

class ZENTVQInstanceSphere;
class ZENTVQSharedSphere;
class ZENTVQWizardDialog;
class ZENTVQWizardSettingsHandler;
class ZENTVQWizardShapeSelectState;

// init without an instance sphere.
ZENT_DECLARE_EXCEPTION(
    ZENTVQWizardSphereMissingInstanceSphere, ZENTException, "ZENTVQWizardSphereMissingInstanceSphere")

class ZENTVQWizardSphere : public ZENTVQSphere, public ZENTVQStateRecipient, public ZENTVQStateSuggester {
public:
    // The block.
    static constexpr std::int32_t firstIndex = 70165;
    static constexpr std::int32_t lastIndex = 70326;
    // The maximum of a value lies this far above it.
    static constexpr std::int32_t maximumOffset = 108;
    // Settings of the block the sphere reads, suggests or reacts to.
    static constexpr std::int32_t indexApplicationState = 70166;
    static constexpr std::int32_t indexDevice = 70168;
    static constexpr std::int32_t indexPartNumber = 70169;
    static constexpr std::int32_t indexScanNumber = 70170;
    static constexpr std::int32_t indexToolNumber = 70171;
    static constexpr std::int32_t indexPartRegionToolString = 70172;
    static constexpr std::int32_t indexImport = 70176;
    static constexpr std::int32_t indexExportGains = 70177;
    static constexpr std::int32_t indexExportLocal = 70178;
    static constexpr std::int32_t indexExportGlobal = 70179;
    static constexpr std::int32_t indexDeleteLocal = 70180;
    static constexpr std::int32_t indexDeleteGlobal = 70181;
    static constexpr std::int32_t indexDeletePart = 70183;
    static constexpr std::int32_t indexQuickNormComplete = 70192;
    static constexpr std::int32_t indexLdIni = 70197;
    static constexpr std::int32_t indexConfigIniFile = 70198;
    static constexpr std::int32_t indexAreSettingsLoaded = 70209;
    static constexpr std::int32_t indexAllToolsNumber = 70216;
    static constexpr std::int32_t indexAddToolToPart = 70217;
    static constexpr std::int32_t indexLocalOrGlobalVQ2 = 70218;
    // The shared block's OnlineState, read in the instance.
    static constexpr std::int32_t indexSharedOnlineState = 170;

    ZENTVQWizardSphere();
    // Runs the teardown.
    ~ZENTVQWizardSphere() override;

    void setInstanceSphere(ZENTVQInstanceSphere* instance) { m_instanceSphere = instance; }
    void setSharedSphere(ZENTVQSharedSphere* shared) { m_sharedSphere = shared; }
    void setShapeSelectState(ZENTVQWizardShapeSelectState* state) { m_selectState = state; }
    ZENTVQInstanceSphere* getInstanceSphere() const { return m_instanceSphere; }
    ZENTVQSharedSphere* getSharedSphere() const { return m_sharedSphere; }
    ZENTVQWizardShapeSelectState* getShapeSelectState() const { return m_selectState; }

    // Throws ZENTVQWizardSphereMissingInstanceSphere without an instance.
    // With the wizard available, a selection state that has not read the
    // wizard tree yet reads it, so that the limits it publishes are the
    // tree's.
    void init() override;
    void buildDialogs() override;
    ZENTVQSphere* removeControlDialog() override;
    void suggestAllSettings() override;
    // Disconnects the settings handler from the negotiator, then the base.
    void teardown() override;
    void accept(const ZENTVQSetting& setting) override;

    // The tools of the wizard library that the selected region can take and
    // does not hold yet: the wizard dialog's tool dial and its range, and
    // whether a tool can be added.
    void refreshAvailableTools() { updateAvailableTools(); }

    // The wizard folder the sphere deletes parts in (empty while the wizard
    // is not available).
    const std::string& getWizardDirectory() const { return m_wizardDirectory; }
    bool getIsExtendedSettingsHandling() const { return m_extendedSettingsHandling; }
    // The current part:region:tool text and the one last suggested.
    const ZENTString& getPartRegionToolText() const { return m_partRegionToolText; }
    const ZENTString& getLastSuggestedPartRegionToolText() const { return m_lastSuggestedPartRegionToolText; }

    // Whether a tool's name can be the last part of a folder's name inside
    // the region: not empty, no separator, no drive colon, not "." or "..".
    static bool getIsToolNameUsable(const std::string& name);
    // A tool folder's name: the tool's number k as two digits or more, an
    // underscore and the name.
    static std::string makeToolFolderName(std::uint32_t k, const std::string& name);

protected:
    // Selections; forced: as if the number had changed.
    void selectPart(std::uint32_t part, bool forced);
    void selectScan(std::uint32_t scan, bool forced);
    void selectTool(std::uint32_t tool, bool forced);
    void updateAvailableTools();
    void updatePartRegionToolText();
    void suggestSelectionLoaded();
    void deletePart();
    void addToolToPart();

private:
    ZENTVQWizardDialog* getWizardDialog() const;
    ZENTVQWizardSettingsHandler* getSettingsHandler() const;
    void suggestOwn(const ZENTVQSetting& setting);
    void suggestUnsigned(std::int32_t index, std::uint32_t value);
    std::uint32_t readUnsigned(std::int32_t index) const;
    void onLdIniCleared();
    // A failed file operation: the MessageBox text of key, its %s the name.
    void showWizardFailure(const char* key, const ZENTString& name);

    std::string m_wizardDirectory;
    ZENTVQInstanceSphere* m_instanceSphere = nullptr; // not owned
    ZENTVQSharedSphere* m_sharedSphere = nullptr; // not owned
    bool m_extendedSettingsHandling = false;
    ZENTString m_partRegionToolText;
    ZENTString m_lastSuggestedPartRegionToolText;
    ZENTVQWizardShapeSelectState* m_selectState = nullptr; // the instance's
    ZENTVQWizardSettingsHandler* m_connectedHandler = nullptr; // the program's
};
ZENT_CLASS_KEY(ZENTVQWizardSphere)
