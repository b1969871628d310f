// The image-scan sphere over a real C-scan state and negotiator: its life
// (mutex, annotation entry), the proposing flag and what accept skips while
// it is raised, the pick tolerance, the delete-all question, the rewrite of
// the stored point values, the stored-defect settings brought into the
// primitives, and the bounded wait for the primitive-list mutex.
#include "ImageScanSphereTestSupport.h"

#include "ZENTBitmapFont.h"
#include "ZENTFastgraphFontFactorySingleton.h"
#include "ZENTGaussianAlphaLUT.h"
#include "ZENTRenderSurfaceDD.h"
#include "ZENTRenderSurfaceImageFactory.h"
#include "ZENTTestMutex.h"
#include "ZENTTestThrow.h"
#include "ZENTVQPointDefectPrimitive.h"
#include "ZENTVQStateRecipient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace ImageScanSphereTest;
namespace headless = outside::win::headless;

// Drives the sphere by committing settings through its negotiator or by calling it directly, then
// compares three places: the stored block, the sphere's primitive list and the recorder's log of
// committed indices. The indexFirst constants are the starts of index ranges, so entry i lies at
// start plus i; point and character words carry their slot number inside the value instead. A
// primitive list must be sized by a committed number before its slots are filled. Settings
// proposed by the sphere itself and settings committed from elsewhere take different paths, which
// several tests set side by side.
constexpr std::int32_t indexZoom = 3003;
constexpr std::int32_t indexNumber = 3267;
constexpr std::int32_t indexFirstType = 3269;
constexpr std::int32_t indexTotalPoints = 3781;
constexpr std::int32_t indexFirstPoint = 3782;
constexpr std::int32_t indexTotalCharacters = 5830;
constexpr std::int32_t indexFirstCharacter = 5831;
constexpr std::int32_t indexFirstTheta = 7879;
constexpr std::int32_t indexAnnotation = 3245;
constexpr std::int32_t indexDeleteAll = 3251;
constexpr std::int32_t indexPrimitiveDelete = 3252;
constexpr std::int32_t indexEnsurePointInteg = 9927;

std::string toStd(const ZENTString& text)
{
    std::string out;
    text.toStdString(out);
    return out;
}

// Notes every committed setting of the block after the sphere.
class Recorder : public ZENTObject, public ZENTVQStateRecipient {
public:
    // Keeps the index alone, in order of arrival; a test that needs the value reads it back from
    // the stored block.
    void accept(const ZENTVQSetting& setting) override { committed.push_back(setting.getSettingIndex()); }
    std::uint32_t count(std::int32_t index) const
    {
        std::uint32_t n = 0;
        for (std::int32_t i : committed) {
            n += i == index ? 1u : 0u;
        }
        return n;
    }
    std::vector<std::int32_t> committed;
};

class ImageScanSphereFixture : public Fixture {
protected:
    ImageScanSphereFixture() { addShapeRows(); }
    // The negotiator holds a plain pointer to the recorder, which is a member of this fixture, so
    // the pointer is withdrawn before the base class takes the rest down. The removal also runs
    // for tests that made their sphere without the recorder. The null checks cover a test that has
    // no sphere or whose sphere has no negotiator.
    void TearDown() override
    {
        if (m_sphere && m_sphere->getNegotiator() != nullptr) {
            m_sphere->getNegotiator()->removeRecipient(&m_recorder);
        }
        Fixture::TearDown();
    }

    // The recorder joins after makeSphere has finished, so nothing committed while the sphere was
    // being built appears in its log. That lets a test expect an exact number of entries.
    TestImageScanSphere& makeRecordedSphere(std::uint32_t views = 1)
    {
        TestImageScanSphere& sphere = makeSphere(views);
        sphere.getNegotiator()->addRecipient(&m_recorder);
        return sphere;
    }

    // Free-text primitives in slots 0 to n - 1, the number committed.
    void addPrimitives(std::uint32_t n)
    {
        // Committing the number sizes the list to n, which has to come before the loop writes to
        // the slots. A failed ASSERT leaves this helper but not the calling test.
        ASSERT_TRUE(commit(indexNumber, 1, n));
        for (std::uint32_t i = 0; i < n; ++i) {
            try {
                auto* primitive = new ZENTVQPointDefectPrimitive();
                primitive->allocatePoints();
                m_sphere->list()[i] = primitive;
            } catch (ZENTException* e) {
                // The exception arrives as a heap pointer that the catcher must delete. Its text
                // is copied first, because FAIL returns from the function at once and the text is
                // needed after the delete.
                const std::string text = toStd(ZENTString(e->getText()));
                delete e;
                FAIL() << text;
            }
        }
    }

    Recorder m_recorder;
};

using ZENTVQImageScanSphere = ImageScanSphereFixture;

TEST_F(ZENTVQImageScanSphere, InitMakesTheListMutexAndReadsTheAnnotationEntryTeardownDeletesBoth)
{
    TestImageScanSphere& sphere = makeSphere();
    ASSERT_NE(sphere.getPrimitiveListMutex(), nullptr);
    // The fixture's evaluation texts have the entry, and nobody is denied it.
    EXPECT_TRUE(sphere.getHasAnnotationMenu());
    // The starting tolerance does not come from a zoom: a committed zoom of 65536, which is factor
    // 1.0, would give 9.
    EXPECT_EQ(sphere.getPickTolerance(), 1u);
    EXPECT_TRUE(sphere.getConfirmDeleteAll());
    EXPECT_EQ(sphere.getZoomFactor(), 1.0);
    EXPECT_EQ(sphere.getNumberOfDefectPrimitives(), 0u);
    // The leading :: is needed because the alias above gives the fixture the same name as the
    // sphere class; without it the name would mean the fixture.
    EXPECT_EQ(sphere.list().getSize(), ::ZENTVQImageScanSphere::initialPrimitiveSlots);
    EXPECT_EQ(sphere.getSelectedPrimitive(), -1);
    EXPECT_EQ(sphere.getActiveHandle(), 0);

    addPrimitives(2);
    // Teardown is called by hand so that the sphere object still exists and can be asked about its
    // mutex, number and slots afterwards. The list keeps its slots, now null, which is why reading
    // slots 0 and 1 is still valid.
    sphere.teardown();
    EXPECT_EQ(sphere.getPrimitiveListMutex(), nullptr);
    EXPECT_EQ(sphere.getNumberOfDefectPrimitives(), 0u);
    EXPECT_EQ(sphere.list()[0], nullptr);
    EXPECT_EQ(sphere.list()[1], nullptr);
}

TEST_F(ZENTVQImageScanSphere, CommittedZoomSetsThePickTolerance)
{
    // The tolerance is 1 + 524288 / zoom in whole-number division. Zoom 65536 gives 1 + 8 = 9 and
    // 256 gives 1 + 2048 = 2049. Zoom 1048576 is larger than the dividend, so the quotient is 0
    // and the tolerance stays at its lowest value, 1. Zoom 52428 gives 10.0003, cut to 10, hence
    // 11.
    const struct {
        std::uint64_t zoom;
        std::uint32_t tolerance;
    } cases[] = { { 65536, 9 }, { 256, 2049 }, { 131072, 5 }, { 1048576, 1 }, { 52428, 11 } };
    TestImageScanSphere& sphere = makeSphere();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        ASSERT_TRUE(commit(indexZoom, 17, c.zoom));
        EXPECT_EQ(sphere.getPickTolerance(), c.tolerance);
    }
    // Outside its bounds the zoom is refused or limited: never a zero.
    commit(indexZoom, 17, std::uint64_t(0));
    // A stored zero would make the division for the tolerance impossible. The next check works
    // from whatever zoom is now stored, so it holds whether the zero was refused or raised to a
    // bound.
    EXPECT_NE(stored(indexZoom).getUnsignedInt64(), 0u);
    EXPECT_EQ(sphere.getPickTolerance(), 1u + std::uint32_t(524288 / stored(indexZoom).getUnsignedInt64()));
}

TEST_F(ZENTVQImageScanSphere, WhatTheSphereProposesItselfOnlySizesTheList)
{
    TestImageScanSphere& sphere = makeSphere();
    addPrimitives(1);
    // An annotation setting carries a text but no slot number, unlike the point and character
    // words. Slot 0 is therefore made the shown primitive before any annotation is sent.
    sphere.setShownPrimitive(0, 0);

    // Proposed by the sphere: the zoom leaves the tolerance, the point value
    // and the annotation leave the primitive; the number sizes the list.
    sphere.setPickTolerance(77);
    // Taken as a foreign zoom, 65536 would set the tolerance to 9, so an unchanged 77 proves that
    // the sphere skipped its own proposal.
    ASSERT_TRUE(sphere.proposeSetting(ZENTVQSetting(instance, indexZoom, 17, std::uint64_t(65536))));
    EXPECT_EQ(sphere.getPickTolerance(), 77u);
    // The word reads slot 0, value index 0, value 42. The primitive keeps its 0, since the sphere
    // does not read its own proposals back into the primitives.
    ASSERT_TRUE(sphere.proposeSetting(ZENTVQSetting(instance, indexFirstPoint, 1, PackedField9x7x16 { 0, 0, 42 })));
    EXPECT_EQ(sphere.list()[0]->getValue(0), 0);
    const ZENTString text("Crack");
    ASSERT_TRUE(sphere.proposeSetting(ZENTVQSetting(instance, indexAnnotation, 1, &text)));
    EXPECT_EQ(toStd(sphere.list()[0]->getName()), "");
    // The number is the exception to the skipping: the list must follow it even when the sphere
    // proposes it, or later slots would not exist. Growing keeps the primitive in slot 0 and
    // leaves the new slots null.
    ASSERT_TRUE(sphere.proposeSetting(ZENTVQSetting(instance, indexNumber, 1, std::uint32_t(20))));
    EXPECT_EQ(sphere.getNumberOfDefectPrimitives(), 20u);
    EXPECT_EQ(sphere.list().getSize(), 20u);
    EXPECT_EQ(sphere.list()[0] != nullptr, true);
    EXPECT_EQ(sphere.list()[19], nullptr);
    EXPECT_FALSE(sphere.getIsProposing());

    // The same settings from elsewhere reach the primitive.
    ASSERT_TRUE(commit(indexNumber, 1, std::uint32_t(1)));
    // Shrinking from 20 to 1 keeps the primitive in slot 0, which the checks below go on using.
    EXPECT_EQ(sphere.getNumberOfDefectPrimitives(), 1u);
    ASSERT_TRUE(commit(indexZoom, 17, std::uint64_t(131072)));
    EXPECT_EQ(sphere.getPickTolerance(), 5u);
    // This is the same word the sphere proposed above. Sent from elsewhere it reaches the
    // primitive, which also remembers the index of the entry its value came from.
    ASSERT_TRUE(commit(indexFirstPoint, 1, PackedField9x7x16 { 0, 0, 42 }));
    EXPECT_EQ(sphere.list()[0]->getValue(0), 42);
    EXPECT_EQ(sphere.list()[0]->getValueSettingIndex(0), indexFirstPoint);
    const ZENTString crack("Crack");
    ASSERT_TRUE(commit(indexAnnotation, 1, &crack));
    EXPECT_EQ(toStd(sphere.list()[0]->getName()), "Crack");
    // The annotation's characters were stored, terminating zero included.
    EXPECT_EQ(stored(indexTotalCharacters).getUnsignedLong(), 6u);
    // A character word holds the slot, the position in the name and the character code, so the C
    // of "Crack" is stored as 0, 0, 'C'.
    const PackedField9x7x16u first = stored(indexFirstCharacter).getPacked9x7x16u();
    EXPECT_EQ(first.first, 0u);
    EXPECT_EQ(first.second, 0u);
    EXPECT_EQ(first.third, std::uint32_t(u'C'));
    // Five letters fill entries 0 to 4, so entry 5 holds the terminating zero; entry 4, checked
    // next, belongs to the letter k.
    EXPECT_EQ(stored(indexFirstCharacter + 5).getPacked9x7x16u().third, 0u);
    EXPECT_EQ(sphere.list()[0]->getNameCharacterSettingIndex(4), indexFirstCharacter + 4);
}

TEST_F(ZENTVQImageScanSphere, StoredCharactersFromAFileRebuildTheAnnotationAndEmptyEntriesAreSkipped)
{
    TestImageScanSphere& sphere = makeSphere();
    addPrimitives(1);
    ASSERT_TRUE(commit(indexFirstCharacter, 1, PackedField9x7x16u { 0, 0, u'X' }));
    ASSERT_TRUE(commit(indexFirstCharacter + 1, 1, PackedField9x7x16u { 0, 1, u'7' }));
    ASSERT_TRUE(commit(indexFirstCharacter + 2, 1, PackedField9x7x16u {}));
    // Slot number 511, the highest a 9-bit field can hold, marks an entry that belongs to no
    // primitive. The list has one slot here, so looking 511 up would throw as slot 3 does at the
    // end of this test; the commit succeeds because the entry is skipped.
    ASSERT_TRUE(commit(indexFirstPoint + 1, 1, PackedField9x7x16 { 511, 0, 5 }));
    // No terminating character was committed, so the comparison is limited to the two positions
    // that were.
    EXPECT_EQ(toStd(sphere.list()[0]->getName()).substr(0, 2), "X7");
    EXPECT_EQ(sphere.list()[0]->getNameCharacterSettingIndex(1), indexFirstCharacter + 1);
    // The list has exactly the committed number of slots. A value for an
    // empty slot, or for one beyond the list, is an error of the stored block.
    ASSERT_TRUE(commit(indexNumber, 1, std::uint32_t(2)));
    EXPECT_EQ(sphere.list().getSize(), 2u);
    // Slot 1 exists since the number became 2, but nothing was put in it, hence the
    // missing-primitive exception. Slot 3 lies outside the two-slot list and fails earlier, in the
    // sequence's own index check.
    EXPECT_ZENT_THROW(commit(indexFirstPoint + 2, 1, PackedField9x7x16 { 1, 0, 5 }),
        ZENTExceptionVQImageScanSphereMissingDefectPrimitive);
    EXPECT_ZENT_THROW(commit(indexFirstTheta + 1, 1, PackedField9x16 { 1, 100 }),
        ZENTExceptionVQImageScanSphereMissingDefectPrimitive);
    EXPECT_ZENT_THROW(commit(indexFirstPoint + 3, 1, PackedField9x7x16 { 3, 0, 5 }), ZENTExceptionSequenceInvalidIndex);
}

TEST_F(ZENTVQImageScanSphere, TheProposingFlagIsDownAgainWhenTheMediationThrows)
{
    // Without a view, the re-centring of a zoom has nothing to measure.
    TestImageScanSphere& sphere = makeSphere(0);
    // Re-centring is not among the things the proposing flag skips: this zoom is the sphere's own
    // proposal and still gets as far as asking for a view. The exception then leaves through
    // proposeSetting.
    EXPECT_ZENT_THROW(sphere.proposeSetting(ZENTVQSetting(instance, indexZoom, 17, std::uint64_t(131072))),
        ZENTExceptionVQImageScanSphereInvalidControlIndex);
    // A flag left raised would make the sphere ignore point values, annotations and zooms
    // committed later from elsewhere, so it has to come down on the way out of a throw too.
    EXPECT_FALSE(sphere.getIsProposing());
}

TEST_F(ZENTVQImageScanSphere, DeleteAllWithoutAPrimitiveAsksNothingAndProposesNothing)
{
    makeRecordedSphere();
    ASSERT_TRUE(commit(indexDeleteAll, 28, true));
    EXPECT_TRUE(headless::takeMessageBoxRecords().empty());
    // One entry means the request itself was committed and no further setting followed from it.
    // The size is asserted first so that reading entry 0 is valid.
    ASSERT_EQ(m_recorder.committed.size(), 1u);
    EXPECT_EQ(m_recorder.committed[0], indexDeleteAll);
}

TEST_F(ZENTVQImageScanSphere, DeleteAllAsksFirstAndANoKeepsThePrimitives)
{
    TestImageScanSphere& sphere = makeRecordedSphere();
    addPrimitives(2);
    // The answer must be scripted before the commit, because the question is asked while the
    // commit is still running.
    headless::scriptMessageBoxAnswer(outside::win::idNo);
    ASSERT_TRUE(commit(indexDeleteAll, 28, true));
    // Taking the records also empties them, so each later check counts just the boxes shown since
    // the previous take.
    auto boxes = headless::takeMessageBoxRecords();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Are you sure you want to delete ALL defect primitives?");
    EXPECT_NE(boxes[0].flags & outside::win::mbYesNo, 0u);
    EXPECT_EQ(sphere.getNumberOfDefectPrimitives(), 2u);
    EXPECT_NE(sphere.list()[1], nullptr);
    // After a No, not even a single-primitive delete was proposed, so other recipients have
    // nothing to undo.
    EXPECT_EQ(m_recorder.count(indexPrimitiveDelete), 0u);

    // A false value is no request.
    ASSERT_TRUE(commit(indexDeleteAll, 28, false));
    EXPECT_TRUE(headless::takeMessageBoxRecords().empty());

    // The same request with a Yes shows that the earlier No left the sphere ready to ask again.
    headless::scriptMessageBoxAnswer(outside::win::idYes);
    ASSERT_TRUE(commit(indexDeleteAll, 28, true));
    EXPECT_EQ(headless::takeMessageBoxRecords().size(), 1u);
    EXPECT_EQ(sphere.getNumberOfDefectPrimitives(), 0u);
    EXPECT_EQ(sphere.list()[0], nullptr);
}

TEST_F(ZENTVQImageScanSphere, DeleteAllWithoutConfirmationDeletesAndEmptiesTheStoredBlock)
{
    TestImageScanSphere& sphere = makeRecordedSphere();
    addPrimitives(3);
    // The stored form of the three, as a loaded file leaves it.
    ASSERT_TRUE(commit(indexTotalPoints, 1, std::uint32_t(2)));
    // The point words read slot, value index, value: slot 0 holds 4 and slot 1 holds 9. Slot 2 is
    // given a character word instead, so the delete has both kinds of entry to clear.
    ASSERT_TRUE(commit(indexFirstPoint, 1, PackedField9x7x16 { 0, 0, 4 }));
    ASSERT_TRUE(commit(indexFirstPoint + 1, 1, PackedField9x7x16 { 1, 0, 9 }));
    ASSERT_TRUE(commit(indexTotalCharacters, 1, std::uint32_t(1)));
    ASSERT_TRUE(commit(indexFirstCharacter, 1, PackedField9x7x16u { 2, 0, 0 }));
    for (std::int32_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(commit(indexFirstType + i, 1, std::int32_t(4)));
    }
    // A primitive is shown beforehand so that the -1 expected at the end is a real change.
    sphere.setShownPrimitive(1, 0);
    sphere.setConfirmDeleteAll(false);
    // The setup above went through the recorder too; clearing the log makes the counts below cover
    // the delete alone.
    m_recorder.committed.clear();

    ASSERT_TRUE(commit(indexDeleteAll, 28, true));
    EXPECT_TRUE(headless::takeMessageBoxRecords().empty());
    EXPECT_EQ(sphere.getNumberOfDefectPrimitives(), 0u);
    for (std::uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(sphere.list()[i], nullptr);
        // An emptied type entry reads -1, and an emptied theta entry carries slot 511. The types
        // were set to 4 above, so the delete itself must have written the -1.
        EXPECT_EQ(stored(indexFirstType + std::int32_t(i)).getAsLong(), -1);
        EXPECT_EQ(stored(indexFirstTheta + std::int32_t(i)).getPacked9x16().first, 511u);
    }
    // Every receiver deletes its first entry once per primitive.
    EXPECT_EQ(m_recorder.count(indexPrimitiveDelete), 3u);
    EXPECT_EQ(stored(3253).getUnsignedLong(), 0u);
    EXPECT_EQ(stored(indexNumber).getUnsignedLong(), 0u);
    EXPECT_EQ(stored(indexTotalPoints).getUnsignedLong(), 0u);
    EXPECT_EQ(stored(indexTotalCharacters).getUnsignedLong(), 0u);
    // Emptied point and character words have the highest number in their slot field, 511 in 9
    // bits; the value index of an emptied point is 127, the highest in 7 bits. A zero would not do
    // as a mark, since slot 0 and value index 0 are real ones.
    EXPECT_EQ(stored(indexFirstPoint).getPacked9x7x16().first, 511u);
    EXPECT_EQ(stored(indexFirstPoint + 1).getPacked9x7x16().second, 127u);
    EXPECT_EQ(stored(indexFirstCharacter).getPacked9x7x16u().first, 511u);
    // The dropped-defect reference went to "none" and back to no object.
    EXPECT_EQ(stored(3265).getKind14(), nullptr);
    EXPECT_EQ(sphere.getShownPrimitive(), -1);
    EXPECT_EQ(sphere.getSelectedPrimitive(), -1);
    EXPECT_EQ(sphere.getDragState(), 0u);
}

TEST_F(ZENTVQImageScanSphere, EnsurePointIntegFalseDoesNothingTrueRewritesThePointValues)
{
    TestImageScanSphere& sphere = makeRecordedSphere();
    addPrimitives(2);
    // Primitive 1's anchor, stored before free texts had a label point.
    ASSERT_TRUE(commit(indexFirstPoint, 1, PackedField9x7x16 { 1, 0, 30 }));
    ASSERT_TRUE(commit(indexFirstPoint + 1, 1, PackedField9x7x16 { 1, 2, 40 }));
    m_recorder.committed.clear();

    // With false, the log holds the request alone, so no point entry was rewritten.
    ASSERT_TRUE(commit(indexEnsurePointInteg, 1, false));
    EXPECT_EQ(m_recorder.committed, std::vector<std::int32_t> { indexEnsurePointInteg });

    // Two free texts of eight values give 16 entries. The rewrite also fills in the missing label
    // point and then sets the request back to false, so it can be raised again.
    ASSERT_TRUE(commit(indexEnsurePointInteg, 1, true));
    // Eight values per free text, in list order from entry 0.
    EXPECT_EQ(stored(indexTotalPoints).getUnsignedLong(), 16u);
    EXPECT_FALSE(stored(indexEnsurePointInteg).getBool());
    ZENTVQDefectPrimitive* second = sphere.list()[1];
    // Values 0 and 2 are the anchor as committed. Values 4 and 6 were never stored and are derived
    // from it: 30 + 8 = 38 and 40 + 8 = 48.
    EXPECT_EQ(second->getValue(0), 30);
    EXPECT_EQ(second->getValue(2), 40);
    EXPECT_EQ(second->getValue(4), 38); // anchor + label offset (8, 8)
    EXPECT_EQ(second->getValue(6), 48);
    for (std::uint32_t v = 0; v < 8; ++v) {
        // Slot 0 takes entries 0 to 7, so slot 1 starts at entry 8. Its value 4, for example,
        // moves to entry 12, index 3782 + 12 = 3794, and holds 38. The primitive's own note of the
        // index must move along, or it would still point at the old entries 0 and 1.
        const PackedField9x7x16 entry = stored(indexFirstPoint + 8 + std::int32_t(v)).getPacked9x7x16();
        EXPECT_EQ(entry.first, 1u);
        EXPECT_EQ(entry.second, v);
        EXPECT_EQ(entry.third, second->getValue(v));
        EXPECT_EQ(second->getValueSettingIndex(v), indexFirstPoint + 8 + std::int32_t(v));
    }
}

TEST_F(ZENTVQImageScanSphere, PackedWordsLimitTheirFields)
{
    // A value beyond 16 bits becomes 0 and is not cut to its low bits, which would give 70000 -
    // 65536 = 4464.
    const PackedField9x7x16 large = ::ZENTVQImageScanSphere::packPointValue(3, 5, 70000);
    EXPECT_EQ(large.third, 0);
    // The sign bits of a negative value must stay inside the low 16 bits; spilling over, they
    // would turn slot 3 and value index 5 into 511 and 127.
    const PackedField9x7x16 negative = ::ZENTVQImageScanSphere::packPointValue(3, 5, -1);
    EXPECT_EQ(negative.toWord() & 0xFFFFu, 0xFFFFu);
    EXPECT_EQ(negative.first, 3u);
    EXPECT_EQ(negative.second, 5u);
    // 512 and 128 are the first numbers that no longer fit the 9-bit slot and the 7-bit value
    // index, and both throw.
    EXPECT_ZENT_THROW(
        ::ZENTVQImageScanSphere::packPointValue(512, 0, 0), ZENTExceptionVQImageScanInvalidDefectPrimitiveValue);
    EXPECT_ZENT_THROW(
        ::ZENTVQImageScanSphere::packPointValue(0, 128, 0), ZENTExceptionVQImageScanInvalidDefectPrimitiveValue);
    // A character position wraps where a point's value index throws: 130 - 128 = 2. The slot
    // number of a character is still checked.
    EXPECT_EQ(::ZENTVQImageScanSphere::packCharacter(2, 130, u'A').second, 2u);
    EXPECT_ZENT_THROW(::ZENTVQImageScanSphere::packCharacter(512, 0, u'A'),
        ZENTExceptionVQImageScanInvalidDefectPrimitiveCharacterValue);
}

TEST_F(ZENTVQImageScanSphere, AListChangeWaitsForTheMutexHeldElsewhereThenTimesOutChangingNothing)
{
    TestImageScanSphere& sphere = makeSphere();
    EXPECT_EQ(::ZENTVQImageScanSphere::primitiveListTimeoutMs, 5000);
    EXPECT_EQ(sphere.getPrimitiveListTimeoutMs(), 5000);
    // The usual wait is five seconds; 300 ms keeps the test short while still being long enough to
    // measure.
    sphere.setPrimitiveListTimeoutMs(300);
    ZENTMutex* mutex = sphere.getPrimitiveListMutex();
    std::atomic<bool> held { false };
    std::atomic<bool> release { false };
    // A second thread holds the mutex because the commit below runs on the test's own thread. The
    // same thread also unlocks it, after the test has raised the release flag.
    std::thread holder([&] {
        mutex->lock(-1);
        held = true;
        while (!release) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        mutex->unlock();
    });
    // Without this wait the commit could take the mutex before the holder does, and nothing would
    // time out.
    while (!held) {
        std::this_thread::yield();
    }
    const auto start = std::chrono::steady_clock::now();
    EXPECT_ZENT_THROW(commit(indexNumber, 1, std::uint32_t(4)), ZENTExceptionMutexLockTimedOut);
    // Just the lower bound is checked, as a busy machine may take longer. The number is still 0,
    // so the lock is taken before anything is changed.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(300));
    EXPECT_EQ(sphere.getNumberOfDefectPrimitives(), 0u);
    // Release has to precede join, or join would wait for ever. No ASSERT stands between starting
    // the thread and joining it: an early return would destroy a joinable std::thread, which ends
    // the program.
    release = true;
    holder.join();
    // Free again: the change goes through, and the mutex is left free.
    ASSERT_TRUE(commit(indexNumber, 1, std::uint32_t(4)));
    EXPECT_EQ(sphere.getNumberOfDefectPrimitives(), 4u);
    EXPECT_TRUE(WinVQTest::getIsFreeElsewhere(mutex));
}

} // namespace

} // namespace WINVQ_TEST_FILE
