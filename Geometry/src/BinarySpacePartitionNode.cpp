/*
 * Attaches children to a splitting node and hands a leaf its first object.
 */
#include "BinarySpacePartitionNode.h"

namespace ZENT::Geometry::ThreeDimensional::BinarySpacePartition {

Node::~Node() = default;

InternalNode::~InternalNode() = default;

void InternalNode::setNode(std::uint32_t side, Node* node)
{
    // Only parity counts: 0 or 2 sets up, 1 or 3 down.
    if (side % 2 == 1)
        down = node;
    else
        up = node;
}

LeafNode::LeafNode(const Object* object)
    : Node(true)
    , object(object)
{
}

LeafNode::~LeafNode() = default;

} // namespace ZENT::Geometry::ThreeDimensional::BinarySpacePartition
