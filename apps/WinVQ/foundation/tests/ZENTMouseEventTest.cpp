// The mouse event's fields and its text form. The text form reads monitor 0
// once per process, so each screen size is tried in a child process of its
// own, and this process never uses the text form itself.
#include "ZENTMouseEvent.h"

#include "ZENTSystemInfoMFC.h"
#include "ZENTTestThrow.h"

#include "WinDisplayInfo.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

using Event = ZENTMouseEvent;

// Made-up address that is only stored and compared; no object lives there, so it must not be
// dereferenced.
auto* const someGizmo = reinterpret_cast<ZENTGizmo*>(std::uintptr_t(0x1000));

// Shared by the default constructor test and the reset test, so both are held to the same set of
// defaults.
void expectDefault(const Event& event)
{
    EXPECT_EQ(event.getGizmo(), nullptr);
    EXPECT_EQ(event.getAction(), Event::actionNone);
    EXPECT_EQ(event.getButtons(), 0u);
    EXPECT_EQ(event.getModifiers(), 0u);
    EXPECT_EQ(event.getPosition(), ZENTPoint2(0, 0));
    EXPECT_EQ(event.getWheelSteps(), 0);
    EXPECT_FALSE(event.getRepeat());
}

TEST(ZENTMouseEvent, ADefaultEventIsNoActionAtTheOrigin)
{
    expectDefault(Event());
}

TEST(ZENTMouseEvent, TheFullConstructorSetsEveryFieldAndResetRestoresTheDefaults)
{
    Event event(someGizmo, Event::actionWheel, Event::buttonLeft | Event::buttonRight, Event::modifierShift,
        ZENTPoint2(-3, 12), -2, true);
    EXPECT_EQ(event.getGizmo(), someGizmo);
    EXPECT_EQ(event.getAction(), Event::actionWheel);
    // buttonLeft is 1 and buttonRight is 4, so the combined mask is 5.
    EXPECT_EQ(event.getButtons(), 5u);
    EXPECT_EQ(event.getModifiers(), Event::modifierShift);
    EXPECT_EQ(event.getX(), -3);
    EXPECT_EQ(event.getY(), 12);
    EXPECT_EQ(event.getWheelSteps(), -2);
    EXPECT_TRUE(event.getRepeat());

    const Event copy = event;
    EXPECT_EQ(copy.getGizmo(), someGizmo);
    EXPECT_EQ(copy.getPosition(), ZENTPoint2(-3, 12));
    EXPECT_TRUE(copy.getRepeat());

    event.reset();
    expectDefault(event);
}

TEST(ZENTMouseEvent, HasModifiersWantsEveryBitOfTheMask)
{
    struct Case {
        std::uint32_t modifiers;
        std::uint32_t mask;
        bool expected;
    };
    // An empty mask is satisfied by any event, even one without modifiers. The Ctrl event tested
    // against Ctrl plus Shift must fail; a check for any shared bit would wrongly accept it.
    const Case cases[] = {
        { 0, 0, true },
        { 0, Event::modifierCtrl, false },
        { Event::modifierCtrl, Event::modifierCtrl, true },
        { Event::modifierCtrl, Event::modifierShift, false },
        { Event::modifierCtrl, Event::modifierCtrl | Event::modifierShift, false },
        { Event::modifierCtrl | Event::modifierShift, Event::modifierShift, true },
        { Event::modifierCtrl | Event::modifierShift, Event::modifierCtrl | Event::modifierShift, true },
    };
    for (const Case& c : cases) {
        const Event event(nullptr, Event::actionMove, 0, c.modifiers, ZENTPoint2(), 0, false);
        EXPECT_EQ(event.hasModifiers(c.mask), c.expected) << c.modifiers << " & " << c.mask;
    }
}

// In a child process: monitor 0 becomes width x height, then check runs;
// the child ends with 0 when check found nothing wrong, else prints what it
// found and ends with 1.
void onScreen(int width, int height, const std::function<std::string()>& check)
{
    // The display must be set and the caches reset before check runs, because the first text
    // conversion in the process fixes the screen size. Passing needs both exit code 0 and an empty
    // stderr, which is what the pattern ^$ demands.
    EXPECT_EXIT(
        {
            outside::win::DisplayDescription description;
            description.monitors[0].widthPixels = width;
            description.monitors[0].heightPixels = height;
            outside::win::setDisplayDescription(description);
            ZENTSystemInfoMFC::resetDisplayCaches();
            std::string problems;
            try {
                problems = check();
            } catch (ZENTException* e) {
                // Exceptions are thrown as pointers here, so the handler owns the object and has
                // to delete it.
                delete e;
                problems = "unexpected exception";
            }
            std::fputs(problems.c_str(), stderr);
            std::fflush(stderr);
            std::_Exit(problems.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "^$");
}

std::string textOf(const Event& event)
{
    ZENTString text;
    event.toString(text);
    std::string out;
    text.toStdString(out);
    return out;
}

// Returns a description of the mismatch, or an empty string on a match. Checks inside onScreen
// report through such strings because a failed EXPECT in the child process would not be recorded
// in the parent.
std::string expectText(const Event& event, const std::string& expected)
{
    const std::string text = textOf(event);
    return text == expected ? std::string() : "wrote \"" + text + "\", not \"" + expected + "\"\n";
}

std::string expectPosition(const Event& event, int x, int y)
{
    if (event.getX() == x && event.getY() == y) {
        return {};
    }
    return "read (" + std::to_string(event.getX()) + ", " + std::to_string(event.getY()) + "), not ("
        + std::to_string(x) + ", " + std::to_string(y) + ")\n";
}

// Holds pixels, which do not depend on the screen; scaling happens only when the text is written.
// The same event therefore gives different text on each screen size.
const Event leftPressAt100x50(nullptr, Event::actionButtonDown, Event::buttonLeft, 0, ZENTPoint2(100, 50), 0, false);

TEST(ZENTMouseEvent, OnTenTwentyFourBySevenSixtyEightALeftPressWritesAndReadsBack)
{
    onScreen(1024, 768, [] {
        // Coordinates are written as fractions of the screen scaled to 65536: 100 * 65536 / 1024
        // is 6400, and 50 * 65536 / 768 is 4266.67, rounded to 4267.
        std::string problems = expectText(leftPressAt100x50, "0, 1, (6400, 4267) 0, 0");

        // Starts with a gizmo, a repeat flag of true and no action, so that the checks below can
        // tell fields the text replaces from the two it must leave alone.
        Event read(someGizmo, Event::actionNone, 0, 0, ZENTPoint2(), 0, true);
        read.fromString(ZENTString("0, 1, (6400, 4267) 0, 0"));
        problems += expectPosition(read, 100, 50);
        if (read.getAction() != Event::actionButtonDown || read.getButtons() != Event::buttonLeft
            || read.getModifiers() != 0 || read.getWheelSteps() != 0) {
            problems += "read the wrong action, buttons, modifiers or wheel steps\n";
        }
        if (read.getGizmo() != someGizmo || !read.getRepeat()) {
            problems += "reading changed the gizmo or the repeat flag\n";
        }

        // Every field, signed values and blanks as the format allows them.
        read.fromString(ZENTString("4,6,(  -64,65536)3,   -2 and more"));
        // Blanks around numbers may be missing or repeated, and whatever follows the sixth number
        // is ignored.
        if (read.getAction() != Event::actionWheel || read.getButtons() != 6u || read.getModifiers() != 3u
            || read.getWheelSteps() != -2) {
            problems += "read the wrong fields from a text with other blanks\n";
        }
        // -64 * 1024 / 65536 is -1, and 65536 maps to 768, one past the last row, so positions off
        // the screen are not clamped.
        problems += expectPosition(read, -1, 768);
        // The text does not round-trip exactly for negative positions: x was read from -64 as -1,
        // but -1 is written as -63.
        problems += expectText(read, "4, 6, (-63, 65536) 3, -2");

        // The screen is read once: a new monitor 0 changes nothing.
        outside::win::DisplayDescription larger;
        outside::win::setDisplayDescription(larger);
        // Clearing these caches leaves the size kept by the event's own text form as the only
        // reason the results below can stay the same.
        ZENTSystemInfoMFC::resetDisplayCaches();
        problems += expectText(leftPressAt100x50, "0, 1, (6400, 4267) 0, 0");
        read.fromString(ZENTString("0, 1, (6400, 4267) 0, 0"));
        problems += expectPosition(read, 100, 50);
        return problems;
    });
}

TEST(ZENTMouseEvent, TheSameTextReadOnTwelveEightyByTenTwentyFourLandsAtTheSameFraction)
{
    onScreen(1280, 1024, [] {
        Event read;
        read.fromString(ZENTString("0, 1, (6400, 4267) 0, 0"));
        // x is 6400 * 1280 / 65536, exactly 125. y is 4267 * 1024 / 65536, about 66.67, and the
        // expected 66 shows that reading drops the fraction where writing rounds.
        std::string problems = expectPosition(read, 125, 66);
        // Writing uses this screen as well: 100 * 65536 / 1280 is 5120 and 50 * 65536 / 1024 is
        // 3200.
        problems += expectText(leftPressAt100x50, "0, 1, (5120, 3200) 0, 0");
        return problems;
    });
}

TEST(ZENTMouseEvent, TextThatDoesNotReadSixNumbersThrowsAndKeepsWhatItRead)
{
    onScreen(1024, 768, [] {
        std::string problems;
        struct Case {
            const char* text;
            int action; // expected afterwards
            std::uint32_t buttons;
        };
        // Action and buttons are stored as soon as they are read, so a later failure leaves them
        // changed. Where a row expects 5 or 9, that field still has its starting value: "2"
        // replaces the action but not the buttons, and a lone "+" is no number, so nothing is
        // replaced.
        const Case cases[] = {
            { "0, 1, 6400, 4267, 0, 0", 0, 1 }, // no parentheses: two numbers read
            { "", 5, 9 },
            { "2", 2, 9 },
            { "1, 4, (10, 20) 0", 1, 4 },
            { "1, 4, (10, 20) 0, x", 1, 4 },
            { "1, 4, (10, 99999999999) 0, 0", 1, 4 }, // beyond 32 bits
            { "+, 4, (10, 20) 0, 0", 5, 9 },
        };
        for (const Case& c : cases) {
            Event event(someGizmo, Event::actionNone, 9, 0, ZENTPoint2(11, 12), 0, false);
            try {
                event.fromString(ZENTString(c.text));
                problems += std::string("\"") + c.text + "\" read\n";
            } catch (ZENTException* e) {
                // The cast accepts the expected exception type or one derived from it; any other
                // ZENTException is reported, and both kinds are deleted below.
                if (dynamic_cast<ZENTExceptionZENTMouseActionSetFromStringFailBadString*>(e) == nullptr) {
                    problems += std::string("\"") + c.text + "\" threw another exception\n";
                }
                delete e;
            }
            if (event.getAction() != c.action || event.getButtons() != c.buttons) {
                problems += std::string("\"") + c.text + "\" left the wrong action or buttons\n";
            }
            // The position must stay at (11, 12) even for "1, 4, (10, 20) 0", where both
            // coordinates are readable and only the sixth number is absent.
            problems += expectPosition(event, 11, 12);
        }
        return problems;
    });
}

} // namespace
