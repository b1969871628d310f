#pragma once

// Nearest-neighbour search over 3D objects: a binary space partition built
// once by recursive axis-aligned halving of the objects' common bounding box,
// then queried for the k objects nearest to a point.
//
// Ownership: the tree does not own the stored objects; the caller keeps them
// alive while the tree is used. The nodes of a build are shared by every copy
// of the tree and released when the last copy that holds them goes away or
// builds again. Threads: a built tree may be queried from several threads at
// once; building needs the tree (and its copies) to itself.

#include "BinarySpacePartitionNode.h"
#include "BinarySpacePartitionObject.h"
#include "ThreeDimensionalPoint.h"
#include "TriMeshMap.h"
#include "ZENTGeometryExport.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ZENT::Geometry::ThreeDimensional::BinarySpacePartition {

class ZENT_GEOMETRY_API Tree {
public:
    // A candidate of the query: the object and its distance from the query
    // point, ordered by the distance alone.
    using Candidate = TriMesh::Map<const Object*, double>;
    // Distance of an unfilled result slot.
    static constexpr double missingDistance = 1e39;

    Tree() = default;
    // Copies share the nodes of the tree they copy.
    Tree(const Tree& other) = default;
    Tree& operator=(const Tree& other) = default;
    virtual ~Tree();

    // Builds the tree over objects[0..count-1] (count >= 1; count beyond the
    // vector's size is cut to it). Replaces an earlier build. Returns true.
    bool construct(const std::vector<const Object*>& objects, std::uint32_t count);

    // Fills objects[0..k-1] (and distances[0..k-1] unless null) with the k
    // stored objects nearest to query, nearest first (equal distances in no
    // particular order); slots beyond the number of stored objects hold null
    // and missingDistance. Returns true. An unbuilt tree fills every slot so.
    bool getkNearestNeighbours(std::uint32_t k, const Point* query, const Object** objects, double* distances) const;

    InternalNode* getRoot() const { return root; }
    // Greatest depth of a leaf (the root's children are at depth 1).
    std::uint32_t getDepth() const { return depth; }

private:
    struct NodeStore;

    InternalNode* root = nullptr;
    std::uint32_t depth = 0;
    std::shared_ptr<NodeStore> nodes;
};

} // namespace ZENT::Geometry::ThreeDimensional::BinarySpacePartition
