// The product's kind-3 message: its payload kinds, the copies it owns, the
// refusal of a payload of another kind, and a message dropped without one.
#include "ZENTVQApplicationMessage.h"

#include "ZENTMouseEvent.h"
#include "ZENTSysLogTest.h"
#include "ZENTTestThrow.h"
#include "ZENTVQSetting.h"

#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>

namespace {

using Message = ZENTVQApplicationMessage;
using Container = ZENTVQApplicationMessage::MouseEventContainer;

// Button, modifier, position and repeat flag all have distinctive values, so a copy that drops one
// of them fails the container test below.
const ZENTMouseEvent rightPressWithCtrl(nullptr, ZENTMouseEvent::actionButtonDown, ZENTMouseEvent::buttonRight,
    ZENTMouseEvent::modifierCtrl, ZENTPoint2(7, 9), 0, true);

TEST(ZENTVQApplicationMessage, ANewMessageIsOfKindThreeWithoutPayload)
{
    Message message;
    message.setPayload(nullptr); // the base's word stays unused
    EXPECT_EQ(message.getKind(), ZENTApplicationMessage::kindApplication);
    EXPECT_EQ(message.getPayloadKind(), Message::payloadNone);
    message.setObject(nullptr); // a payload, so that dropping it is quiet
}

TEST(ZENTVQApplicationMessage, TheSettingIsACopyTheMessageOwns)
{
    ZENTVQSetting setting(2, 4711, 1, std::int32_t(-25));
    Message message;
    message.setSetting(setting);
    // Overwriting the source after the call tells a copy from a reference: had the message kept a
    // reference, index 12 and value 8 would show up below instead of 4711 and -25.
    setting = ZENTVQSetting(3, 12, 6, std::int32_t(8));

    EXPECT_EQ(message.getPayloadKind(), Message::payloadSetting);
    const ZENTVQSetting& copy = message.getSetting();
    EXPECT_NE(&copy, &setting);
    EXPECT_EQ(copy.getInstanceIndex(), 2);
    EXPECT_EQ(copy.getSettingIndex(), 4711);
    EXPECT_EQ(copy.getUnit(), 1);
    // -1 is the kind of a setting made from a std::int32_t.
    EXPECT_EQ(copy.getKind(), -1);
    EXPECT_EQ(copy.getLong(), -25);
}

TEST(ZENTVQApplicationMessage, TheMouseEventContainerIsCopiedWhole)
{
    // The arguments are target, action code, value and event. 3, 6 and 42 differ so that swapped
    // fields are noticed.
    const Container container(3, 6, 42, rightPressWithCtrl);
    EXPECT_EQ(container.getTarget(), 3u);
    EXPECT_EQ(container.getActionCode(), 6);
    EXPECT_EQ(container.getValue(), 42);

    Message message;
    message.setMouseEvent(container);
    EXPECT_EQ(message.getPayloadKind(), Message::payloadMouseEvent);
    const Container& copy = message.getMouseEvent();
    EXPECT_NE(&copy, &container);
    EXPECT_EQ(copy.getTarget(), 3u);
    EXPECT_EQ(copy.getActionCode(), 6);
    EXPECT_EQ(copy.getValue(), 42);
    const ZENTMouseEvent& event = copy.getEvent();
    EXPECT_EQ(event.getAction(), ZENTMouseEvent::actionButtonDown);
    EXPECT_EQ(event.getButtons(), ZENTMouseEvent::buttonRight);
    EXPECT_EQ(event.getModifiers(), ZENTMouseEvent::modifierCtrl);
    EXPECT_EQ(event.getPosition(), ZENTPoint2(7, 9));
    EXPECT_TRUE(event.getRepeat()); // the synthetic flag travels too
}

TEST(ZENTVQApplicationMessage, TheObjectPointerIsCarriedNotOwned)
{
    // A stack variable works as a check here: if the message freed its object, the destructor
    // would release memory that did not come from the heap.
    int object = 5;
    Message message;
    message.setObject(&object);
    EXPECT_EQ(message.getPayloadKind(), Message::payloadObject);
    EXPECT_EQ(message.getObject(), &object);
}

TEST(ZENTVQApplicationMessage, AskingForAnotherPayloadKindThrows)
{
    // Each getter accepts its own payload kind and throws for the others, so callers have to look
    // at getPayloadKind() first. The three filled messages and the empty one together try every
    // mismatch.
    int object = 5;
    Message withObject;
    withObject.setObject(&object);
    EXPECT_ZENT_THROW(withObject.getSetting(), ZENTExceptionVQApplicationMessageInvalidMessageType);
    EXPECT_ZENT_THROW(withObject.getMouseEvent(), ZENTExceptionVQApplicationMessageInvalidMessageType);

    Message withSetting;
    withSetting.setSetting(ZENTVQSetting());
    EXPECT_ZENT_THROW(withSetting.getObject(), ZENTExceptionVQApplicationMessageInvalidMessageType);
    EXPECT_ZENT_THROW(withSetting.getMouseEvent(), ZENTExceptionVQApplicationMessageInvalidMessageType);

    Message withMouse;
    withMouse.setMouseEvent(Container(0, 0, 0, ZENTMouseEvent()));
    EXPECT_ZENT_THROW(withMouse.getSetting(), ZENTExceptionVQApplicationMessageInvalidMessageType);
    EXPECT_ZENT_THROW(withMouse.getObject(), ZENTExceptionVQApplicationMessageInvalidMessageType);

    Message empty;
    EXPECT_ZENT_THROW(empty.getSetting(), ZENTExceptionVQApplicationMessageInvalidMessageType);
    EXPECT_ZENT_THROW(empty.getMouseEvent(), ZENTExceptionVQApplicationMessageInvalidMessageType);
    EXPECT_ZENT_THROW(empty.getObject(), ZENTExceptionVQApplicationMessageInvalidMessageType);
    // A null object still counts as a payload, which keeps the destructor from logging an error.
    empty.setObject(nullptr);
}

TEST(ZENTVQApplicationMessage, ANewPayloadReplacesAndFreesTheOldOne)
{
    // The chain goes setting, mouse event, object, setting. An owned copy is thus replaced by
    // another copy and by a bare pointer, and the bare pointer by a copy; in that last step the
    // old object must be left alone.
    Message message;
    message.setSetting(ZENTVQSetting(1, 3, 1, std::int32_t(1)));
    message.setMouseEvent(Container(1, 2, 3, ZENTMouseEvent()));
    EXPECT_EQ(message.getPayloadKind(), Message::payloadMouseEvent);
    EXPECT_ZENT_THROW(message.getSetting(), ZENTExceptionVQApplicationMessageInvalidMessageType);
    int object = 0;
    message.setObject(&object);
    message.setSetting(ZENTVQSetting(1, 4, 1, std::int32_t(2)));
    EXPECT_EQ(message.getSetting().getSettingIndex(), 4);
    // LeakSanitizer checks that every replaced copy was freed.
}

// A suite of its own, because googletest does not let TEST and TEST_F share a suite name and this
// test needs the log's fixture.
class ZENTVQApplicationMessageLog : public ZENTSysLogTest { };

TEST_F(ZENTVQApplicationMessageLog, AMessageDroppedWithoutPayloadIsLoggedNotThrown)
{
    // Held by pointer so that the destructor runs inside EXPECT_NO_THROW. It reports the missing
    // payload through the log, since an exception leaving a destructor would normally end the
    // program.
    auto message = std::make_unique<Message>();
    EXPECT_NO_THROW(message.reset());
    auto carrying = std::make_unique<Message>();
    carrying->setSetting(ZENTVQSetting());
    carrying.reset();

    deleteLog();
    const std::string log = readLog();
    // Once: the message that carried a setting wrote nothing.
    const std::regex entry(std::string(stamp) + R"(err ZENTExceptionVQApplicationMessageInvalidMessageType\r\n)");
    // Counting the matches, not just finding one, shows that the message with a setting stayed
    // quiet.
    EXPECT_EQ(std::distance(std::sregex_iterator(log.begin(), log.end(), entry), std::sregex_iterator()), 1) << log;
}

} // namespace
