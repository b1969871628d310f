/*
 * Covers the point cloud's indexing and copying, and the progress interfaces through which a long
 * operation talks to its caller. The cloud tests start from the same three points, each on a
 * different axis, so a wrong index shows up as a different point. The progress tests call small
 * implementations through base pointers, which proves that the calls are dispatched virtually.
 */
#include "PointCloud.h"
#include "ProgressListener.h"
#include "ProgressTerminator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace WINVQ_TEST_FILE {

using ZENT::Geometry::ThreeDimensional::Point;
using ZENT::Geometry::ThreeDimensional::PointCloud::Cloud;

namespace {
Cloud threePoints()
{
    Cloud c;
    c.addPoint(Point(1, 0, 0));
    c.addPoint(Point(0, 2, 0));
    c.addPoint(Point(0, 0, 3));
    return c;
}
} // namespace

TEST(PointCloud, IndexWrapsModuloTheCount)
{
    const Cloud c = threePoints();
    EXPECT_EQ(c.getNumberOfPoints(), 3u);
    // The index is taken modulo 3: 3 gives point 0 and 7 gives point 1.
    EXPECT_EQ(c.getPoint(3), Point(1, 0, 0));
    EXPECT_EQ(c.getPoint(7), Point(0, 2, 0));
    EXPECT_EQ(c.getPoint(2), Point(0, 0, 3));
}

TEST(PointCloud, CopiesAreIndependentAndAssignmentReplaces)
{
    Cloud original = threePoints();
    Cloud copy(original);
    // Added after the copy was made, so a shared point list would show up as a fourth point in
    // copy.
    original.addPoint(Point(9, 9, 9));
    EXPECT_EQ(copy.getNumberOfPoints(), 3u);
    EXPECT_EQ(copy.getPoint(1), Point(0, 2, 0));

    copy = Cloud();
    EXPECT_EQ(copy.getNumberOfPoints(), 0u);
    copy = original;
    // The reference makes the next line a self-assignment, which must keep all four points.
    const Cloud& sameCloud = copy;
    copy = sameCloud;
    EXPECT_EQ(copy.getNumberOfPoints(), 4u);
    EXPECT_EQ(copy.getPoint(3), Point(9, 9, 9));
}

TEST(PointCloud, EmptyCloudRefusesIndexInsteadOfDividingByZero)
{
    const Cloud empty;
    try {
        (void)empty.getPoint(0);
        // FAIL returns from the test and throws nothing, so the handler below cannot swallow it.
        FAIL() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Empty point cloud.");
    }
}

namespace {
// A client's listener and terminator, as a long operation would call them.
class RecordingListener : public ZENT::ProgressListener {
public:
    // Copies the text, so the caller's buffer need not outlive the call.
    void setStatusText(const char* text) override { texts.emplace_back(text); }
    void setPercentage(std::uint32_t percent) override { percentages.push_back(percent); }
    void setNamedValue(const char* label, double value) override { texts.emplace_back(label + std::to_string(value)); }
    // Iteration counts go into the same list as the percentages, in call order.
    void setIterationCount(std::uint32_t count) override { percentages.push_back(count); }
    std::vector<std::string> texts;
    std::vector<std::uint32_t> percentages;
};

class AlwaysStop : public ZENT::ProgressTerminator {
public:
    bool getDoTerminate() override { return true; }
};
} // namespace

TEST(ProgressListener, IsCalledThroughTheInterface)
{
    RecordingListener listener;
    ZENT::ProgressListener* base = &listener;
    base->setStatusText("Writing quad points...");
    base->setPercentage(42);
    // Fatal on failure, because the next line reads texts[0].
    ASSERT_EQ(listener.texts.size(), 1u);
    EXPECT_EQ(listener.texts[0], "Writing quad points...");
    EXPECT_EQ(listener.percentages, std::vector<std::uint32_t>({ 42 }));

    AlwaysStop stop;
    ZENT::ProgressTerminator* t = &stop;
    EXPECT_TRUE(t->getDoTerminate());
}

} // namespace WINVQ_TEST_FILE
