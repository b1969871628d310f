/*
 * Checks points and sizes whose coordinates are a whole part plus a fraction counted in units of
 * 1/2^bits, here 1/256. The fraction is never negative in a valid value, so -0.75 is held as whole
 * -1 and fraction 64. Sums, differences and quotients must therefore carry or borrow between the
 * two parts, and the helpers compare all four parts separately. Parts outside the range raise an
 * exception.
 */
#include "LogCapture.h"
#include "ZENTPoint2M.h"
#include "ZENTSize2M.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

namespace {

void expectPoint(const ZENTPoint2M& p, int x, int fx, int y, int fy)
{
    EXPECT_EQ(p.getX(), x);
    EXPECT_EQ(p.getFractionX(), fx);
    EXPECT_EQ(p.getY(), y);
    EXPECT_EQ(p.getFractionY(), fy);
}

void expectSize(const ZENTSize2M& s, int dX, int fdX, int dY, int fdY)
{
    EXPECT_EQ(s.getdX(), dX);
    EXPECT_EQ(s.getFractionWidth(), fdX);
    EXPECT_EQ(s.getdY(), dY);
    EXPECT_EQ(s.getFractionHeight(), fdY);
}

TEST(ZENTPoint2M, AdditionCarriesIntoTheWholePart)
{
    const ZENTPoint2M p(1, 128, 1, 128, 8);
    const ZENTSize2M s(0, 192, 0, 192, 8);
    expectPoint(p + s, 2, 64, 2, 64); // 1.5 + 0.75 = 2.25
    ZENTPoint2M moved = p;
    moved += s;
    expectPoint(moved, 2, 64, 2, 64);
}

TEST(ZENTPoint2M, SubtractionBorrowsFromTheWholePart)
{
    const ZENTPoint2M p(0, 64, 5, 0, 8);
    expectPoint(p - ZENTSize2M(1, 0, 0, 128, 8), -1, 64, 4, 128); // 0.25 - 1 = -0.75
    const ZENTSize2M difference = p - ZENTPoint2M(1, 128, 2, 0, 8);
    expectSize(difference, -2, 192, 3, 0); // 0.25 - 1.5 = -1.25
    EXPECT_EQ(difference.getNumberOfFractionBits(), 8);
}

TEST(ZENTPoint2M, RoundingHalvesGoUp)
{
    // A half is added before rounding down: 2.5 gives 3, 2 + 127/256 gives 2, and -1 + 128/256,
    // which is -0.5, gives 0.
    expectPoint(ZENTPoint2M(2, 128, 2, 127, 8).round(), 3, 0, 2, 0);
    expectPoint(ZENTPoint2M(-1, 128, -1, 0, 8).round(), 0, 0, -1, 0);
    expectPoint(ZENTPoint2M(2, 200, -3, 10, 8).floor(), 2, 0, -3, 0);
}

TEST(ZENTPoint2M, FractionsOutsideTheirRangeAreRefusedButStored)
{
    LogCapture capture;
    ZENTPoint2M p(8);
    EXPECT_ZENT_THROW(p.setFractionX(256), ZENTExceptionPoint2MInvalidDecimalPart);
    // The setter stores first and checks afterwards, so a caller that catches the exception is
    // left with the refused value in the object.
    EXPECT_EQ(p.getFractionX(), 256);
    EXPECT_ZENT_THROW(p.set(1, 0, 1, -1), ZENTExceptionPoint2MInvalidDecimalPart);
    EXPECT_ZENT_THROW(ZENTPoint2M(0, 300, 0, 0, 8), ZENTExceptionPoint2MInvalidDecimalPart);
    EXPECT_ZENT_THROW(
        ZENTPoint2M(std::make_pair(0, 0), std::make_pair(0, 256), 8), ZENTExceptionPoint2MInvalidDecimalPart);
    const ZENTPoint2M fromPairs(std::make_pair(3, 5), std::make_pair(-2, 255), 8);
    expectPoint(fromPairs, 3, 5, -2, 255);
    const ZENTPoint2M fromPoint(ZENTPoint2(4, 5), 8);
    expectPoint(fromPoint, 4, 0, 5, 0);
}

TEST(ZENTSize2M, ArithmeticOnFractions)
{
    const ZENTSize2M s(1, 128, -1, 128, 8); // 1.5 and -0.5
    expectSize(s / 2, 0, 192, -1, 192); // 0.75 and -0.25
    expectSize(s * 2, 3, 0, -1, 0); // 3 and -1
    expectSize(s + ZENTSize2M(0, 192, 0, 192, 8), 2, 64, 0, 64);
    // 1.5 - 0.75 = 0.75, and -0.5 - 0.75 = -1.25, held as -2 + 192/256.
    expectSize(s - ZENTSize2M(0, 192, 0, 192, 8), 0, 192, -2, 192);
    expectSize(s.floor(), 1, 0, -1, 0);
    // Only the whole parts lose their sign: -1 + 128/256 is -0.5 but becomes 1.5, so this is not
    // the absolute value.
    expectSize(ZENTSize2M(-1, 128, 2, 3, 8).absParts(), 1, 128, 2, 3);
    EXPECT_EQ(s.getComponent(1), 128);
    // Index 6 gives the whole height, as index 2 would: the index wraps after four parts.
    EXPECT_EQ(s.getComponent(6), -1);
}

TEST(ZENTSize2M, ProductByANegativeFactorFailsTheCheck)
{
    LogCapture capture;
    // Each part is multiplied by itself, so fraction 128 becomes -128 and is refused. Zero
    // fractions survive a negative factor, as the next line shows.
    EXPECT_ZENT_THROW(ZENTSize2M(1, 128, 0, 0, 8) * -1, ZENTExceptionSize2MInvalidDecimalPart);
    expectSize(ZENTSize2M(2, 0, 1, 0, 8) * -1, -2, 0, -1, 0);
    ZENTSize2M s(8);
    EXPECT_ZENT_THROW(s.setFractionHeight(-1), ZENTExceptionSize2MInvalidDecimalPart);
    EXPECT_EQ(s.getFractionHeight(), -1);
}

TEST(ZENTSize2M, Rotation)
{
    // A full turn is 8192 steps, so 2048 is a quarter turn and takes +x to +y.
    expectSize(ZENTSize2M(1, 0, 0, 0, 8).rotate(2048), 0, 0, 1, 0);
    expectSize(ZENTSize2M(1, 0, 0, 0, 8).rotate(4096), -1, 0, 0, 0);
    // Half a unit turned a quarter: (0, 0.5).
    expectSize(ZENTSize2M(0, 128, 0, 0, 8).rotate(2048), 0, 0, 0, 128);
}

} // namespace
