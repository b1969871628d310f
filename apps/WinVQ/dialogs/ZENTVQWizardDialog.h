#pragma once

// The scan-setup wizard's control dialog, across the bottom of the main
// window and bound to the wizard state. Menu 0 holds Go and Pause, the
// part, scan and tool dials, import, quick normalisation and the water
// pump, the arm, part and probe position dials and the feedback box; menu
// 1 the INI-file row (with [CScan] INIFileEnable), quick normalisation and
// the max-peak controls, the gate dials, the crawler route (position device
// 3 only), the selection again with export, calibration, part test, cancel
// and delete, and the tools that can be added to the part's region (with
// the export, delete and gain buttons of extended settings handling). The
// side tabs choose the menu through ViewIndex.
//
// The dialog carries out none of the wizard's actions: its buttons suggest
// their settings and the wizard sphere, the 3-D sphere and the scan's
// mirrors act on the committed values. Its own work is the menus, the
// enabling of the controls as the wizard state changes
// (updateControlStates), the feedback text (refreshFeedback), the Go
// button's title and the instance's view: while a menu is built the
// instance is switched to the wizard's view, and the view chosen before is
// posted back when the dialog goes or the selection is imported.
//
// Made through the class factory by the wizard sphere, which connects the
// suggester part to its negotiator, sets the parent, the state, itself, the
// instance and the shape-select state before create, and hands the dialog
// to the main window (which owns it). None of those objects is owned here.
// User-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTString.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQStateSuggester.h"

#include <cstdint>
#include <string>

class ZENTVQCustomerDialogEntries;
class ZENTVQInstanceSphere;
class ZENTVQSharedSphere;
class ZENTVQWizardShapeSelectState;
class ZENTVQWizardSphere;

class ZENTVQWizardDialog : public ZENTVQControlDialog, public ZENTVQStateSuggester {
public:
    // Settings of the wizard state the dialog binds or reads.
    static constexpr std::int32_t viewIndexSettingIndex = 70165;
    static constexpr std::int32_t applicationStateSettingIndex = 70166;
    static constexpr std::int32_t deviceSettingIndex = 70168;
    static constexpr std::int32_t partNumberSettingIndex = 70169;
    static constexpr std::int32_t scanNumberSettingIndex = 70170;
    static constexpr std::int32_t toolNumberSettingIndex = 70171;
    static constexpr std::int32_t importSettingIndex = 70176;
    static constexpr std::int32_t exportGainsSettingIndex = 70177;
    static constexpr std::int32_t exportLocalSettingIndex = 70178;
    static constexpr std::int32_t exportGlobalSettingIndex = 70179;
    static constexpr std::int32_t deleteLocalSettingIndex = 70180;
    static constexpr std::int32_t feedbackSettingIndex = 70182;
    static constexpr std::int32_t deletePartSettingIndex = 70183;
    static constexpr std::int32_t testPartSettingIndex = 70184;
    static constexpr std::int32_t isTestPartSettingIndex = 70185;
    static constexpr std::int32_t stateButtonSettingIndex = 70186;
    static constexpr std::int32_t pauseButtonSettingIndex = 70187;
    static constexpr std::int32_t waterPumpSettingIndex = 70188;
    static constexpr std::int32_t normaliseSettingIndex = 70189;
    static constexpr std::int32_t quickNormDelaySettingIndex = 70190;
    static constexpr std::int32_t calibrateSettingIndex = 70191;
    static constexpr std::int32_t quickNormCompleteSettingIndex = 70192;
    static constexpr std::int32_t quickNormGateSettingIndex = 70193;
    static constexpr std::int32_t armPositionSettingIndex = 70194;
    static constexpr std::int32_t probePositionSettingIndex = 70195;
    static constexpr std::int32_t partPositionSettingIndex = 70196;
    static constexpr std::int32_t ldIniSettingIndex = 70197;
    static constexpr std::int32_t newIniSettingIndex = 70199;
    static constexpr std::int32_t loadSettingIndex = 70200;
    static constexpr std::int32_t mtDirectionSettingIndex = 70201;
    static constexpr std::int32_t crawlerRouteSettingIndex = 70202;
    static constexpr std::int32_t goButtonStringSettingIndex = 70203;
    static constexpr std::int32_t maxPeakOverwriteSettingIndex = 70207;
    static constexpr std::int32_t maxPeakGateSettingIndex = 70208;
    static constexpr std::int32_t areSettingsLoadedSettingIndex = 70209;
    static constexpr std::int32_t calibrationPointsExistSettingIndex = 70210;
    static constexpr std::int32_t shapeCalibrateSettingIndex = 70211;
    static constexpr std::int32_t isCalibSettingIndex = 70212;
    static constexpr std::int32_t cancelAllSettingIndex = 70213;
    static constexpr std::int32_t viewSettingIndex = 70214;
    static constexpr std::int32_t viewButtonSettingIndex = 70215;
    static constexpr std::int32_t allToolsNumberSettingIndex = 70216;
    static constexpr std::int32_t addToolToPartSettingIndex = 70217;
    static constexpr std::int32_t localOrGlobalSettingIndex = 70218;
    // A value's maximum lies this far above it in the wizard block.
    static constexpr std::int32_t maximumOffset = 108;
    // The C-scan state's scan state and position device.
    static constexpr std::int32_t cScanStateSettingIndex = 2965;
    static constexpr std::int32_t cScanDeviceSettingIndex = 2993;
    // The instance's view of the wizard's pictures.
    static constexpr std::uint32_t wizardView = 23;
    // savedView when no view is to be restored.
    static constexpr std::uint32_t noView = 0xFFFFFFFFu;

    // Sizes, design units.
    static constexpr std::int32_t width = 4840;
    static constexpr std::int32_t dialHeight = 8960;
    static constexpr std::int32_t gap = 275;
    static constexpr std::int32_t buttonHeight = 1628;
    static constexpr std::int32_t editHeight = 3263;
    static constexpr std::int32_t narrowWidth = 3630;
    static constexpr std::int32_t columnGapWidth = 1024;
    static constexpr std::int32_t iniWidth = narrowWidth * 33 / 20;
    static constexpr std::int32_t goWidth = 4096;
    static constexpr std::int32_t goHeight = 2 * dialHeight / 3 - gap;
    static constexpr std::int32_t pauseHeight = dialHeight / 3 - gap;
    static constexpr std::int32_t feedbackWidth = 11 * width / 4;

    // At the bottom of the main window; reads [CScan] INIFileEnable (a
    // missing section or key throws and nothing is made).
    ZENTVQWizardDialog();
    // Clears the wizard-dialog-open flag and runs destroy.
    ~ZENTVQWizardDialog() override;

    virtual void setSphere(ZENTVQWizardSphere* sphere) { m_sphere = sphere; }
    virtual void setSharedSphere(ZENTVQSharedSphere* sphere) { m_sharedSphere = sphere; }
    virtual void setInstanceSphere(ZENTVQInstanceSphere* sphere) { m_instanceSphere = sphere; }
    virtual void setShapeSelectState(ZENTVQWizardShapeSelectState* state) { m_selectState = state; }
    ZENTVQWizardSphere* getSphere() const { return m_sphere; }
    ZENTVQSharedSphere* getSharedSphere() const { return m_sharedSphere; }
    ZENTVQInstanceSphere* getInstanceSphere() const { return m_instanceSphere; }
    ZENTVQWizardShapeSelectState* getShapeSelectState() const { return m_selectState; }

    // The base's create (the initial menu); then, when the instance has the
    // wizard available, selects the stored part, scan and tool in the
    // shape-select state and whether the part may be deleted.
    void create() override;
    // The base's destroy, then restoreView.
    void destroy() override;
    std::int32_t getMenuSettingIndex() const override { return viewIndexSettingIndex; }
    std::uint32_t getNumberOfMenus() const override { return 2; }
    const ZENTString& getDialogName() const override;
    // The base's refresh, then the dialog's reactions to the committed
    // wizard setting.
    void accept(const ZENTVQSetting& setting) override;

    // Enables and disables the controls of the shown menu by the wizard
    // state, the arm and the selection's load; an ApplicationState other
    // than 0, 1 and 2 changes nothing.
    virtual void updateControlStates();
    // Whether a tool can be added to the region: the three tool controls,
    // until the next updateControlStates.
    virtual void setCanAddTool(bool canAdd);
    // Whether the selected part may be deleted; then updateControlStates.
    virtual void setIsPartDeletable(bool deletable);
    // Composes the feedback text of the selection, keeps it as the last one
    // and suggests it. A missing text of the dialog's section throws and
    // leaves the previous text.
    virtual void refreshFeedback();
    // Suggests the last feedback text composed by any wizard dialog.
    virtual void resendFeedback();
    // Suggests WizardFeedback with the text, then with no text, so that the
    // box shows it and the state keeps no reference to it.
    void suggestFeedback(const ZENTString& text);

    // The instance's view becomes the wizard's (posted), the view chosen
    // before is remembered; nothing while a scan runs.
    void enterWizardView();
    // Posts the remembered view back when it differs from the shown one,
    // then forgets it; nothing when none is remembered.
    void restoreView();
    std::uint32_t getSavedView() const { return m_savedView; }
    bool getIsFirstMenuShown() const;
    bool getCanAddTool() const { return m_canAddTool; }
    bool getIsPartDeletable() const { return m_partDeletable; }
    bool getIsIniFileEnabled() const { return m_iniFileEnable; }

    // The feedback text last composed by any wizard dialog.
    static const ZENTString& getLastFeedbackText();
    // The name after the last backslash (all of it without one), cut
    // before its last dot (nothing cut without one).
    static std::string getFileStem(const std::string& path);

protected:
    void createMenu0Controls() override;
    void createMenu1Controls() override;

private:
    // The text of a key of the dialog's language section.
    static ZENTString text(const char* key);
    static ZENTString& storedFeedbackText();
    // False for a part, scan or tool number beyond the selection's lists.
    bool getIsNamedBySelection(const ZENTVQSetting& setting) const;
    void columnGap();
    void createSelectionDials(ZENTVQCustomerDialogEntries& entries);
    // The committed number of a wizard or C-scan setting (a switch is 0 or
    // 1).
    std::int32_t storedNumber(std::int32_t index) const;
    std::int32_t getInstanceIndex() const;
    void postView(std::uint32_t view) const;
    // The arm position device is open.
    static bool getIsArmOpen();

    ZENTVQInstanceSphere* m_instanceSphere = nullptr; // not owned
    ZENTVQWizardSphere* m_sphere = nullptr; // not owned
    std::uint32_t m_savedView = noView;
    bool m_canAddTool = false;
    bool m_partDeletable = false;
    bool m_iniFileEnable = false;
    ZENTVQWizardShapeSelectState* m_selectState = nullptr; // not owned
    ZENTVQSharedSphere* m_sharedSphere = nullptr; // not owned
    // The instance the dialog's views are posted to, kept at create so that
    // the dialog's last post needs no state.
    std::int32_t m_postingInstanceIndex = -1;
};
ZENT_CLASS_KEY(ZENTVQWizardDialog)
