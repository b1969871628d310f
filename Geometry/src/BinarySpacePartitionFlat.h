#pragma once

// The structure a nearest-neighbour tree's queries search when every stored
// object is a plain point: a k-d tree of its own over the points the build
// placed, split on the widest axis (at the middle of the box, or at the
// median when the middle leaves a side nearly empty) into buckets of a few
// points, its nodes and points in arrays. The tree's node objects are what
// the build made and what callers see; their midplanes, chosen for balance,
// often cut a curved sheet into slabs that a query would have to visit one
// by one, so the query does not walk them. Read-only after build: any
// number of threads may search it at once.

#include "BinarySpacePartitionTree.h"

#include <cstdint>
#include <vector>

namespace ZENT::Geometry::ThreeDimensional::BinarySpacePartition::Internal {

// A stored plain point and its coordinates.
struct PlacedPoint {
    float c[3];
    const Object* object;
};

class FlatTree {
public:
    // Indexes the points (reordering them); the distances a query reports
    // are from these coordinates.
    void build(std::vector<PlacedPoint>& points);
    bool getIsEmpty() const { return nodes.empty(); }

    // The query of Tree::getkNearestNeighbours for a plain query point, with
    // the same distances: offers to heap (k candidates, farthest on top)
    // every indexed point that can be nearer than its top, so that it ends
    // with the k nearest.
    void search(const Point& query, std::vector<Tree::Candidate>& heap) const;

private:
    struct Node {
        float lo[3];
        float hi[3];
        // Points [begin, end) for a bucket (left < 0), else the children.
        std::uint32_t begin;
        std::uint32_t end;
        std::int32_t left;
        std::int32_t right;
    };

    std::vector<Node> nodes;
    std::vector<float> x, y, z;
    std::vector<const Object*> objects;
};

} // namespace ZENT::Geometry::ThreeDimensional::BinarySpacePartition::Internal
