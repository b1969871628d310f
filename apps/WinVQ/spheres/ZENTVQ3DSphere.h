#pragma once

// The sphere of the measuring-arm side of the scan-setup wizard. It owns the
// 3D block of settings (70327-70428, ZENTVQ3DState) and, on committed
// settings of that block, creates a new part in the wizard folder tree from
// the stock templates chosen in the instance's shape-create state, calibrates
// it with the arm, tests the arm or a part, computes the psi angle and opens
// the arm library's own dialog, switching the instance's layout for these
// flows.
//
// Wiring before init (the instance's builder): setMainWindow,
// setMasterState, setInstanceSphereIndex, setInstanceSphere,
// setShapeCreateState. Ownership: the state, the negotiator and the arm
// configuration are the sphere's; the instance and the shape-create state
// are the instance's; the dialog belongs to the main window.
//
// Threads: settings reach the sphere on the user-interface thread and every
// flow starts there. Each arm job runs on a worker thread of the arm
// configuration; its callbacks only post settings (ZENTVQSettingPoster) and
// touch the job flags, so that widget and mediation work always runs on the
// user-interface thread: the calibration's end on WizardIsOnCompCalib, the
// arm test's and psi angle's ends on the View they post, the part test's end
// on the 3DIsTestPart false it posts. One 3D sphere exists at a time (the
// callbacks find it through a process-wide pointer); the job flags and the
// pending completion are guarded by a process-wide job mutex, the status
// lines by a callback mutex.

#include "ZENTClassKey.h"
#include "ZENTString.h"
#include "ZENTVQArmJob.h"
#include "ZENTVQSphere.h"
#include "ZENTVQStateRecipient.h"
#include "ZENTVQStateSuggester.h"

#include <cstdint>
#include <string>

class ZENTVQ3DDialog;
class ZENTVQArmConfig;
class ZENTVQInstanceSphere;
class ZENTVQWizardSettingsHandler;
class ZENTVQWizardShapeCreateState;

class ZENTVQ3DSphere : public ZENTVQSphere, public ZENTVQStateSuggester, public ZENTVQStateRecipient {
public:
    // The block and its value, minimum and maximum thirds.
    static constexpr std::int32_t firstIndex = 70327;
    static constexpr std::int32_t lastIndex = 70428;
    static constexpr std::int32_t maximumOffset = 68;
    // Settings of the block.
    static constexpr std::int32_t indexStateButton = 70329;
    static constexpr std::int32_t indexPauseButton = 70330;
    static constexpr std::int32_t indexCScanGoButtonString = 70331;
    static constexpr std::int32_t indexShapeName = 70335;
    static constexpr std::int32_t indexShapeCreate = 70336;
    static constexpr std::int32_t indexCalibrate = 70337;
    static constexpr std::int32_t indexIsCalib = 70338;
    static constexpr std::int32_t indexIsOnCompCalib = 70339;
    static constexpr std::int32_t indexCalPointIndex = 70340;
    static constexpr std::int32_t indexIsUltrasonicProbe = 70341;
    static constexpr std::int32_t indexShapePitch = 70342;
    static constexpr std::int32_t indexPartNumber = 70343;
    static constexpr std::int32_t indexScanNumber = 70344;
    static constexpr std::int32_t indexToolNumber = 70345;
    static constexpr std::int32_t indexImport = 70346;
    static constexpr std::int32_t indexAreSettingsLoaded = 70347;
    static constexpr std::int32_t indexApplicationState = 70348;
    static constexpr std::int32_t indexLdIni = 70349;
    static constexpr std::int32_t indexConfigIniFile = 70350;
    static constexpr std::int32_t indexIsTransientPart = 70351;
    static constexpr std::int32_t indexDoPartCalibrationPointsExist = 70352;
    static constexpr std::int32_t indexView = 70353;
    static constexpr std::int32_t indexViewBtn = 70354;
    static constexpr std::int32_t indexArmDialog = 70355;
    static constexpr std::int32_t indexCalcPsiAngle = 70356;
    static constexpr std::int32_t indexCancelAll = 70357;
    static constexpr std::int32_t indexTestArm = 70358;
    static constexpr std::int32_t indexTestPart = 70359;
    static constexpr std::int32_t indexIsTestPart = 70360;
    // Shared settings read by the flows.
    static constexpr std::int32_t indexSharedNumberArrayElements = 41;
    static constexpr std::int32_t indexSharedPersistArm = 792;
    // The layouts of the flows.
    static constexpr std::uint32_t layoutShapeCreateSelect = 24;
    static constexpr std::uint32_t layoutCalibrationFeedback = 25;
    // The groups of the dialog's job controls.
    static constexpr std::int32_t jobKindTestPart = 0;
    static constexpr std::int32_t jobKindTestArm = 1;
    static constexpr std::int32_t jobKindArmDialog = 2;
    static constexpr std::int32_t jobKindPsiAngle = 3;

    ZENTVQ3DSphere();
    // Runs the teardown.
    ~ZENTVQ3DSphere() override;

    void setInstanceSphere(ZENTVQInstanceSphere* instance) { m_instanceSphere = instance; }
    ZENTVQInstanceSphere* getInstanceSphere() const { return m_instanceSphere; }
    void setShapeCreateState(ZENTVQWizardShapeCreateState* state) { m_createState = state; }
    ZENTVQWizardShapeCreateState* getShapeCreateState() const { return m_createState; }

    // The wizard folder; with [CScan] ArmEnable true the arm configuration;
    // the 3D state and the negotiator over the block.
    void init() override;
    void buildDialogs() override;
    ZENTVQSphere* removeControlDialog() override;
    // The base teardown, then the arm configuration goes (which stops a
    // running job first).
    void teardown() override;
    const ZENTString& getKeySubString() override;
    void accept(const ZENTVQSetting& setting) override;

    ZENTVQArmConfig* getArmConfig() const { return m_armConfig; }
    const std::string& getWizardDirectory() const { return m_wizardDirectory; }
    const std::string& getNewPartDirectory() const { return m_newPartDirectory; }
    const std::string& getNewToolIni() const { return m_newToolIni; }
    const ZENTString& getShapeName() const { return m_shapeName; }
    bool getIsCalibrationSucceeded() const { return m_calibrationSucceeded; }
    std::int32_t getCurrentFlow() const { return m_currentFlow; }

    // The job bracket, process-wide, under the job mutex. Setting
    // cancel-requested true waits, sleeping 100 ms at a time, until the job
    // has finished or more than 10 whole seconds have passed; setting it
    // false does not wait.
    static void setJobFinished(bool finished);
    static void setCancelRequested(bool requested);
    static bool getIsJobFinished();
    static bool getIsCancelRequested();
    // The saved views (-1: none).
    static std::int32_t getCalibrationSavedView();
    static std::int32_t getPartTestSavedView();
    // Set when a failed calibration removed the part just created.
    static bool getIsPartCreationAbandoned();
    // The dialog's job controls of a kind, when the dialog is a 3D dialog.
    static void setDialogJobControlsEnabled(bool enabled, std::int32_t jobKind);

    // Whether a name can be the last part of a folder's path in the wizard
    // tree: not empty, no separator or drive colon, not "." or "..".
    static bool getIsNameUsableAsFolder(const std::string& name);
    // n as two digits or more ("09", "10").
    static std::string makeTwoDigitNumber(std::uint32_t n);

protected:
    // The flows (user-interface thread).
    void createPart();
    void calibrate();
    void endCalibration();
    void startArmTest();
    void startPartTest();
    void startPsiAngle();
    void runArmDialog();
    void cancelAll();
    // The user-interface halves of the jobs' completions.
    void completeArmJob(std::int32_t jobKind);
    void completePartTest();

private:
    ZENTVQ3DDialog* get3DDialog() const;
    ZENTVQWizardSettingsHandler* getSettingsHandler() const;
    void suggestOwn(const ZENTVQSetting& setting);
    void suggestUnsigned(std::int32_t index, std::uint32_t value);
    void suggestMessage(std::int32_t index, bool value);
    std::uint32_t readUnsigned(std::int32_t index) const;
    bool readBool(std::int32_t index) const;
    std::string readText(std::int32_t index) const;
    // Posts the instance's View mirror (unit 1).
    void setLayout(std::uint32_t layout) const;
    // The arm position device, connected and in machine mode 1; null when
    // it cannot be (also without an arm configuration).
    ZENTVQ3DPositionDevice* connectArm() const;
    // A folder of the stock objects ("templates", "calibration").
    std::string getStockFolder(const char* kind) const;
    // The configuration INI of the C-scan's PersistArm, resolved.
    std::string getPersistedConfigIni() const;
    // Cancelling a calibration: the stop of the running job, then the wait
    // until it has ended (with progress shown).
    bool stopCalibrationJob();
    // Where the jobs' status lines go: the instance's first A-scan sphere.
    void keepMessageSphere();

    // The jobs' callbacks (worker thread).
    static void onStatusLine(const ZENTString& text, bool clearFirst);
    static void onCalibrationProgress(const ArmCalibrationStatus& status);
    static void onArmTestFinished();
    static void onPsiFinished();
    static void onPartTestFinished();
    static bool onCancelQuery();
    // Records which completion the user-interface thread owes, ends the job
    // and posts the setting that brings the completion there.
    static void finishJobOnWorker(std::int32_t jobKind, const ZENTVQSetting& carrier);

    ZENTVQWizardShapeCreateState* m_createState = nullptr; // the instance's
    ZENTVQArmConfig* m_armConfig = nullptr; // owned
    ZENTVQInstanceSphere* m_instanceSphere = nullptr; // not owned
    bool m_calibrationSucceeded = true;
    // A calibration job was handed to the arm configuration and its end has
    // not run yet.
    bool m_calibrationJobStarted = false;
    std::string m_wizardDirectory;
    std::string m_programFolder;
    std::string m_newPartDirectory;
    ZENTString m_shapeName;
    std::string m_newToolIni;
    std::int32_t m_currentFlow = 0;
};
ZENT_CLASS_KEY(ZENTVQ3DSphere)
