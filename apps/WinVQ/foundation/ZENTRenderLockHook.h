#pragma once

// The program's render lock as seen from code below the toolkit (board
// position maps, the storage layer): the application installs the toolkit's
// lock function at start-up and removes it at shutdown; without one the
// scope takes nothing, which is what tests of those layers want.

#include <atomic>

class ZENTRenderLockHook {
public:
    // Takes (true) or leaves (false) the program's render lock.
    using Function = void (*)(bool lock);

    static void install(Function function) { s_function.store(function); }
    static Function getInstalled() { return s_function.load(); }

    // Holds the installed lock, if any, for its scope.
    class Lock {
    public:
        Lock()
            : m_function(s_function.load())
        {
            if (m_function != nullptr) {
                m_function(true);
            }
        }
        ~Lock()
        {
            if (m_function != nullptr) {
                m_function(false);
            }
        }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        Function m_function;
    };

private:
    static inline std::atomic<Function> s_function { nullptr };
};
