#pragma once

// The root of a proximity tree: the node that receives the pointer and
// hands it down. It adds nothing to the node; a concrete root supplies the
// proximity, the child nodes and their count.

#include "ZENTGeometricObjectProximityNode.h"

class ZENTGeometricObjectProximityArbitrator : public ZENTGeometricObjectProximityNode { };
