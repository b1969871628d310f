#include "BinarySpacePartitionTree.h"

#include "BinarySpacePartitionFlat.h"

#include "ThreeDimensionalBoundingBoxAA.h"
#include "ThreeDimensionalPlane.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <utility>

namespace ZENT::Geometry::ThreeDimensional::BinarySpacePartition {

namespace {
// Nodes in large blocks rather than one allocation each, in the order they
// are made; a block never grows past its capacity, so nodes never move.
template <class T> class NodeBlocks {
public:
    template <class... Args> T* make(Args&&... args)
    {
        if (blocks.empty() || blocks.back().size() == blocks.back().capacity()) {
            blocks.emplace_back();
            blocks.back().reserve(blockSize);
        }
        return &blocks.back().emplace_back(std::forward<Args>(args)...);
    }

private:
    static constexpr std::size_t blockSize = 512;
    std::vector<std::vector<T>> blocks;
};
} // namespace

// Every node of one build; shared by the copies of the tree.
struct Tree::NodeStore {
    NodeBlocks<InternalNode> internals;
    NodeBlocks<LeafNode> leaves;
    // What the queries of a plain point search, when there is one.
    Internal::FlatTree flat;
};

namespace {

// A subtree still to build: its objects are entries[begin, end).
struct BuildTask {
    InternalNode* node;
    std::uint32_t begin;
    std::uint32_t end;
    BoundingBoxAA region;
    std::uint32_t depth;
};

bool sameBox(const BoundingBoxAA& a, const BoundingBoxAA& b)
{
    return a.getp() == b.getp() && a.getd().getdX() == b.getd().getdX() && a.getd().getdY() == b.getd().getdY()
        && a.getd().getdZ() == b.getd().getdZ();
}

// A plain point (not a class derived from Point): its side of a plane and
// its distances can be worked out here, by the same arithmetic as Point's,
// without a virtual call.
bool getIsPlainPoint(const Object& object)
{
    return typeid(object) == typeid(Point);
}

// (q - pl.p) . pl.N, as Point::getIsAbove works it out.
struct PlaneTerms {
    double px, py, pz, nx, ny, nz;
    explicit PlaneTerms(const Plane& pl)
        : px(pl.getp().getX())
        , py(pl.getp().getY())
        , pz(pl.getp().getZ())
        , nx(pl.getN().getdX())
        , ny(pl.getN().getdY())
        , nz(pl.getN().getdZ())
    {
    }
    double side(double x, double y, double z) const { return (x - px) * nx + (y - py) * ny + (z - pz) * nz; }
    // The axis whose unit vector the normal is, or -1.
    int getAxis() const
    {
        if (nx == 1.0 && ny == 0.0 && nz == 0.0)
            return 0;
        if (nx == 0.0 && ny == 1.0 && nz == 0.0)
            return 1;
        if (nx == 0.0 && ny == 0.0 && nz == 1.0)
            return 2;
        return -1;
    }
};

// An object of the build, with its coordinates when it is a plain point.
// A task's objects are a range of these, so the build reads them in order.
struct Entry {
    float x, y, z;
    std::uint32_t index;
};

// Sides of the objects of a build.
class Sides {
public:
    Sides(const std::vector<const Object*>& objects, std::uint32_t count, std::vector<Entry>& entries)
        : objects(objects)
        , isPoint(count)
    {
        entries.resize(count);
        for (std::uint32_t i = 0; i < count; ++i) {
            entries[i] = Entry { 0.0f, 0.0f, 0.0f, i };
            if (!getIsPlainPoint(*objects[i])) {
                allPoints = false;
                continue;
            }
            const auto* p = static_cast<const Point*>(objects[i]);
            entries[i] = Entry { p->getX(), p->getY(), p->getZ(), i };
            isPoint[i] = 1;
            allFinite = allFinite && std::isfinite(p->getX()) && std::isfinite(p->getY()) && std::isfinite(p->getZ());
        }
        allFinite = allFinite && allPoints;
    }
    // Every object is a point with finite coordinates: against an axis
    // plane through a finite point, the side is then the comparison of one
    // coordinate (the other terms of the dot product are zeros).
    bool getAreAllFinitePoints() const { return allFinite; }
    bool getAreAllPoints() const { return allPoints; }
    // +1 above the plane only, -1 below only, 0 neither (a NaN coordinate).
    int get(const Entry& e, const Plane& plane, const PlaneTerms& terms) const
    {
        if (allPoints || isPoint[e.index]) {
            const double s = terms.side(e.x, e.y, e.z);
            return int(s >= 0.0) - int(s < 0.0);
        }
        const bool above = objects[e.index]->getIsAbove(plane);
        const bool below = objects[e.index]->getIsBelow(plane);
        return above && !below ? 1 : (below && !above ? -1 : 0);
    }

private:
    const std::vector<const Object*>& objects;
    std::vector<char> isPoint;
    bool allPoints = true;
    bool allFinite = true;
};

// The box of the first object expanded by every object's box in turn.
BoundingBoxAA boxOf(
    const std::vector<const Object*>& objects, const Sides& sides, const Entry* first, const Entry* last)
{
    if (!sides.getAreAllPoints()) {
        BoundingBoxAA box = objects[first->index]->getBoundingBox();
        for (const Entry* e = first; e != last; ++e)
            box.expand(objects[e->index]->getBoundingBox());
        return box;
    }
    // BoundingBoxAA::expand by a point's box (size zero), step by step:
    // the far corner is rounded to a Point at each step, as expand does.
    float corner[3] = { first->x, first->y, first->z };
    double size[3] = { 0.0, 0.0, 0.0 };
    for (const Entry* e = first; e != last; ++e) {
        const float q[3] = { e->x, e->y, e->z };
        for (int a = 0; a < 3; ++a) {
            float far = static_cast<float>(double(corner[a]) + size[a]);
            if (q[a] > far)
                far = q[a];
            if (q[a] < corner[a])
                corner[a] = q[a];
            size[a] = double(far) - double(corner[a]);
        }
    }
    return BoundingBoxAA(Point(corner[0], corner[1], corner[2]), Vector(size[0], size[1], size[2]));
}

} // namespace

Tree::~Tree() = default;

bool Tree::construct(const std::vector<const Object*>& objects, std::uint32_t count)
{
    count = static_cast<std::uint32_t>(std::min<std::size_t>(count, objects.size()));
    nodes = std::make_shared<NodeStore>();
    root = nodes->internals.make();
    depth = 0;
    if (count == 0)
        return true;

    // Every task's objects are a range of entries; a task splits its range
    // into the objects above (first) and below (after them), both in their
    // order, and drops the objects on neither side.
    std::vector<Entry> entries;
    const Sides sides(objects, count, entries);
    // (Expanding the first object's box by itself changes nothing.)
    const BoundingBoxAA region = boxOf(objects, sides, entries.data(), entries.data() + count);
    std::vector<Entry> below(count);
    std::vector<BuildTask> stack;
    stack.push_back(BuildTask { root, 0, count, region, 0 });
    // The points in the leaves, for the query's own index, when every
    // object is a plain point.
    std::vector<Internal::PlacedPoint> placed;
    if (sides.getAreAllPoints())
        placed.reserve(count);

    while (!stack.empty()) {
        BuildTask task = std::move(stack.back());
        stack.pop_back();
        const std::uint32_t n = task.end - task.begin;
        const Point& p = task.region.getp();
        const Vector& d = task.region.getd();

        Plane planes[3];
        std::uint32_t upCounts[3] = { 0, 0, 0 };
        for (std::uint32_t axis = 0; axis < 3; ++axis)
            planes[axis] = Plane(p + Vector(axis, d.get(axis) / 2.0), Vector(axis, 1.0));
        const Point* planePoints[3] = { &planes[0].getp(), &planes[1].getp(), &planes[2].getp() };
        const bool byCoordinate
            = sides.getAreAllFinitePoints() && std::all_of(planePoints, planePoints + 3, [](const Point* q) {
                  return std::isfinite(q->getX()) && std::isfinite(q->getY()) && std::isfinite(q->getZ());
              });
        if (byCoordinate) {
            const float cuts[3] = { planes[0].getp().getX(), planes[1].getp().getY(), planes[2].getp().getZ() };
            for (std::uint32_t k = task.begin; k < task.end; ++k) {
                const Entry& e = entries[k];
                upCounts[0] += e.x >= cuts[0] ? 1u : 0u;
                upCounts[1] += e.y >= cuts[1] ? 1u : 0u;
                upCounts[2] += e.z >= cuts[2] ? 1u : 0u;
            }
        } else if (sides.getAreAllPoints()) {
            // One pass for the three planes, without a branch per object.
            const PlaneTerms terms[3] = { PlaneTerms(planes[0]), PlaneTerms(planes[1]), PlaneTerms(planes[2]) };
            for (std::uint32_t k = task.begin; k < task.end; ++k) {
                const Entry& e = entries[k];
                for (std::uint32_t axis = 0; axis < 3; ++axis)
                    upCounts[axis] += terms[axis].side(e.x, e.y, e.z) >= 0.0 ? 1u : 0u;
            }
        } else {
            for (std::uint32_t axis = 0; axis < 3; ++axis) {
                const PlaneTerms terms(planes[axis]);
                for (std::uint32_t k = task.begin; k < task.end; ++k)
                    upCounts[axis] += sides.get(entries[k], planes[axis], terms) > 0 ? 1u : 0u;
            }
        }
        std::uint32_t taken = 0;
        double takenBalance = 0.0;
        for (std::uint32_t axis = 0; axis < 3; ++axis) {
            const double balance = std::fabs(double(upCounts[axis]) / double(n) - 0.5);
            if (axis == 0 || balance < takenBalance) {
                taken = axis;
                takenBalance = balance;
            }
        }

        std::uint32_t upEnd = task.begin;
        std::size_t belowCount = 0;
        // Each object is written to both places and kept where it belongs.
        if (byCoordinate) {
            const float cut = planes[taken].getp().get(taken);
            float Entry::*const coordinate = taken == 0 ? &Entry::x : (taken == 1 ? &Entry::y : &Entry::z);
            for (std::uint32_t k = task.begin; k < task.end; ++k) {
                const Entry e = entries[k];
                const bool isUp = e.*coordinate >= cut;
                entries[upEnd] = e;
                upEnd += isUp ? 1u : 0u;
                below[belowCount] = e;
                belowCount += isUp ? 0u : 1u;
            }
        } else {
            const PlaneTerms terms(planes[taken]);
            for (std::uint32_t k = task.begin; k < task.end; ++k) {
                const Entry e = entries[k];
                const int side = sides.get(e, planes[taken], terms);
                entries[upEnd] = e;
                upEnd += side > 0 ? 1u : 0u;
                below[belowCount] = e;
                belowCount += side < 0 ? 1u : 0u;
            }
        }
        std::copy(below.begin(), below.begin() + std::ptrdiff_t(belowCount), entries.begin() + upEnd);
        const std::uint32_t lists[2][2]
            = { { task.begin, upEnd }, { upEnd, upEnd + static_cast<std::uint32_t>(belowCount) } };

        InternalNode* node = task.node;
        node->setPlane(planes[taken]);
        const bool separated = lists[0][1] > lists[0][0] && lists[1][1] > lists[1][0];
        Vector halfSize = d;
        halfSize.set(taken, d.get(taken) / 2.0);
        const BoundingBoxAA upRegion(p + Vector(taken, d.get(taken) / 2.0), halfSize);
        const BoundingBoxAA downRegion(p, halfSize);

        for (int side = 0; side < 2; ++side) {
            const std::uint32_t first = lists[side][0];
            const std::uint32_t last = lists[side][1];
            const std::uint32_t size = last - first;
            if (size == 0)
                continue;
            BoundingBoxAA childRegion = side == 0 ? upRegion : downRegion;
            bool stuck = false;
            if (size >= 2 && !separated) {
                // No midplane of this region parts the objects (halving one
                // axis need never help): go on in their own bounding box. When
                // that is the region already, nothing can part them (coincident
                // points, or points a float apart): they share one leaf.
                childRegion = boxOf(objects, sides, entries.data() + first, entries.data() + last);
                stuck = sameBox(childRegion, task.region)
                    || sameBox(childRegion, BoundingBoxAA(childRegion.getp(), Vector()));
            }
            Node* child = nullptr;
            if (size >= 2 && !stuck) {
                InternalNode* internal = nodes->internals.make();
                child = internal;
                stack.push_back(BuildTask { internal, first, last, childRegion, task.depth + 1 });
            } else {
                LeafNode* leaf = nodes->leaves.make(objects[entries[first].index]);
                for (std::uint32_t k = first + 1; k < last; ++k)
                    leaf->addCoincidentObject(objects[entries[k].index]);
                if (sides.getAreAllPoints())
                    for (std::uint32_t k = first; k < last; ++k)
                        placed.push_back(Internal::PlacedPoint {
                            { entries[k].x, entries[k].y, entries[k].z }, objects[entries[k].index] });
                child = leaf;
                depth = std::max(depth, task.depth + 1);
            }
            child->setParentNode(node);
            node->setNode(std::uint32_t(side), child);
        }
    }
    nodes->flat.build(placed);
    return true;
}

namespace {

// A subtree still to search, with a lower bound of the distance from the
// query to anything in it: the query's distances, along each axis, to the
// axis planes crossed on the way to it (squared and summed), and the
// distance to the farthest other plane crossed.
struct SearchTask {
    const Node* node;
    double offset[3];
    double planeDistance;
};

// Squared distance along one axis, rounded as Point::dSqr rounds it.
float sqr(double v)
{
    return static_cast<float>(v * v);
}

// Scratch of the queries of one thread, kept so that a query allocates
// nothing once the thread has made one of its size.
struct SearchScratch {
    std::vector<Tree::Candidate> heap;
    std::vector<SearchTask> stack;
    std::vector<SearchTask> passed;
};

// The heap's candidates, nearest first, into the caller's arrays.
void finish(std::vector<Tree::Candidate>& heap, std::uint32_t k, const Object** objects, double* distances)
{
    std::sort_heap(heap.begin(), heap.end());
    for (std::uint32_t i = 0; i < k; ++i) {
        objects[i] = heap[i].gets();
        if (distances != nullptr)
            distances[i] = heap[i].gett();
    }
}

} // namespace

bool Tree::getkNearestNeighbours(std::uint32_t k, const Point* query, const Object** objects, double* distances) const
{
    if (k == 0)
        return true;
    thread_local SearchScratch scratch;
    // Max-heap of exactly k candidates (placeholders until real ones come),
    // so that its top is always the k-th nearest found so far: the radius
    // beyond which nothing needs looking at.
    std::vector<Candidate>& heap = scratch.heap;
    heap.assign(k, Candidate(nullptr, missingDistance));
    heap.reserve(std::size_t(k) + 1);

    // A plain query point and plain stored points are measured here with
    // Point's own arithmetic; anything else through its virtual functions.
    const bool isPlainQuery = getIsPlainPoint(*query);
    if (isPlainQuery && nodes != nullptr && !nodes->flat.getIsEmpty()) {
        nodes->flat.search(*query, heap);
        finish(heap, k, objects, distances);
        return true;
    }
    const double qx = query->getX();
    const double qy = query->getY();
    const double qz = query->getZ();
    const auto offer = [&](const Object* object) {
        double d = 0.0;
        if (isPlainQuery && getIsPlainPoint(*object)) {
            const auto* p = static_cast<const Point*>(object);
            const float sumXY = sqr(double(p->getX()) - qx) + sqr(double(p->getY()) - qy);
            d = std::sqrt(double(sumXY) + double(sqr(double(p->getZ()) - qz)));
        } else {
            d = object->getMinMaxDistance(*query);
        }
        if (!(d < heap.front().gett()))
            return;
        heap.push_back(Candidate(object, d));
        std::push_heap(heap.begin(), heap.end());
        std::pop_heap(heap.begin(), heap.end());
        heap.pop_back();
    };
    const auto addLeaf = [&](const LeafNode* leaf) {
        offer(leaf->getObject());
        for (const Object* other : leaf->getCoincidentObjects())
            offer(other);
    };
    // Whether nothing in the subtree can be nearer than the k-th found so
    // far. Stored distances are rounded to single precision on the way, so
    // the bound is shrunk well beyond that rounding before it prunes.
    const auto isBeyond = [&](const SearchTask& task) {
        const double radius = heap.front().gett();
        if (task.planeDistance > radius)
            return true;
        const double boundSqr
            = task.offset[0] * task.offset[0] + task.offset[1] * task.offset[1] + task.offset[2] * task.offset[2];
        return boundSqr * (1.0 - 1e-5) > radius * radius;
    };

    // Each subtree is searched once: a task descends on the query's side to
    // a leaf, then, walking back up to the task's node, hands on every
    // sibling subtree it passed that may hold something nearer. Everything
    // beyond a plane is at least as far from the query as the plane itself,
    // and beyond several axis planes at least as far as the box they bound.
    // Pruning only skips objects the heap would refuse, so the order in
    // which the rest are offered, and so the answer, is that of a search
    // without it.
    std::vector<SearchTask>& stack = scratch.stack;
    std::vector<SearchTask>& passed = scratch.passed;
    stack.clear();
    if (root != nullptr)
        stack.push_back(SearchTask { root, { 0.0, 0.0, 0.0 }, 0.0 });
    while (!stack.empty()) {
        const SearchTask task = stack.back();
        stack.pop_back();
        if (isBeyond(task))
            continue;

        passed.clear();
        const Node* node = task.node;
        while (!node->getIsLeaf()) {
            const auto* internal = static_cast<const InternalNode*>(node);
            const Plane& plane = internal->getPlane();
            bool above = false;
            SearchTask far { nullptr, { task.offset[0], task.offset[1], task.offset[2] }, task.planeDistance };
            if (isPlainQuery) {
                const PlaneTerms terms(plane);
                const double s = terms.side(qx, qy, qz);
                above = s >= 0.0;
                const int axis = terms.getAxis();
                if (axis >= 0)
                    far.offset[axis] = std::max(far.offset[axis], std::fabs(s));
                else
                    far.planeDistance = std::max(far.planeDistance, query->getMinMaxDistance(plane));
            } else {
                above = query->getIsAbove(plane);
                far.planeDistance = std::max(far.planeDistance, query->getMinMaxDistance(plane));
            }
            const Node* near = above ? internal->getUpNode() : internal->getDownNode();
            far.node = above ? internal->getDownNode() : internal->getUpNode();
            if (near == nullptr) {
                if (far.node == nullptr)
                    break; // an empty build
                node = far.node;
                continue;
            }
            if (far.node != nullptr)
                passed.push_back(far);
            node = near;
        }
        if (node->getIsLeaf())
            addLeaf(static_cast<const LeafNode*>(node));

        // The deepest sibling (nearest the leaf) is searched first.
        for (const SearchTask& sibling : passed) {
            if (isBeyond(sibling))
                continue;
            if (sibling.node->getIsLeaf())
                addLeaf(static_cast<const LeafNode*>(sibling.node));
            else
                stack.push_back(sibling);
        }
    }

    finish(heap, k, objects, distances);
    return true;
}

} // namespace ZENT::Geometry::ThreeDimensional::BinarySpacePartition
