#include "BinarySpacePartitionFlat.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ZENT::Geometry::ThreeDimensional::BinarySpacePartition::Internal {

namespace {

const std::uint32_t bucketSize = 8;

// Squared distance along one axis, rounded as Point::dSqr rounds it.
float sqr(double v)
{
    return static_cast<float>(v * v);
}

struct Task {
    std::int32_t node;
    double distanceSqr;
};

// Scratch of the queries of one thread, kept so that a query allocates
// nothing once the thread has made one of its size.
thread_local std::vector<Task> stack;

} // namespace

void FlatTree::build(std::vector<PlacedPoint>& entries)
{
    nodes.clear();
    x.clear();
    y.clear();
    z.clear();
    objects.clear();
    const std::size_t n = entries.size();
    using Entry = PlacedPoint;
    if (n == 0)
        return;

    // Split at the median of the widest axis of a box that holds the
    // range (the parent's, cut at the split); the boxes the query prunes by
    // are the tight ones, worked out from the buckets up afterwards.
    struct Pending {
        std::int32_t node;
        std::uint32_t begin;
        std::uint32_t end;
        float lo[3];
        float hi[3];
    };
    Pending first { 0, 0, std::uint32_t(n), {}, {} };
    for (int a = 0; a < 3; ++a)
        first.lo[a] = first.hi[a] = entries[0].c[a];
    for (const Entry& e : entries) {
        for (int a = 0; a < 3; ++a) {
            first.lo[a] = std::min(first.lo[a], e.c[a]);
            first.hi[a] = std::max(first.hi[a], e.c[a]);
        }
    }
    std::vector<Pending> pending { first };
    nodes.reserve(2 * (n / bucketSize + 1));
    nodes.push_back(Node {});
    while (!pending.empty()) {
        const Pending next = pending.back();
        pending.pop_back();
        Node node {};
        node.begin = next.begin;
        node.end = next.end;
        node.left = node.right = -1;
        if (next.end - next.begin > bucketSize) {
            int axis = 0;
            for (int a = 1; a < 3; ++a)
                if (next.hi[a] - next.lo[a] > next.hi[axis] - next.lo[axis])
                    axis = a;
            // At the middle of the box when that leaves each side at least
            // a quarter of the points (one pass), else at the median.
            const float half = next.lo[axis] + (next.hi[axis] - next.lo[axis]) / 2.0f;
            const auto below = [axis, half](const Entry& e) { return e.c[axis] < half; };
            std::uint32_t middle = std::uint32_t(
                std::partition(entries.begin() + next.begin, entries.begin() + next.end, below) - entries.begin());
            float split = half;
            const std::uint32_t quarter = (next.end - next.begin) / 4;
            if (middle - next.begin < quarter || next.end - middle < quarter) {
                middle = next.begin + (next.end - next.begin) / 2;
                std::nth_element(entries.begin() + next.begin, entries.begin() + middle, entries.begin() + next.end,
                    [axis](const Entry& a, const Entry& b) { return a.c[axis] < b.c[axis]; });
                split = entries[middle].c[axis];
            }
            node.left = std::int32_t(nodes.size());
            node.right = node.left + 1;
            nodes.push_back(Node {});
            nodes.push_back(Node {});
            Pending low = next;
            Pending high = next;
            low.node = node.left;
            low.end = middle;
            low.hi[axis] = split;
            high.node = node.right;
            high.begin = middle;
            high.lo[axis] = split;
            pending.push_back(high);
            pending.push_back(low);
        } else {
            for (int a = 0; a < 3; ++a)
                node.lo[a] = node.hi[a] = entries[next.begin].c[a];
            for (std::uint32_t i = next.begin + 1; i < next.end; ++i) {
                for (int a = 0; a < 3; ++a) {
                    node.lo[a] = std::min(node.lo[a], entries[i].c[a]);
                    node.hi[a] = std::max(node.hi[a], entries[i].c[a]);
                }
            }
        }
        nodes[std::size_t(next.node)] = node;
    }
    // Children come after their parent.
    for (std::size_t i = nodes.size(); i-- > 0;) {
        Node& node = nodes[i];
        if (node.left < 0)
            continue;
        const Node& l = nodes[std::size_t(node.left)];
        const Node& r = nodes[std::size_t(node.right)];
        for (int a = 0; a < 3; ++a) {
            node.lo[a] = std::min(l.lo[a], r.lo[a]);
            node.hi[a] = std::max(l.hi[a], r.hi[a]);
        }
    }

    x.resize(n);
    y.resize(n);
    z.resize(n);
    objects.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        x[i] = entries[i].c[0];
        y[i] = entries[i].c[1];
        z[i] = entries[i].c[2];
        objects[i] = entries[i].object;
    }
}

void FlatTree::search(const Point& query, std::vector<Tree::Candidate>& heap) const
{
    if (nodes.empty())
        return;
    const double q[3] = { query.getX(), query.getY(), query.getZ() };
    // The squared distance from the query to a node's box.
    const auto boxDistanceSqr = [&](const Node& node) {
        double sum = 0.0;
        for (int a = 0; a < 3; ++a) {
            double gap = 0.0;
            if (q[a] < double(node.lo[a]))
                gap = double(node.lo[a]) - q[a];
            else if (q[a] > double(node.hi[a]))
                gap = q[a] - double(node.hi[a]);
            sum += gap * gap;
        }
        return sum;
    };
    // Nothing in a box this far can enter the heap. Distances are rounded
    // to single precision on the way, so the box's distance is shrunk well
    // beyond that rounding before it prunes.
    double radius = heap.front().gett();
    double radiusSqr = radius * radius;
    const auto isBeyond = [&](double distanceSqr) { return distanceSqr * (1.0 - 1e-5) > radiusSqr; };

    // Depth first, the nearer box of two children first.
    stack.clear();
    stack.push_back(Task { 0, boxDistanceSqr(nodes[0]) });
    while (!stack.empty()) {
        const Task task = stack.back();
        stack.pop_back();
        if (isBeyond(task.distanceSqr))
            continue;
        const Node& node = nodes[std::size_t(task.node)];
        if (node.left < 0) {
            for (std::uint32_t i = node.begin; i < node.end; ++i) {
                // Point::getMinMaxDistance, rounded the same way.
                const float sumXY = sqr(double(x[i]) - q[0]) + sqr(double(y[i]) - q[1]);
                const double d = std::sqrt(double(sumXY) + double(sqr(double(z[i]) - q[2])));
                if (!(d < radius))
                    continue;
                heap.push_back(Tree::Candidate(objects[i], d));
                std::push_heap(heap.begin(), heap.end());
                std::pop_heap(heap.begin(), heap.end());
                heap.pop_back();
                radius = heap.front().gett();
                radiusSqr = radius * radius;
            }
            continue;
        }
        Task near { node.left, boxDistanceSqr(nodes[std::size_t(node.left)]) };
        Task far { node.right, boxDistanceSqr(nodes[std::size_t(node.right)]) };
        if (far.distanceSqr < near.distanceSqr)
            std::swap(near, far);
        if (!isBeyond(far.distanceSqr))
            stack.push_back(far);
        stack.push_back(near);
    }
}

} // namespace ZENT::Geometry::ThreeDimensional::BinarySpacePartition::Internal
