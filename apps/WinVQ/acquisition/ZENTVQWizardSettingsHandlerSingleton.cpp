/*
 * Builds one shared handler lazily under a mutex; each holder caches the raw pointer, so a holder
 * made before destroyInstance must not be used after it.
 */
#include "ZENTVQWizardSettingsHandlerSingleton.h"

#include <mutex>

namespace {

std::mutex s_lock;
ZENTVQWizardSettingsHandler::Context s_context;
ZENTVQWizardSettingsHandler* s_handler = nullptr;

ZENTVQWizardSettingsHandler* handler()
{
    std::lock_guard<std::mutex> guard(s_lock);
    if (s_handler == nullptr) {
        // Runs with s_lock held, so the constructor must not make a holder itself: std::mutex is
        // not recursive.
        s_handler = new ZENTVQWizardSettingsHandler(s_context);
    }
    return s_handler;
}

} // namespace

ZENTVQWizardSettingsHandlerSingleton::ZENTVQWizardSettingsHandlerSingleton()
    : m_handler(handler())
{
}

void ZENTVQWizardSettingsHandlerSingleton::setContext(const ZENTVQWizardSettingsHandler::Context& context)
{
    std::lock_guard<std::mutex> guard(s_lock);
    s_context = context;
}

void ZENTVQWizardSettingsHandlerSingleton::destroyInstance()
{
    ZENTVQWizardSettingsHandler* gone = nullptr;
    {
        std::lock_guard<std::mutex> guard(s_lock);
        gone = s_handler;
        s_handler = nullptr;
    }
    // Deleted after unlocking, so the destructor never runs under s_lock; with no handler made,
    // deleting null does nothing.
    delete gone;
}
