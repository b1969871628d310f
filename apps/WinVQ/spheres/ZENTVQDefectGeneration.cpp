#include "ZENTVQDefectGeneration.h"

#include "TwoDimensional.h"
#include "TwoDimensionalLinearMap.h"
#include "ZENTVQMinimumAreaRectangle.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <unordered_map>
#include <utility>

namespace {

using Point = ZENT::Geometry::TwoDimensional::Point<double>;
using Vector = ZENT::Geometry::TwoDimensional::Vector<double>;
using LinearMap = ZENT::Geometry::TwoDimensional::LinearMap<double>;
using Box = ZENTVQPointGroupBox;

// A corner as samples: whole part + fraction / 256.
double cornerU(const Box& box, int k)
{
    return box.corners[k][Box::cornerX] + box.corners[k][Box::cornerFractionX] / 256.0;
}
double cornerV(const Box& box, int k)
{
    return box.corners[k][Box::cornerY] + box.corners[k][Box::cornerFractionY] / 256.0;
}

// The squared lengths of the fitted rectangle's first two edges (corner 0
// to 1 and 1 to 2) in millimetres.
using EdgeSquares = std::pair<double, double>;
EdgeSquares edgeSquaresOf(const Box& box, double pu, double pv)
{
    const double e1u = (cornerU(box, 1) - cornerU(box, 0)) * pu;
    const double e1v = (cornerV(box, 1) - cornerV(box, 0)) * pv;
    const double e2u = (cornerU(box, 2) - cornerU(box, 1)) * pu;
    const double e2v = (cornerV(box, 2) - cornerV(box, 1)) * pv;
    return { e1u * e1u + e1v * e1v, e2u * e2u + e2v * e2v };
}

// A box's rectangle as the containment test sees it: its corners' whole
// parts turned by its angle about their mean, and their bounds.
struct TurnedRectangle {
    explicit TurnedRectangle(const Box& box)
    {
        Point p[4];
        double sumU = 0.0;
        double sumV = 0.0;
        for (int i = 0; i < 4; ++i) {
            p[i] = Point(double(box.corners[i][Box::cornerX]), double(box.corners[i][Box::cornerY]));
            sumU += p[i].getU();
            sumV += p[i].getV();
        }
        const Point c(sumU / 4.0, sumV / 4.0);
        const LinearMap r(double(box.angle), double(ZENTVQDefectGeneration::angleScale), 1.0);
        for (int i = 0; i < 4; ++i) {
            w[i] = c + r(p[i] - c);
            minU = std::min(minU, w[i].getU());
            maxU = std::max(maxU, w[i].getU());
            minV = std::min(minV, w[i].getV());
            maxV = std::max(maxV, w[i].getV());
        }
        // The whole parts of a rectangle less than a sample wide may
        // coincide: the outline then spans no area (exact on whole
        // numbers).
        double twiceArea = 0.0;
        for (int i = 0; i < 4; ++i) {
            const Point& a = p[i];
            const Point& b = p[(i + 1) % 4];
            twiceArea += a.getU() * b.getV() - b.getU() * a.getV();
        }
        flat = twiceArea == 0.0;
    }

    // The four edge tests agree: all on the inner side or on an edge, or
    // all on the outer side (the corners may run either way round).
    bool holds(const Point& q) const
    {
        // An outline without area holds nothing: its edge tests would find
        // every point on its line, or every point at all, inside.
        if (flat) {
            return false;
        }
        // No point beyond the bounds is inside; the margin leaves the
        // decision near an edge to the edge tests.
        if (q.getU() < minU - margin || q.getU() > maxU + margin || q.getV() < minV - margin
            || q.getV() > maxV + margin) {
            return false;
        }
        unsigned bits = 0;
        for (int i = 0; i < 4; ++i) {
            const Vector e = w[(i + 1) % 4] - w[i];
            if ((q - w[i]).dot(e.perp()) >= 0.0) {
                bits |= 1u << i;
            }
        }
        return bits == 0u || bits == 15u;
    }

    bool containsCornersOf(const Box& a) const
    {
        for (int k = 0; k < 4; ++k) {
            if (!holds(Point(double(a.corners[k][Box::cornerX]), double(a.corners[k][Box::cornerY])))) {
                return false;
            }
        }
        return true;
    }

    static constexpr double margin = 1e-6;
    Point w[4];
    double minU = std::numeric_limits<double>::infinity();
    double maxU = -std::numeric_limits<double>::infinity();
    double minV = std::numeric_limits<double>::infinity();
    double maxV = -std::numeric_limits<double>::infinity();
    bool flat = false;
};

// The smallest pitch-scaled distance between a point of a and a point of
// b, whose points are sorted by U: for each point of a only the points of b
// whose U alone lies nearer than the best so far are looked at.
double regionDistance(const std::vector<ZENTPoint2>& a, const std::vector<ZENTPoint2>& b, double pu, double pv)
{
    double best = std::numeric_limits<double>::infinity();
    const auto consider = [&](const ZENTPoint2& p, const ZENTPoint2& q) {
        const double du = double(p.getX() - q.getX()) * pu;
        if (du * du >= best) {
            return false;
        }
        const double dv = double(p.getY() - q.getY()) * pv;
        best = std::min(best, du * du + dv * dv);
        return true;
    };
    for (const ZENTPoint2& p : a) {
        const auto from = std::lower_bound(
            b.begin(), b.end(), p.getX(), [](const ZENTPoint2& q, std::int32_t x) { return q.getX() < x; });
        for (auto q = from; q != b.end() && consider(p, *q); ++q) { }
        for (auto q = from; q != b.begin() && consider(p, *(q - 1)); --q) { }
    }
    return std::sqrt(best);
}

struct Bounds {
    std::int32_t minX = 0;
    std::int32_t maxX = 0;
    std::int32_t minY = 0;
    std::int32_t maxY = 0;
};

Bounds boundsOf(const std::vector<ZENTPoint2>& points)
{
    Bounds b { points[0].getX(), points[0].getX(), points[0].getY(), points[0].getY() };
    for (const ZENTPoint2& p : points) {
        b.minX = std::min(b.minX, p.getX());
        b.maxX = std::max(b.maxX, p.getX());
        b.minY = std::min(b.minY, p.getY());
        b.maxY = std::max(b.maxY, p.getY());
    }
    return b;
}

// The gap between two bounds along one axis in samples (0 when they
// overlap).
std::int64_t gapOf(std::int32_t minA, std::int32_t maxA, std::int32_t minB, std::int32_t maxB)
{
    return std::max<std::int64_t>({ 0, std::int64_t(minB) - maxA, std::int64_t(minA) - maxB });
}

// The side in samples of the grid cells of the containment test.
constexpr double gridCell = 32.0;

using Neighbours = std::vector<std::vector<std::pair<std::uint32_t, double>>>;

std::uint32_t partition(std::vector<Box>& boxes, std::int64_t lo, std::int64_t hi, std::int64_t mid)
{
    const double pivot = boxes[std::size_t(mid)].area;
    std::swap(boxes[std::size_t(mid)], boxes[std::size_t(hi)]);
    std::int64_t store = lo;
    for (std::int64_t i = lo; i < hi; ++i) {
        if (boxes[std::size_t(i)].area <= pivot) {
            std::swap(boxes[std::size_t(store)], boxes[std::size_t(i)]);
            ++store;
        }
    }
    std::swap(boxes[std::size_t(hi)], boxes[std::size_t(store)]);
    return std::uint32_t(store);
}

void quicksort(std::vector<Box>& boxes, std::int64_t lo, std::int64_t hi)
{
    // The smaller side recursively, the larger in the loop: the stack stays
    // logarithmic also for many equal areas.
    while (lo < hi) {
        const std::int64_t p = partition(boxes, lo, hi, lo + (hi - lo) / 2);
        if (p - lo < hi - p) {
            quicksort(boxes, lo, p - 1);
            lo = p + 1;
        } else {
            quicksort(boxes, p + 1, hi);
            hi = p - 1;
        }
    }
}

} // namespace

void ZENTVQDefectGeneration::fit(ZENTVQPointGroupBox& box, double pitchU, double pitchV)
{
    findMinimumAreaRectangle(
        box.points, box.corners, fractionScale, pitchU, pitchV, nullptr, &box.angle, angleScale, false, true);
}

double ZENTVQDefectGeneration::measureLength(const ZENTVQPointGroupBox& box, double pitchU, double pitchV)
{
    const EdgeSquares e = edgeSquaresOf(box, pitchU, pitchV);
    return std::sqrt(std::max(e.first, e.second));
}

void ZENTVQDefectGeneration::measure(ZENTVQPointGroupBox& box, double pitchU, double pitchV)
{
    const EdgeSquares e = edgeSquaresOf(box, pitchU, pitchV);
    box.length = std::sqrt(std::max(e.first, e.second));
    box.area = std::sqrt(e.first) * std::sqrt(e.second);
}

bool ZENTVQDefectGeneration::isContained(const ZENTVQPointGroupBox& a, const ZENTVQPointGroupBox& b)
{
    return TurnedRectangle(b).containsCornersOf(a);
}

void ZENTVQDefectGeneration::sortByArea(std::vector<ZENTVQPointGroupBox>& boxes)
{
    if (!boxes.empty()) {
        quicksort(boxes, 0, std::int64_t(boxes.size()) - 1);
    }
}

std::vector<ZENTVQPointGroupBox> ZENTVQDefectGeneration::mergeRegions(const std::vector<Region>& regions)
{
    const double pu = m_limits.pitchU;
    const double pv = m_limits.pitchV;
    const double s = m_limits.separationScalar;
    const std::uint32_t n = std::uint32_t(regions.size());
    std::vector<Box> boxes(n);

    // Every region fitted once; a region shorter than the minimum length is
    // dropped before it can merge, whatever its place in the list.
    double longest = 0.0;
    std::vector<std::uint32_t> kept;
    for (std::uint32_t k = 0; k < n; ++k) {
        Box& box = boxes[k];
        if (regions[k].empty()) {
            continue;
        }
        box.points = regions[k];
        box.indices.push_back(k);
        fit(box, pu, pv);
        box.length = measureLength(box, pu, pv);
        if (box.length < m_limits.minimumLength) {
            box.indices.clear();
            box.points.clear();
            continue;
        }
        longest = std::max(longest, box.length);
        kept.push_back(k);
    }

    // The distances of the pairs that can merge, both ways round.
    Neighbours neighbours(n);
    m_storedPairs = 0;
    const double cutoff = s * longest;
    if (cutoff > 0.0) {
        std::vector<Bounds> bounds(n);
        std::vector<std::vector<ZENTPoint2>> byU(n);
        for (std::uint32_t k : kept) {
            bounds[k] = boundsOf(regions[k]);
            byU[k] = regions[k];
            std::sort(byU[k].begin(), byU[k].end(),
                [](const ZENTPoint2& p, const ZENTPoint2& q) { return p.getX() < q.getX(); });
        }
        std::vector<std::uint32_t> byX = kept;
        std::sort(byX.begin(), byX.end(), [&](std::uint32_t a, std::uint32_t b) {
            return bounds[a].minX != bounds[b].minX ? bounds[a].minX < bounds[b].minX : a < b;
        });
        const double apu = std::fabs(pu);
        const double apv = std::fabs(pv);
        for (std::size_t x = 0; x < byX.size(); ++x) {
            const std::uint32_t i = byX[x];
            for (std::size_t y = x + 1; y < byX.size(); ++y) {
                const std::uint32_t j = byX[y];
                const double gapU = double(std::int64_t(bounds[j].minX) - bounds[i].maxX) * apu;
                if (gapU >= cutoff) {
                    break; // sorted by their left edge: the rest lie farther still
                }
                const double du = double(gapOf(bounds[i].minX, bounds[i].maxX, bounds[j].minX, bounds[j].maxX)) * apu;
                const double dv = double(gapOf(bounds[i].minY, bounds[i].maxY, bounds[j].minY, bounds[j].maxY)) * apv;
                if (std::sqrt(du * du + dv * dv) >= cutoff) {
                    continue;
                }
                const std::uint32_t lo = std::min(i, j);
                const std::uint32_t hi = std::max(i, j);
                const double d = byU[lo].size() <= byU[hi].size() ? regionDistance(byU[lo], byU[hi], pu, pv)
                                                                  : regionDistance(byU[hi], byU[lo], pu, pv);
                if (d < cutoff) {
                    neighbours[lo].emplace_back(hi, d);
                    neighbours[hi].emplace_back(lo, d);
                    ++m_storedPairs;
                }
            }
        }
    }

    // Passes over the boxes until one merges nothing. Box a takes, in index
    // order, every later box b whose smallest distance to it lies below
    // the factor times the longer of the two lengths; a pair without a
    // stored distance lies too far apart to merge.
    std::vector<std::uint32_t> owner(n);
    for (std::uint32_t k = 0; k < n; ++k) {
        owner[k] = k;
    }
    bool merged = true;
    while (merged) {
        merged = false;
        for (std::uint32_t a = 0; a + 1 < n; ++a) {
            Box& boxA = boxes[a];
            if (boxA.indices.empty()) {
                continue;
            }
            std::set<std::uint32_t> candidates;
            for (std::uint32_t r : boxA.indices) {
                for (const auto& [j, d] : neighbours[r]) {
                    if (owner[j] > a) {
                        candidates.insert(owner[j]);
                    }
                }
            }
            while (!candidates.empty()) {
                const std::uint32_t b = *candidates.begin();
                candidates.erase(candidates.begin());
                Box& boxB = boxes[b];
                if (boxB.indices.empty()) {
                    continue;
                }
                const double m = std::max(boxA.length, boxB.length);
                double d = std::numeric_limits<double>::infinity();
                for (std::uint32_t r : boxB.indices) {
                    for (const auto& [j, dist] : neighbours[r]) {
                        if (owner[j] == a) {
                            d = std::min(d, dist);
                        }
                    }
                }
                if (!(d < s * m)) {
                    continue;
                }
                for (std::uint32_t r : boxB.indices) {
                    owner[r] = a;
                    for (const auto& [j, dist] : neighbours[r]) {
                        if (owner[j] > b) {
                            candidates.insert(owner[j]);
                        }
                    }
                }
                boxA.points.insert(boxA.points.end(), boxB.points.begin(), boxB.points.end());
                boxA.indices.insert(boxA.indices.end(), boxB.indices.begin(), boxB.indices.end());
                boxB.points.clear();
                boxB.points.shrink_to_fit();
                boxB.indices.clear();
                boxA.length = m;
                merged = true;
            }
        }
    }

    // The final fit of every group that took others in (a single region's
    // fit is the one made above).
    for (Box& box : boxes) {
        if (box.indices.size() > 1) {
            fit(box, pu, pv);
        }
        if (!box.indices.empty()) {
            measure(box, pu, pv);
        }
    }
    return boxes;
}

std::vector<ZENTVQPointGroupBox> ZENTVQDefectGeneration::selectRectangles(
    const std::vector<ZENTVQPointGroupBox>& boxes, bool& limitReached) const
{
    std::vector<std::uint32_t> groups;
    std::vector<TurnedRectangle> turned;
    for (std::uint32_t k = 0; k < boxes.size(); ++k) {
        if (!boxes[k].indices.empty()) {
            groups.push_back(k);
            turned.emplace_back(boxes[k]);
        }
    }
    // Each rectangle entered in the grid cells its bounds touch, so that a
    // box is tested only against the rectangles whose bounds hold its first
    // corner.
    std::unordered_map<std::uint64_t, std::vector<std::uint32_t>> grid;
    const auto cellOf = [](double x) { return std::int64_t(std::floor(x / gridCell)); };
    const auto keyOf
        = [](std::int64_t u, std::int64_t v) { return (std::uint64_t(std::uint32_t(u)) << 32) | std::uint32_t(v); };
    for (std::uint32_t j = 0; j < turned.size(); ++j) {
        const TurnedRectangle& r = turned[j];
        if (r.flat) {
            continue;
        }
        for (std::int64_t u = cellOf(r.minU - TurnedRectangle::margin); u <= cellOf(r.maxU + TurnedRectangle::margin);
             ++u) {
            for (std::int64_t v = cellOf(r.minV - TurnedRectangle::margin);
                 v <= cellOf(r.maxV + TurnedRectangle::margin); ++v) {
                grid[keyOf(u, v)].push_back(j);
            }
        }
    }

    std::vector<Box> qualifying;
    for (std::size_t i = 0; i < groups.size(); ++i) {
        const Box& a = boxes[groups[i]];
        bool contained = false;
        const auto cell = grid.find(keyOf(cellOf(a.corners[0][Box::cornerX]), cellOf(a.corners[0][Box::cornerY])));
        if (cell != grid.end()) {
            for (std::uint32_t j : cell->second) {
                if (j != i && turned[j].containsCornersOf(a)) {
                    contained = true;
                    break;
                }
            }
        }
        if (contained) {
            continue;
        }
        Box measured = a;
        measure(measured, m_limits.pitchU, m_limits.pitchV);
        if (m_limits.generateAll || measured.length > m_limits.maximumLength || measured.area > m_limits.maximumArea) {
            qualifying.push_back(std::move(measured));
        }
    }
    limitReached = qualifying.size() >= maximumRectangles;
    if (limitReached) {
        // The hundred of largest area (of equal areas the earlier boxes), in
        // box order; the sort below then sees at most a hundred, which keeps
        // it quick also when thousands of noise regions share one area.
        std::vector<std::uint32_t> order(qualifying.size());
        for (std::uint32_t k = 0; k < order.size(); ++k) {
            order[k] = k;
        }
        std::nth_element(
            order.begin(), order.begin() + (maximumRectangles - 1), order.end(), [&](std::uint32_t a, std::uint32_t b) {
                return qualifying[a].area != qualifying[b].area ? qualifying[a].area > qualifying[b].area : a < b;
            });
        order.resize(maximumRectangles);
        std::sort(order.begin(), order.end());
        std::vector<Box> largest;
        largest.reserve(maximumRectangles);
        for (std::uint32_t k : order) {
            largest.push_back(std::move(qualifying[k]));
        }
        qualifying = std::move(largest);
    }
    sortByArea(qualifying);
    return qualifying;
}
