/*
 * Defines the defaulted constructor and destructor of the abstract 3-D surface.
 */
#include "ZENTRenderSurface3D.h"

ZENTRenderSurface3D::ZENTRenderSurface3D() = default;

ZENTRenderSurface3D::~ZENTRenderSurface3D() = default;
