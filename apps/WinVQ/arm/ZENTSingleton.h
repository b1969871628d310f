#pragma once

// Base of the scoped singleton holders: a holder is a small object a caller
// makes for a moment, asks for the one instance of T and drops; the first
// getInstance of the whole program makes the instance through the holder's
// create, and the instance is never deleted. One instance pointer per T.
//
// Threads: the first use is guarded by a lock of T's own, so two threads
// that ask at once get the same instance.

#include <atomic>
#include <mutex>

template <typename T> class ZENTSingleton {
public:
    // Makes the instance; called once, by the first getInstance.
    virtual T* create() = 0;
    virtual ~ZENTSingleton() = default;

    virtual T* getInstance()
    {
        T* instance = s_instance.load(std::memory_order_acquire);
        if (instance != nullptr) {
            return instance;
        }
        std::lock_guard<std::mutex> lock(s_creation);
        instance = s_instance.load(std::memory_order_acquire);
        if (instance == nullptr) {
            instance = create();
            s_instance.store(instance, std::memory_order_release);
        }
        return instance;
    }

private:
    static inline std::atomic<T*> s_instance { nullptr };
    static inline std::mutex s_creation;
};
