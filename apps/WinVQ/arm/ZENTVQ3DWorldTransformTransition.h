#pragma once

// Turns the world transform of a 3D view from its current value towards a
// target over a number of milliseconds. The target is given as frames: the
// from-vectors a and b (model coordinates) are to end on the to-vectors c
// and d (world coordinates), and, for the placing form, the model point
// pivot is to end at a target position. At progress t in [0, 1] the
// rotation is R(t) q, R(t) being the fraction t of the frame rotation
// (Quaternion::rot(a, b, c, d, t)) and q the start rotation; the
// translation runs in a straight line from the start to the end
// translation.
//
// The stop-watch comes from the class factory ("ZENTTimer") and starts with
// the object; retargeting changes the end state but never the clock. A
// from-vector b that is not finite leaves only the turn of a onto c.
//
// Owned by the 3D view that made it; one thread at a time (the
// user-interface thread).

#include "ZENTRenderPipelineTransforms.h"

#include "ThreeDimensionalPoint.h"
#include "ThreeDimensionalQuaternion.h"
#include "ThreeDimensionalVector.h"

#include <cstdint>
#include <memory>

class ZENTTimer;

class ZENTVQ3DWorldTransformTransition {
public:
    using Point = ZENT::Geometry::ThreeDimensional::Point;
    using Vector = ZENT::Geometry::ThreeDimensional::Vector;
    using Quaternion = ZENT::Geometry::ThreeDimensional::Quaternion;
    using WorldTransform = ZENTRenderPipelineTransforms::WorldTransform;

    // Rotation only: the translation stays the current one.
    ZENTVQ3DWorldTransformTransition(std::uint32_t duration, const WorldTransform& current, const Vector& a,
        const Vector& b, const Vector& c, const Vector& d);
    // Rotation and placement: pivot (a model point) ends at target.
    ZENTVQ3DWorldTransformTransition(std::uint32_t duration, const WorldTransform& current, const Point& pivot,
        const Vector& a, const Vector& b, const Point& target, const Vector& c, const Vector& d);
    virtual ~ZENTVQ3DWorldTransformTransition();

    ZENTVQ3DWorldTransformTransition(const ZENTVQ3DWorldTransformTransition&) = delete;
    ZENTVQ3DWorldTransformTransition& operator=(const ZENTVQ3DWorldTransformTransition&) = delete;

    // New to-vectors; the end translation stays.
    void setTargetVectors(const Vector& c, const Vector& d);
    // New to-vectors and target position: the end translation is computed
    // again with the pivot given at construction.
    void setTarget(const Point& target, const Vector& c, const Vector& d);

    // Writes the transform at the current progress.
    void apply(WorldTransform& out);
    // 0 <= progress < 1.
    bool getIsRunning();
    // Elapsed over duration, capped at 1; 1 for a duration of 0.
    double getProgress();

private:
    ZENTVQ3DWorldTransformTransition(std::uint32_t duration, const WorldTransform& current, const Vector& a,
        const Vector& b, const Vector& c, const Vector& d, const Point& pivot);
    // The fraction t of the frame rotation.
    Quaternion getFrameRotation(double t) const;
    void setEndTranslation(const Point& target);

    Quaternion m_startRotation;
    Vector m_a;
    Vector m_c;
    Vector m_b;
    Vector m_d;
    Vector m_startTranslation;
    Vector m_endTranslation;
    Point m_pivot;
    std::unique_ptr<ZENTTimer> m_stopWatch;
    std::uint32_t m_duration;
};
