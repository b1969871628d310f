// The import of a settings, gate, probe, TCG, scan or default settings file
// into the instance: the IFD serialiser writes what it reads into the
// master state and marks each setting in a load mask; the marked settings
// are then negotiated, through the negotiator of the sphere that owns each,
// with the fixed rules for the settings whose loading needs resets or
// repeated suggestions. A file with scan data hands its generic data store
// to the instance.
#include "ZENTVQInstanceSphere.h"

#include "ZENTClassFactory.h"
#include "ZENTFile.h"
#include "ZENTFileTiffTagStream.h"
#include "ZENTIFDSerialiser.h"
#include "ZENTMessageBox.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQGatesSettings.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQNormalisationChecker.h"
#include "ZENTVQSharedSettings.h"
#include "ZENTVQState.h"
#include "ZENTVQStateNegotiator.h"
#include "ZENTVQStoreManager.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTWaitCursor.h"

#include <vector>

namespace {

// Shared block.
constexpr std::int32_t sampleFrequency = 4;
constexpr std::int32_t elementPitchAbsolute = 10;
constexpr std::int32_t aScanIndex = 28;
constexpr std::int32_t configIniFile = 34;
constexpr std::int32_t ldIni = 35;
constexpr std::int32_t range = 173;
constexpr std::int32_t defaultMaterialVelocity = 174;
constexpr std::int32_t repetitionRate = 177;
constexpr std::int32_t sharedSuggestAllInProgress = 783;
constexpr std::int32_t sharedLastValueIndex = 810;
// C-scan block.
constexpr std::int32_t pitchU = 2973;
constexpr std::int32_t deviceMirror = 2993;
// Gates block.
constexpr std::int32_t lockAllVelocityToAScan = 2597;
constexpr std::int32_t softwareGateNow = 2599;

// The C-scan's view groups: gate, relative amplitude and relative time of
// flight of views 1 to 3 and of the fourth group.
constexpr std::int32_t viewGroups[4][3]
    = { { 9940, 9941, 9942 }, { 9945, 9946, 9947 }, { 9950, 9951, 9952 }, { 9955, 9956, 9957 } };
constexpr std::uint32_t viewGroupResets[3] = { 0, 8, 8 };

// The view settings suggested again after a file imported into a running
// instance, in this order.
constexpr std::int32_t viewSettings[] = {
    aScanIndex, 178, 181, // shared: AScanIndex, BScanIndex, ColourMapView
    2486, 2487, 2488, 2490, // B-scan: PanU, PanV, the mirrors of PanV and Zoom
    2979, 2980, 2981, 3003, 3004, 3005, 3006, // C-scan: positions, Zoom, PanU, PanV, AspectRatio
    3013, 3014, 3016, 3017, 3018, 3019, 3020, // C-scan: fits, flips and rotation
};

constexpr const char* reloadNowText = "::<ReloadNow>/?";

// The load mask lives for one import and is withdrawn from the store
// manager on every way out.
class LoadMask {
public:
    explicit LoadMask(ZENTVQStoreManager& manager)
        : m_manager(manager)
        , m_flags(std::size_t(ZENTVQMasterState::firstIndex) + ZENTVQSetting::NameStore::entryCount, 0)
    {
        m_manager.setSettingsInterfaceParameter(m_flags.data());
    }
    ~LoadMask() { m_manager.setSettingsInterfaceParameter(nullptr); }
    LoadMask(const LoadMask&) = delete;
    LoadMask& operator=(const LoadMask&) = delete;

    bool isLoaded(std::int32_t index) const
    {
        return index >= 0 && std::size_t(index) < m_flags.size() && m_flags[std::size_t(index)] != 0;
    }
    // A settings directory was read: it marks what it loaded.
    bool anyLoaded() const
    {
        for (std::uint8_t flag : m_flags) {
            if (flag != 0) {
                return true;
            }
        }
        return false;
    }
    void clear(std::int32_t index)
    {
        if (index >= 0 && std::size_t(index) < m_flags.size()) {
            m_flags[std::size_t(index)] = 0;
        }
    }

private:
    ZENTVQStoreManager& m_manager;
    std::vector<std::uint8_t> m_flags;
};

// The last value index of a negotiator: its range holds the values, then
// their minimums, then their maximums.
std::int32_t lastValueIndex(const ZENTVQStateNegotiator& negotiator)
{
    return negotiator.getFirst() + (negotiator.getLast() - negotiator.getFirst() + 1) / 3 - 1;
}

void showMessageBox(std::uint32_t style, const ZENTString& text, std::uint32_t* answer = nullptr)
{
    ZENTSmartPointer2<ZENTMessageBox> box(createFromClassFactory<ZENTMessageBox>(globalClassFactory));
    const std::uint32_t given = box->show(style, text);
    if (answer != nullptr) {
        *answer = given;
    }
}

} // namespace

bool ZENTVQInstanceSphere::negotiateSetting(const ZENTVQSetting& setting)
{
    const std::int32_t index = setting.getSettingIndex();
    // A block no sphere registered (its sphere was not built) takes nothing.
    if (!ZENTVQSetting(getInstanceSphereIndex()).hasState(index)) {
        return false;
    }
    for (std::uint32_t n = 0; n < m_negotiators.getSize(); ++n) {
        ZENTVQStateNegotiator* negotiator = m_negotiators[n];
        if (negotiator != nullptr && index >= negotiator->getFirst() && index <= negotiator->getLast()) {
            ZENTVQSetting result;
            negotiator->negotiate(setting, result);
            return true;
        }
    }
    return false;
}

void ZENTVQInstanceSphere::negotiateLoaded(std::int32_t index)
{
    if (m_masterState != nullptr && index >= m_masterState->getFirst() && index <= m_masterState->getLast()) {
        negotiateSetting(m_masterState->getSetting(index));
    }
}

void ZENTVQInstanceSphere::negotiateCurrent(std::int32_t index)
{
    if (m_masterState != nullptr && ZENTVQSetting(getInstanceSphereIndex()).hasState(index)) {
        negotiateSetting(ZENTVQSetting(getInstanceSphereIndex()).getCurrentSetting(index));
    }
}

void ZENTVQInstanceSphere::checkFileVersion(ZENTVQStoreManager& manager, bool settingsDirectoryRead)
{
    // Scan and partial files may carry no settings directory, and with it
    // no version text: they say nothing. A settings directory whose text is
    // too short to hold a version counts as major version 0.
    if (!settingsDirectoryRead) {
        return;
    }
    // The text is the one the file carries: the manager's own version text
    // is the reading program's, made from the master state before the file
    // was read. "[S] Vortaq 2 MM.BB.mm": the major version is the leading
    // number of the last word.
    std::string text;
    manager.getLoadedVersionText().toStdString(text);
    int major = 0;
    if (text.size() >= 2) {
        const std::size_t word = text.find_last_of(' ');
        const std::string version = word == std::string::npos ? text : text.substr(word + 1);
        for (std::size_t i = 0; i < version.size() && i < 9 && version[i] >= '0' && version[i] <= '9'; ++i) {
            major = major * 10 + (version[i] - '0');
        }
    }
    if (major < 2) {
        showMessage("CMapsNotCompatible");
    }
}

bool ZENTVQInstanceSphere::getIsOutOfMemory(const ZENTException* e)
{
    return dynamic_cast<const ZENTExceptionGenericDataStoreOutOfMemory*>(e) != nullptr;
}

void ZENTVQInstanceSphere::reportLoadFailure(ZENTException* e, const ZENTString& path)
{
    if (!isDefaultSettingsFile(path)) {
        showMessageBox(
            ZENTMessageBox::styleExclamation, ZENTString(getIsOutOfMemory(e) ? loadOutOfMemoryText : damagedFileText));
        m_loadFailureReported = true;
        return;
    }
    if (dynamic_cast<ZENTExceptionFileError*>(e) != nullptr) {
        return; // a missing default file is no error
    }
    std::uint32_t answer = ZENTMessageBox::answerNo;
    showMessageBox(ZENTMessageBox::styleYesNo, ZENTString(ZENTVQInstanceSphere::corruptDefaultFileText), &answer);
    m_loadFailureReported = true;
    if (answer == ZENTMessageBox::answerYes) {
        ZENTSmartPointer2<ZENTFile> file(createFromClassFactory<ZENTFile>(globalClassFactory));
        file->remove(path);
    }
}

void ZENTVQInstanceSphere::importSettingsFile(
    ZENTVQStoreManager* manager, std::uint32_t mask, const ZENTString& name, bool duringSetUp, bool keepConfigIni)
{
    ZENTWaitCursor waitCursor;
    const bool isDefault = isDefaultSettingsFile(name);
    {
        // A missing default file reaches the caller as a file error without
        // a word: the colour-map defaults then fall back to the old file.
        ZENTSmartPointer2<ZENTFile> file(createFromClassFactory<ZENTFile>(globalClassFactory));
        if (isDefault && !file->exists(name)) {
            throw new ZENTExceptionFileError(name, ZENTFileMode(), ZENTString("Not found"), 0);
        }
    }
    ZENTVQControlRR::Lock renderLock;
    // The file's settings are applied as they were saved: loading the
    // configuration it names must not offer to clear its normalisation
    // values.
    ZENTVQNormalisationChecker::WithinCheck withinCheck;
    ZENTSysLogSingleton::getInstance()->log(6, u"import file  %s\n", name);
    const std::int32_t instance = getInstanceSphereIndex();
    if (!duringSetUp) {
        if (m_genericDataStore != nullptr) {
            m_genericDataStore->releaseAll();
        }
        proposeMessage(indexOnlineButton, true);
    }

    // The T-scan defaults hold the T-scan set-up, with or without gates.
    if (isDefault && name.getFileNameStem() == ZENTString("tscandef")) {
        mask |= tScanDefaultsImportMask;
    }
    LoadMask loaded(*manager);
    manager->clearLoadedVersionText();
    try {
        // No negotiator sequence: the reader writes into the master state
        // and marks; the negotiation below follows the import's rules.
        ZENTVQIFDSerialiserFactory factory;
        factory.setMasterState(m_masterState);
        factory.setStoreManager(manager);
        factory.setFileContentFlags(mask);
        ZENTFileTiffTagStream stream;
        stream.setFileName(name);
        if (!ZENTIFDSerialiser::load(stream, factory, mask)) {
            throw new ZENTExceptionVQInstanceSphereUnreadableFile;
        }
    } catch (ZENTException* e) {
        reportLoadFailure(e, name);
        throw;
    }
    if (!isDefault) {
        checkFileVersion(*manager, loaded.anyLoaded());
    }
    auto suggestLoaded = [&](std::int32_t index) {
        if (loaded.isLoaded(index)) {
            negotiateLoaded(index);
        }
    };
    // 8: the values others are computed from come first. The pulse period
    // holds a long range only at a low rate, and a high rate only with a
    // short range: the range goes before the rate, and once more after it
    // for when the rate it replaced left it no room.
    negotiateSetting(ZENTVQSetting(instance, sharedSuggestAllInProgress, unitMessage, true));
    for (std::int32_t index : { defaultMaterialVelocity, sampleFrequency, pitchU, range, repetitionRate, range }) {
        suggestLoaded(index);
    }
    const ZENTVQSetting context(instance);
    const bool reloadsConfigIni = loaded.isLoaded(ldIni) && m_masterState->getSetting(ldIni).getBool();
    const ZENTVQSetting loadedConfigIniFile = m_masterState->getSetting(configIniFile);
    loaded.clear(configIniFile);
    loaded.clear(ldIni);
    static const ZENTString noFile;
    if ((reloadsConfigIni && !keepConfigIni) || (!reloadsConfigIni && !duringSetUp)) {
        negotiateSetting(ZENTVQSetting(instance, ldIni, unitPlain, false));
        negotiateSetting(ZENTVQSetting(instance, configIniFile, unitPlain, ZENTVQValue(&noFile)));
    }
    // 9 to 11.
    suggestLoaded(deviceMirror);
    suggestLoaded(elementPitchAbsolute);
    for (std::int32_t set = 0; set < ZENTVQSharedSettings::optionSetCount; ++set) {
        const std::int32_t scheme
            = ZENTVQSharedSettings::firstOptionSetIndex + ZENTVQSharedSettings::optionSetSize * set;
        if (!loaded.isLoaded(scheme) || !context.hasState(scheme + 1)) {
            continue;
        }
        // The low threshold's minimum and the high threshold's maximum, as
        // the file holds them: a block holds its values, then their
        // minimums, then their maximums.
        const ZENTVQState* holder = context.findState(scheme + 1);
        const std::int32_t values = (holder->getLast() - holder->getFirst() + 1) / 3;
        negotiateLoaded(scheme + 1 + values);
        negotiateLoaded(scheme + 2 + 2 * values);
    }
    suggestLoaded(lockAllVelocityToAScan);
    // 12 and 13: the C-scan's views start from the first gate unless the
    // file chose them during a set-up.
    if (!duringSetUp || loaded.isLoaded(viewGroups[0][0])) {
        for (const auto& group : viewGroups) {
            for (std::size_t k = 0; k < 3; ++k) {
                negotiateSetting(ZENTVQSetting(instance, group[k], unitPlain, viewGroupResets[k]));
            }
        }
    }
    if (!duringSetUp) {
        for (std::int32_t index : viewSettings) {
            negotiateCurrent(index);
        }
    }
    // 14: a file that sets the first gate leaves no gate triggered by
    // another; the triggers it holds are not taken up again below.
    using ZENTVQGatesSettings::GateSetting;
    if (loaded.isLoaded(ZENTVQGatesSettings::gateSettingIndex(0, GateSetting::isActive))) {
        for (std::int32_t g = 0; g < ZENTVQGatesSettings::gateCount; ++g) {
            const std::int32_t trigger = ZENTVQGatesSettings::gateSettingIndex(g, GateSetting::triggeredByIndex);
            loaded.clear(trigger);
            negotiateSetting(
                ZENTVQSetting(instance, trigger, unitPlain, std::uint32_t(ZENTVQGatesSettings::gateCount)));
        }
        for (std::int32_t g = 0; g < ZENTVQGatesSettings::gateCount; ++g) {
            negotiateCurrent(ZENTVQGatesSettings::gateSettingIndex(g, GateSetting::isActive));
        }
    }
    // 15: every other loaded value, the shared block first.
    negotiateLoadedValues([&](std::int32_t index) { return loaded.isLoaded(index); });
    // 16.
    negotiateSetting(ZENTVQSetting(instance, sharedSuggestAllInProgress, unitMessage, false));
    if (manager->hasGenericDataStore()) {
        setGenericDataStore(manager->getGenericDataStore());
        if (m_dataSource != nullptr && !m_dataSource->getIsLive()) {
            setDataSource(m_genericDataStore);
        }
    }
    negotiateCurrent(aScanIndex);
    if (name.contains(ZENTString(".gat"))) {
        negotiateSetting(ZENTVQSetting(instance, softwareGateNow, unitMessage, true));
    }
    // 17: the configuration INI file the file names is loaded again, even
    // under the same name.
    if (reloadsConfigIni) {
        static const ZENTString reloadNow(reloadNowText);
        negotiateSetting(ZENTVQSetting(instance, ldIni, unitPlain, true));
        negotiateSetting(ZENTVQSetting(instance, configIniFile, unitPlain, ZENTVQValue(&reloadNow)));
        negotiateSetting(loadedConfigIniFile);
        negotiateSetting(ZENTVQSetting(instance, configIniFile, unitPlain, ZENTVQValue(&noFile)));
    }
    updateLastSettingsFile(name);
}

void ZENTVQInstanceSphere::negotiateLoadedValues(const std::function<bool(std::int32_t)>& isLoaded)
{
    const ZENTVQSetting context(getInstanceSphereIndex());
    auto negotiateAll = [&](ZENTVQStateNegotiator& negotiator) {
        const std::int32_t last = lastValueIndex(negotiator);
        for (std::int32_t index = negotiator.getFirst(); index <= last; ++index) {
            if (!isLoaded(index) || !context.hasState(index)) {
                continue;
            }
            const ZENTVQSetting& fromFile = m_masterState->getSetting(index);
            if (isRangedUnit(fromFile.getUnit())) {
                ZENTVQSetting result;
                negotiator.negotiate(fromFile, result);
            }
        }
    };
    for (std::uint32_t n = 0; n < m_negotiators.getSize(); ++n) {
        if (m_negotiators[n] != nullptr && lastValueIndex(*m_negotiators[n]) == sharedLastValueIndex) {
            negotiateAll(*m_negotiators[n]);
        }
    }
    for (std::uint32_t n = 0; n < m_negotiators.getSize(); ++n) {
        if (m_negotiators[n] == nullptr) {
            continue;
        }
        if (lastValueIndex(*m_negotiators[n]) != sharedLastValueIndex) {
            negotiateAll(*m_negotiators[n]);
        }
        proposeMessage(indexScheduleReGate, false);
    }
}
