#pragma once

// Several mesh groups, each placed in 3D by its own affine map, searched as
// one surface in move-to-front order (see RectMeshGroup). Owns its groups.
// Threads: one thread at a time (a search reorders the list).

#include "QuadIndicesIntersectionStatus.h"
#include "RectMeshGroup.h"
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

class ZENT_GEOMETRY_API RectMeshGroups {
public:
    RectMeshGroups();
    RectMeshGroups(const RectMeshGroups& other);
    virtual ~RectMeshGroups();
    RectMeshGroups& operator=(const RectMeshGroups& other);
    void set(const RectMeshGroups& other);

    // One group per list of files (RectMeshGroup::load). Outer lists of
    // different lengths throw before anything changes; a group whose load
    // fails is not added, the groups before it stay.
    void load(const std::vector<std::vector<std::string>>& groupFileNames,
        const std::vector<std::vector<TwoDimensional::Vector<int>>>& groupOffsets);
    // One origin and map per group, in the current order.
    void transform(const std::vector<Point>& groupOrigins, const std::vector<AffineMap>& groupMaps);
    QuadIndicesIntersectionStatus getIntersectionStatus(
        const Point& probe, const Vector& direction, bool doResetSearch);

    // One list per group, in the current order (RectMeshGroup's setters).
    void setDoFlipNormals(const std::vector<std::vector<bool>>& groupDoFlipNormals);
    void setActivePositionFlags(const std::vector<std::vector<std::uint32_t>>& groupActivePositionFlags);
    void setDoFlipAxes(
        const std::vector<std::vector<bool>>& groupDoFlipUAxes, const std::vector<std::vector<bool>>& groupDoFlipVAxes);
    void setPosition(std::uint32_t position);

    // The far corner of getUVBoundingBox: the size of the common image.
    TwoDimensional::Vector<std::uint32_t> getExtents() const;
    TwoDimensional::BoundingBoxAA<int> getUVBoundingBox() const;
    static TwoDimensional::BoundingBoxAA<int> getUVBoundingBox(
        const std::vector<std::vector<std::string>>& groupFileNames,
        const std::vector<std::vector<TwoDimensional::Vector<int>>>& groupOffsets);
    // Quad areas over the headers of all files: smallest minimum, largest
    // maximum, total area and mean area per quad. False when no file was
    // given (minArea 1e20, maxArea 0, totalArea 0, meanArea NaN).
    static bool getQuadAreaInfos(const std::vector<std::vector<std::string>>& groupFileNames, double& minArea,
        double& meanArea, double& maxArea, double& totalArea);

    // The first group's last mesh; null when there is no group.
    RectMesh* getLastIntersectedRectMesh() const;

private:
    void deleteGroups();

    ZENT::mtf_list<RectMeshGroup*> groups;
    bool isLastIntersectionGood = false;
};

} // namespace ZENT::Geometry::ThreeDimensional::QuadMesh
