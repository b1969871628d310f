/*
 * Links the setup wizard's selection to the settings of its scan instance by suggesting setting
 * values and by resolving INI file names. Announcements, limits and flags go through
 * suggestSetting, which hands them to the suggester base class and ignores the result. Announcing
 * an INI file also records its folder, which getFullIniFilePath later searches along with two
 * others. One mutex shared by the handlers guards the compound operations, while the folder has
 * its own lock so that names can be resolved without waiting for them. Limits are derived from the
 * selection state, so its tree has to be read by initShapeSelectState first.
 */
#include "ZENTVQWizardSettingsHandler.h"

#include "ZENTClassFactory.h"
#include "ZENTMutex.h"
#include "ZENTSmartPointer2.h"
#include "ZENTString.h"
#include "ZENTSystemInfo.h"
#include "ZENTVQSetting.h"
#include "ZENTVQState.h"
#include "ZENTVQSystemInfo.h"
#include "ZENTVQWizardShapeSelectState.h"
#include "ZENTVQWizardUtilities.h"

#include <atomic>
#include <vector>

namespace {

constexpr std::int32_t unitPlain = 1;
constexpr std::int32_t waitForever = -1;

// The mutex every handler shares, made by the first constructor. Kept for
// the rest of the program.
std::mutex s_mutexCreation;
ZENTSmartPointer2<ZENTMutex>* s_handlerMutex = nullptr;

} // namespace

ZENTMutex* ZENTVQWizardSettingsHandler::getHandlerMutex()
{
    std::lock_guard<std::mutex> guard(s_mutexCreation);
    // Test and creation happen under one guard, so two first callers cannot each make a mutex. If
    // the class factory throws, the pointer stays null and the next call tries again.
    if (s_handlerMutex == nullptr) {
        ZENTMutex* mutex = createFromClassFactory<ZENTMutex>(globalClassFactory);
        s_handlerMutex = new ZENTSmartPointer2<ZENTMutex>(mutex);
    }
    return s_handlerMutex->get();
}

namespace {

// The part of a path before its last backslash; empty without one.
std::string folderOf(const std::string& path)
{
    // "C:\scan\a.ini" gives "C:\scan". Forward slashes do not count as separators, and a path
    // whose only backslash comes first gives an empty folder too.
    const std::size_t last = path.rfind('\\');
    return last == std::string::npos ? std::string() : path.substr(0, last);
}

} // namespace

ZENTVQWizardSettingsHandler::ZENTVQWizardSettingsHandler(const Context& context)
    : m_context(context)
{
    getHandlerMutex();
}

ZENTVQWizardSettingsHandler::~ZENTVQWizardSettingsHandler() = default;

std::int32_t ZENTVQWizardSettingsHandler::getInstanceIndex() const
{
    return m_context.wizardState != nullptr ? m_context.wizardState->getInstanceSphereIndex() : 0;
}

void ZENTVQWizardSettingsHandler::suggestSetting(const ZENTVQSetting& setting)
{
    // Accepted or refused, the announcement goes on with its next step.
    ZENTVQSetting result;
    suggest(setting, result);
}

void ZENTVQWizardSettingsHandler::setIniFilePath(const std::string& path, bool keepFullPath)
{
    // loadSettings calls this while it already holds the mutex, so the mutex must let the same
    // thread lock it again.
    ZENTMutexLock lock(getHandlerMutex(), waitForever);
    const std::int32_t instance = getInstanceIndex();
    suggestSetting(ZENTVQSetting(instance, wizardLdIniIndex, unitPlain, true));
    {
        // The folder is in place before the name is suggested, so a reader that resolves the name
        // finds the new folder. The inner scope ends the guard first, because m_folderLock is not
        // recursive and getIniFolder takes it as well.
        std::lock_guard<std::mutex> guard(m_folderLock);
        m_iniFolder = folderOf(path);
    }
    const std::size_t last = path.rfind('\\');
    // Without keepFullPath "C:\scan\a.ini" is announced as "a.ini". The setting receives the
    // address of this local, and the empty suggestion below is made before it goes out of scope.
    const ZENTString name(keepFullPath || last == std::string::npos ? path : path.substr(last + 1));
    suggestSetting(ZENTVQSetting(instance, wizardConfigIniFileIndex, unitPlain, &name));
    // The typed null pointer selects the same text constructor as above, here with no text.
    const ZENTString* none = nullptr;
    suggestSetting(ZENTVQSetting(instance, wizardConfigIniFileIndex, unitPlain, none));
}

void ZENTVQWizardSettingsHandler::clearIniFilePath()
{
    ZENTMutexLock lock(getHandlerMutex(), waitForever);
    const std::int32_t instance = getInstanceIndex();
    suggestSetting(ZENTVQSetting(instance, wizardLdIniIndex, unitPlain, false));
    const ZENTString* none = nullptr;
    suggestSetting(ZENTVQSetting(instance, wizardConfigIniFileIndex, unitPlain, none));
}

std::string ZENTVQWizardSettingsHandler::getIniFolder() const
{
    std::lock_guard<std::mutex> guard(m_folderLock);
    return m_iniFolder;
}

std::string ZENTVQWizardSettingsHandler::getFullIniFilePath(const std::string& name) const
{
    if (name.empty() || name == reloadMarker || name.find(':') != std::string::npos) {
        return name;
    }
    std::vector<std::string> folders;
    // Every save and load of a settings file records its folder, not the
    // file itself.
    std::string settingsFolder;
    ZENTVQSystemInfo::getSettingsFileName().toStdString(settingsFolder);
    folders.push_back(settingsFolder);
    // The folder lock is released again inside this call, so no lock of the handler is taken here
    // during the file checks below.
    folders.push_back(getIniFolder());
    if (m_context.selectState != nullptr) {
        folders.push_back(m_context.selectState->getLogicalLocalSettingsDirectoryName());
    }
    for (const std::string& folder : folders) {
        // An empty folder would turn "a.ini" into "\a.ini", a file in the root of the current
        // drive.
        if (folder.empty()) {
            continue;
        }
        const std::string candidate = folder + "\\" + name;
        // The order of the list decides when several folders hold the name. If "a.ini" is missing
        // from the first folder but present in the second and third, the second one's path is
        // returned.
        if (ZENTVQWizardUtilities::getDoesFileExist(candidate)) {
            return candidate;
        }
    }
    return name;
}

std::uint32_t ZENTVQWizardSettingsHandler::readWizardUnsigned(std::int32_t index) const
{
    if (m_context.wizardState == nullptr) {
        return 0;
    }
    return std::uint32_t(m_context.wizardState->getValueSetting(index).getAsLong());
}

// Numbers count from 0, so 5 parts give a maximum of 4, suggested for PartNumber at 70169 + 108 =
// 70277.
void ZENTVQWizardSettingsHandler::suggestMaximum(std::int32_t valueIndex, std::uint32_t count)
{
    // An empty list leaves 0, never the largest 32-bit value.
    const std::uint32_t maximum = count == 0 ? 0 : count - 1;
    suggestSetting(ZENTVQSetting(getInstanceIndex(), valueIndex + wizardMaximumOffset, unitPlain, maximum));
}

// Only fills the selection state. The limits are not suggested here, so updateSelectionLimits has
// to run afterwards for them to match the new tree.
void ZENTVQWizardSettingsHandler::initShapeSelectState()
{
    ZENTMutexLock lock(getHandlerMutex(), waitForever);
    if (m_context.selectState == nullptr) {
        return;
    }
    ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
    std::string programFolder;
    info->getProgramFolder().toStdString(programFolder);
    // A tree that cannot be read leaves empty lists, which the limits show.
    m_context.selectState->init(programFolder);
}

void ZENTVQWizardSettingsHandler::updateSelectionLimits()
{
    if (m_context.selectState == nullptr) {
        return;
    }
    suggestMaximum(wizardPartNumberIndex, m_context.selectState->getNumberOfParts());
    suggestMaximum(wizardScanNumberIndex, m_context.selectState->getNumberOfPartScans());
    suggestMaximum(wizardToolNumberIndex, m_context.selectState->getNumberOfRegionTools());
}

bool ZENTVQWizardSettingsHandler::getIsSelectionLoaded()
{
    ZENTMutexLock lock(getHandlerMutex(), waitForever);
    // The loaded numbers start at 0xFFFFFFFF, so a selection of 0, 0, 0 does not count as loaded
    // before the first load. Changing one number makes this false, and changing it back makes it
    // true again without another load.
    return readWizardUnsigned(wizardPartNumberIndex) == m_loadedPart
        && readWizardUnsigned(wizardScanNumberIndex) == m_loadedScan
        && readWizardUnsigned(wizardToolNumberIndex) == m_loadedTool;
}

void ZENTVQWizardSettingsHandler::setIsPartCreated(bool created)
{
    ZENTMutexLock lock(getHandlerMutex(), waitForever);
    m_isPartCreated = created;
}

bool ZENTVQWizardSettingsHandler::getIsPartCreated()
{
    ZENTMutexLock lock(getHandlerMutex(), waitForever);
    return m_isPartCreated;
}

bool ZENTVQWizardSettingsHandler::getFullToolFileName(const std::string& spec, std::string& out) const
{
    if (m_context.selectState == nullptr) {
        out.clear();
        return false;
    }
    // part:region:tool, each piece up to the next colon (a missing piece is
    // empty).
    std::string pieces[3];
    std::size_t start = 0;
    for (std::string& piece : pieces) {
        // start equal to the size is still valid and yields an empty piece, while substr beyond
        // the size would throw. For "a:b" start becomes 4 after "b", the loop ends and the tool
        // stays empty. "a::c" gives an empty region, and text after a third colon is ignored.
        if (start > spec.size()) {
            break;
        }
        const std::size_t colon = spec.find(':', start);
        piece = spec.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        start = colon == std::string::npos ? spec.size() + 1 : colon + 1;
    }
    return m_context.selectState->getFullToolFilename(pieces[0], pieces[1], pieces[2], out);
}
