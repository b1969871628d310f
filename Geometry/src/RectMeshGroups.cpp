/*
 * Manages several mesh groups as one surface, passing each operation down to the groups and from
 * there to their meshes. Nested vectors carry the arguments: the outer index picks the group and
 * the inner one the mesh. The outer sizes are checked here, the inner ones by each group. A ray
 * search runs on two levels, over the groups and then within each group visited, and both levels
 * keep their own order and isLastIntersectionGood. Groups are always owned, so copies are deep.
 */
#include "RectMeshGroups.h"

#include "GeometryError.h"
#include "MoveToFrontSearch.h"
#include "RectMesh.h"
#include "ThreeDimensionalAffineMap.h"

#include <memory>

namespace ZENT::Geometry::ThreeDimensional::QuadMesh {

RectMeshGroups::RectMeshGroups() = default;

RectMeshGroups::RectMeshGroups(const RectMeshGroups& other)
{
    set(other);
    // The copied groups stand in the same order as in other, so the flag goes with the same front
    // group.
    isLastIntersectionGood = other.isLastIntersectionGood;
}

RectMeshGroups::~RectMeshGroups()
{
    deleteGroups();
}

RectMeshGroups& RectMeshGroups::operator=(const RectMeshGroups& other)
{
    set(other);
    return *this;
}

void RectMeshGroups::set(const RectMeshGroups& other)
{
    // Without this check, assigning an object to itself would delete the groups before they could
    // be copied.
    if (this == &other)
        return;
    deleteGroups();
    for (const RectMeshGroup* group : other.groups) {
        auto copy = std::make_unique<RectMeshGroup>();
        // This brings over the meshes, all owned by the new group, but not the group's own
        // isLastIntersectionGood.
        copy->set(*group);
        groups.push_back(copy.get());
        copy.release();
    }
}

void RectMeshGroups::deleteGroups()
{
    for (RectMeshGroup* group : groups)
        delete group;
    groups.clear();
}

void RectMeshGroups::load(const std::vector<std::vector<std::string>>& groupFileNames,
    const std::vector<std::vector<TwoDimensional::Vector<int>>>& groupOffsets)
{
    if (groupFileNames.size() != groupOffsets.size())
        throw GeometryError("Geometry::ThreeDimensional::QuadMesh::RectMeshGroups::load: number of groupFileNames "
                            "and groupOffsets mismatch.");
    deleteGroups();
    for (std::size_t g = 0; g < groupFileNames.size(); ++g) {
        auto group = std::make_unique<RectMeshGroup>();
        // A mismatch between the names and offsets of one group is found only in here, when the
        // old groups are already gone. The exception frees the group being loaded, while those
        // finished before it stay.
        group->load(groupFileNames[g], groupOffsets[g]);
        groups.push_back(group.get());
        group.release();
    }
}

// Each group has one origin and one map, shared by its meshes. Both sizes are checked before the
// first group moves, so a mismatch here changes nothing.
void RectMeshGroups::transform(const std::vector<Point>& groupOrigins, const std::vector<AffineMap>& groupMaps)
{
    if (groupOrigins.size() != groups.size())
        throw GeometryError(
            "Geometry::ThreeDimensional::QuadMesh::RectMeshGroup::transform: groupOrigins size mismatch.");
    if (groupMaps.size() != groups.size())
        throw GeometryError("Geometry::ThreeDimensional::QuadMesh::RectMeshGroup::transform: groupMaps size mismatch.");
    std::size_t i = 0;
    for (RectMeshGroup* group : groups) {
        group->transform(groupOrigins[i], groupMaps[i]);
        ++i;
    }
}

QuadIndicesIntersectionStatus RectMeshGroups::getIntersectionStatus(
    const Point& probe, const Vector& direction, bool doResetSearch)
{
    // The callback runs a whole search of one group, which may reorder that group's meshes.
    // doResetSearch is passed on unchanged, so it reaches every mesh visited.
    return Internal::searchMoveToFront(groups, isLastIntersectionGood,
        [&](RectMeshGroup* group) { return group->getIntersectionStatus(probe, direction, doResetSearch); });
}

void RectMeshGroups::setDoFlipNormals(const std::vector<std::vector<bool>>& groupDoFlipNormals)
{
    if (groupDoFlipNormals.size() != groups.size())
        throw GeometryError("Geometry::ThreeDimensional::QuadMesh::RectMeshGroup::setDoFlipNormals: "
                            "groupDoFlipNormals size mismatch.");
    std::size_t i = 0;
    // A group whose inner vector has the wrong size throws here, after the groups before it have
    // already taken their new flags.
    for (RectMeshGroup* group : groups)
        group->setDoFlipNormals(groupDoFlipNormals[i++]);
}

void RectMeshGroups::setActivePositionFlags(const std::vector<std::vector<std::uint32_t>>& groupActivePositionFlags)
{
    if (groupActivePositionFlags.size() != groups.size())
        throw GeometryError("Geometry::ThreeDimensional::QuadMesh::RectMeshGroup::setActivePositionFlags: "
                            "groupPositionActiveFlags size mismatch.");
    std::size_t i = 0;
    for (RectMeshGroup* group : groups)
        group->setActivePositionFlags(groupActivePositionFlags[i++]);
}

void RectMeshGroups::setDoFlipAxes(
    const std::vector<std::vector<bool>>& groupDoFlipUAxes, const std::vector<std::vector<bool>>& groupDoFlipVAxes)
{
    if (groupDoFlipUAxes.size() != groups.size() || groupDoFlipVAxes.size() != groups.size())
        throw GeometryError("Geometry::ThreeDimensional::QuadMesh::RectMeshGroup::setDoFlipAxes: groupDoFlipUAxes or "
                            "groupDoFlipVAxes size mismatch.");
    std::size_t i = 0;
    for (RectMeshGroup* group : groups) {
        group->setDoFlipAxes(groupDoFlipUAxes[i], groupDoFlipVAxes[i]);
        // The index advances in a statement of its own because both arguments read it; an i++
        // inside the call would leave their order unspecified.
        ++i;
    }
}

void RectMeshGroups::setPosition(std::uint32_t position)
{
    for (RectMeshGroup* group : groups)
        group->setPosition(position);
}

// Measures from the origin to the far corner of the box, not from its near corner: a box from (10,
// 20) to (15, 23) gives (15, 23), not (5, 3). The far corner must not be negative, as the
// conversion to unsigned would wrap it.
TwoDimensional::Vector<std::uint32_t> RectMeshGroups::getExtents() const
{
    const TwoDimensional::Point<int> farCorner = getUVBoundingBox().getp1();
    return TwoDimensional::Vector<std::uint32_t>(std::uint32_t(farCorner.getU()), std::uint32_t(farCorner.getV()));
}

TwoDimensional::BoundingBoxAA<int> RectMeshGroups::getUVBoundingBox() const
{
    TwoDimensional::BoundingBoxAA<int> box;
    for (const RectMeshGroup* group : groups)
        box.expand(group->getUVBoundingBox());
    return box;
}

TwoDimensional::BoundingBoxAA<int> RectMeshGroups::getUVBoundingBox(
    const std::vector<std::vector<std::string>>& groupFileNames,
    const std::vector<std::vector<TwoDimensional::Vector<int>>>& groupOffsets)
{
    if (groupFileNames.size() != groupOffsets.size())
        throw GeometryError("Geometry::ThreeDimensional::QuadMesh::RectMeshGroups::getUVBoundingBox: number of "
                            "groupFileNames and groupOffsets mismatch.");
    TwoDimensional::BoundingBoxAA<int> box;
    // The inner size check happens in the group's overload, so a bad group throws and no partial
    // box is returned.
    for (std::size_t g = 0; g < groupFileNames.size(); ++g)
        box.expand(RectMeshGroup::getUVBoundingBox(groupFileNames[g], groupOffsets[g]));
    return box;
}

// Combines the area figures stored with each file, without loading meshes. The result tells
// whether there was any file at all; if not, minArea stays at 1e20 and meanArea is 0.0 / 0.0, so
// check it before using the figures.
bool RectMeshGroups::getQuadAreaInfos(const std::vector<std::vector<std::string>>& groupFileNames, double& minArea,
    double& meanArea, double& maxArea, double& totalArea)
{
    // Starts above any expected area so that the first file's minimum replaces it; maxArea starts
    // at 0 for the opposite reason.
    minArea = 1e20;
    maxArea = 0.0;
    totalArea = 0.0;
    std::uint32_t quadCount = 0;
    bool anyFile = false;
    for (const auto& fileNames : groupFileNames) {
        for (const std::string& name : fileNames) {
            std::uint32_t sizeU = 0;
            std::uint32_t sizeV = 0;
            double mean = 0.0;
            double min = 0.0;
            double max = 0.0;
            RectMesh::getFileHeaderItems(name.c_str(), sizeU, sizeV, mean, min, max);
            if (min < minArea)
                minArea = min;
            if (max > maxArea)
                maxArea = max;
            // Weights each file's mean by its quad count. A 2 by 3 mesh of mean 2.0 and a 1 by 4
            // mesh of mean 4.0 add up to 12 + 16 = 28 over 10 quads, so the overall mean is 2.8,
            // not 3.0.
            totalArea += double(sizeU) * double(sizeV) * mean;
            quadCount += sizeU * sizeV;
            anyFile = true;
        }
    }
    meanArea = totalArea / double(quadCount);
    return anyFile;
}

// Follows the front entry on both levels, and is null when there are no groups or the front group
// is empty. The mesh still belongs to its group or to whoever added it, and load or assignment can
// leave the pointer dangling.
RectMesh* RectMeshGroups::getLastIntersectedRectMesh() const
{
    return groups.empty() ? nullptr : groups.front()->getLastIntersectedRectMesh();
}

} // namespace ZENT::Geometry::ThreeDimensional::QuadMesh
