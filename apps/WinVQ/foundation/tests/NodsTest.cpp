/*
 * Checks signals that call the slots connected to them, where a slot ties one object to one of its
 * member functions. The listeners of a test write into one shared calls vector, so comparing that
 * vector with an expected list proves both which handlers ran and in what order. Nodsb and Nodsb2
 * also combine the bool answers of their slots, and Nodsb2 can call one slot per turn through a
 * cursor. The signal takes ownership of the slots it is given but not of the objects behind them,
 * so a listener has to exist for as long as its slot may be called.
 */
#include "Nods.h"
#include "LogCapture.h"
#include "ZENTException.h"
#include "ZENTString.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A listener that records which of its handlers ran, in order.
class Listener {
public:
    // The vector is kept by reference, which lets several listeners build one common sequence; it
    // has to outlive them all. The answer is what the bool handlers return.
    Listener(std::vector<std::string>& calls, std::string name, bool answer = true)
        : m_calls(calls)
        , m_name(std::move(name))
        , m_answer(answer)
    {
    }
    void onValue(int value) { m_calls.push_back(m_name + std::to_string(value)); }
    // Records the length and not the text, so listener A given "four" adds "A4".
    void onText(const ZENTString& text) { m_calls.push_back(m_name + std::to_string(text.getLength())); }
    bool onVeto(const int& value)
    {
        m_calls.push_back(m_name + std::to_string(value));
        return m_answer;
    }
    // Computes the second argument from the first alone, so the order of the slots does not change
    // the outcome.
    bool onAdjust(const int& proposed, int& adjusted)
    {
        m_calls.push_back(m_name);
        adjusted = proposed + 1;
        return m_answer;
    }
    // Throws a pointer to a heap object, so whoever catches it has to delete it. Nothing is
    // recorded before the throw.
    void onThrow(int) { throw new ZENTException("slot failed"); }

private:
    std::vector<std::string>& m_calls;
    std::string m_name;
    bool m_answer;
};

// A new slot goes ahead of the older ones, so connecting A, B, C and firing 7 gives C7, B7, A7.
TEST(Nods, SlotsFireNewestFirst)
{
    std::vector<std::string> calls;
    Listener a(calls, "A"), b(calls, "B"), c(calls, "C");
    Nods<int> signal;
    signal.fire(1); // nothing connected: nothing happens
    signal.connect(new NodWinkFunction<Listener, int>(&a, &Listener::onValue));
    signal.connect(new NodWinkFunction<Listener, int>(&b, &Listener::onValue));
    signal.connect(new NodWinkFunction<Listener, int>(&c, &Listener::onValue));
    signal.fire(7);
    EXPECT_EQ(calls, (std::vector<std::string> { "C7", "B7", "A7" }));

    Nods<const ZENTString&> textSignal;
    textSignal.connect(new NodWinkFunction<Listener, const ZENTString&>(&a, &Listener::onText));
    // The temporary string lives until the whole statement ends, so the reference handed to the
    // slot stays valid during the fire.
    textSignal.fire(ZENTString(u"four"));
    EXPECT_EQ(calls.back(), "A4");
}

TEST(Nods, AnExceptionFromASlotStopsTheFire)
{
    LogCapture capture;
    std::vector<std::string> calls;
    Listener a(calls, "A"), thrower(calls, "T");
    Nods<int> signal;
    signal.connect(new NodWinkFunction<Listener, int>(&a, &Listener::onValue));
    // Connected last and therefore called first. The exception leaves fire before A's turn, which
    // is why calls stays empty.
    signal.connect(new NodWinkFunction<Listener, int>(&thrower, &Listener::onThrow));
    EXPECT_ZENT_THROW(signal.fire(1), ZENTException);
    EXPECT_TRUE(calls.empty());
}

TEST(Nodsb, CombinesEverySlotsAnswerWithNewestFirst)
{
    std::vector<std::string> calls;
    Listener first(calls, "1", true), second(calls, "2", false), third(calls, "3", true);
    Nodsb<const int&> signal;
    // With no slots the answer is true, the neutral start for combining answers with "and".
    EXPECT_TRUE(signal.fire(0));
    signal.connect(new NodWinkFunctionb<Listener, const int&>(&first, &Listener::onVeto));
    signal.connect(new NodWinkFunctionb<Listener, const int&>(&second, &Listener::onVeto));
    signal.connect(new NodWinkFunctionb<Listener, const int&>(&third, &Listener::onVeto));
    // The answers true, false, true combine to false, yet a false does not end the walk: slot 1
    // still runs after slot 2. An entry such as "35" is name 3 followed by value 5.
    EXPECT_FALSE(signal.fire(5));
    EXPECT_EQ(calls, (std::vector<std::string> { "35", "25", "15" }));
}

TEST(Nodsb2, PassesAWritableSecondArgument)
{
    std::vector<std::string> calls;
    Listener a(calls, "A", true), b(calls, "B", true);
    Nodsb2<const int&, int&> signal;
    signal.connect(new NodWinkFunctionb2<Listener, const int&, int&>(&a, &Listener::onAdjust));
    signal.connect(new NodWinkFunctionb2<Listener, const int&, int&>(&b, &Listener::onAdjust));
    int adjusted = 0;
    EXPECT_TRUE(signal.fire(41, adjusted));
    // Both slots compute 41 + 1 from the unchanged first argument, so the result is 42 and not 43.
    EXPECT_EQ(adjusted, 42);
    EXPECT_EQ(calls, (std::vector<std::string> { "B", "A" }));
}

// A slot that counts its own destruction.
class CountedSlot : public NodWinkInterface<int> {
public:
    explicit CountedSlot(int& deaths)
        : m_deaths(deaths)
    {
    }
    // The override makes the compiler confirm that the base destructor is virtual, which deleting
    // a slot through a base pointer depends on.
    ~CountedSlot() override { ++m_deaths; }
    void invoke(int) override { }

private:
    int& m_deaths;
};

TEST(Nods, DestroyingTheSignalDeletesItsSlotsButNoTarget)
{
    // Declared outside the inner block because the slots increment it from their destructors when
    // the signal goes.
    int deaths = 0;
    std::vector<std::string> calls;
    Listener target(calls, "T");
    {
        Nods<int> signal;
        for (int i = 0; i < 3; ++i) {
            signal.connect(new CountedSlot(deaths));
        }
        signal.connect(new NodWinkFunction<Listener, int>(&target, &Listener::onValue));
        signal.fire(2);
    }
    EXPECT_EQ(deaths, 3);
    EXPECT_EQ(calls, (std::vector<std::string> { "T2" }));
}

// A two-argument signal with slots bound to a, b and c, connected in that
// order (so c is the first slot of the list).
class NodsCursor : public ::testing::Test {
protected:
    using Slot = NodWinkFunctionb2<Listener, const int&, int&>;

    // Connecting a, b, c in turn leaves the list as C, B, A, the order the tests below count on.
    void SetUp() override
    {
        for (Listener* listener : { &a, &b, &c }) {
            signal.connect(new Slot(listener, &Listener::onAdjust));
        }
    }
    // The names of the slots fireNext calls in n turns.
    std::vector<std::string> turns(int n)
    {
        // Only the record is cleared; the signal's cursor stays where it was, so one call
        // continues where the last one stopped.
        calls.clear();
        for (int i = 0; i < n; ++i) {
            int adjusted = 0;
            signal.fireNext(0, adjusted);
        }
        return calls;
    }

    // Declared ahead of the listeners, which take a reference to it on construction. The signal
    // comes last and is destroyed first, while the listeners its slots point to still exist.
    std::vector<std::string> calls;
    Listener a { calls, "A", true }, b { calls, "B", false }, c { calls, "C", true };
    Nodsb2<const int&, int&> signal;
};

TEST_F(NodsCursor, FireNextCallsOneSlotAtATimeAndWrapsAround)
{
    int adjusted = 0;
    EXPECT_TRUE(signal.fireNext(4, adjusted)); // C answers true
    EXPECT_EQ(adjusted, 5);
    EXPECT_FALSE(signal.fireNext(4, adjusted)); // B answers false
    EXPECT_EQ(calls, (std::vector<std::string> { "C", "B" }));
    // A, then past the last slot back to the first.
    EXPECT_EQ(turns(3), (std::vector<std::string> { "A", "C", "B" }));
}

TEST_F(NodsCursor, FireIgnoresAndKeepsTheCursor)
{
    EXPECT_EQ(turns(1), (std::vector<std::string> { "C" }));
    int adjusted = 0;
    calls.clear();
    EXPECT_FALSE(signal.fire(1, adjusted));
    EXPECT_EQ(calls, (std::vector<std::string> { "C", "B", "A" }));
    // One turn had left the cursor on B; the full fire in between called all three slots and did
    // not move it.
    EXPECT_EQ(turns(1), (std::vector<std::string> { "B" }));
}

TEST_F(NodsCursor, RemovingTheSlotAtTheCursorMovesTheCursorOn)
{
    EXPECT_EQ(turns(1), (std::vector<std::string> { "C" })); // cursor on B
    EXPECT_TRUE(signal.disconnect(&b));
    EXPECT_EQ(turns(3), (std::vector<std::string> { "A", "C", "A" }));
    // Removing the last slot while the cursor is on it leaves no cursor: the
    // next turn starts at the first slot.
    EXPECT_TRUE(signal.disconnect(&a));
    // C is now the only slot, so each turn comes back to it.
    EXPECT_EQ(turns(2), (std::vector<std::string> { "C", "C" }));
}

TEST(Nodsb2, FireNextWithoutSlotsAnswersFalse)
{
    Nodsb2<const int&, int&> signal;
    int adjusted = 3;
    // Without slots fireNext answers false and leaves the output at 3, whereas fire on an empty
    // Nodsb answers true.
    EXPECT_FALSE(signal.fireNext(1, adjusted));
    EXPECT_EQ(adjusted, 3);
    EXPECT_TRUE(signal.getIsEmpty());
}

// A listener of another class with the same handler, to show that removal
// looks at the slot's exact type.
class OtherListener : public Listener {
public:
    using Listener::Listener;
};

// After connecting a, b, a the list reads A, B, A. Dropping the front A leaves B, A, so firing 1
// records B1 and then A1.
TEST(Nods, DisconnectRemovesOnlyTheFirstSlotBoundToTheObject)
{
    std::vector<std::string> calls;
    Listener a(calls, "A"), b(calls, "B");
    Nods<int> signal;
    signal.connect(new NodWinkFunction<Listener, int>(&a, &Listener::onValue));
    signal.connect(new NodWinkFunction<Listener, int>(&b, &Listener::onValue));
    signal.connect(new NodWinkFunction<Listener, int>(&a, &Listener::onValue));
    EXPECT_TRUE(signal.disconnect(&a)); // the newest of the two
    signal.fire(1);
    EXPECT_EQ(calls, (std::vector<std::string> { "B1", "A1" }));

    // Not connected, or connected through a slot of another type: unchanged.
    Listener stranger(calls, "S");
    EXPECT_FALSE(signal.disconnect(&stranger));
    OtherListener other(calls, "O");
    signal.connect(new NodWinkFunction<OtherListener, int>(&other, &OtherListener::onValue));
    // The cast keeps the address but changes the type: the slot is bound to an OtherListener, so a
    // search for a Listener does not match it. Passing &other uncast does match further down.
    EXPECT_FALSE(signal.disconnect(static_cast<Listener*>(&other)));
    EXPECT_TRUE(signal.disconnect(&a));
    EXPECT_TRUE(signal.disconnect(&b));
    calls.clear();
    signal.fire(2);
    EXPECT_EQ(calls, (std::vector<std::string> { "O2" }));
    EXPECT_TRUE(signal.disconnect(&other));
    EXPECT_TRUE(signal.getIsEmpty());
}

// A target whose handler removes its own slot from the signal firing it.
class SelfRemover {
public:
    explicit SelfRemover(Nodsb<const int&>& signal)
        : m_signal(signal)
    {
    }
    // Changes the signal's list while fire is still walking it, so the walk has to survive the
    // loss of the slot it is on.
    bool onFire(const int&)
    {
        ++m_fired;
        m_removed = m_signal.disconnect(this);
        return false;
    }
    int m_fired = 0;
    bool m_removed = false;

private:
    Nodsb<const int&>& m_signal;
};

TEST(Nodsb, ASlotMayRemoveItselfWhileFired)
{
    std::vector<std::string> calls;
    Listener first(calls, "1");
    Nodsb<const int&> signal;
    SelfRemover remover(signal);
    signal.connect(new NodWinkFunctionb<Listener, const int&>(&first, &Listener::onVeto));
    signal.connect(new NodWinkFunctionb<SelfRemover, const int&>(&remover, &SelfRemover::onFire));
    // The remover was connected last and runs first. Its false still counts although its slot is
    // gone by then, and the walk goes on to the older slot, which records "17".
    EXPECT_FALSE(signal.fire(7));
    EXPECT_TRUE(remover.m_removed);
    EXPECT_EQ(calls, (std::vector<std::string> { "17" }));
    // Only the slot answering true is left, so the result turns true and the remover's count stays
    // at 1.
    EXPECT_TRUE(signal.fire(8));
    EXPECT_EQ(remover.m_fired, 1);
    EXPECT_TRUE(signal.disconnect(&first));
    EXPECT_TRUE(signal.getIsEmpty());
}

} // namespace
