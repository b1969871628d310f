/*
 * Checks a record that holds a pair of coordinates and a valid flag, first on its own, then with
 * one thread writing while another reads, and last through the singleton holders that share one
 * record. Writing a pair also sets the flag, but changing the flag leaves the pair alone.
 */
#include "ZENTVQPositionDevice3DIntersectionData.h"
#include "ZENTVQPositionDevice3DIntersectionDataSingleton.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(ZENTVQPositionDevice3DIntersectionData, ANewRecordIsNotValidAndHoldsTheOrigin)
{
    ZENTVQPositionDevice3DIntersectionData data;
    EXPECT_FALSE(data.getIsValid());
    // Starting from 7 shows that the call writes both values even when the record is not valid.
    double u = 7.0;
    double v = 7.0;
    data.getIntersection(u, v);
    EXPECT_EQ(0.0, u);
    EXPECT_EQ(0.0, v);
}

TEST(ZENTVQPositionDevice3DIntersectionData, TheValidFlagNeverTouchesThePair)
{
    ZENTVQPositionDevice3DIntersectionData data;
    data.setIntersection(12.5, -3.25);
    EXPECT_TRUE(data.getIsValid());

    data.setIsValid(false);
    EXPECT_FALSE(data.getIsValid());
    double u = 0.0;
    double v = 0.0;
    data.getIntersection(u, v);
    EXPECT_EQ(12.5, u);
    EXPECT_EQ(-3.25, v);

    data.setIsValid(true);
    EXPECT_TRUE(data.getIsValid());
    data.setIntersection(1.0, 2.0);
    data.getIntersection(u, v);
    EXPECT_EQ(1.0, u);
    EXPECT_EQ(2.0, v);
}

TEST(ZENTVQPositionDevice3DIntersectionData, AReaderAlwaysSeesAPairThatWasWrittenTogether)
{
    ZENTVQPositionDevice3DIntersectionData data;
    std::atomic<bool> done { false };
    // The two values are always opposite, so a mix of two writes, such as 6 with -5, is noticed.
    // The initial pair of zeros passes as well.
    std::thread writer([&] {
        for (int i = 1; i <= 20000; ++i) {
            data.setIntersection(double(i), double(-i));
            // The last round, 20000, is even, so the flag ends as true.
            data.setIsValid(i % 2 == 0);
        }
        done = true;
    });
    int torn = 0;
    // The writer may finish before the first pass; the checks after the join hold either way.
    while (!done) {
        double u = 0.0;
        double v = 0.0;
        data.getIntersection(u, v);
        torn += u != -v ? 1 : 0;
        (void)data.getIsValid();
    }
    writer.join();
    EXPECT_EQ(0, torn);
    double u = 0.0;
    double v = 0.0;
    data.getIntersection(u, v);
    EXPECT_EQ(20000.0, u);
    EXPECT_TRUE(data.getIsValid());
}

TEST(ZENTVQPositionDevice3DIntersectionData, EveryHolderGivesTheOneRecord)
{
    ZENTVQPositionDevice3DIntersectionData* first = ZENTVQPositionDevice3DIntersectionDataSingleton().getData();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, ZENTVQPositionDevice3DIntersectionDataSingleton().getData());

    first->setIntersection(4.0, 5.0);
    double u = 0.0;
    double v = 0.0;
    ZENTVQPositionDevice3DIntersectionDataSingleton().getData()->getIntersection(u, v);
    EXPECT_EQ(4.0, u);
    EXPECT_EQ(5.0, v);
}
