#include "ZENTClassFactory.h"
#include "ZENTCriticalSectionMFC.h"
#include "ZENTMutexMFC.h"
#include "ZENTSmartPointer2.h"
#include "ZENTTestRegistry.h"
#include "ZENTTestThrow.h"
#include "ZENTTimerMFC.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// Requestable test types: an abstract widget with two makers, and a type
// that nothing registers.
class TestWidget : public ZENTObject {
public:
    virtual int getKind() const = 0;
};
class TestWidgetA : public TestWidget {
public:
    int getKind() const override { return 1; }
};
class TestGadget : public ZENTObject {
public:
    TestGadget() { ++liveCount(); }
    ~TestGadget() override { --liveCount(); }
    static int& liveCount()
    {
        static int count = 0;
        return count;
    }
};
class ZENTGizmoMessageHandler : public ZENTObject { };

// Makes a widget whose constructor asks the factory for a mutex of its own.
class TestNestedWidget : public TestWidget {
public:
    TestNestedWidget()
        : m_mutex(createFromClassFactory<ZENTMutex>(globalClassFactory))
    {
    }
    int getKind() const override { return 2; }

private:
    ZENTSmartPointer2<ZENTMutex> m_mutex;
};

// A widget whose constructor fails.
class TestFailingWidget : public TestWidget {
public:
    TestFailingWidget() { throw new ZENTException("TestFailingWidget"); }
    int getKind() const override { return 3; }
};

// A factory that counts its deletions.
class CountingFactory : public ZENTAbstractClassFactory {
public:
    CountingFactory(const char* name, int* deletions)
        : ZENTAbstractClassFactory(name)
        , m_deletions(deletions)
    {
    }
    ~CountingFactory() override { ++*m_deletions; }
    ZENTObject* create() override { return new TestWidgetA; }

private:
    int* m_deletions;
};

} // namespace

ZENT_CLASS_KEY(TestWidget)
ZENT_CLASS_KEY(TestGadget)
ZENT_CLASS_KEY(ZENTGizmoMessageHandler)

namespace {

class ZENTClassFactoryLookup : public ::testing::Test {
protected:
    ZENTClassFactoryLookup()
    {
        m_registry.add<TestWidget, TestWidgetA>();
        // A mistyped row: "TestGadget" makes a widget.
        m_registry.addName<TestWidgetA>("TestGadget");
        m_registry.addName<TestGadget>("testwidget");
    }

    ZENTTestRegistry m_registry; // platform rows first, then the test rows
    WinVQTest::ScopedRegistry m_installed { &m_registry };
};

TEST_F(ZENTClassFactoryLookup, MakesANewObjectOfTheRegisteredClassAndMovesItsEntryToTheFront)
{
    ZENTSmartPointer2<TestWidget> first(createFromClassFactory<TestWidget>(globalClassFactory));
    ZENTSmartPointer2<TestWidget> second(createFromClassFactory<TestWidget>(globalClassFactory));
    ASSERT_NE(first.get(), nullptr);
    EXPECT_NE(first.get(), second.get());
    EXPECT_NE(dynamic_cast<TestWidgetA*>(first.get()), nullptr);
    EXPECT_EQ(m_registry.getNames().front(), "TestWidget");

    ZENTSmartPointer2<ZENTMutex> mutex(createFromClassFactory<ZENTMutex>(globalClassFactory));
    EXPECT_NE(dynamic_cast<ZENTMutexMFC*>(mutex.get()), nullptr);
    const std::vector<std::string> names = m_registry.getNames();
    EXPECT_EQ(names[0], "ZENTMutex");
    EXPECT_EQ(names[1], "TestWidget");
    EXPECT_EQ(names.size(), m_registry.getFactoryCount());
}

TEST_F(ZENTClassFactoryLookup, AnUnknownNameThrowsAndLeavesTheOrderAsItWas)
{
    const std::vector<std::string> before = m_registry.getNames();
    EXPECT_ZENT_THROW(
        createFromClassFactory<ZENTGizmoMessageHandler>(globalClassFactory), ZENTExceptionClassFactoryInvalidClass);
    EXPECT_EQ(m_registry.getNames(), before);
}

TEST_F(ZENTClassFactoryLookup, AnObjectOfTheWrongTypeIsDeletedNotHandedOut)
{
    // The row named "TestGadget" makes a TestWidgetA, which is no TestGadget.
    EXPECT_ZENT_THROW(createFromClassFactory<TestGadget>(globalClassFactory), ZENTExceptionClassFactoryInvalidClass);
    // Its entry was used, so it stands first.
    EXPECT_EQ(m_registry.getNames().front(), "TestGadget");
}

TEST(ZENTClassFactoryLookupDeletion, AFailedTypeCheckLeaksNothing)
{
    ZENTTestRegistry registry(ZENTTestRegistry::Rows::None);
    registry.addName<TestGadget>("TestWidget"); // a gadget where a widget is asked for
    WinVQTest::ScopedRegistry installed(&registry);
    const int before = TestGadget::liveCount();
    EXPECT_ZENT_THROW(createFromClassFactory<TestWidget>(globalClassFactory), ZENTExceptionClassFactoryInvalidClass);
    EXPECT_EQ(TestGadget::liveCount(), before);
}

TEST_F(ZENTClassFactoryLookup, NamesAreComparedWithRegardToCase)
{
    // "testwidget" differs from the key "TestWidget" only in case: the
    // lookup finds the right row, never the other one.
    ZENTSmartPointer2<TestWidget> widget(createFromClassFactory<TestWidget>(globalClassFactory));
    EXPECT_NE(dynamic_cast<TestWidgetA*>(widget.get()), nullptr);

    ZENTTestRegistry onlyLowerCase(ZENTTestRegistry::Rows::None);
    onlyLowerCase.addName<TestWidgetA>("testwidget");
    WinVQTest::ScopedRegistry installed(&onlyLowerCase);
    EXPECT_ZENT_THROW(createFromClassFactory<TestWidget>(globalClassFactory), ZENTExceptionClassFactoryInvalidClass);
}

TEST_F(ZENTClassFactoryLookup, TheFirstEntryStaysFirstAndTheLastMovesToTheFront)
{
    std::vector<std::string> names = m_registry.getNames();
    const std::string first = names.front();
    ZENTSmartPointer2<ZENTTimer> timer(createFromClassFactory<ZENTTimer>(globalClassFactory));
    ASSERT_EQ(first, "ZENTTimer");
    EXPECT_EQ(m_registry.getNames(), names);

    // A registry whose last entry is the one asked for.
    ZENTTestRegistry registry(ZENTTestRegistry::Rows::None);
    registry.addName<TestWidgetA>("A");
    registry.addName<TestWidgetA>("B");
    registry.add<TestWidget, TestWidgetA>();
    WinVQTest::ScopedRegistry installed(&registry);
    ZENTSmartPointer2<TestWidget> widget(createFromClassFactory<TestWidget>(globalClassFactory));
    EXPECT_EQ(registry.getNames(), (std::vector<std::string> { "TestWidget", "A", "B" }));
    // The list's last item followed: a walk from the head sees each entry once,
    // and appending goes after "B".
    registry.addName<TestWidgetA>("C");
    EXPECT_EQ(registry.getNames(), (std::vector<std::string> { "TestWidget", "A", "B", "C" }));
}

TEST_F(ZENTClassFactoryLookup, AConstructorMayMakeRequestsOfItsOwnOnTheSameThread)
{
    ZENTTestRegistry registry;
    registry.add<TestWidget, TestNestedWidget>();
    WinVQTest::ScopedRegistry installed(&registry);
    ZENTSmartPointer2<TestWidget> widget(createFromClassFactory<TestWidget>(globalClassFactory));
    EXPECT_EQ(widget->getKind(), 2);
    // The outer request moved the item the inner one used last, which
    // already stood first; both entries are still there once.
    const std::vector<std::string> names = registry.getNames();
    EXPECT_EQ(names.front(), "ZENTMutex");
    EXPECT_EQ(names.size(), registry.getFactoryCount());
}

TEST_F(ZENTClassFactoryLookup, AConstructorsExceptionPassesThroughWithTheLockReleased)
{
    ZENTTestRegistry registry;
    registry.add<TestWidget, TestFailingWidget>();
    WinVQTest::ScopedRegistry installed(&registry);
    const std::vector<std::string> before = registry.getNames();
    try {
        createFromClassFactory<TestWidget>(globalClassFactory);
        FAIL() << "no exception";
    } catch (ZENTException* e) {
        EXPECT_EQ(std::u16string(e->getText()), u"TestFailingWidget");
        delete e;
    }
    EXPECT_EQ(registry.getNames(), before);
    // Released: another thread can look up.
    std::thread other([] { ZENTSmartPointer2<ZENTMutex> m(createFromClassFactory<ZENTMutex>(globalClassFactory)); });
    other.join();
}

TEST(ZENTCriticalSectionMFCConstruction, AsksTheFactoryForATimer)
{
    ZENTTestRegistry noTimer(ZENTTestRegistry::Rows::None);
    noTimer.add<ZENTCriticalSection, ZENTCriticalSectionMFC>();
    WinVQTest::ScopedRegistry installed(&noTimer);
    EXPECT_ZENT_THROW(
        createFromClassFactory<ZENTCriticalSection>(globalClassFactory), ZENTExceptionClassFactoryInvalidClass);
}

TEST_F(ZENTClassFactoryLookup, TwoThreadsLookingUpAtOnceBothGetCorrectObjects)
{
    std::atomic<int> wrong { 0 };
    auto work = [&wrong]() {
        for (int i = 0; i < 200; ++i) {
            ZENTSmartPointer2<TestWidget> widget(createFromClassFactory<TestWidget>(globalClassFactory));
            ZENTSmartPointer2<ZENTMutex> mutex(createFromClassFactory<ZENTMutex>(globalClassFactory));
            if (widget->getKind() != 1 || dynamic_cast<ZENTMutexMFC*>(mutex.get()) == nullptr) {
                ++wrong;
            }
        }
    };
    std::thread a(work);
    std::thread b(work);
    a.join();
    b.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(m_registry.getNames().size(), m_registry.getFactoryCount());
}

TEST(ZENTClassFactoryRegistry, ALookupWithoutARegistryThrows)
{
    EXPECT_ZENT_THROW(createFromClassFactory<TestWidget>(nullptr), ZENTExceptionClassFactoryInvalidClass);
    ZENTTestRegistry empty(ZENTTestRegistry::Rows::None);
    EXPECT_ZENT_THROW(createFromClassFactory<TestWidget>(&empty), ZENTExceptionClassFactoryInvalidClass);
}

TEST(ZENTClassFactoryRegistry, DestroyingTheRegistryDeletesEveryFactoryOnceAndNoObject)
{
    int deletions = 0;
    ZENTObject* made = nullptr;
    {
        ZENTTestRegistry registry(ZENTTestRegistry::Rows::None);
        registry.addFactory(new CountingFactory("TestWidget", &deletions));
        registry.addFactory(new CountingFactory("Other", &deletions));
        registry.addFactory(new CountingFactory("Third", &deletions));
        WinVQTest::ScopedRegistry installed(&registry);
        made = createFromClassFactory<TestWidget>(globalClassFactory);
    }
    EXPECT_EQ(deletions, 3);
    // The object outlives the registry that made it.
    EXPECT_EQ(dynamic_cast<TestWidget*>(made)->getKind(), 1);
    delete made;
}

TEST(ZENTClassFactoryRegistry, TheWalkVisitsEveryEntryThenEnds)
{
    ZENTTestRegistry registry(ZENTTestRegistry::Rows::None);
    registry.addName<TestWidgetA>("A");
    registry.addName<TestWidgetA>("B");
    registry.resetIterator();
    EXPECT_STREQ(registry.getNextFactory()->getName(), "A");
    EXPECT_STREQ(registry.getNextFactory()->getName(), "B");
    EXPECT_EQ(registry.getNextFactory(), nullptr);
    // Nothing was returned last, so nothing moves.
    registry.moveLastFactoryToFront();
    EXPECT_EQ(registry.getNames(), (std::vector<std::string> { "A", "B" }));
}

TEST(ZENTClassFactoryInstallation, ARequestWithoutTheLockSucceedsUnlocked)
{
    // The first installation makes the registry's section through the
    // registry itself while the holder is still empty; the test main has
    // done it, so the holder now keeps one section with one reference.
    ASSERT_NE(globalClassFactoryLock.get(), nullptr);
    EXPECT_EQ(globalClassFactoryLock.getUseCount(), 1u);
    EXPECT_NE(dynamic_cast<ZENTCriticalSectionMFC*>(globalClassFactoryLock.get()), nullptr);

    // A lookup with a null section (as before installation) runs unlocked.
    ZENTTestRegistry registry;
    ZENTCriticalSectionLock noLock(nullptr);
    EXPECT_FALSE(noLock.getIsLocked());
    ZENTSmartPointer2<ZENTCriticalSection> section(createFromClassFactory<ZENTCriticalSection>(&registry));
    EXPECT_NE(section.get(), nullptr);
}

TEST(ZENTLinkedList, MovingTheLastItemToTheFrontThenAppendingKeepsEveryItem)
{
    ZENTLinkedList<int> list;
    list.append(1);
    list.append(2);
    auto* three = list.append(3);
    list.moveToFront(three);
    EXPECT_EQ(list.getFirst()->getValue(), 3);
    EXPECT_EQ(list.getLast()->getValue(), 2);
    list.append(4);
    std::vector<int> forward;
    for (auto* item = list.getFirst(); item != nullptr; item = item->getNext()) {
        forward.push_back(item->getValue());
    }
    std::vector<int> backward;
    for (auto* item = list.getLast(); item != nullptr; item = item->getPrevious()) {
        backward.push_back(item->getValue());
    }
    EXPECT_EQ(forward, (std::vector<int> { 3, 1, 2, 4 }));
    EXPECT_EQ(backward, (std::vector<int> { 4, 2, 1, 3 }));
}

TEST(ZENTLinkedList, MovingAMiddleItemRelinksBothNeighbours)
{
    ZENTLinkedList<int> list;
    list.append(1);
    auto* two = list.append(2);
    list.append(3);
    list.moveToFront(two);
    list.moveToFront(list.getFirst()); // the first item stays put
    std::vector<int> backward;
    for (auto* item = list.getLast(); item != nullptr; item = item->getPrevious()) {
        backward.push_back(item->getValue());
    }
    EXPECT_EQ(backward, (std::vector<int> { 3, 1, 2 }));
    EXPECT_EQ(list.getFirst()->getPrevious(), nullptr);
}

} // namespace
