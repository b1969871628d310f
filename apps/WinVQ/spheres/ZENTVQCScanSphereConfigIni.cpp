// Loading a scan configuration INI file: the operator picks one with Load,
// the chosen name goes through the configuration-file setting, and its
// commit loads the file and sets device, pitches, scan size, positions and
// first transducer line from it.
#include "ZENTVQCScanSphere.h"

#include "ZENTClassFactory.h"
#include "ZENTGenericErrorMessageBox.h"
#include "ZENTGizmo.h"
#include "ZENTMessageBox.h"
#include "ZENTSmartPointer2.h"
#include "ZENTVQConfigIniFile.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQDefectPrimitive.h"
#include "ZENTVQFileSelector.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQNormalisationChecker.h"
#include "ZENTVQSettingPoster.h"
#include "ZENTVQWizardSettingsHandlerSingleton.h"

#include <memory>
#include <string>

namespace {

constexpr std::int32_t indexNormalisationReset = 3010;
constexpr std::int32_t indexPitchU = 2973;
constexpr std::int32_t indexPitchV = 2991;
constexpr std::int32_t indexSecondHeight = 2992;
constexpr std::int32_t indexArmPosition = 2979;
constexpr std::int32_t indexProbePosition = 2980;
constexpr std::int32_t indexPartPosition = 2981;
constexpr std::int32_t indexNewIni = 3001;
// The application block's Close: with an instance open it closes it
// (asking about unsaved data as configured), with none the program ends.
constexpr std::int32_t appInstance = 1;
constexpr std::int32_t indexAppClose = 70130;

constexpr std::int32_t unitYesNo = 28;
constexpr std::int32_t unitFromOne = 42;
constexpr std::uint32_t multiTransducerProbe = 1;

constexpr const char* proposeFailed = "doLoadConfigIniFile propose failed";

// The main window is hidden while the file selector runs and shown and
// repainted again on every way out.
class HiddenWhileChoosing {
public:
    explicit HiddenWhileChoosing(ZENTVQMainWindow* window)
        : m_window(window)
    {
        if (m_window != nullptr) {
            m_window->setIsShown(false);
        }
    }
    ~HiddenWhileChoosing()
    {
        if (m_window != nullptr) {
            m_window->setIsShown(true);
            m_window->repaint(ZENTPaintEvent(false, true, false));
        }
    }
    HiddenWhileChoosing(const HiddenWhileChoosing&) = delete;
    HiddenWhileChoosing& operator=(const HiddenWhileChoosing&) = delete;

private:
    ZENTVQMainWindow* m_window;
};

std::uint32_t showBox(std::uint32_t style, const ZENTString& text)
{
    ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
    return box->show(style, text);
}

} // namespace

void ZENTVQCScanSphere::chooseAndLoadConfigIniFile()
{
    ZENTVQControlRR::Lock renderLock;
    ZENTString path;
    {
        HiddenWhileChoosing hidden(getMainWindow());
        ZENTSmartPointer2<ZENTVQFileSelector> selector(createFromClassFactory<ZENTVQFileSelector>(globalClassFactory));
        selector->setDialogType(ZENTFileSelector::dialogTypeLoad);
        selector->setFileTypes(ZENTVQFileSelector::typeINI);
        selector->setDefaultDirectoryType(ZENTVQFileSelector::directoryINIFile);
        selector->init();
        selector->run();
        if (!selector->getIsOK()) {
            return;
        }
        path = selector->getPathName();
    }

    const ZENTVQSetting reset(getInstanceSphereIndex(), indexNormalisationReset, unitYesNo, true);
    switch (ZENTVQNormalisationChecker::queryClearNormalisationValuesStatic(reset)) {
    case ZENTVQNormalisationChecker::resultNotAsked:
        break;
    case ZENTVQNormalisationChecker::resultKeep:
        return;
    case ZENTVQNormalisationChecker::resultClear:
        proposeOrThrow(reset, "Propose ZENTVQSICScanNormalisationReset failed");
        break;
    default:
        throw new ZENTException("Invalid return value from queryClearNormalisationValuesStatic");
    }

    // The configuration's own settings must not ask again.
    const ZENTVQNormalisationChecker::WithinCheck withinCheck;
    const std::int32_t instance = getInstanceSphereIndex();
    const char* const failed = "Propose ZENTVQSICScanConfigIniFile failed";
    proposeOrThrow(ZENTVQSetting(instance, indexLoadIni, unitPlain, true), failed);
    // The marker first, so that choosing the file loaded last loads it again.
    const ZENTString marker(ZENTVQConfigIniFile::reloadNowName);
    proposeOrThrow(ZENTVQSetting(instance, indexConfigIniFile, unitPlain, &marker), failed);
    // Its commit loads the file (accept, then doLoadConfigIniFile).
    proposeOrThrow(
        ZENTVQSetting(instance, indexConfigIniFile, unitPlain, static_cast<const ZENTString*>(&path)), failed);
    proposeOrThrow(ZENTVQSetting(instance, indexConfigIniFile, unitPlain, static_cast<const ZENTString*>(nullptr)),
        "Propose ZENTVQSICScanConfigIniFile to NULL failed");
}

void ZENTVQCScanSphere::doLoadConfigIniFile(ZENTString fileName)
{
    // Set while the device proposal that starts the measuring arm runs:
    // only its failure offers to go on with the encoder.
    bool startingArm = false;
    try {
        ZENTVQControlRR::Lock renderLock;
        std::string name;
        fileName.toStdString(name);
        std::string path;
        {
            ZENTVQWizardSettingsHandlerSingleton holder;
            path = holder.getInstance()->getFullIniFilePath(name);
        }
        if (!m_configuration) {
            m_configuration = std::make_shared<ZENTVQConfigIniFile>();
        }
        ZENTVQConfigIniFile& configuration = *m_configuration;
        if (!configuration.load(ZENTString(path))) {
            return;
        }
        const std::int32_t instance = getInstanceSphereIndex();
        m_persistentConfigurationText = fileName;
        proposeOrThrow(ZENTVQSetting(instance, indexPersistArm, unitPlain,
                           static_cast<const ZENTString*>(&m_persistentConfigurationText)),
            "Propose ZENTVQSICScanConfigIniFilePersistantString failed");

        const std::int32_t device = configuration.getPositionCaptureDevice();
        startingArm = device == ZENTVQConfigIniFile::arm;
        proposeOrThrow(ZENTVQSetting(instance, indexDevice, unitPlain, device), proposeFailed);
        startingArm = false;

        if (device == ZENTVQConfigIniFile::arm || device == ZENTVQConfigIniFile::twoDEncoder
            || device == ZENTVQConfigIniFile::rip) {
            const ZENTRect2 area = configuration.getScanArea();
            ZENTVQDefectPrimitive::setOriginOffset(area.getPoint());
            const double pitch = configuration.getPitch();
            proposeOrThrow(ZENTVQSetting(instance, indexPitchU, unitMillimetres, pitch), proposeFailed);
            proposeOrThrow(ZENTVQSetting(instance, indexPitchV, unitMillimetres, pitch), proposeFailed);
            // A number of lines whose length does not convert back to it
            // exactly is half a cell longer, so that the last line is kept.
            const auto extent = [&](std::int32_t index, std::int32_t unit, std::uint32_t cells) {
                const ZENTVQSetting there = ZENTVQSetting(instance, index, unit, cells).convert(unitMillimetres, false);
                const std::uint32_t back = there.convert(unit, false).getUnsignedLong();
                return (double(cells) + (back != cells ? 0.5 : 0.0)) * pitch;
            };
            const std::uint32_t lines = std::uint32_t(area.getdX());
            proposeOrThrow(ZENTVQSetting(instance, indexLength, unitMillimetres, extent(indexLength, unitLines, lines)),
                proposeFailed);
            const std::uint32_t rows = std::uint32_t(area.getdY());
            proposeOrThrow(ZENTVQSetting(instance, indexSecondHeight, unitScanLines, rows), proposeFailed);
            proposeOrThrow(
                ZENTVQSetting(instance, indexHeight, unitMillimetres, extent(indexHeight, unitScanLines, rows)),
                proposeFailed);
            for (const std::int32_t position : { indexArmPosition, indexPartPosition, indexProbePosition }) {
                if (!proposeSetting(getCommitted(position).convert(unitFromOne, false))
                    && !proposeSetting(ZENTVQSetting(instance, position, unitFromOne, std::uint32_t(1)))) {
                    throw new ZENTException(proposeFailed);
                }
            }
        }

        const std::uint32_t firstLine = configuration.getProbeType() == multiTransducerProbe
            ? std::uint32_t(configuration.getFirstTransducerIndex())
            : 0u;
        proposeOrThrow(ZENTVQSetting(instance, indexFirstTransducerLine, unitPlain, firstLine), proposeFailed);
        proposeSetting(ZENTVQSetting(instance, indexNewIni, unitYesNo, true));
    } catch (ZENTException* e) {
        // Deleted also when a box of the report throws.
        const std::unique_ptr<ZENTException> owned(e);
        reportConfigurationFailure(e, startingArm);
    }
}

void ZENTVQCScanSphere::reportConfigurationFailure(ZENTException* e, bool armFailedToStart)
{
    if (!armFailedToStart) {
        // Anything but the arm: its own text, and the settings stay as far
        // as they came.
        ZENTGenericErrorMessageBox report(e);
        return;
    }
    e->showInternalErrorBox();
    const std::uint32_t answer = showBox(ZENTMessageBox::styleYesNo,
        ZENTString(
            "Failed to initialise Faro arm. Do you want to change to encoder mode (Yes) or close Vortaq 2 (No)"));
    if (answer == ZENTMessageBox::answerYes) {
        proposeValue(indexLoadIni, unitPlain, false);
        showBox(ZENTMessageBox::styleExclamation,
            ZENTString("If an A-scan fails to appear, close and restart.  Your settings will be saved to use encoder "
                       "triggering with all the other values preserved."));
        return;
    }
    // The program ends the normal way, after this mediation: the first
    // Close closes the scan (asking about unsaved data), the second ends
    // the program.
    ZENTVQSettingPoster poster;
    poster.post(ZENTVQSetting(appInstance, indexAppClose, unitYesNo, true));
    poster.post(ZENTVQSetting(appInstance, indexAppClose, unitYesNo, true));
}
