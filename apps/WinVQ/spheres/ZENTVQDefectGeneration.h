#pragma once

// The image-free part of the defect detection: from the connected regions
// of a threshold image (their boundary pixels) to the rectangles handed
// out. Regions whose fitted rectangle is shorter than the minimum length
// are dropped; the others are merged into groups while two groups lie
// closer than the separation factor times the longer of their lengths
// (the smallest pitch-scaled distance between their boundary pixels);
// every group gets its minimum-area rectangle; a rectangle lying inside
// another is not kept; the rest are kept when every rectangle is wanted or
// when they exceed the length or area limit, at most the 100 largest,
// sorted by area in ascending order.
//
// Distances are kept only for the pairs of regions that can ever merge: a
// group's length is the largest of its members', so no pair lying the
// factor times the longest region's length or farther apart can, and the
// pairs are found by a sweep over the regions' bounding boxes. Memory grows
// with the pairs that can merge, never with the square of the regions; the
// groups that result are those of the full distance matrix.
//
// Lengths in millimetres (the pitches: millimetres per sample along U and
// V), areas in square millimetres. No state between calls; any thread.

#include "ZENTVQPointGroupBox.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class ZENTVQDefectGeneration {
public:
    using Region = std::vector<ZENTPoint2>;

    static constexpr std::uint32_t maximumRectangles = 100;
    static constexpr std::int32_t fractionScale = 256;
    static constexpr std::int32_t angleScale = 8192;

    struct Limits {
        double separationScalar = 3.0; // DefectSepScalar
        double minimumLength = 0.0; // mm, MinDefectLength
        double maximumLength = 0.0; // mm, MaxDefectLength
        double maximumArea = 0.0; // mm2, MaxDefectArea
        bool generateAll = false; // GenerateAllDefectRects
        double pitchU = 1.0; // mm per sample
        double pitchV = 1.0;
    };

    explicit ZENTVQDefectGeneration(const Limits& limits)
        : m_limits(limits)
    {
    }

    // One box per region, in region order (box k held region k): the
    // groups after merging, each fitted and measured (length and area);
    // the boxes of dropped and absorbed regions have no index and no point.
    std::vector<ZENTVQPointGroupBox> mergeRegions(const std::vector<Region>& regions);

    // The boxes to hand out, ascending by area, from the merged boxes (their
    // length and area measured again). limitReached: 100 or more boxes
    // qualified, so only the 100 largest were kept.
    std::vector<ZENTVQPointGroupBox> selectRectangles(
        const std::vector<ZENTVQPointGroupBox>& boxes, bool& limitReached) const;

    // How many region pairs the last mergeRegions kept a distance for.
    std::size_t getStoredPairs() const { return m_storedPairs; }

    // The minimum-area rectangle around the pixel cells of the box's points
    // (at least one): its corners and angle.
    static void fit(ZENTVQPointGroupBox& box, double pitchU, double pitchV);
    // The length (the longer side) of the fitted rectangle, from its first
    // three corners; measure also sets the area.
    static double measureLength(const ZENTVQPointGroupBox& box, double pitchU, double pitchV);
    static void measure(ZENTVQPointGroupBox& box, double pitchU, double pitchV);
    // Whether all four corners of a (whole parts) lie in b's rectangle
    // turned by b's angle about its centre; a corner on an edge counts
    // as inside.
    static bool isContained(const ZENTVQPointGroupBox& a, const ZENTVQPointGroupBox& b);
    // Quicksort by area, ascending; equal areas count as not greater.
    static void sortByArea(std::vector<ZENTVQPointGroupBox>& boxes);

private:
    Limits m_limits;
    std::size_t m_storedPairs = 0;
};
