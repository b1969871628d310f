// Gate-value images (through the C-scan, whose empty value is 0x7FFFFFF1):
// allocation with and without the data, cell access, clearing, copies,
// relative images, the data extent, clipping and the image lock.
#include "ZENTImageScan.h"
#include "ScanRecordTestSupport.h"
#include "ZENTCScan.h"
#include "ZENTImageScanLock.h"
#include "ZENTRect2.h"
#include "ZENTTestThrow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using ScanRecordTest::Cells;
using ScanRecordTest::cellsOf;
using ScanRecordTest::countCells;
using ScanRecordTest::fillImage;
using ScanRecordTest::thrownText;

namespace {

constexpr std::int32_t E = ZENTCScan::emptyValue;

ZENTCScanParameter amplitudeOfGate(std::int32_t gate)
{
    return ZENTCScanParameter(gate, 0, 0, 0);
}

// An image of width x height cells in use, cell (u, v) = 100 v + u + 1.
ZENTCScan numbered(std::uint32_t width, std::uint32_t height)
{
    ZENTCScan image(width, height, amplitudeOfGate(1));
    for (std::uint32_t v = 0; v < height; ++v) {
        for (std::uint32_t u = 0; u < width; ++u) {
            image.setSample(u, v, std::int32_t(100 * v + u + 1));
        }
    }
    return image;
}

} // namespace

TEST(ZENTImageScan, ConstructionSizesAndParameter)
{
    const ZENTCScanParameter parameter(3, 1, 2, 1);
    ZENTCScan empty(parameter);
    EXPECT_EQ(empty.getNumberOfUSamples(), 0u);
    EXPECT_EQ(empty.getNumberOfVSamples(), 0u);
    EXPECT_EQ(empty.getNumberOfFractionBits(), 0u);
    EXPECT_EQ(empty.getCScanParameter(), parameter);
    EXPECT_EQ(empty.getRows(), nullptr);

    ZENTCScan image(5, 3, parameter);
    EXPECT_EQ(image.getSize(), ZENTSize2(5, 3));
    EXPECT_EQ(image.getUCapacity(), 5u);
    EXPECT_EQ(image.getVCapacity(), 3u);
    image.setSample(4, 2, -12);
    EXPECT_EQ(image.getSample(4, 2), -12);
    EXPECT_EQ(image.getRow(2)[4], -12);
    EXPECT_EQ(image.getRows()[2][4], -12);
}

TEST(ZENTImageScan, SizesInUseStayWithinTheCapacities)
{
    ZENTCScan image(5, 3, amplitudeOfGate(1));
    image.setNumberOfUSamples(2);
    image.setNumberOfVSamples(1);
    EXPECT_ZENT_THROW(image.setNumberOfUSamples(6), ZENTExceptionImageScanInvalidNumberOfUSamples);
    EXPECT_ZENT_THROW(image.setNumberOfVSamples(4), ZENTExceptionImageScanInvalidNumberOfVSamples);
    EXPECT_EQ(image.getSize(), ZENTSize2(2, 1));

    // Cell access is checked against the sizes in use, not the capacities.
    EXPECT_ZENT_THROW(image.getSample(2, 0), ZENTExceptionImageScanInvalidSampleIndex);
    EXPECT_ZENT_THROW(image.setSample(0, 1, 5), ZENTExceptionImageScanInvalidSampleIndex);
    EXPECT_ZENT_THROW(image.setRow(1, nullptr), ZENTExceptionImageScanInvalidNumberOfVSamples);

    // A row handed over belongs to the image from then on; the replaced one
    // goes back to the caller.
    std::int32_t* replaced = image.getRow(0);
    image.setRow(0, new std::int32_t[5] { 7, 8, 9, 10, 11 });
    EXPECT_EQ(image.getSample(1, 0), 8);
    delete[] replaced;
}

TEST(ZENTImageScan, AllocateWithoutDataEmptiesTheSizesInUse)
{
    ZENTCScan image(5, 3, amplitudeOfGate(1));
    image.allocate(5, 3, false); // same capacities: nothing happens
    EXPECT_EQ(image.getSize(), ZENTSize2(5, 3));
    image.allocate(7, 2, false);
    EXPECT_EQ(image.getSize(), ZENTSize2(0, 0));
    EXPECT_EQ(image.getUCapacity(), 7u);
    EXPECT_EQ(image.getVCapacity(), 2u);
    image.setNumberOfUSamples(7);
    image.setNumberOfVSamples(2);
    image.setSample(6, 1, 1);
}

TEST(ZENTImageScan, AllocateWithDataKeepsTheCellsInUse)
{
    ZENTCScan image = numbered(6, 3);
    image.allocate(10, 4, true);
    EXPECT_EQ(image.getSize(), ZENTSize2(10, 4));
    for (std::uint32_t v = 0; v < 4; ++v) {
        for (std::uint32_t u = 0; u < 10; ++u) {
            const std::int32_t expected = (u < 6 && v < 3) ? std::int32_t(100 * v + u + 1) : E;
            EXPECT_EQ(image.getSample(u, v), expected) << u << "," << v;
        }
    }
    EXPECT_EQ(countCells(image, E), 22u);

    // Shrinking keeps what still fits; cells beyond the old sizes in use (but
    // within the old capacity) come back empty.
    ZENTCScan shrunk = numbered(6, 3);
    shrunk.setNumberOfUSamples(2);
    shrunk.allocate(4, 2, true);
    EXPECT_EQ(cellsOf(shrunk), (Cells { { 1, 2, E, E }, { 101, 102, E, E } }));
    shrunk.allocate(3, 5, true);
    EXPECT_EQ(cellsOf(shrunk), (Cells { { 1, 2, E }, { 101, 102, E }, { E, E, E }, { E, E, E }, { E, E, E } }));

    // From nothing.
    ZENTCScan grown(amplitudeOfGate(1));
    grown.allocate(2, 2, true);
    EXPECT_EQ(cellsOf(grown), (Cells { { E, E }, { E, E } }));
}

TEST(ZENTImageScan, ClearAndClearRect)
{
    ZENTCScan image = numbered(5, 3);
    image.clearRect(ZENTRect2(ZENTPoint2(2, 1), ZENTSize2(3, 2)));
    EXPECT_EQ(cellsOf(image), (Cells { { 1, 2, 3, 4, 5 }, { 101, 102, E, E, E }, { 201, 202, E, E, E } }));
    EXPECT_EQ(countCells(image, E), 6u);

    const Cells before = cellsOf(image);
    const ZENTRect2 invalid[] = {
        ZENTRect2(ZENTPoint2(2, 1), ZENTSize2(4, 2)),
        ZENTRect2(ZENTPoint2(0, 2), ZENTSize2(1, 2)),
        ZENTRect2(ZENTPoint2(-1, 0), ZENTSize2(1, 1)),
        ZENTRect2(ZENTPoint2(3, 0), ZENTSize2(-2, 1)),
    };
    for (const ZENTRect2& rect : invalid) {
        EXPECT_ZENT_THROW(image.clearRect(rect), ZENTExceptionImageScanInvalidClearRect);
    }
    EXPECT_EQ(cellsOf(image), before);

    // clear reaches every allocated cell, also beyond the sizes in use.
    image.setNumberOfUSamples(1);
    image.clear();
    image.setNumberOfUSamples(5);
    EXPECT_EQ(countCells(image, E), 15u);
}

TEST(ZENTImageScan, AssignmentCopiesCellsFractionBitsAndParameter)
{
    ZENTCScan source = numbered(4, 2);
    source.setNumberOfFractionBits(11);
    ZENTCScan target(2, 2, amplitudeOfGate(5));
    target = source;
    EXPECT_EQ(cellsOf(target), cellsOf(source));
    EXPECT_EQ(target.getNumberOfFractionBits(), 11u);
    EXPECT_EQ(target.getCScanParameter(), source.getCScanParameter());
    EXPECT_NE(target.getRow(0), source.getRow(0));

    // Into a larger image: its capacity stays, the sizes in use follow.
    ZENTCScan large(8, 8, amplitudeOfGate(5));
    static_cast<ZENTImageScan&>(large) = source;
    EXPECT_EQ(large.getSize(), ZENTSize2(4, 2));
    EXPECT_EQ(large.getUCapacity(), 8u);
    EXPECT_EQ(cellsOf(large), cellsOf(source));

    const ZENTCScan copy(source);
    EXPECT_EQ(cellsOf(copy), cellsOf(source));
    source.setSample(0, 0, -1);
    EXPECT_EQ(copy.getSample(0, 0), 1);
}

namespace {

struct RelativeCase {
    std::int32_t a, r, expected;
};

// Each case is one cell: a in the image, r in the reference (whose fraction
// bits are referenceBits); operation must turn a into expected.
void checkRelativeCases(const std::vector<RelativeCase>& cases, std::uint32_t referenceBits,
    void (ZENTImageScan::*operation)(const ZENTImageScan*), const char* sign)
{
    const std::uint32_t n = std::uint32_t(cases.size());
    ZENTCScan image(n, 1, ZENTCScanParameter(1, 0, 0, 0));
    ZENTCScan reference(n, 1, ZENTCScanParameter(2, 0, 0, 0));
    image.setNumberOfFractionBits(11); // the image's own bits do not count
    reference.setNumberOfFractionBits(referenceBits);
    for (std::uint32_t u = 0; u < n; ++u) {
        image.setSample(u, 0, cases[u].a);
        reference.setSample(u, 0, cases[u].r);
    }
    (image.*operation)(&reference);
    for (std::uint32_t u = 0; u < n; ++u) {
        EXPECT_EQ(image.getSample(u, 0), cases[u].expected) << cases[u].a << sign << cases[u].r;
    }
}

} // namespace

TEST(ZENTImageScan, SubtractRelativeScanGivesAbsoluteDifferences)
{
    checkRelativeCases(
        {
            { 5, 9, 4 }, { 9, 5, 4 }, { 0, 9, 0 }, { 9, 0, 0 }, { 0x7FFFFFF1, 9, 0x7FFFFFF1 },
            { 0x7FFFFFF0, 9, 0x7FFFFFF0 }, { -3, 4, 7 },
            { INT32_MIN + 1, 2, INT32_MAX }, // wraps to INT32_MAX, then stays
        },
        8, &ZENTImageScan::subtractRelativeScan, " - ");
}

TEST(ZENTImageScan, DivideByRelativeScanScalesByTheReferenceFractionBits)
{
    checkRelativeCases(
        {
            { 100, 50, 512 },
            { -100, 50, -512 },
            { 100, 3, 8533 }, // 25600 / 3, truncated
            { -100, 3, -8533 },
            { 0, 50, 0 },
            { 100, 0, 0 },
            { 100, 0x7FFFFFF1, 100 },
            { 0x7FFFFFF1, 50, 0x7FFFFFF1 },
            { 1, -1, -256 },
        },
        8, &ZENTImageScan::divideByRelativeScan, " / ");

    // INT32_MIN / -1 does not fit: it wraps instead of trapping.
    ZENTCScan edge(1, 1, ZENTCScanParameter());
    ZENTCScan minusOne(1, 1, ZENTCScanParameter());
    edge.setSample(0, 0, INT32_MIN);
    minusOne.setSample(0, 0, -1);
    edge.divideByRelativeScan(&minusOne);
    EXPECT_EQ(edge.getSample(0, 0), INT32_MIN);
}

TEST(ZENTImageScan, RelativeScansNeedAReferenceOfTheSameSize)
{
    ZENTCScan image = numbered(3, 2);
    ZENTCScan wider = numbered(4, 2);
    ZENTCScan taller = numbered(3, 3);
    EXPECT_ZENT_THROW(image.subtractRelativeScan(nullptr), ZENTExceptionImageScanInvalidRelativeScan);
    EXPECT_ZENT_THROW(image.divideByRelativeScan(nullptr), ZENTExceptionImageScanInvalidRelativeScan);
    EXPECT_ZENT_THROW(image.subtractRelativeScan(&wider), ZENTExceptionImageScanInvalidRelativeScan);
    EXPECT_ZENT_THROW(image.divideByRelativeScan(&taller), ZENTExceptionImageScanInvalidRelativeScan);
    EXPECT_EQ(cellsOf(image), cellsOf(numbered(3, 2)));
}

TEST(ZENTImageScan, DataExtentBoundsTheCellsWithData)
{
    ZENTCScan image(12, 10, amplitudeOfGate(1));
    image.clear();
    std::uint32_t uMin = 99, uMax = 99, vMin = 99, vMax = 99;
    EXPECT_FALSE(image.getDataExtent(uMin, uMax, vMin, vMax));
    EXPECT_EQ(uMin, 99u);
    EXPECT_EQ(vMax, 99u);

    image.setSample(4, 7, 1);
    image.setSample(9, 2, 0x7FFFFFF0); // reserved, yet not this image's empty value
    ASSERT_TRUE(image.getDataExtent(uMin, uMax, vMin, vMax));
    EXPECT_EQ(uMin, 4u);
    EXPECT_EQ(uMax, 9u);
    EXPECT_EQ(vMin, 2u);
    EXPECT_EQ(vMax, 7u);

    // Only the cells in use are looked at.
    image.setNumberOfUSamples(9);
    ASSERT_TRUE(image.getDataExtent(uMin, uMax, vMin, vMax));
    EXPECT_EQ(uMax, 4u);
    EXPECT_EQ(vMin, 7u);
}

TEST(ZENTImageScan, ClipCropsToTheKeptCells)
{
    ZENTCScan image = numbered(6, 4);
    const Cells all = cellsOf(image);
    EXPECT_FALSE(image.clip(0, 5, 0, 3));
    EXPECT_EQ(cellsOf(image), all);

    const char16_t* invalid = u"Invalid clipping rectangle";
    EXPECT_EQ(thrownText([&] { image.clip(3, 2, 0, 0); }), invalid);
    EXPECT_EQ(thrownText([&] { image.clip(0, 6, 0, 0); }), invalid);
    EXPECT_EQ(thrownText([&] { image.clip(0, 0, 2, 1); }), invalid);
    EXPECT_EQ(thrownText([&] { image.clip(0, 0, 0, 4); }), invalid);
    EXPECT_EQ(cellsOf(image), all);

    EXPECT_TRUE(image.clip(2, 4, 1, 2));
    EXPECT_EQ(image.getUCapacity(), 3u);
    EXPECT_EQ(image.getVCapacity(), 2u);
    EXPECT_EQ(cellsOf(image), (Cells { { 103, 104, 105 }, { 203, 204, 205 } }));

    // Rows only: the rows themselves move.
    ZENTCScan rows = numbered(3, 4);
    std::int32_t* row2 = rows.getRow(2);
    EXPECT_TRUE(rows.clip(0, 2, 2, 3));
    EXPECT_EQ(rows.getRow(0), row2);
    EXPECT_EQ(cellsOf(rows), (Cells { { 201, 202, 203 }, { 301, 302, 303 } }));

    // The sizes in use come down to the new capacities, never up.
    ZENTCScan partly = numbered(6, 4);
    partly.setNumberOfUSamples(2);
    EXPECT_TRUE(partly.clip(1, 4, 0, 3));
    EXPECT_EQ(partly.getSize(), ZENTSize2(2, 4));
    EXPECT_EQ(partly.getSample(1, 3), 303);
}

TEST(ZENTImageScan, LockExcludesOtherThreadsForItsScope)
{
    ZENTCScan image(2, 2, amplitudeOfGate(1));
    std::atomic<bool> released { false };
    std::atomic<bool> acquiredBeforeRelease { false };
    std::atomic<bool> acquired { false };
    std::thread other;
    {
        ZENTImageScanLock lock(&image);
        other = std::thread([&] {
            image.lock();
            acquiredBeforeRelease = !released.load();
            acquired = true;
            image.unlock();
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(acquired.load());
        released = true;
    }
    other.join();
    EXPECT_TRUE(acquired.load());
    EXPECT_FALSE(acquiredBeforeRelease.load());

    // The holder may lock again; each lock needs its unlock.
    EXPECT_TRUE(image.lock());
    EXPECT_TRUE(image.lock());
    image.unlock();
    image.unlock();

    // A null image locks nothing.
    ZENTImageScanLock nothing(nullptr);
}

TEST(ZENTImageScan, LockReleaseNeverThrowsFromTheScope)
{
    ZENTCScan image(1, 1, amplitudeOfGate(1));
    {
        ZENTImageScanLock lock(&image);
        image.unlock(); // released early: the scope's own release fails quietly
    }
    EXPECT_ZENT_THROW(image.unlock(), ZENTExceptionMutexLockUnlockFail);
    // Copies have a mutex of their own.
    ZENTCScan copy(image);
    ZENTImageScanLock held(&image);
    std::thread other([&] { ZENTImageScanLock lock(&copy); });
    other.join();
}
