#include "ZENTVQSettingsLock.h"

ZENTVQSettingsLock::ZENTVQSettingsLock()
{
    mutex().lock();
}

ZENTVQSettingsLock::~ZENTVQSettingsLock()
{
    mutex().unlock();
}

std::recursive_mutex& ZENTVQSettingsLock::mutex()
{
    // Never destroyed: threads may still read settings while the program
    // ends.
    static std::recursive_mutex* const instance = new std::recursive_mutex;
    return *instance;
}
