#pragma once

// A rectangle of an overlay. It draws nothing itself and has no fields of
// its own: its hit-testable twin is made of four sides (hit-testable lines)
// as children 0 to 3, end point 0 of side i being corner i, with corners 0
// and 2 opposite.

#include "ZENTRenderObject.h"

class ZENTRectangleRenderObject : public ZENTRenderObject { };
