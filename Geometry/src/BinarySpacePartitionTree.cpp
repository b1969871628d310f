#include "BinarySpacePartitionTree.h"

#include "ThreeDimensionalBoundingBoxAA.h"
#include "ThreeDimensionalPlane.h"

#include <algorithm>
#include <cmath>
#include <queue>
#include <unordered_set>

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
    // Levels in a row above this task whose split separated nothing.
    std::uint32_t idleLevels;
};

struct SearchTask {
    const InternalNode* node;
    double distance;
};

// Distinct points come apart within this many halvings of a float-sized
// region; past it the objects are kept together in one leaf.
constexpr std::uint32_t maxIdleLevels = 320;

bool allCoincident(const std::vector<const Object*>& objects, const std::vector<std::uint32_t>& indices)
{
    const BoundingBoxAA first = objects[indices.front()]->getBoundingBox();
    for (std::uint32_t i : indices) {
        const BoundingBoxAA box = objects[i]->getBoundingBox();
        if (box.getp() != first.getp() || box.getd().getdX() != first.getd().getdX()
            || box.getd().getdY() != first.getd().getdY() || box.getd().getdZ() != first.getd().getdZ())
            return false;
    }
    return true;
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
    stack.push_back(BuildTask {root, std::move(all), region, 0, 0});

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
        const std::uint32_t idle = separated ? 0 : task.idleLevels + 1;
        Vector halfSize = d;
        halfSize.set(taken, d.get(taken) / 2.0);
        const BoundingBoxAA upRegion(p + Vector(taken, d.get(taken) / 2.0), halfSize);
        const BoundingBoxAA downRegion(p, halfSize);

        for (int side = 0; side < 2; ++side) {
            std::vector<std::uint32_t>& list = side == 0 ? up[taken] : down[taken];
            if (list.empty())
                continue;
            Node* child = nullptr;
            // A list that no plane splits any more (coincident objects, or
            // points closer than the region can be halved) becomes one leaf.
            const bool stuck = list.size() >= 2 && !separated
                && (idle >= maxIdleLevels || allCoincident(objects, list));
            if (list.size() >= 2 && !stuck) {
                InternalNode* internal = nodes->make<InternalNode>();
                child = internal;
                stack.push_back(BuildTask {internal, list, side == 0 ? upRegion : downRegion, task.depth + 1, idle});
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
    std::priority_queue<Candidate> heap;
    for (std::uint32_t i = 0; i < k; ++i)
        heap.push(Candidate(nullptr, missingDistance));

    std::unordered_set<const Node*> visited;
    const auto addLeaf = [&](const LeafNode* leaf) {
        if (!visited.insert(leaf).second)
            return;
        heap.push(Candidate(leaf->getObject(), leaf->getObject()->getMinMaxDistance(*query)));
        for (const Object* other : leaf->getCoincidentObjects())
            heap.push(Candidate(other, other->getMinMaxDistance(*query)));
    };
    const auto cut = [&] {
        while (heap.size() > k)
            heap.pop();
    };

    std::vector<SearchTask> stack;
    if (root != nullptr)
        stack.push_back(SearchTask {root, query->getMinMaxDistance(root->getPlane())});
    while (!stack.empty()) {
        const SearchTask task = stack.back();
        stack.pop_back();
        if (!(heap.empty() || task.distance <= heap.top().gett()) || visited.count(task.node) != 0)
            continue;
        cut();
        visited.insert(task.node);

        // Down to the leaf on the query's side.
        const Node* node = task.node;
        while (const auto* internal = dynamic_cast<const InternalNode*>(node)) {
            const Node* near = query->getIsAbove(internal->getPlane()) ? internal->getUpNode() : internal->getDownNode();
            const Node* far = near == internal->getUpNode() ? internal->getDownNode() : internal->getUpNode();
            const Node* next = near != nullptr ? near : far;
            if (next == nullptr)
                break; // an internal node without children (nothing was stored under it)
            node = next;
        }
        const auto* leaf = dynamic_cast<const LeafNode*>(node);
        if (leaf == nullptr)
            continue;
        addLeaf(leaf);

        // Back up, looking across every plane closer than the farthest
        // candidate. Everything beyond a plane is at least as far from the
        // query as the plane itself, so that distance is what a subtree
        // across it is pruned by (its own splitting plane bounds nothing).
        for (const InternalNode* ancestor = leaf->getParentNode(); ancestor != nullptr;
             ancestor = ancestor->getParentNode()) {
            const double across = query->getMinMaxDistance(ancestor->getPlane());
            if (across > heap.top().gett())
                continue;
            const Node* away
                = query->getIsAbove(ancestor->getPlane()) ? ancestor->getDownNode() : ancestor->getUpNode();
            if (const auto* internal = dynamic_cast<const InternalNode*>(away))
                stack.push_back(SearchTask {internal, across});
            else if (const auto* awayLeaf = dynamic_cast<const LeafNode*>(away))
                addLeaf(awayLeaf);
        }
    }

    cut();
    for (std::uint32_t i = k; i-- > 0;) {
        objects[i] = heap.top().gets();
        if (distances != nullptr)
            distances[i] = heap.top().gett();
        heap.pop();
    }
    return true;
}

} // namespace ZENT::Geometry::ThreeDimensional::BinarySpacePartition
