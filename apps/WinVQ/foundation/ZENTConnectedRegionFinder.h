#pragma once

// Finds the 8-connected regions of set pixels of a boolean image and
// describes each by its boundary pixels: the pixels of the region of which
// fewer than four edge neighbours (up, right, down, left) are set, a
// neighbour beyond the image edge counting as clear. Regions come in the
// order of their first pixel (V outer, U inner); the points of a region in
// breadth-first order from that pixel.
//
// One pass over the image: every pixel is read at most nine times (once as
// a seed, once from each neighbour), the visited map holds one bit a pixel,
// and the growth keeps only the pixels still to be expanded, so neither the
// stack nor the working memory grows with the area of a region.
//
// The image is not owned and must outlive the finder. One thread at a time.

#include "IImage.h"
#include "ZENTPoint2.h"

#include <cstdint>
#include <vector>

class ZENTConnectedRegionFinder {
public:
    using Region = std::vector<ZENTPoint2>;

    explicit ZENTConnectedRegionFinder(const IImage<bool>* image);

    // Appends to out the boundary of every region whose pixel count lies in
    // [minimumSize, maximumSize]; a maximumSize of 0 means no upper bound.
    // Nothing without an image or for an empty one.
    void findRegions(std::vector<Region>& out, std::uint32_t minimumSize, std::uint32_t maximumSize);

    // Reads pixel (x, y); when it was not visited yet, marks it visited and
    // appends it to pixels if it is set. Returns the pixel's value whether or
    // not it was visited before. A point outside the image reads as clear
    // and is not read from the image.
    bool visit(std::int32_t x, std::int32_t y, Region& pixels);

private:
    // The visited map sized to the image, all clear.
    void resetVisited();
    std::size_t bitOf(std::int32_t x, std::int32_t y) const
    {
        return std::size_t(y) * std::size_t(m_width) + std::size_t(x);
    }
    bool isVisited(std::size_t bit) const { return (m_visited[bit >> 6] >> (bit & 63)) & 1u; }
    void markVisited(std::size_t bit) { m_visited[bit >> 6] |= std::uint64_t(1) << (bit & 63); }
    // visit for a point known to lie inside the image.
    bool visitInside(std::int32_t x, std::int32_t y, Region& pixels);
    // A diagonal neighbour only joins the region, so a visited one is not
    // read again.
    void joinInside(std::int32_t x, std::int32_t y, Region& pixels)
    {
        if (!isVisited(bitOf(x, y))) {
            visitInside(x, y, pixels);
        }
    }

    const IImage<bool>* m_image; // not owned
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::vector<std::uint64_t> m_visited; // one bit a pixel, row by row
};
