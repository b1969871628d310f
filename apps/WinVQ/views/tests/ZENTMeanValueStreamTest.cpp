// The running mean of the last N values.

#include "ZENTMeanValueStream.h"
#include "ZENTSequence.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Exercises a ring of N slots whose mean comes from the values held, not from the number of slots.
// Once the ring is full, each push replaces the oldest value, and a reset starts it afresh.
TEST(ZENTMeanValueStream, KeepsTheLastNValuesAndTheirMean)
{
    ZENTMeanValueStream<float> stream(3);
    EXPECT_FALSE(stream.getIsFull());
    for (float v : { 1.0f, 2.0f, 3.0f, 4.0f }) {
        stream.push(v);
    }
    // The index is a slot, not an age: the fourth push wraps to slot 0 and replaces 1, leaving (4
    // + 2 + 3) / 3 = 3.
    EXPECT_EQ(stream[0], 4.0f);
    EXPECT_EQ(stream[1], 2.0f);
    EXPECT_EQ(stream[2], 3.0f);
    EXPECT_EQ(stream.getCount(), 3u);
    EXPECT_EQ(stream.getNextSlot(), 1u);
    EXPECT_TRUE(stream.getIsFull());
    EXPECT_FLOAT_EQ(stream.getMean(), 3.0f);
}

TEST(ZENTMeanValueStream, ResetEmptiesTheSlotsAndTheSum)
{
    ZENTMeanValueStream<float> stream(3);
    for (float v : { 1.0f, 2.0f, 3.0f, 4.0f }) {
        stream.push(v);
    }
    stream.reset();
    EXPECT_FALSE(stream.getIsFull());
    EXPECT_EQ(stream.getCount(), 0u);
    EXPECT_EQ(stream[0], 0.0f);
    stream.push(5.0f);
    // Shows that the sum was cleared too: a leftover 9 would give 14 here.
    EXPECT_FLOAT_EQ(stream.getMean(), 5.0f);
    stream.push(7.0f);
    EXPECT_FLOAT_EQ(stream.getMean(), 6.0f);
    EXPECT_FALSE(stream.getIsFull());
}

TEST(ZENTMeanValueStream, TheMeanOfNoValuesIsZeroAndAStreamWithoutSlotsRefusesValues)
{
    ZENTMeanValueStream<float> empty(4);
    EXPECT_EQ(empty.getMean(), 0.0f);
    EXPECT_FALSE(std::isnan(empty.getMean()));
    ZENTMeanValueStream<float> none(0);
    EXPECT_EQ(none.getMean(), 0.0f);
    EXPECT_ZENT_THROW(none.push(1.0f), ZENTExceptionSequenceInvalidIndex);
    EXPECT_EQ(none.getCount(), 0u);
}

TEST(ZENTMeanValueStream, TheSumFollowsTheRingOverManyPushes)
{
    ZENTMeanValueStream<float> stream(4);
    for (int i = 1; i <= 1000; ++i) {
        stream.push(static_cast<float>(i % 10));
    }
    // The last four: 7, 8, 9, 0.
    EXPECT_NEAR(stream.getMean(), 6.0f, 1e-4f);
}

} // namespace
