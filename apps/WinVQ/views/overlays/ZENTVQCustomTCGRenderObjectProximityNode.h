#pragma once

// The custom TCG curve as a node of the A-scan view's proximity tree: its
// child nodes are its segments, it is as near as its nearest segment, and
// it does not move by itself.
//
// Owned by the A-scan view's overlay arbitrator. Hit-tested on the
// user-interface thread under the objects' mutex.

#include "ZENTVQCustomTCGRenderObject.h"
#include "ZENTVQOverlayGroupNode.h"

class ZENTVQCustomTCGRenderObjectProximityNode : public ZENTVQOverlayGroupNode<ZENTVQCustomTCGRenderObject> { };
