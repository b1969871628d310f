#pragma once

// Base of the program's singletons (the system log, the system INI file and
// others): the derived class T is made on first use by getInstance and kept
// in an explicit static pointer, never in a function-local static, because
// some of them log or throw while they are being built.
//
// - A construction that throws leaves no instance; the next call tries again.
// - While T is being constructed on a thread, getIsBeingConstructed is true
//   on that thread, and a nested getInstance there returns null instead of
//   building a second instance (or recursing without end).
// - First use is guarded by a lock of T's own, so two threads that ask at
//   once get the same instance.
// - The template never deletes the instance: its owner takes it with
//   releaseInstance and deletes it (the application deletes the log at
//   shutdown).
//
// T declares `friend class ZENTSingletonT<T>;` when its constructor is not
// public.

#include <atomic>
#include <mutex>

template <typename T> class ZENTSingletonT {
public:
    virtual ~ZENTSingletonT() = default;

    static T* getInstance()
    {
        T* instance = s_instance.load(std::memory_order_acquire);
        if (instance != nullptr || t_beingConstructed) {
            return instance;
        }
        std::lock_guard<std::mutex> lock(s_creationMutex);
        instance = s_instance.load(std::memory_order_acquire);
        if (instance == nullptr) {
            t_beingConstructed = true;
            try {
                instance = new T;
            } catch (...) {
                t_beingConstructed = false;
                throw;
            }
            t_beingConstructed = false;
            s_instance.store(instance, std::memory_order_release);
        }
        return instance;
    }

    static bool getIsBeingConstructed() { return t_beingConstructed; }
    static bool getHasInstance() { return s_instance.load(std::memory_order_acquire) != nullptr; }

    // Forgets the instance and hands it to the caller, who deletes it.
    static T* releaseInstance() { return s_instance.exchange(nullptr, std::memory_order_acq_rel); }

private:
    static inline std::atomic<T*> s_instance { nullptr };
    static inline std::mutex s_creationMutex;
    static inline thread_local bool t_beingConstructed = false;
};
