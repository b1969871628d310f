/*
 * Keeps a set of quad meshes and answers a probe ray with an intersection status from them. Meshes
 * come in through load, which creates owned ones, or addQuadMesh, which stores a borrowed pointer;
 * isOwned decides which are deleted. getIntersectionStatus hands the entries to searchMoveToFront,
 * and getLastIntersectedRectMesh reads the front entry. The per-mesh setters pair values with
 * entries by position, so the meshes must be in place first.
 */
#include "RectMeshGroup.h"

#include "GeometryError.h"
#include "MoveToFrontSearch.h"
#include "RectMesh.h"

#include <memory>

namespace ZENT::Geometry::ThreeDimensional::QuadMesh {

RectMeshGroup::RectMeshGroup() = default;

RectMeshGroup::RectMeshGroup(const RectMeshGroup& other)
{
    set(other);
    // set copies only the meshes. It keeps their order, so the flag still goes with the same front
    // entry.
    isLastIntersectionGood = other.isLastIntersectionGood;
}

RectMeshGroup::~RectMeshGroup()
{
    deleteMeshes();
}

RectMeshGroup& RectMeshGroup::operator=(const RectMeshGroup& other)
{
    set(other);
    return *this;
}

void RectMeshGroup::set(const RectMeshGroup& other)
{
    // Assigning a group to itself would delete what it is about to copy.
    if (this == &other)
        return;
    deleteMeshes();
    for (const RectMeshData& entry : other.rectMeshes) {
        // The copy is a plain RectMesh whatever the dynamic type of the source, and it is owned
        // here even where the source entry was borrowed.
        auto copy = std::make_unique<RectMesh>();
        *copy = *entry.rectMesh;
        rectMeshes.push_back(RectMeshData { copy.get(), true });
        // Ownership is given up only once the entry is stored: if push_back throws, the unique_ptr
        // still frees the mesh.
        copy.release();
    }
}

void RectMeshGroup::deleteMeshes()
{
    for (const RectMeshData& entry : rectMeshes)
        if (entry.isOwned)
            delete entry.rectMesh;
    rectMeshes.clear();
}

void RectMeshGroup::clear()
{
    deleteMeshes();
}

void RectMeshGroup::load(
    const std::vector<std::string>& fileNames, const std::vector<TwoDimensional::Vector<int>>& offsets)
{
    if (fileNames.size() != offsets.size())
        throw GeometryError(
            "Geometry::ThreeDimensional::QuadMesh::RectMeshGroup::load: number of fileNames and offsets mismatch.");
    // The count check comes first, so a mismatch leaves the present meshes untouched. After this
    // point, an exception from one file leaves the group with just the meshes loaded before it.
    deleteMeshes();
    for (std::size_t i = 0; i < fileNames.size(); ++i) {
        auto mesh = std::make_unique<RectMesh>();
        mesh->load(fileNames[i].c_str());
        mesh->setOffset(offsets[i]);
        rectMeshes.push_back(RectMeshData { mesh.get(), true });
        mesh.release();
    }
}

void RectMeshGroup::transform(const Point& origin, const AffineMap& map)
{
    for (const RectMeshData& entry : rectMeshes)
        entry.rectMesh->transform(origin, map);
}

QuadIndicesIntersectionStatus RectMeshGroup::getIntersectionStatus(
    const Point& probe, const Vector& direction, bool doResetSearch)
{
    // A mesh starts from its remembered quad if it has one and doResetSearch is false. A mesh that
    // is inactive at the current position returns an invalid status.
    return Internal::searchMoveToFront(rectMeshes, isLastIntersectionGood, [&](const RectMeshData& entry) {
        return entry.rectMesh->getIntersectionStatus(probe, direction, doResetSearch);
    });
}

void RectMeshGroup::setDoFlipNormals(const std::vector<bool>& doFlipNormals)
{
    if (doFlipNormals.size() != rectMeshes.size())
        throw GeometryError("Geometry::ThreeDimensional::QuadMesh::setDoFlipNormals::load: number of doFlipNormals "
                            "and quad meshes mismatch.");
    std::size_t i = 0;
    for (const RectMeshData& entry : rectMeshes)
        entry.rectMesh->setDoFlipNormals(doFlipNormals[i++]);
}

// Bit (position % 32) of a mesh's flags decides whether it takes part in a search. With flags 5
// (bits 0 and 2) a mesh answers at positions 0, 2, 32 and 34, but not at 1.
void RectMeshGroup::setActivePositionFlags(const std::vector<std::uint32_t>& activePositionFlags)
{
    if (activePositionFlags.size() != rectMeshes.size())
        throw GeometryError("Geometry::ThreeDimensional::QuadMesh::setActivePositionFlags::load: number of "
                            "activePositionFlags and quad meshes mismatch.");
    std::size_t i = 0;
    for (const RectMeshData& entry : rectMeshes)
        entry.rectMesh->setActivePositionFlags(activePositionFlags[i++]);
}

// Flipping mirrors the reported index within the mesh before its offset is added: on a mesh 10
// quads wide, quad 3 is reported as 10 - 1 - 3 = 6.
void RectMeshGroup::setDoFlipAxes(const std::vector<bool>& doFlipUAxes, const std::vector<bool>& doFlipVAxes)
{
    if (doFlipUAxes.size() != rectMeshes.size() || doFlipVAxes.size() != rectMeshes.size())
        throw GeometryError("Geometry::ThreeDimensional::QuadMesh::setDoFlipAxes::load: number of doFlipUAxes or "
                            "doFlipVAxes and quad meshes mismatch.");
    std::size_t i = 0;
    for (const RectMeshData& entry : rectMeshes) {
        entry.rectMesh->setAxisFlipFlags(doFlipUAxes[i], doFlipVAxes[i]);
        ++i;
    }
}

void RectMeshGroup::setPosition(std::uint32_t position)
{
    for (const RectMeshData& entry : rectMeshes)
        entry.rectMesh->setPosition(position);
}

namespace {
// The box starts at the mesh's offset and spans its size in quads: offset (10, 20) with sizes 5
// and 3 gives corner (10, 20) and span (5, 3).
TwoDimensional::BoundingBoxAA<int> meshBox(
    const TwoDimensional::Vector<int>& offset, std::uint32_t sizeU, std::uint32_t sizeV)
{
    return TwoDimensional::BoundingBoxAA<int>(
        TwoDimensional::Point<int>() + offset, TwoDimensional::Vector<int>(int(sizeU), int(sizeV)));
}
} // namespace

TwoDimensional::BoundingBoxAA<int> RectMeshGroup::getUVBoundingBox() const
{
    TwoDimensional::BoundingBoxAA<int> box;
    for (const RectMeshData& entry : rectMeshes) {
        const RectMesh::Extents extents = entry.rectMesh->getExtents();
        box.expand(meshBox(entry.rectMesh->getOffset(), extents.getdU(), extents.getdV()));
    }
    return box;
}

TwoDimensional::BoundingBoxAA<int> RectMeshGroup::getUVBoundingBox(
    const std::vector<std::string>& fileNames, const std::vector<TwoDimensional::Vector<int>>& offsets)
{
    if (fileNames.size() != offsets.size())
        throw GeometryError("Geometry::ThreeDimensional::QuadMesh::RectMeshGroup::getUVBoundingBox: number of "
                            "fileNames and offsets mismatch.");
    TwoDimensional::BoundingBoxAA<int> box;
    for (std::size_t i = 0; i < fileNames.size(); ++i) {
        std::uint32_t sizeU = 0;
        std::uint32_t sizeV = 0;
        double mean = 0.0;
        double min = 0.0;
        double max = 0.0;
        // Only the two sizes are used; the call also demands places for the area figures. No mesh
        // object is built, so the box can be had before load.
        RectMesh::getFileHeaderItems(fileNames[i].c_str(), sizeU, sizeV, mean, min, max);
        box.expand(meshBox(offsets[i], sizeU, sizeV));
    }
    return box;
}

// Before any search this is simply the first mesh loaded or added, so a non-null result alone does
// not prove a hit.
RectMesh* RectMeshGroup::getLastIntersectedRectMesh() const
{
    return rectMeshes.empty() ? nullptr : rectMeshes.front().rectMesh;
}

// The caller keeps ownership: the mesh must outlive its entry here, and must not be null, as the
// other methods dereference it unchecked.
void RectMeshGroup::addQuadMesh(RectMesh* mesh)
{
    rectMeshes.push_back(RectMeshData { mesh, false });
}

} // namespace ZENT::Geometry::ThreeDimensional::QuadMesh
