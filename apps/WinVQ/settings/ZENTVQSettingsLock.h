#pragma once

// The one lock of the settings model. The state registry, the setting-name
// table and the stored settings of the states are written on the
// user-interface thread (states register, define and store settings) and
// read there and by the macro player's thread (which builds settings from
// full names and value texts). Every writer, and every reader that may run
// on another thread, holds this lock for the whole operation.
//
// The lock is re-entrant, so an operation may call another that takes it
// (finding a state builds a full name, which finds the state again). It is
// held only inside the settings model: nothing outside is called under it
// except the log, through the exceptions made while it is held.

#include <mutex>

class ZENTVQSettingsLock {
public:
    ZENTVQSettingsLock();
    ~ZENTVQSettingsLock();

    ZENTVQSettingsLock(const ZENTVQSettingsLock&) = delete;
    ZENTVQSettingsLock& operator=(const ZENTVQSettingsLock&) = delete;

private:
    static std::recursive_mutex& mutex();
};
