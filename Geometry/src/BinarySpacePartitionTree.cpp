#include "BinarySpacePartitionTree.h"

#include "ThreeDimensionalBoundingBoxAA.h"
#include "ThreeDimensionalPlane.h"

#include <algorithm>
#include <cmath>

namespace ZENT::Geometry::ThreeDimensional::BinarySpacePartition {

// Every node of one build; shared by the copies of the tree.
struct Tree::NodeStore {
    std::vector<std::unique_ptr<Node>> nodes;

    template <class T, class... Args> T* make(Args&&... args)
    {
        auto node = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = node.get();
        nodes.push_back(std::move(node));
        return raw;
    }
};

namespace {

struct BuildTask {
    InternalNode* node;
    std::vector<std::uint32_t> indices;
    BoundingBoxAA region;
    std::uint32_t depth;
};

struct SearchTask {
    const Node* node;
    double distance;
};

bool sameBox(const BoundingBoxAA& a, const BoundingBoxAA& b)
{
    return a.getp() == b.getp() && a.getd().getdX() == b.getd().getdX() && a.getd().getdY() == b.getd().getdY()
        && a.getd().getdZ() == b.getd().getdZ();
}

BoundingBoxAA boxOf(const std::vector<const Object*>& objects, const std::vector<std::uint32_t>& indices)
{
    BoundingBoxAA box = objects[indices.front()]->getBoundingBox();
    for (std::uint32_t i : indices)
        box.expand(objects[i]->getBoundingBox());
    return box;
}

} // namespace

Tree::~Tree() = default;

bool Tree::construct(const std::vector<const Object*>& objects, std::uint32_t count)
{
    count = static_cast<std::uint32_t>(std::min<std::size_t>(count, objects.size()));
    nodes = std::make_shared<NodeStore>();
    root = nodes->make<InternalNode>();
    depth = 0;
    if (count == 0)
        return true;

    BoundingBoxAA region = objects[0]->getBoundingBox();
    for (std::uint32_t i = 1; i < count; ++i)
        region.expand(objects[i]->getBoundingBox());

    std::vector<BuildTask> stack;
    std::vector<std::uint32_t> all(count);
    for (std::uint32_t i = 0; i < count; ++i)
        all[i] = i;
    stack.push_back(BuildTask { root, std::move(all), region, 0 });

    std::vector<std::uint32_t> up[3], down[3];
    while (!stack.empty()) {
        BuildTask task = std::move(stack.back());
        stack.pop_back();
        const std::size_t n = task.indices.size();
        const Point& p = task.region.getp();
        const Vector& d = task.region.getd();

        Plane planes[3];
        std::uint32_t taken = 0;
        double takenBalance = 0.0;
        for (std::uint32_t axis = 0; axis < 3; ++axis) {
            planes[axis] = Plane(p + Vector(axis, d.get(axis) / 2.0), Vector(axis, 1.0));
            up[axis].clear();
            down[axis].clear();
            for (std::uint32_t i : task.indices) {
                const bool above = objects[i]->getIsAbove(planes[axis]);
                const bool below = objects[i]->getIsBelow(planes[axis]);
                if (above && !below)
                    up[axis].push_back(i);
                else if (below && !above)
                    down[axis].push_back(i);
            }
            const double balance = std::fabs(double(up[axis].size()) / double(n) - 0.5);
            if (axis == 0 || balance < takenBalance) {
                taken = axis;
                takenBalance = balance;
            }
        }

        InternalNode* node = task.node;
        node->setPlane(planes[taken]);
        const bool separated = !up[taken].empty() && !down[taken].empty();
        Vector halfSize = d;
        halfSize.set(taken, d.get(taken) / 2.0);
        const BoundingBoxAA upRegion(p + Vector(taken, d.get(taken) / 2.0), halfSize);
        const BoundingBoxAA downRegion(p, halfSize);

        for (int side = 0; side < 2; ++side) {
            std::vector<std::uint32_t>& list = side == 0 ? up[taken] : down[taken];
            if (list.empty())
                continue;
            BoundingBoxAA childRegion = side == 0 ? upRegion : downRegion;
            bool stuck = false;
            if (list.size() >= 2 && !separated) {
                // No midplane of this region parts the objects (halving one
                // axis need never help): go on in their own bounding box. When
                // that is the region already, nothing can part them (coincident
                // points, or points a float apart): they share one leaf.
                childRegion = boxOf(objects, list);
                stuck = sameBox(childRegion, task.region)
                    || sameBox(childRegion, BoundingBoxAA(childRegion.getp(), Vector()));
            }
            Node* child = nullptr;
            if (list.size() >= 2 && !stuck) {
                InternalNode* internal = nodes->make<InternalNode>();
                child = internal;
                stack.push_back(BuildTask { internal, list, childRegion, task.depth + 1 });
            } else {
                LeafNode* leaf = nodes->make<LeafNode>(objects[list[0]]);
                for (std::size_t i = 1; i < list.size(); ++i)
                    leaf->addCoincidentObject(objects[list[i]]);
                child = leaf;
                depth = std::max(depth, task.depth + 1);
            }
            child->setParentNode(node);
            node->setNode(std::uint32_t(side), child);
        }
    }
    return true;
}

bool Tree::getkNearestNeighbours(std::uint32_t k, const Point* query, const Object** objects, double* distances) const
{
    if (k == 0)
        return true;
    // Max-heap of exactly k candidates (placeholders until real ones come),
    // so that its top is always the k-th nearest found so far: the radius
    // beyond which nothing needs looking at.
    std::vector<Candidate> heap(k, Candidate(nullptr, missingDistance));
    heap.reserve(std::size_t(k) + 1);
    const auto offer = [&](const Object* object) {
        const double d = object->getMinMaxDistance(*query);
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

    // Each subtree is searched once: a task descends on the query's side to
    // a leaf, then, walking back up to the task's node, hands on every
    // sibling subtree it passed that may hold something nearer. Everything
    // beyond a plane is at least as far from the query as the plane itself,
    // so that distance is what a subtree across it is pruned by.
    std::vector<SearchTask> stack;
    std::vector<SearchTask> passed;
    if (root != nullptr)
        stack.push_back(SearchTask { root, 0.0 });
    while (!stack.empty()) {
        const SearchTask task = stack.back();
        stack.pop_back();
        if (task.distance > heap.front().gett())
            continue;

        passed.clear();
        const Node* node = task.node;
        while (!node->getIsLeaf()) {
            const auto* internal = static_cast<const InternalNode*>(node);
            const bool above = query->getIsAbove(internal->getPlane());
            const Node* near = above ? internal->getUpNode() : internal->getDownNode();
            const Node* far = above ? internal->getDownNode() : internal->getUpNode();
            if (near == nullptr) {
                if (far == nullptr)
                    break; // an empty build
                node = far;
                continue;
            }
            if (far != nullptr)
                passed.push_back(SearchTask { far, query->getMinMaxDistance(internal->getPlane()) });
            node = near;
        }
        if (node->getIsLeaf())
            addLeaf(static_cast<const LeafNode*>(node));

        // The deepest sibling (nearest the leaf) is searched first.
        for (const SearchTask& sibling : passed) {
            if (sibling.distance > heap.front().gett())
                continue;
            if (sibling.node->getIsLeaf())
                addLeaf(static_cast<const LeafNode*>(sibling.node));
            else
                stack.push_back(sibling);
        }
    }

    std::sort_heap(heap.begin(), heap.end());
    for (std::uint32_t i = 0; i < k; ++i) {
        objects[i] = heap[i].gets();
        if (distances != nullptr)
            distances[i] = heap[i].gett();
    }
    return true;
}

} // namespace ZENT::Geometry::ThreeDimensional::BinarySpacePartition
