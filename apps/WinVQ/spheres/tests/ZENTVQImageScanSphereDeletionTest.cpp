// The image-scan sphere's deletions over a real C-scan state and
// negotiator: one primitive (the rest stored again compactly), all of
// them, the objects alone, the rewrite of every point value, and the
// per-kind numbering of new primitives.
#include "DefectBlockTestSupport.h"

#include "ZENTTestMutex.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

namespace {

using namespace DefectBlockTest;

using ZENTVQImageScanSphereDeletion = DefectBlockFixture;
using Sphere = ::ZENTVQImageScanSphere;

// The tests delete primitives through the image-scan sphere and then read the stored block entry
// by entry. Each point value is stored with the index of its primitive, the number of the value
// and the value itself; annotation characters, angles and types have entries of their own, and
// totals tell how many are in use. After a deletion the entries of the remaining primitives must
// stand from entry 0 without gaps, the freed ones must carry end markers, and the receivers must
// have been told the index before the deletion. Replaying the stored block into a new sphere shows
// that it describes the same shapes. The later tests cover the limit of the point pool and the
// reading of numbered names.
TEST_F(ZENTVQImageScanSphereDeletion, DeletingTheFirstOfThreeStoresTheOthersFromEntryZeroWithEndMarkers)
{
    TestImageScanSphere& sphere = makeRecordedSphere();
    create(Sphere::toolLine, at(10, 0, 10, 0));
    create(Sphere::toolRectangle, at(30, 0, 30, 0));
    create(Sphere::toolFreeText, at(60, 0, 40, 0));
    // An angle other than zero on the middle primitive, so that it can be followed to its new
    // place at index 0.
    primitive(1).rotateBy(300);
    ASSERT_TRUE(sphere.commitPrimitive(1, 0));
    sphere.setSelectedPrimitive(0, 0);
    sphere.storeAnnotationCharacters();
    // 12 values of the line, 20 of the rectangle and 8 of the free text. The characters below are
    // counted per name with its closing zero: "Rectangle 1" has 11 and takes 12.
    ASSERT_EQ(totalPoints(), 40u);
    ASSERT_EQ(totalCharacters(), 7u + 12u + 7u);
    const std::vector<ShapeRecord> all = shapes();

    sphere.setSelectedPrimitive(0, 0);
    m_recorder.committed.clear();
    sphere.deleteSelectedPrimitive();

    EXPECT_EQ(sphere.getNumberOfDefectPrimitives(), 2u);
    EXPECT_EQ(number(), 2u);
    EXPECT_EQ(shapes(), (std::vector<ShapeRecord> { all[1], all[2] }));
    // Point values from entry 0 in list order, the freed ones marked.
    EXPECT_EQ(totalPoints(), 28u);
    // With the line gone, entries 0 to 19 belong to the rectangle and 20 to 27 to the text: entry
    // 23 must hold primitive 1 and its value 23 - 20 = 3. Each primitive has to know its new
    // entries too, or its next commit would write to the old ones.
    for (std::int32_t e = 0; e < 28; ++e) {
        SCOPED_TRACE(e);
        const std::uint32_t owner = e < 20 ? 0u : 1u;
        const std::uint32_t v = std::uint32_t(e < 20 ? e : e - 20);
        EXPECT_EQ(point(e).first, owner);
        EXPECT_EQ(point(e).second, v);
        EXPECT_EQ(point(e).third, primitive(owner).getValue(v));
        EXPECT_EQ(primitive(owner).getValueSettingIndex(v), indexFirstPoint + e);
    }
    // The line's 12 values shortened the block from 40 to 28 entries. The freed tail has all bits
    // set, which in the fields of 9, 7 and 16 bits reads 511, 127 and 0xFFFF.
    for (std::int32_t e = 28; e < 40; ++e) {
        EXPECT_EQ(stored(indexFirstPoint + e).getUnsignedLong(), 0xFFFFFFFFu) << e;
    }
    // Characters: "Rectangle 1" and "Text 1" with their zeros, then the
    // marker of a deletion of one primitive.
    EXPECT_EQ(totalCharacters(), 19u);
    EXPECT_EQ(character(0).first, 0u);
    EXPECT_EQ(character(0).third, std::uint32_t(u'R'));
    EXPECT_EQ(character(12).first, 1u);
    EXPECT_EQ(character(12).third, std::uint32_t(u'T'));
    EXPECT_EQ(character(18).third, 0u);
    // Seven entries were freed, 26 - 19. Their character field holds 0x00FF and not 0xFFFF as the
    // freed points and angles do.
    for (std::int32_t e = 19; e < 26; ++e) {
        SCOPED_TRACE(e);
        EXPECT_EQ(character(e).first, 511u);
        EXPECT_EQ(character(e).second, 127u);
        EXPECT_EQ(character(e).third, 0x00FFu);
    }
    // Angles and types at the new indices, with the end markers after them.
    EXPECT_EQ(theta(0).first, 0u);
    EXPECT_EQ(theta(0).second, 300u);
    EXPECT_EQ(theta(1).first, 1u);
    EXPECT_EQ(theta(2).first, 511u);
    EXPECT_EQ(theta(2).second, 0xFFFFu);
    EXPECT_EQ(type(0), 1);
    EXPECT_EQ(type(1), 4);
    EXPECT_EQ(type(2), -1);

    // The receivers learnt which one went; the dropped defect came and went.
    EXPECT_EQ(m_recorder.values(indexPrimitiveDeleteIndex), std::vector<std::uint32_t> { 0 });
    EXPECT_EQ(m_recorder.count(indexPrimitiveDelete), 1u);
    // Two commits, the shape and then the null, so that the setting no longer points at a shape
    // about to be deleted.
    EXPECT_EQ(m_recorder.count(indexActiveDefectDrop), 2u);
    EXPECT_EQ(stored(indexActiveDefectDrop).getKind14(), nullptr);
    // Idle afterwards.
    EXPECT_EQ(sphere.getSelectedPrimitive(), -1);
    EXPECT_EQ(sphere.getShownPrimitive(), -1);
    EXPECT_EQ(sphere.getHoverPrimitive(), -1);
    EXPECT_EQ(sphere.getDragState(), 0u);
    EXPECT_EQ(sphere.getHighlightKind(), 0u);
    EXPECT_FALSE(primitive(0).getIsCurrent());

    // The stored block rebuilds the same two.
    const std::vector<ShapeRecord> left = shapes();
    // The shapes and the block are copied before the sphere is remade, so the comparison rests on
    // the stored values alone.
    const std::vector<ZENTVQSetting> block = storedBlock();
    remakeSphere();
    replay(block);
    EXPECT_EQ(shapes(), left);
}

TEST_F(ZENTVQImageScanSphereDeletion, DeletingTheOnlyPrimitiveLeavesAnEmptyMarkedBlock)
{
    TestImageScanSphere& sphere = makeSphere();
    create(Sphere::toolRectangle, at(30, 0, 30, 0));
    sphere.setSelectedPrimitive(0, 0);
    sphere.storeAnnotationCharacters();
    ASSERT_EQ(totalCharacters(), 12u);
    sphere.deleteSelectedPrimitive();

    EXPECT_EQ(sphere.getNumberOfDefectPrimitives(), 0u);
    // The slot in the list must be null and not just lie beyond the count, as a pointer left there
    // would lead to a deleted object.
    EXPECT_EQ(sphere.list()[0], nullptr);
    EXPECT_EQ(number(), 0u);
    EXPECT_EQ(totalPoints(), 0u);
    EXPECT_EQ(totalCharacters(), 0u);
    EXPECT_EQ(type(0), -1);
    EXPECT_EQ(theta(0).first, 511u);
    for (std::int32_t e = 0; e < 20; ++e) {
        EXPECT_EQ(stored(indexFirstPoint + e).getUnsignedLong(), 0xFFFFFFFFu) << e;
    }
    // The 12 characters of "Rectangle 1" with its zero are all marked; no name is left to be read.
    for (std::int32_t e = 0; e < 12; ++e) {
        EXPECT_EQ(character(e).first, 511u) << e;
        EXPECT_EQ(character(e).third, 0x00FFu) << e;
    }
}

TEST_F(ZENTVQImageScanSphereDeletion, ASelectionOfNoneOrBeyondTheListThrowsBeforeAnythingIsProposed)
{
    TestImageScanSphere& sphere = makeRecordedSphere();
    create(Sphere::toolLine, at(10, 0, 10, 0));
    m_recorder.committed.clear();
    // With one primitive in the list, -1 means no selection, 1 is the first index past the end and
    // 7 lies well beyond it.
    for (std::int32_t selected : { -1, 1, 7 }) {
        SCOPED_TRACE(selected);
        sphere.setSelectedPrimitive(selected, 0);
        EXPECT_ZENT_THROW(sphere.deleteSelectedPrimitive(), ZENTExceptionSequenceInvalidIndex);
        EXPECT_TRUE(m_recorder.committed.empty());
        EXPECT_EQ(sphere.getNumberOfDefectPrimitives(), 1u);
    }
    // The mutex was left free again.
    EXPECT_TRUE(WinVQTest::getIsFreeElsewhere(sphere.getPrimitiveListMutex()));
}

TEST_F(ZENTVQImageScanSphereDeletion, DeletingAllOfFiveTellsTheReceiversFiveTimesToDeleteTheFirst)
{
    TestImageScanSphere& sphere = makeRecordedSphere();
    for (std::int32_t i = 0; i < 5; ++i) {
        create(Sphere::toolCircle, at(10 + 10 * i, 0, 20, 0));
    }
    // Without this the deletion would ask for a confirmation first.
    sphere.setConfirmDeleteAll(false);
    m_recorder.committed.clear();
    ASSERT_TRUE(commit(indexDeleteAll, 28, true));

    // Deleting the first moves the others down by one, so index 0 is right each time until the
    // list is empty; counting 0, 1, 2 upwards would skip primitives.
    EXPECT_EQ(m_recorder.values(indexPrimitiveDeleteIndex), std::vector<std::uint32_t>(5, 0u));
    EXPECT_EQ(m_recorder.count(indexPrimitiveDelete), 5u);
    // Each index is followed by its deletion.
    std::vector<std::int32_t> order;
    // Keeps only the two settings in question, in the order of their commits. For five primitives
    // that makes ten entries, the index at the even places and its deletion at the odd ones.
    for (const Recorder::Entry& e : m_recorder.committed) {
        if (e.index == indexPrimitiveDeleteIndex || e.index == indexPrimitiveDelete) {
            order.push_back(e.index);
        }
    }
    for (std::size_t k = 0; k < order.size(); ++k) {
        EXPECT_EQ(order[k], k % 2 == 0 ? indexPrimitiveDeleteIndex : indexPrimitiveDelete) << k;
    }
    EXPECT_EQ(number(), 0u);
    EXPECT_EQ(totalPoints(), 0u);
    for (std::int32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(type(i), -1);
        EXPECT_EQ(sphere.list()[std::uint32_t(i)], nullptr);
    }

    // With none left a deletion of all proposes nothing.
    m_recorder.committed.clear();
    sphere.deleteAllPrimitives();
    EXPECT_TRUE(m_recorder.committed.empty());
}

TEST_F(ZENTVQImageScanSphereDeletion, DeletingTheObjectsAloneProposesNothing)
{
    TestImageScanSphere& sphere = makeRecordedSphere();
    create(Sphere::toolEllipse, at(10, 0, 10, 0));
    create(Sphere::toolPolygon, at(40, 0, 10, 0));
    m_recorder.committed.clear();
    sphere.deletePrimitiveObjects();
    EXPECT_TRUE(m_recorder.committed.empty());
    EXPECT_EQ(sphere.getNumberOfDefectPrimitives(), 0u);
    EXPECT_EQ(sphere.list()[0], nullptr);
    EXPECT_EQ(sphere.list()[1], nullptr);
    // The stored number stays at 2 while the list is empty: this call drops the objects only and
    // leaves the stored block as it was.
    EXPECT_EQ(number(), 2u);
}

TEST_F(ZENTVQImageScanSphereDeletion, TheRewriteOfOldFreeTextsStopsAtThePoolAndLeavesTheRestUnstored)
{
    // 257 free texts of an older file, each with its anchor only (four
    // values): with their label points they need 2056 entries.
    TestImageScanSphere& sphere = makeSphere();
    ASSERT_TRUE(commit(indexNumber, 1, std::uint32_t(257)));
    for (std::int32_t i = 0; i < 257; ++i) {
        ASSERT_TRUE(commit(indexFirstType + i, 1, std::int32_t(4)));
    }
    // The old layout takes 4 * 257 = 1028 entries, which fits. The rewrite gives each text 8
    // values and needs 8 * 257 = 2056, eight more than the 2048 there are.
    ASSERT_TRUE(commit(indexTotalPoints, 1, std::uint32_t(4 * 257)));
    for (std::int32_t i = 0; i < 257; ++i) {
        for (std::int32_t k = 0; k < 4; ++k) {
            ASSERT_TRUE(commit(indexFirstPoint + 4 * i + k, 1,
                PackedField9x7x16 { std::uint32_t(i), std::uint32_t(k), k % 2 == 0 ? 3 + i % 50 : 0 }));
        }
    }
    // This commit starts the rewrite; the settings before it only lay out the old block.
    ASSERT_TRUE(commit(indexEnsurePointInteg, 1, true));
    EXPECT_EQ(totalPoints(), 2048u);
    // The character total behind the pool is untouched.
    EXPECT_EQ(totalCharacters(), 0u);
    // The first 256 are whole, the last has no entry for any value.
    EXPECT_EQ(primitive(255).getValueSettingIndex(7), indexFirstPoint + 2047);
    EXPECT_EQ(primitive(255).getValue(4), 3 + 255 % 50 + 8);
    for (std::uint32_t v = 0; v < 8; ++v) {
        // An index of 0 means that the value has no entry.
        EXPECT_EQ(primitive(256).getValueSettingIndex(v), 0) << v;
    }
    // A commit of the last writes none of another primitive's entries.
    const PackedField9x7x16 lastEntry = point(2047);
    // The commit succeeds although nothing can be stored for this primitive. It has to pass over
    // values without an entry, and the last one in the pool must still be that of primitive 255.
    EXPECT_TRUE(sphere.commitPrimitive(256, 0));
    EXPECT_EQ(point(2047).first, lastEntry.first);
    EXPECT_EQ(point(2047).second, lastEntry.second);
    EXPECT_EQ(sphere.getNumberOfDefectPrimitives(), 257u);
}

TEST_F(ZENTVQImageScanSphereDeletion, NewPrimitivesAreNumberedAfterTheHighestOfTheirKind)
{
    TestImageScanSphere& sphere = makeSphere();
    create(Sphere::toolRectangle, at(10, 0, 10, 0));
    create(Sphere::toolRectangle, at(20, 0, 10, 0));
    create(Sphere::toolRectangle, at(30, 0, 10, 0));
    create(Sphere::toolCircle, at(40, 0, 10, 0));
    // The names are chosen against the kinds: one rectangle no longer starts with the usual word,
    // and the circle carries a rectangle's name with a higher number.
    primitive(1).setName(ZENTString("Rectangle 7"));
    primitive(2).setName(ZENTString("Flaw 12"));
    primitive(3).setName(ZENTString("Rectangle 9"));
    const ZENTString rectangle("Rectangle");
    // Both the kind and the word have to match: the rectangles are now "Rectangle 1", "Rectangle
    // 7" and "Flaw 12", which leaves 7. The circle's 9 doesn't count here, so the next rectangle
    // made below becomes 8.
    EXPECT_EQ(sphere.getHighestRectangleNumber(rectangle), 7);
    // The circle is an ellipse, not a rectangle.
    EXPECT_EQ(sphere.getHighestEllipseNumber(rectangle), 9);
    EXPECT_EQ(sphere.getHighestCircleNumber(rectangle), 9);
    // Without a primitive of the kind the highest number is 0, which makes the first new one
    // number 1.
    EXPECT_EQ(sphere.getHighestLineNumber(rectangle), 0);
    EXPECT_EQ(sphere.getHighestFreeTextNumber(rectangle), 0);
    EXPECT_EQ(sphere.getHighestPolygonNumber(rectangle), 0);
    EXPECT_EQ(sphere.getHighestRectangleNumber(ZENTString("Flaw")), 12);
    create(Sphere::toolRectangle, at(50, 0, 10, 0));
    EXPECT_EQ(toStd(primitive(4).getName()), "Rectangle 8");
    // Numbers never wrap: the highest possible is followed by one more.
    primitive(4).setName(ZENTString("Rectangle 2147483647"));
    create(Sphere::toolRectangle, at(60, 0, 10, 0));
    EXPECT_EQ(toStd(primitive(5).getName()), "Rectangle 2147483648");
}

TEST(ZENTVQImageScanSphereDeletionNames, AnnotationsReadAsAWordAndANumberWithABoundedWord)
{
    // 99 characters is the longest word that is read; the cases below try it, one character more,
    // and a far longer word.
    const std::string ninetyNine(99, 'w');
    const struct {
        std::string annotation;
        bool reads;
        std::string word;
        std::int32_t number;
    } cases[] = {
        { "Rectangle 7", true, "Rectangle", 7 },
        { "  Rectangle\t 12abc", true, "Rectangle", 12 },
        { "Rectangle -3", true, "Rectangle", -3 },
        { "Rectangle +4", true, "Rectangle", 4 },
        { "Rectangle7", false, "", 0 },
        { "Rectangle", false, "", 0 },
        { "Rectangle x5", false, "", 0 },
        { "", false, "", 0 },
        { "Rectangle 2147483647", true, "Rectangle", 2147483647 },
        { "Rectangle 2147483648", false, "", 0 },
        { "Rectangle 99999999999999999999", false, "", 0 },
        { ninetyNine + " 5", true, ninetyNine, 5 },
        { ninetyNine + "w 5", false, "", 0 },
        { std::string(5000, 'x') + " 5", false, "", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.annotation.substr(0, 40));
        ZENTString word;
        std::int32_t number = 0;
        // The word and the number are compared only when the name was read, so nothing is asked of
        // them after a failure. A name needs blanks between word and number, may have a sign and
        // trailing letters, and fails when the number exceeds 32 bits signed.
        EXPECT_EQ(::ZENTVQImageScanSphere::readNumberedName(ZENTString(c.annotation), word, number), c.reads);
        if (c.reads) {
            EXPECT_EQ(toStd(word), c.word);
            EXPECT_EQ(number, c.number);
        }
    }
}

} // namespace

} // namespace WINVQ_TEST_FILE
