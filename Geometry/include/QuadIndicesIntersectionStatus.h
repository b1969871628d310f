#pragma once

#include "QuadIntersectionData.h"
#include "ThreeDimensionalPoint.h"
#include "TwoDimensional.h"
#include "ZENTGeometryExport.h"

#include <atomic>
#include <string>

namespace ZENT::Geometry::ThreeDimensional::QuadMesh {

class RectMesh;

// The result of one probe-ray search: the answering mesh (not owned), the
// hit point, the quad in the caller's index space, validity, measures and
// the mesh's file name.
class ZENT_GEOMETRY_API QuadIndicesIntersectionStatus {
public:
    // How hits are ranked and which hits a mesh remembers.
    // Any other value is accepted: it ranks nothing above anything and lets
    // no hit be remembered.
    enum IntersectionQualityMode : int { QualityAngleAndDistance = 0, QualityDistance = 1, QualityAngle = 2 };

    QuadIndicesIntersectionStatus();
    // Inline, as the copies: the maps make and copy one for every A-scan of
    // a record.
    QuadIndicesIntersectionStatus(RectMesh* quadMesh, const Point& quadPoint, const TwoDimensional::Point<int>& indices,
        bool isValid, const QuadIntersectionData& data, const std::string& fileName)
        : quadMesh(quadMesh)
        , quadPoint(quadPoint)
        , indices(indices)
        , isValid(isValid)
        , intersectionData(data)
        , fileName(fileName)
    {
    }
    QuadIndicesIntersectionStatus(const QuadIndicesIntersectionStatus& o) = default;
    QuadIndicesIntersectionStatus& operator=(const QuadIndicesIntersectionStatus& o) = default;
    ~QuadIndicesIntersectionStatus() = default;

    bool getIsValid() const { return isValid; }
    // Only for a status that names a mesh.
    const RectMesh& getQuadMesh() const { return *quadMesh; }
    const Point& getQuadPoint() const { return quadPoint; }
    const TwoDimensional::Point<int>& getIndices() const { return indices; }
    const QuadIntersectionData& getIntersectionData() const { return intersectionData; }
    std::string getFileName() const { return fileName; }

    // True when other ranks above this status under the current mode.
    bool getIsBetterIntersection(const QuadIndicesIntersectionStatus& other) const;
    bool getIsGoodIntersection() const;

    static void setIntersectionQualityMode(IntersectionQualityMode mode);
    static IntersectionQualityMode getIntersectionQualityMode();
    // Process-wide; set from the configuration before any search.
    static std::atomic<IntersectionQualityMode> intersectionQualityMode;

protected:
    void setQuadIntersectionData(const QuadIntersectionData& data);

private:
    RectMesh* quadMesh = nullptr;
    Point quadPoint;
    TwoDimensional::Point<int> indices;
    bool isValid = false;
    QuadIntersectionData intersectionData;
    std::string fileName;
};

} // namespace ZENT::Geometry::ThreeDimensional::QuadMesh
