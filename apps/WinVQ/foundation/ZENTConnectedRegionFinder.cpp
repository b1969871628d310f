/*
 * Scans the image row by row for unvisited set pixels and grows a region from each with a
 * breadth-first queue. The visited map is shared by the scan and the growth, so a pixel enters a
 * queue once and belongs to one region. While a pixel is expanded its set edge neighbours are
 * counted, which decides whether it goes into the boundary.
 */
#include "ZENTConnectedRegionFinder.h"

#include <algorithm>

namespace {

// The expanded front of the queue is dropped once it is this long and at
// least half of the queue, so the queue stays about as long as the
// region's growing edge.
constexpr std::size_t compactionThreshold = 4096;

} // namespace

ZENTConnectedRegionFinder::ZENTConnectedRegionFinder(const IImage<bool>* image)
    : m_image(image)
{
    resetVisited();
}

void ZENTConnectedRegionFinder::resetVisited()
{
    // A missing image or a negative size becomes 0, so the scan has no pixels and the image is not
    // read.
    m_width = m_image != nullptr ? std::max(m_image->getWidth(), 0) : 0;
    m_height = m_image != nullptr ? std::max(m_image->getHeight(), 0) : 0;
    const std::size_t bits = std::size_t(m_width) * std::size_t(m_height);
    // Rounded up to whole words: 65 pixels need two 64-bit words.
    m_visited.assign((bits + 63) / 64, 0);
}

bool ZENTConnectedRegionFinder::visit(std::int32_t x, std::int32_t y, Region& pixels)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        return false;
    }
    return visitInside(x, y, pixels);
}

bool ZENTConnectedRegionFinder::visitInside(std::int32_t x, std::int32_t y, Region& pixels)
{
    // Read even when already visited, because the caller counts edge neighbours by the returned
    // value and most of them may have been queued earlier.
    const bool set = m_image->getPixel(x, y);
    const std::size_t bit = bitOf(x, y);
    if (!isVisited(bit)) {
        markVisited(bit);
        if (set) {
            pixels.emplace_back(x, y);
        }
    }
    return set;
}

void ZENTConnectedRegionFinder::findRegions(
    std::vector<Region>& out, std::uint32_t minimumSize, std::uint32_t maximumSize)
{
    // Starting afresh picks up the image's current size and forgets earlier calls, including marks
    // made through visit.
    resetVisited();
    const std::int32_t w = m_width;
    const std::int32_t h = m_height;
    Region queue;
    for (std::int32_t y = 0; y < h; ++y) {
        for (std::int32_t x = 0; x < w; ++x) {
            // A visited seed adds nothing, so it is not read again.
            if (isVisited(bitOf(x, y))) {
                continue;
            }
            queue.clear();
            visitInside(x, y, queue);
            // A clear seed is marked visited but not queued, so there is no region to grow.
            if (queue.empty()) {
                continue;
            }
            Region boundary;
            std::uint64_t count = 0; // pixels of the region
            std::size_t head = 0;
            while (head < queue.size()) {
                // Copied, not referenced: the visits below append to the queue and may move its
                // storage.
                const ZENTPoint2 p = queue[head++];
                ++count;
                const std::int32_t px = p.getX();
                const std::int32_t py = p.getY();
                const bool up = py > 0;
                const bool right = px + 1 < w;
                const bool down = py + 1 < h;
                const bool left = px > 0;
                // Only the four edge neighbours count; the diagonals between them just join the
                // region. The clockwise order of the visits, starting from up, fixes the order of
                // the boundary points.
                int edges = 0;
                if (up && visitInside(px, py - 1, queue)) {
                    ++edges;
                }
                if (up && right) {
                    joinInside(px + 1, py - 1, queue);
                }
                if (right && visitInside(px + 1, py, queue)) {
                    ++edges;
                }
                if (right && down) {
                    joinInside(px + 1, py + 1, queue);
                }
                if (down && visitInside(px, py + 1, queue)) {
                    ++edges;
                }
                if (down && left) {
                    joinInside(px - 1, py + 1, queue);
                }
                if (left && visitInside(px - 1, py, queue)) {
                    ++edges;
                }
                if (left && up) {
                    joinInside(px - 1, py - 1, queue);
                }
                // In a lone 3 x 3 block only the centre has four set neighbours, so eight of its
                // nine pixels are kept.
                if (edges < 4) {
                    boundary.push_back(p);
                }
                // Erasing moves no more points than it drops, so the cost stays proportional to
                // the pixels expanded. With head at 4096 and 8192 points queued, 4096 are dropped
                // and 4096 moved.
                if (head >= compactionThreshold && head * 2 >= queue.size()) {
                    queue.erase(queue.begin(), queue.begin() + std::ptrdiff_t(head));
                    head = 0;
                }
            }
            // The limits apply to all pixels of the region, not to its boundary: the 3 x 3 block
            // counts as 9.
            if (count >= minimumSize && (maximumSize == 0 || count <= maximumSize)) {
                out.push_back(std::move(boundary));
            }
        }
    }
}
