#pragma once

// The least product application the foundation relies on, for tests:
// - handleApplicationMessage takes each kind-3 message and keeps it (the
//   test can look at them; they are deleted with the application);
// - processMessages lets the message handler pump the user-interface
//   thread's messages and run the idle work;
// - shutdown first runs its own abort handling when the abort flag is set
//   (counted), deletes what it owns, releases the system log when asked to
//   (setReleasesSingletons; the log's destructor writes its closing lines),
//   and ends with the base's shutdown.
//
// Made and used on one thread, which becomes the user-interface thread (its
// message handler is made there).

#include "ZENTApplication.h"

#include <vector>

class ZENTVQTestApplication : public ZENTApplication {
public:
    // Installs the registry in use (globalClassFactory) unless one is given.
    explicit ZENTVQTestApplication(ZENTGlobalClassFactory* registry = nullptr);
    ~ZENTVQTestApplication() override;

    void onFunctionKey(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override { }
    void handleApplicationMessage(ZENTApplicationMessage* message) override;
    bool processMessages() override;
    void shutdown() override;

    void setReleasesSingletons(bool releases) { m_releasesSingletons = releases; }
    const std::vector<ZENTApplicationMessage*>& getReceivedMessages() const { return m_received; }
    int getAbortHandlingCount() const { return m_abortHandlingCount; }

private:
    void deleteReceived();

    std::vector<ZENTApplicationMessage*> m_received; // owned
    bool m_releasesSingletons = false;
    int m_abortHandlingCount = 0;
};
