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
    Listener(std::vector<std::string>& calls, std::string name, bool answer = true)
        : m_calls(calls)
        , m_name(std::move(name))
        , m_answer(answer)
    {
    }
    void onValue(int value) { m_calls.push_back(m_name + std::to_string(value)); }
    void onText(const ZENTString& text) { m_calls.push_back(m_name + std::to_string(text.getLength())); }
    bool onVeto(const int& value)
    {
        m_calls.push_back(m_name + std::to_string(value));
        return m_answer;
    }
    bool onAdjust(const int& proposed, int& adjusted)
    {
        m_calls.push_back(m_name);
        adjusted = proposed + 1;
        return m_answer;
    }
    void onThrow(int) { throw new ZENTException("slot failed"); }

private:
    std::vector<std::string>& m_calls;
    std::string m_name;
    bool m_answer;
};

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
    signal.connect(new NodWinkFunction<Listener, int>(&thrower, &Listener::onThrow));
    EXPECT_ZENT_THROW(signal.fire(1), ZENTException);
    EXPECT_TRUE(calls.empty());
}

TEST(Nodsb, CombinesEverySlotsAnswerWithNewestFirst)
{
    std::vector<std::string> calls;
    Listener first(calls, "1", true), second(calls, "2", false), third(calls, "3", true);
    Nodsb<const int&> signal;
    EXPECT_TRUE(signal.fire(0));
    signal.connect(new NodWinkFunctionb<Listener, const int&>(&first, &Listener::onVeto));
    signal.connect(new NodWinkFunctionb<Listener, const int&>(&second, &Listener::onVeto));
    signal.connect(new NodWinkFunctionb<Listener, const int&>(&third, &Listener::onVeto));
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
    ~CountedSlot() override { ++m_deaths; }
    void invoke(int) override { }

private:
    int& m_deaths;
};

TEST(Nods, DestroyingTheSignalDeletesItsSlotsButNoTarget)
{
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

} // namespace
