#pragma once

// The 3D sphere's control dialog, across the bottom of the main window and
// bound to the 3D state: Go and Pause (mirrors of the C-scan's), the
// shape-creation inputs of the scan-setup wizard (position device, shape
// type and tool, name and pitch) with Create and the transient-part switch,
// part calibration, part test and cancel, and the arm tools (arm test, the
// arm's own dialog, psi angle). Every press reaches the 3D sphere as a
// committed setting; the sphere does the work.
//
// The dialog keeps the instance's wizard shape-create state in step with
// the three list dials, suggests their maxima through its suggester part
// (which the sphere adds to its negotiator before create), shows the shape
// view while it exists and restores the previous view when it goes, checks
// typed shape names against the existing parts, and enables its controls by
// the application state, the arm, the calibration and the running arm job.
//
// Made through the class factory by the 3D sphere, which sets the parent,
// the state, itself, the instance and its shape-create state, the shape
// name, then creates it and hands it to the main window (which owns it).
// The sphere, the instance and the shape-create state are not owned and
// outlive the dialog. User-interface thread only.

#include "ZENTClassKey.h"
#include "ZENTString.h"
#include "ZENTVQControlDialog.h"
#include "ZENTVQStateSuggester.h"

#include <cstdint>
#include <string>

class ZENTVQ3DSphere;
class ZENTVQButtonSuggester;
class ZENTVQCustomerDialogEntries;
class ZENTVQInstanceSphere;
class ZENTVQWizardShapeCreateState;

class ZENTVQ3DDialog : public ZENTVQControlDialog, public ZENTVQStateSuggester {
public:
    // Settings of the 3D state the dialog binds, suggests, posts or reads.
    static constexpr std::int32_t viewIndexSettingIndex = 70328;
    static constexpr std::int32_t stateButtonSettingIndex = 70329;
    static constexpr std::int32_t pauseButtonSettingIndex = 70330;
    static constexpr std::int32_t goButtonStringSettingIndex = 70331;
    static constexpr std::int32_t posDeviceSettingIndex = 70332;
    static constexpr std::int32_t shapeTypeSettingIndex = 70333;
    static constexpr std::int32_t shapeToolSettingIndex = 70334;
    static constexpr std::int32_t shapeNameSettingIndex = 70335;
    static constexpr std::int32_t shapeCreateSettingIndex = 70336;
    static constexpr std::int32_t calibrateSettingIndex = 70337;
    static constexpr std::int32_t isCalibSettingIndex = 70338;
    static constexpr std::int32_t shapePitchSettingIndex = 70342;
    static constexpr std::int32_t importSettingIndex = 70346;
    static constexpr std::int32_t areSettingsLoadedSettingIndex = 70347;
    static constexpr std::int32_t applicationStateSettingIndex = 70348;
    static constexpr std::int32_t isTransientPartSettingIndex = 70351;
    static constexpr std::int32_t calibrationPointsExistSettingIndex = 70352;
    static constexpr std::int32_t viewSettingIndex = 70353;
    static constexpr std::int32_t viewButtonSettingIndex = 70354;
    static constexpr std::int32_t armDialogSettingIndex = 70355;
    static constexpr std::int32_t psiAngleSettingIndex = 70356;
    static constexpr std::int32_t cancelAllSettingIndex = 70357;
    static constexpr std::int32_t testArmSettingIndex = 70358;
    static constexpr std::int32_t testPartSettingIndex = 70359;
    // The maximum of a value lies this far above it.
    static constexpr std::int32_t maximumOffset = 68;
    // Settings of the instance's C-scan state that the dialog reads.
    static constexpr std::int32_t cScanStateSettingIndex = 2965;
    static constexpr std::int32_t cScanDeviceSettingIndex = 2993;
    // The view that shows the shape being created and selected.
    static constexpr std::uint32_t shapeView = 24;
    // No view to return to.
    static constexpr std::uint32_t noView = 0xFFFFFFFF;
    // The fixed position device names of the PosDevice dial.
    static constexpr std::uint32_t numberOfPositionDevices = 5;
    static const char* const positionDeviceNames[numberOfPositionDevices];

    // Sizes, design units.
    static constexpr std::int32_t dialWidth = 4840;
    static constexpr std::int32_t dialHeight = 8960;
    static constexpr std::int32_t gap = 275;
    static constexpr std::int32_t scanButtonWidth = 4096;
    static constexpr std::int32_t goButtonHeight = dialHeight * 2 / 3 - gap;
    static constexpr std::int32_t pauseButtonHeight = dialHeight / 3 - gap;
    static constexpr std::int32_t editBoxWidth = dialWidth * 3 / 2;
    static constexpr std::int32_t editBoxHeight = 3263;
    static constexpr std::int32_t buttonHeight = 1628;
    static constexpr std::int32_t columnGapWidth = 1024;

    // At the bottom of the main window, with no view to return to and no
    // sphere.
    ZENTVQ3DDialog();
    // Runs destroy.
    ~ZENTVQ3DDialog() override;

    void setSphere(ZENTVQ3DSphere* sphere) { m_sphere = sphere; }
    ZENTVQ3DSphere* getSphere() const { return m_sphere; }
    void setInstanceSphere(ZENTVQInstanceSphere* sphere) { m_instanceSphere = sphere; }
    ZENTVQInstanceSphere* getInstanceSphere() const { return m_instanceSphere; }
    void setShapeCreateState(ZENTVQWizardShapeCreateState* state) { m_shapeCreateState = state; }
    ZENTVQWizardShapeCreateState* getShapeCreateState() const { return m_shapeCreateState; }
    // Only stores the name the ShapeName box shows when it is made.
    void setShapeName(const ZENTString& name) { m_shapeName = name; }
    const ZENTString& getShapeName() const { return m_shapeName; }
    // The view to return to when the dialog goes; noView for none.
    std::uint32_t getSavedView() const { return m_savedView; }

    // The base's create (which builds the controls), then, when the
    // instance has the wizard, the shape-create state follows the three
    // list settings, the maxima are suggested and the shape view is shown.
    void create() override;
    // The base's destroy; a running arm job is told to stop; the saved view
    // is restored.
    void destroy() override;
    // 1 when the instance has the wizard and [Wizard] IsShapeCreateAvailable
    // is true, otherwise 0 (one menu without side tabs). A missing section
    // or key throws the INI file's exception.
    std::uint32_t getNumberOfMenus() const override;
    std::int32_t getMenuSettingIndex() const override { return viewIndexSettingIndex; }
    const ZENTString& getDialogName() const override;
    // The base's refresh, then the dialog's reactions.
    void accept(const ZENTVQSetting& setting) override;

    // Suggests the maxima of the three list settings: one less than the
    // number of devices, of the device's objects and of its tools (0 for
    // an empty list). Results are ignored.
    virtual void updateListMaxima();
    // An arm job of a kind (0 test part, 1 test arm, 2 arm dialog, 3 psi
    // angle) started (false) or ended (true): its controls follow.
    virtual void setJobControlsEnabled(bool enabled, std::int32_t jobKind);
    // Enables the controls by the application state and the inputs of the
    // rules (the arm, the calibration, the shape name ...); state 3 changes
    // nothing.
    void setControlStates();

    // The list reactions: the shape-create state selects the entry, the
    // dial gets the state's strings, and a changed device resets the shape
    // type (a changed type always resets the tool) with its maximum.
    void onPositionDeviceChanged(std::uint32_t index);
    void onShapeTypeChanged(std::uint32_t index);
    void onShapeToolChanged(std::uint32_t index);
    // The name goes to the shape-create state and is kept as shapeName.
    void applyShapeName(const ZENTString& name);
    // A text the ShapeName box committed, before it is suggested: an empty
    // or existing name is reported in a message box, and the controls that
    // create a part follow whether it is usable.
    void onShapeNameEdited(const ZENTString& text);
    // Not empty and no part of that name exists; clears s_ignoreLastPart.
    bool getIsShapeNameValid(const ZENTString& name) const;

    // The instance of the most recently created 3D dialog; the view
    // switches post to it.
    static std::int32_t s_instanceIndex;
    // Whether the next shape-name check passes over the last part; the 3D
    // sphere raises it after removing a transient part, every check clears
    // it.
    static bool s_ignoreLastPart;

protected:
    void createMenu0Controls() override;

private:
    // The name for a position device value: its entry in the fixed list, or
    // the number itself (logged) when the list has none.
    static std::string getPositionDeviceName(std::uint32_t value);
    static std::string getPositionDeviceNameQuietly(std::uint32_t value);
    void showShapeView();
    void restoreView();
    void postView(std::uint32_t view) const;
    void suggestUnsigned(std::int32_t index, std::uint32_t value);
    void setEnabled(std::int32_t settingIndex, bool enabled) { setControlsEnabled(enabled, settingIndex, -1); }
    bool getIsWizardAvailableHere() const;
    // A setting of the dialog's instance; a default one when no state of
    // the instance holds it.
    ZENTVQSetting read(std::int32_t index) const;
    void showDuplicateNameBox();

    ZENTVQWizardShapeCreateState* m_shapeCreateState = nullptr; // not owned
    ZENTVQInstanceSphere* m_instanceSphere = nullptr; // not owned
    std::uint32_t m_savedView = noView;
    ZENTVQ3DSphere* m_sphere = nullptr; // not owned
    ZENTString m_shapeName;
};

ZENT_CLASS_KEY(ZENTVQ3DDialog)
