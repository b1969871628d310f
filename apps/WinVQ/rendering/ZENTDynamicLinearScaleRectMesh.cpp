/*
 * Supplies mesh points that shrink towards the origin as their depth grows, using the transforms
 * and the switch last set; both are carried along on copy and assignment.
 */
#include "ZENTDynamicLinearScaleRectMesh.h"

ZENTDynamicLinearScaleRectMesh::ZENTDynamicLinearScaleRectMesh() = default;

ZENTDynamicLinearScaleRectMesh::ZENTDynamicLinearScaleRectMesh(const ZENTDynamicLinearScaleRectMesh& other)
    : TransformedRectMesh(other)
    , m_transforms(other.m_transforms)
    , m_depthScaling(other.m_depthScaling)
{
}

ZENTDynamicLinearScaleRectMesh::~ZENTDynamicLinearScaleRectMesh() = default;

ZENTDynamicLinearScaleRectMesh& ZENTDynamicLinearScaleRectMesh::operator=(const ZENTDynamicLinearScaleRectMesh& other)
{
    TransformedRectMesh::operator=(other);
    m_transforms = other.m_transforms;
    m_depthScaling = other.m_depthScaling;
    return *this;
}

ZENTDynamicLinearScaleRectMesh::Point ZENTDynamicLinearScaleRectMesh::getPoint(const GridIndex& uv) const
{
    // The qualified call bypasses virtual dispatch, so it does not come back into this override.
    const Point p = RectMesh::getPoint(uv);
    if (!m_depthScaling)
        return p;
    // 0.999755859375 is 4095/4096 exactly.
    const double s = 1.0 - 0.999755859375 * m_transforms.getDepth(p);
    // Depth 0 leaves the point unchanged (s = 1), while depth 1 gives s = 1/4096, small but not 0,
    // so distinct points at that depth stay distinct.
    return Point(s * p.getX(), s * p.getY(), s * p.getZ());
}

void ZENTDynamicLinearScaleRectMesh::setRenderTransforms(const ZENTRenderPipelineTransforms& transforms)
{
    m_transforms = transforms;
}

void ZENTDynamicLinearScaleRectMesh::setDepthScaling(bool depthScaling)
{
    m_depthScaling = depthScaling;
}
