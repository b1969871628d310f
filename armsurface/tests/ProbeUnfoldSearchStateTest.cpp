// The accept test and cell release on their own, with hits given directly.

#include "ProbeUnfoldSearchState.h"

#include <gtest/gtest.h>

using probeunfold::SearchState;

TEST(ProbeUnfoldSearchState, ReleaseComesOneReadingAfterTheLastHit)
{
    SearchState s;
    s.make(4, 3, 2);
    EXPECT_TRUE(s.accept(0, 1, 2, 4.0));
    s.endReading();
    EXPECT_EQ(s.getBestDistance(1, 2), 4.0F);
    EXPECT_EQ(s.getCellHits(1, 2), 0x00010001u);
    // A reading without this cell: released at its end, the low half kept.
    s.endReading();
    EXPECT_EQ(s.getBestDistance(1, 2), SearchState::releasedDistance);
    EXPECT_EQ(s.getCellHits(1, 2), 0x00000001u);
}

TEST(ProbeUnfoldSearchState, SingleReadingKeepsBestAndDistanceRoundsToFloat)
{
    SearchState s;
    s.make(2, 2, 4);
    EXPECT_TRUE(s.accept(0, 0, 0, 0.1));
    // The same value rounded to single precision compares equal: accepted.
    EXPECT_TRUE(s.accept(0, 0, 0, 0.1000000001));
    EXPECT_FALSE(s.accept(0, 0, 0, 0.2));
    EXPECT_EQ(s.getCellHits(0, 0), 0x00030002u);
}

TEST(ProbeUnfoldSearchState, CellsOutsideTheGridsAreNeverAccepted)
{
    SearchState s;
    s.make(4, 3, 2);
    for (auto [u, v] : { std::pair { -1, 0 }, { 0, -1 }, { 4, 0 }, { 0, 3 } }) {
        EXPECT_FALSE(s.accept(0, u, v, 0.0));
        EXPECT_FALSE(s.accept(1, u, v, 0.0));
        EXPECT_FALSE(s.accept(2, u, v, 0.0));
    }
    EXPECT_TRUE(s.accept(2, 3, 2, 0.0)); // mode 2 accepts any cell of the grids
    EXPECT_EQ(s.getCellHits(3, 2), 0u); // without counting it
    SearchState empty;
    EXPECT_FALSE(empty.accept(0, 0, 0, 0.0));
    empty.endReading();
}

TEST(ProbeUnfoldSearchState, HitCountSaturates)
{
    SearchState s;
    s.make(1, 1, 1);
    for (int i = 0; i < 0xFFFF + 5; ++i)
        s.accept(0, 0, 0, 1.0);
    EXPECT_EQ(s.getCellHits(0, 0) >> 16, 0xFFFFu);
    s.endReading();
    s.accept(0, 0, 0, 1.0);
    s.endReading();
    s.accept(0, 0, 0, 1.0);
    s.endReading();
    // The count stayed 0xFFFF over a reading: taken as not hit again, so the
    // cell is released.
    EXPECT_EQ(s.getCellHits(0, 0) >> 16, 0u);
}
