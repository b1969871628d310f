#pragma once

// The product's kind-3 application message: what other threads, and
// user-interface code that wants work done in a later turn of the message
// loop, send to the application on the user-interface thread. It carries
// exactly one payload, which it owns:
//   payloadSetting     a copy of a setting (ZENTVQSettingPoster)
//   payloadMouseEvent  a copy of a replayed mouse action (the macro player)
//   payloadObject      a pointer to an object owned elsewhere, which must
//                      stay alive until the message is handled
//   payloadNone        nothing yet (after construction); the application
//                      refuses such a message
// Setting a payload frees one set before.
//
// Made on any thread, given its payload, posted (ZENTApplicationMessage::
// post), and deleted by the application once handled. A message deleted
// without a payload writes ZENTExceptionVQApplicationMessageInvalidMessageType
// to the system log; it never throws.
//
// It lives with the settings model because the settings layer (the poster,
// the macro player) sends it; the application above receives it.

#include "ZENTApplicationMessage.h"
#include "ZENTException.h"
#include "ZENTMouseEvent.h"
#include "ZENTObject.h"

#include <cstdint>
#include <memory>

class ZENTVQSetting;

class ZENTVQApplicationMessage : public ZENTApplicationMessage {
public:
    static constexpr std::int32_t payloadSetting = 0;
    static constexpr std::int32_t payloadMouseEvent = 1;
    static constexpr std::int32_t payloadObject = 2;
    static constexpr std::int32_t payloadNone = 3;

    // A mouse action of a macro, with the words its line carries besides the
    // event: the target (the instance), the action code (the view kind) and
    // the line's closing number.
    class MouseEventContainer : public ZENTObject {
    public:
        MouseEventContainer(
            std::uint32_t target, std::int32_t actionCode, std::int32_t value, const ZENTMouseEvent& event);
        MouseEventContainer(const MouseEventContainer&) = default;
        MouseEventContainer& operator=(const MouseEventContainer&) = default;

        const ZENTMouseEvent& getEvent() const { return m_event; }
        std::int32_t getActionCode() const { return m_actionCode; }
        std::uint32_t getTarget() const { return m_target; }
        std::int32_t getValue() const { return m_value; }

    private:
        ZENTMouseEvent m_event;
        std::int32_t m_actionCode;
        std::uint32_t m_target;
        std::int32_t m_value;
    };

    ZENTVQApplicationMessage();
    ~ZENTVQApplicationMessage() override;

    ZENTVQApplicationMessage(const ZENTVQApplicationMessage&) = delete;
    ZENTVQApplicationMessage& operator=(const ZENTVQApplicationMessage&) = delete;

    // The payload becomes a copy of setting (value, kind, unit, setting and
    // instance index).
    void setSetting(const ZENTVQSetting& setting);
    void setMouseEvent(const MouseEventContainer& container);
    // The object is not owned.
    void setObject(void* object);

    std::int32_t getPayloadKind() const { return m_payloadKind; }
    // Each throws ZENTExceptionVQApplicationMessageInvalidMessageType when the
    // message carries another kind of payload.
    const ZENTVQSetting& getSetting() const;
    const MouseEventContainer& getMouseEvent() const;
    void* getObject() const;

private:
    void clearPayload();
    void requirePayloadKind(std::int32_t kind) const;

    std::int32_t m_payloadKind = payloadNone;
    std::unique_ptr<ZENTVQSetting> m_setting;
    std::unique_ptr<MouseEventContainer> m_mouseEvent;
    void* m_object = nullptr; // not owned
};

ZENT_DECLARE_EXCEPTION(ZENTExceptionVQApplicationMessageInvalidMessageType, ZENTException,
    "ZENTExceptionVQApplicationMessageInvalidMessageType")
