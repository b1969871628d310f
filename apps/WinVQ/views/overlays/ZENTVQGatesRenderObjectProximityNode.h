#pragma once

// The gate bar group as a node of the A-scan view's proximity tree: its
// child nodes are its bars, and it is as near as its nearest bar.
//
// Owned by the A-scan view's overlay arbitrator. Hit-tested on the
// user-interface thread under the objects' mutex.

#include "ZENTVQGatesRenderObject.h"
#include "ZENTVQOverlayGroupNode.h"

class ZENTVQGatesRenderObjectProximityNode : public ZENTVQOverlayGroupNode<ZENTVQGatesRenderObject> { };
