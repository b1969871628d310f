#include "ZENTRenderSurface.h"

ZENTRenderSurface::ZENTRenderSurface() = default;

ZENTRenderSurface::~ZENTRenderSurface() = default;
