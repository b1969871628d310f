#pragma once

// A message box shown later, from the main frame's timer, once the current
// operation has returned (an instance being built, a file being loaded or
// saved, a board thread that must not block on a modal box). Made with new
// and left to itself: it registers with the timer factory, shows its text
// once at the next tick while holding Lock (so that render-request controls
// do not draw behind the modal box), and deletes itself.
//
// Lock is the render lock of the caller's layer: ZENTVQControlRR::Lock in
// the toolkit and above, ZENTRenderLockHook::Lock below it.

#include "ZENTClassFactory.h"
#include "ZENTMessageBox.h"
#include "ZENTString.h"
#include "ZENTTimerFactory.h"
#include "ZENTTimerListener.h"

#include <cstdint>

template <typename Lock> class ZENTDeferredMessageBox : public ZENTTimerListener {
public:
    // Throws ZENTExceptionTimerFactoryAddListenerFail (nothing is shown and
    // nothing is left registered) when the listener cannot be added.
    ZENTDeferredMessageBox(unsigned long kind, const ZENTString& text)
        : m_kind(static_cast<std::uint32_t>(kind))
        , m_text(text)
        , m_timerFactory(createFromClassFactory<ZENTTimerFactory>(globalClassFactory))
    {
        try {
            m_timerFactory->addListener(this);
        } catch (...) {
            delete m_timerFactory;
            m_timerFactory = nullptr;
            throw;
        }
    }

    ~ZENTDeferredMessageBox() override { delete m_timerFactory; }

    ZENTDeferredMessageBox(const ZENTDeferredMessageBox&) = delete;
    ZENTDeferredMessageBox& operator=(const ZENTDeferredMessageBox&) = delete;

    void timerFired(const ZENTTimerEvent&) override
    {
        // The lock outlives this object: it is released after the delete.
        Lock lock;
        if (m_timerFactory != nullptr) {
            m_timerFactory->removeListener(this);
            delete m_timerFactory;
            m_timerFactory = nullptr;
        }
        try {
            ZENTMessageBox* box = createFromClassFactory<ZENTMessageBox>(globalClassFactory);
            try {
                box->show(m_kind, m_text);
            } catch (...) {
                delete box;
                throw;
            }
            delete box;
        } catch (...) {
            delete this;
            throw;
        }
        delete this;
    }

    std::uint32_t getPeriod() override { return 1; }

    std::uint32_t getKind() const { return m_kind; }
    const ZENTString& getText() const { return m_text; }

private:
    std::uint32_t m_kind;
    ZENTString m_text;
    ZENTTimerFactory* m_timerFactory;
};
