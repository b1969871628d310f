#pragma once

// The nodes of the nearest-neighbour tree (BinarySpacePartitionTree.h). An
// internal node splits space by a plane; a leaf holds stored objects. Nodes
// point at each other but own nothing: the tree that built them releases
// them. Objects are borrowed from the caller.

#include "BinarySpacePartitionObject.h"
#include "ThreeDimensionalPlane.h"
#include "ZENTGeometryExport.h"

#include <cstdint>
#include <vector>

namespace ZENT::Geometry::ThreeDimensional::BinarySpacePartition {

class InternalNode;

class ZENT_GEOMETRY_API Node {
public:
    Node() = default;
    Node(const Node&) = default;
    Node& operator=(const Node&) = default;
    virtual ~Node();

    void setParentNode(InternalNode* node) { parent = node; }
    InternalNode* getParentNode() const { return parent; }
    // A LeafNode (the query tells the kinds apart without a cast).
    bool getIsLeaf() const { return leaf; }

protected:
    explicit Node(bool leaf)
        : leaf(leaf)
    {
    }

private:
    InternalNode* parent = nullptr;
    bool leaf = false;
};

class ZENT_GEOMETRY_API InternalNode : public Node {
public:
    InternalNode() = default;
    InternalNode(const InternalNode&) = default;
    InternalNode& operator=(const InternalNode&) = default;
    ~InternalNode() override;

    void setUpNode(Node* node) { up = node; }
    void setDownNode(Node* node) { down = node; }
    // An odd side sets down, an even side sets up.
    void setNode(std::uint32_t side, Node* node);
    Node* getUpNode() const { return up; }
    Node* getDownNode() const { return down; }
    const Plane& getPlane() const { return plane; }
    void setPlane(const Plane& newPlane) { plane = newPlane; }

private:
    Node* up = nullptr;
    Node* down = nullptr;
    Plane plane;
};

class ZENT_GEOMETRY_API LeafNode : public Node {
public:
    LeafNode()
        : Node(true)
    {
    }
    explicit LeafNode(const Object* object);
    LeafNode(const LeafNode&) = default;
    LeafNode& operator=(const LeafNode&) = default;
    ~LeafNode() override;

    void setObject(const Object* newObject) { object = newObject; }
    const Object* getObject() const { return object; }

    // Objects that no midplane can separate from getObject() (coincident
    // points) share its leaf; the query reports every one of them.
    void addCoincidentObject(const Object* other) { coincident.push_back(other); }
    const std::vector<const Object*>& getCoincidentObjects() const { return coincident; }

private:
    const Object* object = nullptr;
    std::vector<const Object*> coincident;
};

} // namespace ZENT::Geometry::ThreeDimensional::BinarySpacePartition
