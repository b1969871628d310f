#pragma once

// A quad mesh of the part surface whose grid points can be scaled about the
// model origin by their depth under the current camera, so that a surface
// drawn with depth scaling and the searches made on it (which read points
// through getPoint) see the same points. Without depth scaling a point is
// exactly the stored one.
//
// Owned by its entry in the part surface collection, which hands it the
// camera state and switches its depth scaling.

#include "TransformedRectMesh.h"
#include "ZENTRenderPipelineTransforms.h"

class ZENTDynamicLinearScaleRectMesh : public ZENT::Geometry::ThreeDimensional::QuadMesh::TransformedRectMesh {
public:
    using Point = ZENT::Geometry::ThreeDimensional::Point;

    ZENTDynamicLinearScaleRectMesh();
    ZENTDynamicLinearScaleRectMesh(const ZENTDynamicLinearScaleRectMesh& other);
    ~ZENTDynamicLinearScaleRectMesh() override;
    ZENTDynamicLinearScaleRectMesh& operator=(const ZENTDynamicLinearScaleRectMesh& other);

    // The stored point p, or with depth scaling s p with
    // s = 1 - (4095/4096) depth(p).
    Point getPoint(const GridIndex& uv) const override;

    void setRenderTransforms(const ZENTRenderPipelineTransforms& transforms);
    void setDepthScaling(bool depthScaling);
    bool getDepthScaling() const { return m_depthScaling; }

private:
    ZENTRenderPipelineTransforms m_transforms;
    bool m_depthScaling = false;
};
