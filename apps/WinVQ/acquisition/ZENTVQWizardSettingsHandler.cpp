#include "ZENTVQWizardSettingsHandler.h"

#include "ZENTClassFactory.h"
#include "ZENTMutex.h"
#include "ZENTSmartPointer2.h"
#include "ZENTString.h"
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

ZENTMutex* handlerMutex()
{
    std::lock_guard<std::mutex> guard(s_mutexCreation);
    if (s_handlerMutex == nullptr) {
        ZENTMutex* mutex = createFromClassFactory<ZENTMutex>(globalClassFactory);
        s_handlerMutex = new ZENTSmartPointer2<ZENTMutex>(mutex);
    }
    return s_handlerMutex->get();
}

// The part of a path before its last backslash; empty without one.
std::string folderOf(const std::string& path)
{
    const std::size_t last = path.rfind('\\');
    return last == std::string::npos ? std::string() : path.substr(0, last);
}

} // namespace

ZENTVQWizardSettingsHandler::ZENTVQWizardSettingsHandler(const Context& context)
    : m_context(context)
{
    handlerMutex();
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
    ZENTMutexLock lock(handlerMutex(), waitForever);
    const std::int32_t instance = getInstanceIndex();
    suggestSetting(ZENTVQSetting(instance, wizardLdIniIndex, unitPlain, true));
    {
        std::lock_guard<std::mutex> guard(m_folderLock);
        m_iniFolder = folderOf(path);
    }
    const std::size_t last = path.rfind('\\');
    const ZENTString name(keepFullPath || last == std::string::npos ? path : path.substr(last + 1));
    suggestSetting(ZENTVQSetting(instance, wizardConfigIniFileIndex, unitPlain, &name));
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
    std::string settingsFile;
    ZENTVQSystemInfo::getSettingsFileName().toStdString(settingsFile);
    folders.push_back(folderOf(settingsFile));
    folders.push_back(getIniFolder());
    if (m_context.selectState != nullptr) {
        folders.push_back(m_context.selectState->getLogicalLocalSettingsDirectoryName());
    }
    for (const std::string& folder : folders) {
        if (folder.empty()) {
            continue;
        }
        const std::string candidate = folder + "\\" + name;
        if (ZENTVQWizardUtilities::getDoesFileExist(candidate)) {
            return candidate;
        }
    }
    return name;
}
