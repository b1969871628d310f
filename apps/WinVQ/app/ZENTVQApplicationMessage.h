#pragma once

// The product's kind-3 application message: what other threads send to the
// application on the user-interface thread. Its payload kind says what it
// carries; until a payload is given it carries none (payloadNone), and the
// application refuses such a message.
//
// Made on any thread, posted (ZENTApplicationMessage::post), and deleted by
// the application once handled.

#include "ZENTApplicationMessage.h"

#include <cstdint>

class ZENTVQApplicationMessage : public ZENTApplicationMessage {
public:
    static constexpr std::int32_t payloadSetting = 0;
    static constexpr std::int32_t payloadMouseEvent = 1;
    static constexpr std::int32_t payloadObject = 2;
    static constexpr std::int32_t payloadNone = 3;

    ZENTVQApplicationMessage();

    std::int32_t getPayloadKind() const { return m_payloadKind; }

private:
    std::int32_t m_payloadKind = payloadNone;
};
