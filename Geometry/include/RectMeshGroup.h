#pragma once

// The quad meshes that together describe one part surface, each placed at
// its own (u, v) offset in one flattened image, searched as one surface.
// The list is kept in move-to-front order: the mesh of the last hit is tried
// first, and in the default quality mode the search stops at the first hit
// when the previous hit was good, so a probe that stays on one mesh costs a
// single mesh search.
//
// Ownership: meshes the group loads or copies are its own and deleted with
// it, by load, by assignment and by clear; meshes given to addQuadMesh stay
// the caller's and must outlive their use here.
// Threads: a search reorders the list and changes the meshes' search state,
// so a group is used by one thread at a time.

#include "QuadIndicesIntersectionStatus.h"
#include "ThreeDimensionalPoint.h"
#include "ThreeDimensionalVector.h"
#include "TwoDimensional.h"
#include "ZENTGeometryExport.h"
#include "mtf_list.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ZENT::Geometry::ThreeDimensional {
class AffineMap;
}

namespace ZENT::Geometry::ThreeDimensional::QuadMesh {

class RectMesh;

class ZENT_GEOMETRY_API RectMeshGroup {
public:
    struct RectMeshData {
        RectMesh* rectMesh = nullptr;
        // The group deletes the mesh when it deletes its meshes.
        bool isOwned = false;
        bool operator==(const RectMeshData& o) const { return rectMesh == o.rectMesh && isOwned == o.isOwned; }
    };

    RectMeshGroup();
    // An independent copy (each mesh copied as a plain RectMesh).
    RectMeshGroup(const RectMeshGroup& other);
    virtual ~RectMeshGroup();
    // Deletes this group's own meshes, then holds a copy of every mesh of
    // other, in other's order. Keeps isLastIntersectionGood.
    RectMeshGroup& operator=(const RectMeshGroup& other);
    void set(const RectMeshGroup& other);

    // One mesh per file, loaded in order and placed at offsets[i]. Throws
    // GeometryError when the lists differ in length (nothing changed), and
    // passes on the errors of RectMesh::load; the meshes loaded before a
    // failing file stay, the failing one is not added.
    void load(const std::vector<std::string>& fileNames, const std::vector<TwoDimensional::Vector<int>>& offsets);
    // RectMesh::transform of every mesh.
    void transform(const Point& origin, const AffineMap& map);
    // The best hit among the meshes (ranked by
    // QuadIndicesIntersectionStatus::getIsBetterIntersection); the winner
    // moves to the front. doResetSearch reaches every mesh tried.
    QuadIndicesIntersectionStatus getIntersectionStatus(
        const Point& probe, const Vector& direction, bool doResetSearch);

    // Per-mesh settings, entry i to the i-th mesh in the current order (call
    // them after load, before searching). A list of another length throws
    // GeometryError and changes nothing.
    void setDoFlipNormals(const std::vector<bool>& doFlipNormals);
    void setActivePositionFlags(const std::vector<std::uint32_t>& activePositionFlags);
    void setDoFlipAxes(const std::vector<bool>& doFlipUAxes, const std::vector<bool>& doFlipVAxes);
    void setPosition(std::uint32_t position);

    // The union of the meshes' (offset, extents) boxes and the origin.
    TwoDimensional::BoundingBoxAA<int> getUVBoundingBox() const;
    // The same from the files' headers, without loading them.
    static TwoDimensional::BoundingBoxAA<int> getUVBoundingBox(
        const std::vector<std::string>& fileNames, const std::vector<TwoDimensional::Vector<int>>& offsets);

    // The mesh of the last hit (the front of the list); null when empty.
    RectMesh* getLastIntersectedRectMesh() const;
    // Appends a mesh the caller keeps.
    void addQuadMesh(RectMesh* mesh);
    // Removes every mesh, deleting the group's own.
    void clear();

protected:
    void deleteMeshes();

private:
    ZENT::mtf_list<RectMeshData> rectMeshes;
    bool isLastIntersectionGood = false;
};

} // namespace ZENT::Geometry::ThreeDimensional::QuadMesh
