/*
 * Exercises the sequence container and the small ownership helpers around it: a pointer sequence,
 * a counted and a single-owner pointer, a singleton base and an instance leak counter. Two helpers
 * turn an initializer list into a sequence and a sequence into a std::vector, so whole contents
 * can be compared at once. Ownership is observed through a type that counts its destructions in an
 * int of the test. The singleton and the leak counter keep static state, so the order of calls
 * inside their tests matters.
 */
#include "ZENTSequence.h"
#include "LogCapture.h"
#include "ZENTCreationCounter.h"
#include "ZENTException.h"
#include "ZENTPtrSequence.h"
#include "ZENTSingletonT.h"
#include "ZENTSmartPointer.h"
#include "ZENTSmartPointer2.h"
#include "ZENTString.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

ZENTSequence<int> sequenceOf(std::initializer_list<int> values)
{
    // Sized up front so that each index written below exists; operator[] throws at or beyond the
    // size instead of growing.
    ZENTSequence<int> sequence(std::uint32_t(values.size()));
    std::uint32_t i = 0;
    for (int v : values) {
        sequence[i++] = v;
    }
    return sequence;
}

std::vector<int> contents(const ZENTSequence<int>& sequence)
{
    std::vector<int> result;
    for (std::uint32_t i = 0; i < sequence.getSize(); ++i) {
        result.push_back(sequence.getAt(i));
    }
    return result;
}

TEST(ZENTSequence, DefaultHoldsOneElementAndCanBeEmptied)
{
    // A default sequence has size 1, not 0, so code that appends to a fresh one must empty it
    // first or keep a leading default element.
    ZENTSequence<int> sequence;
    EXPECT_EQ(sequence.getSize(), 1u);
    sequence.setSize(0);
    EXPECT_EQ(sequence.getSize(), 0u);
    ZENTSequence<double> filled(2.5, 3);
    EXPECT_EQ(filled.getAt(2), 2.5);
}

TEST(ZENTSequence, DoublingSizeValue)
{
    ZENTSequence<int> empty(0);
    // Zero doubled would stay zero, so an empty sequence goes to size 1 instead.
    empty.setSize(ZENTSequence<int>::doubleSize);
    EXPECT_EQ(empty.getSize(), 1u);

    ZENTSequence<int> three = sequenceOf({ 4, 5, 6 });
    // The raw number acts as the same doubling request: 3 becomes 6, the old elements stay and the
    // new ones are 0.
    three.setSize(0xFFFFFFFFu);
    EXPECT_EQ(contents(three), (std::vector<int> { 4, 5, 6, 0, 0, 0 }));
}

TEST(ZENTSequence, IndexAtOrBeyondTheSizeThrows)
{
    LogCapture capture;
    ZENTSequence<int> sequence = sequenceOf({ 1, 2, 3 });
    EXPECT_ZENT_THROW(sequence[3], ZENTExceptionSequenceInvalidIndex);
    EXPECT_ZENT_THROW(sequence.getAt(3), ZENTExceptionSequenceInvalidIndex);
    EXPECT_ZENT_THROW(sequence.removeAt(3), ZENTExceptionSequenceInvalidIndex);
    // A check that added 1 to the index before comparing would wrap to 0 here and let the access
    // through.
    EXPECT_ZENT_THROW(sequence[0xFFFFFFFFu], ZENTExceptionSequenceInvalidIndex);
    EXPECT_EQ(contents(sequence), (std::vector<int> { 1, 2, 3 }));
}

TEST(ZENTSequence, RemoveAtKeepsTheCountUntilDecremented)
{
    ZENTSequence<int> sequence = sequenceOf({ 1, 2, 3 });
    sequence.removeAt(0);
    // The elements behind the removed one move down and the last slot keeps its old value, hence
    // the second 3. The caller lowers the count in a step of its own.
    EXPECT_EQ(contents(sequence), (std::vector<int> { 2, 3, 3 }));
    sequence.decrementCount();
    EXPECT_EQ(contents(sequence), (std::vector<int> { 2, 3 }));
    // Growing again after a decrement keeps the elements still counted.
    sequence.append(7);
    EXPECT_EQ(contents(sequence), (std::vector<int> { 2, 3, 7 }));
}

TEST(ZENTSequence, DecrementCountStopsAtZero)
{
    ZENTSequence<int> sequence(0);
    // An unsigned count lowered below 0 would wrap to a huge size, and the index check below would
    // then accept index 0.
    sequence.decrementCount();
    EXPECT_EQ(sequence.getSize(), 0u);
    LogCapture capture;
    EXPECT_ZENT_THROW(sequence[0], ZENTExceptionSequenceInvalidIndex);
}

TEST(ZENTSequence, InsertAtEveryPosition)
{
    struct Case {
        std::uint32_t index;
        std::vector<int> expected;
    };
    // Index 2 equals the size and inserts at the end; index 3 is already refused, as the next test
    // shows.
    for (const Case& c : { Case { 0, { 9, 1, 2 } }, Case { 1, { 1, 9, 2 } }, Case { 2, { 1, 2, 9 } } }) {
        ZENTSequence<int> sequence = sequenceOf({ 1, 2 });
        sequence.insertAt(c.index, 9);
        EXPECT_EQ(contents(sequence), c.expected) << "index " << c.index;
    }
}

TEST(ZENTSequence, InsertBeyondTheEndThrowsAndChangesNothing)
{
    LogCapture capture;
    ZENTSequence<int> sequence = sequenceOf({ 1, 2 });
    EXPECT_ZENT_THROW(sequence.insertAt(3, 9), ZENTExceptionSequenceInvalidIndex);
    EXPECT_EQ(contents(sequence), (std::vector<int> { 1, 2 }));
}

TEST(ZENTSequence, AssignAndCopiesOwnTheirElements)
{
    ZENTSequence<ZENTString> names(2);
    names[0] = "alpha";
    names[1] = "beta";
    ZENTSequence<ZENTString> copy(names);
    copy[0] = "changed";
    EXPECT_EQ(names[0], u"alpha");

    ZENTSequence<ZENTString> assigned;
    assigned = names;
    const ZENTSequence<ZENTString>& sameSequence = assigned;
    assigned = sameSequence; // self-assignment keeps the elements
    EXPECT_EQ(assigned.getSize(), 2u);
    EXPECT_EQ(assigned[1], u"beta");

    const int items[] = { 7, 8, 9 };
    ZENTSequence<int> fromArray;
    fromArray.assignArray(3, items);
    EXPECT_EQ(contents(fromArray), (std::vector<int> { 7, 8, 9 }));
    // Unlike setSize, which keeps the elements, this drops them: 7 and 8 are gone and both places
    // hold 0.
    fromArray.reallocDiscard(2);
    EXPECT_EQ(contents(fromArray), (std::vector<int> { 0, 0 }));
}

TEST(ZENTSequence, SwapExchangesContents)
{
    ZENTSequence<int> a = sequenceOf({ 1 });
    ZENTSequence<int> b = sequenceOf({ 2, 3 });
    a.swap(b);
    EXPECT_EQ(contents(a), (std::vector<int> { 2, 3 }));
    EXPECT_EQ(contents(b), (std::vector<int> { 1 }));
}

// Counts destructions in an int owned by the test. Only a reference is held, so that int must
// outlive the object.
struct Tracked {
    explicit Tracked(int& deaths)
        : m_deaths(deaths)
    {
    }
    virtual ~Tracked() { ++m_deaths; }
    int& m_deaths;
};

TEST(ZENTPtrSequence, EntriesStartNullAndAreNeverDeleted)
{
    int deaths = 0;
    Tracked a(deaths);
    Tracked b(deaths);
    {
        ZENTPtrSequence<Tracked> pointers(2);
        EXPECT_EQ(pointers[0], nullptr);
        EXPECT_EQ(pointers[1], nullptr);
        pointers[0] = &a;
        pointers[1] = &b;
        pointers.setSize(4);
        EXPECT_EQ(pointers[3], nullptr);
        pointers.setAllNull();
        EXPECT_EQ(pointers[0], nullptr);
        // Leaves a live entry in place, so that the sequence is destroyed while it still points at
        // an object it does not own.
        pointers[0] = &a;
    }
    EXPECT_EQ(deaths, 0);
}

TEST(ZENTSmartPointer, LastReleaseDeletesTheObject)
{
    int deaths = 0;
    ZENTSmartPointer<Tracked> shared;
    EXPECT_EQ(shared.get(), nullptr);
    // Setting the object does not count as a use. The two references added below do, so the second
    // release is the one that deletes.
    Tracked* object = shared.smartPointerSet(new Tracked(deaths));
    EXPECT_EQ(shared.get(), object);
    shared.smartPointerAddReference();
    shared.smartPointerAddReference();
    shared.smartPointerRelease();
    EXPECT_EQ(deaths, 0);
    shared.smartPointerRelease();
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(shared.get(), nullptr);
}

TEST(ZENTSmartPointer, ReleaseAtZeroDoesNotWrapTheCount)
{
    int deaths = 0;
    ZENTSmartPointer<Tracked> shared;
    shared.smartPointerSet(new Tracked(deaths));
    shared.smartPointerRelease(); // one release too many
    // At a count of 0 a release neither wraps the count nor deletes; deletion needs the step from
    // 1 to 0, as the last pair of calls shows.
    EXPECT_EQ(shared.getUseCount(), 0u);
    EXPECT_EQ(deaths, 0);
    // The object stays reachable: the next user's reference and release
    // still delete it.
    shared.smartPointerAddReference();
    shared.smartPointerRelease();
    EXPECT_EQ(deaths, 1);
}

TEST(ZENTSmartPointer2, DeletesItsObjectOnce)
{
    int deaths = 0;
    {
        ZENTSmartPointer2<Tracked> holder(new Tracked(deaths));
        EXPECT_NE(holder.get(), nullptr);
        // An early release deletes the object and nulls the pointer, so the destructor at the end
        // of the block finds nothing to delete.
        holder.smartPointer2Release();
        EXPECT_EQ(deaths, 1);
        EXPECT_EQ(holder.get(), nullptr);
    }
    EXPECT_EQ(deaths, 1);
    {
        // Without an explicit release the holder's destructor deletes, which brings the total to
        // 2; the empty holder adds nothing.
        ZENTSmartPointer2<Tracked> holder(new Tracked(deaths));
        ZENTSmartPointer2<Tracked> empty;
        EXPECT_EQ(empty.get(), nullptr);
    }
    EXPECT_EQ(deaths, 2);
}

// A singleton whose construction can fail and can ask for itself again.
class Flaky : public ZENTSingletonT<Flaky> {
public:
    static inline int constructions = 0;
    static inline bool failNext = false;
    // Starts as a non-null marker that is not dereferenced, so a null found later shows that the
    // constructor ran and stored what getInstance gave it.
    static inline Flaky* seenDuringConstruction = reinterpret_cast<Flaky*>(1);

private:
    friend class ZENTSingletonT<Flaky>;
    Flaky()
    {
        ++constructions;
        // Asks for the instance while it is still being built. The call must return without
        // building again, or the constructor would recurse without end.
        seenDuringConstruction = getInstance();
        if (failNext) {
            // Cleared before the throw so that the next attempt succeeds.
            failNext = false;
            throw new ZENTException("Flaky construction failed");
        }
    }
};

TEST(ZENTSingletonT, FailedConstructionLeavesNoInstanceAndIsRetried)
{
    LogCapture capture;
    Flaky::failNext = true;
    EXPECT_ZENT_THROW(Flaky::getInstance(), ZENTException);
    EXPECT_FALSE(Flaky::getHasInstance());
    EXPECT_FALSE(Flaky::getIsBeingConstructed());

    Flaky* first = Flaky::getInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Flaky::getInstance(), first);
    // One failed attempt and one success; the repeated getInstance call added none.
    EXPECT_EQ(Flaky::constructions, 2);
    // Asking for itself while being built gave null, not a second instance.
    EXPECT_EQ(Flaky::seenDuringConstruction, nullptr);
    // The singleton gives up its pointer here and the caller does the deleting.
    delete Flaky::releaseInstance();
    EXPECT_FALSE(Flaky::getHasInstance());
}

TEST(ZENTCreationCounter, ReportsUnreleasedInstancesAtTheEnd)
{
    LogCapture capture;
    ZENTCreationCounter::ZENTCCStaticHelper* helper = new ZENTCreationCounter::ZENTCCStaticHelper;
    // Created directly before the counters in the block, so the numbers are consecutive: if this
    // one is n, released is n + 1 and its copy n + 2.
    auto* leaked = new ZENTCreationCounter;
    std::uint32_t first = 0;
    {
        ZENTCreationCounter released;
        ZENTCreationCounter copy(released);
        first = released.getInstanceNumber();
        EXPECT_EQ(leaked->getInstanceNumber() + 1, first);
        EXPECT_EQ(copy.getInstanceNumber(), first + 1);
        // Enough counters to grow the released flags beyond their first 256.
        std::vector<ZENTCreationCounter> many(300);
    }
    // Deleting the helper writes the report, so the counters in the block must be gone by now and
    // the leaked one still alive.
    delete helper;
    ASSERT_GE(capture.debugLines().size(), 3u);
    EXPECT_EQ(capture.debugLines().front(), u"ZENTCreationCounter leak detection started...\n");
    ZENTString leakLine;
    leakLine.format(u"ZENTCreationCounter %d has leaked.\n", leaked->getInstanceNumber());
    // The leak line stands just before the closing line, at size - 2; the ASSERT above keeps that
    // index in range.
    EXPECT_EQ(capture.debugLines()[capture.debugLines().size() - 2], leakLine.getWideString());
    EXPECT_EQ(
        capture.debugLines().back(), u"ZENTCreationCounter leak detection ended: 1 instances leaked at this point.\n");

    // After the report, a late release is reported on its own.
    capture.debugLines().clear();
    // Read before the delete, because the expected text still needs the number afterwards.
    const std::uint32_t number = leaked->getInstanceNumber();
    delete leaked;
    ZENTString late;
    late.format(u"ZENTCreationCounter late memory release: instance %d\n", number);
    ASSERT_EQ(capture.debugLines().size(), 1u);
    EXPECT_EQ(capture.debugLines()[0], late.getWideString());
}

} // namespace
