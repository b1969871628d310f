#pragma once

// Messages that any thread sends to the user-interface thread, and the
// platform sender that carries them (made through the class factory as
// "ZENTApplicationMessageSender").
//
// A sender allocates the message with new, sets its kind and the words its
// kind needs, and posts it; from then on the message and what it carries
// belong to the user-interface thread, and the sender never touches them
// again. Kinds:
//   0  payload: a ZENTException caught on another thread: the internal-error
//      box, then the program aborts;
//   1  re-arms the idle action;
//   2  extra: a ZENTSysLogEntry to write on the user-interface thread (the
//      log writes on every thread itself, so nothing posts this kind);
//   3  a message for the application (the product application's own kind).
// The message does not own its payload or extra word: the handler of each
// kind deletes what its kind carries.

#include "ZENTClassKey.h"
#include "ZENTException.h"
#include "ZENTObject.h"

#include <cstdint>

class ZENTApplicationMessage : public ZENTObject {
public:
    static constexpr std::uint32_t kindException = 0;
    static constexpr std::uint32_t kindIdle = 1;
    static constexpr std::uint32_t kindLogEntry = 2;
    static constexpr std::uint32_t kindApplication = 3;

    // The platform's message number that carries application messages.
    static constexpr std::uint32_t threadMessageNumber = 0x700;

    std::uint32_t getKind() const { return m_kind; }
    void setKind(std::uint32_t kind) { m_kind = kind; }
    void* getPayload() const { return m_payload; }
    void setPayload(void* payload) { m_payload = payload; }
    void* getExtra() const { return m_extra; }
    void setExtra(void* extra) { m_extra = extra; }

    // Sends this message to the user-interface thread; it belongs to that
    // thread afterwards. When the platform refuses it (no user-interface
    // thread is there to take it), the refusal is logged at level 4 and the
    // message is deleted here, with the exception a kind-0 message carries.
    void post();

private:
    std::uint32_t m_kind = 0;
    void* m_payload = nullptr;
    void* m_extra = nullptr;
};

class ZENTApplicationMessageSender : public ZENTObject {
public:
    // Posts the message to the user-interface thread; false when the
    // platform refuses it (the message is then still the caller's).
    virtual bool send(ZENTApplicationMessage* message) = 0;
};
ZENT_CLASS_KEY(ZENTApplicationMessageSender)

ZENT_DECLARE_EXCEPTION(ZENTExceptionInvalidThreadMessage, ZENTException, "ZENTExceptionInvalidThreadMessage")
