/*
 * Holds one payload at a time together with a kind that says which. Each setter replaces the
 * payload, each getter checks the kind first, and the destructor reports a message that has none.
 * Copies are made before the old payload is cleared, so a failed copy leaves the message as it
 * was.
 */
#include "ZENTVQApplicationMessage.h"

#include "ZENTVQSetting.h"

#include <new>

ZENTVQApplicationMessage::MouseEventContainer::MouseEventContainer(
    std::uint32_t target, std::int32_t actionCode, std::int32_t value, const ZENTMouseEvent& event)
    : m_event(event)
    , m_actionCode(actionCode)
    , m_target(target)
    , m_value(value)
{
}

ZENTVQApplicationMessage::ZENTVQApplicationMessage()
{
    setKind(kindApplication);
}

ZENTVQApplicationMessage::~ZENTVQApplicationMessage()
{
    if (m_payloadKind != payloadNone) {
        return;
    }
    // Made only to write its text to the system log.
    try {
        // A destructor must not let an exception out, or the program ends; when memory runs out
        // the report is given up.
        delete new ZENTExceptionVQApplicationMessageInvalidMessageType;
    } catch (const std::bad_alloc&) {
    }
}

void ZENTVQApplicationMessage::clearPayload()
{
    m_setting.reset();
    m_mouseEvent.reset();
    m_object = nullptr;
    m_payloadKind = payloadNone;
}

void ZENTVQApplicationMessage::setSetting(const ZENTVQSetting& setting)
{
    // Copying first also lets the argument be this message's own payload, which clearPayload
    // frees.
    auto copy = std::make_unique<ZENTVQSetting>(setting);
    clearPayload();
    m_setting = std::move(copy);
    m_payloadKind = payloadSetting;
}

void ZENTVQApplicationMessage::setMouseEvent(const MouseEventContainer& container)
{
    auto copy = std::make_unique<MouseEventContainer>(container);
    clearPayload();
    m_mouseEvent = std::move(copy);
    m_payloadKind = payloadMouseEvent;
}

void ZENTVQApplicationMessage::setObject(void* object)
{
    clearPayload();
    m_object = object;
    // A null object still counts as a payload: getObject then returns null without throwing.
    m_payloadKind = payloadObject;
}

void ZENTVQApplicationMessage::requirePayloadKind(std::int32_t kind) const
{
    if (m_payloadKind != kind) {
        // Thrown as a pointer, so it is caught by pointer and the handler has to delete it.
        throw new ZENTExceptionVQApplicationMessageInvalidMessageType;
    }
}

// The reference lasts until the next payload is set or the message is deleted.
const ZENTVQSetting& ZENTVQApplicationMessage::getSetting() const
{
    requirePayloadKind(payloadSetting);
    return *m_setting;
}

const ZENTVQApplicationMessage::MouseEventContainer& ZENTVQApplicationMessage::getMouseEvent() const
{
    requirePayloadKind(payloadMouseEvent);
    return *m_mouseEvent;
}

void* ZENTVQApplicationMessage::getObject() const
{
    requirePayloadKind(payloadObject);
    return m_object;
}
