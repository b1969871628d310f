#pragma once

// The search shared by a group of meshes and a set of groups: try the
// members in list order, keep the best hit, stop at the first hit when the
// previous search was good and the quality mode allows it, and move the
// winner to the front.

#include "QuadIndicesIntersectionStatus.h"

namespace ZENT::Geometry::ThreeDimensional::QuadMesh::Internal {

// search(member) returns the member's status for the probe.
template <class List, class Search>
QuadIndicesIntersectionStatus searchMoveToFront(List& members, bool& isLastIntersectionGood, Search search)
{
    QuadIndicesIntersectionStatus best;
    bool haveBest = false;
    const bool stopEarly = QuadIndicesIntersectionStatus::getIntersectionQualityMode()
        == QuadIndicesIntersectionStatus::QualityAngleAndDistance;
    typename List::value_type winner {};
    for (auto& member : members) {
        const QuadIndicesIntersectionStatus candidate = search(member);
        if (best.getIsBetterIntersection(candidate)) {
            best = candidate;
            winner = member;
            haveBest = true;
        }
        if (haveBest && isLastIntersectionGood && stopEarly)
            break;
    }
    if (haveBest) {
        members.moveToFront(winner);
        isLastIntersectionGood = best.getIsGoodIntersection();
    } else {
        isLastIntersectionGood = false;
    }
    return best;
}

} // namespace ZENT::Geometry::ThreeDimensional::QuadMesh::Internal
