/*
 * Carries a world transform from a start pose to an end pose over a given number of milliseconds.
 * Construction captures the current pose and direction vectors; each apply then turns the stop
 * watch's elapsed time into a fraction from 0 to 1, which drives the rotation and the translation
 * together. The rotation turns a onto c and b onto d, on top of the start rotation, while the
 * translation is blended linearly.
 */
#include "ZENTVQ3DWorldTransformTransition.h"

#include "ZENTClassFactory.h"
#include "ZENTTimer.h"

namespace {

constexpr std::int32_t millisecondsUnit = 0;

ZENT::Geometry::ThreeDimensional::Vector toVector(const ZENT::Geometry::ThreeDimensional::Point& p)
{
    return ZENT::Geometry::ThreeDimensional::Vector(p.getX(), p.getY(), p.getZ());
}

} // namespace

// If a is not real it becomes c, so the first direction has no turn to make. If b is not real it
// becomes the zero vector, which getFrameRotation tests for. Without a target the end translation
// equals the start, so only the rotation changes.
ZENTVQ3DWorldTransformTransition::ZENTVQ3DWorldTransformTransition(std::uint32_t duration,
    const WorldTransform& current, const Vector& a, const Vector& b, const Vector& c, const Vector& d,
    const Point& pivot)
    : m_startRotation(current.rotation)
    // The from-vectors come in model coordinates and are kept in world ones.
    , m_a(a.getIsReal() ? a.rot(current.rotation) : c)
    , m_c(c)
    , m_b(b.getIsReal() ? b.rot(current.rotation) : Vector(0.0, 0.0, 0.0))
    , m_d(d)
    , m_startTranslation(current.translation)
    , m_endTranslation(current.translation)
    , m_pivot(pivot)
    , m_stopWatch(createFromClassFactory<ZENTTimer>(globalClassFactory))
    , m_duration(duration)
{
    m_stopWatch->unit = millisecondsUnit;
}

ZENTVQ3DWorldTransformTransition::ZENTVQ3DWorldTransformTransition(std::uint32_t duration,
    const WorldTransform& current, const Vector& a, const Vector& b, const Vector& c, const Vector& d)
    : ZENTVQ3DWorldTransformTransition(duration, current, a, b, c, d, Point())
{
}

ZENTVQ3DWorldTransformTransition::ZENTVQ3DWorldTransformTransition(std::uint32_t duration,
    const WorldTransform& current, const Point& pivot, const Vector& a, const Vector& b, const Point& target,
    const Vector& c, const Vector& d)
    : ZENTVQ3DWorldTransformTransition(duration, current, a, b, c, d, pivot)
{
    setEndTranslation(target);
}

ZENTVQ3DWorldTransformTransition::~ZENTVQ3DWorldTransformTransition() = default;

void ZENTVQ3DWorldTransformTransition::setTargetVectors(const Vector& c, const Vector& d)
{
    m_c = c;
    m_d = d;
}

void ZENTVQ3DWorldTransformTransition::setTarget(const Point& target, const Vector& c, const Vector& d)
{
    // Vectors first: setEndTranslation derives the end rotation from m_c and m_d.
    setTargetVectors(c, d);
    setEndTranslation(target);
}

void ZENTVQ3DWorldTransformTransition::setEndTranslation(const Point& target)
{
    // The pivot, turned by the end rotation about the origin, lands on the
    // target.
    const Quaternion endRotation = getFrameRotation(1.0) * m_startRotation;
    // If the end rotation takes a pivot of (1, 0, 0) to (0, 1, 0) and the target is (5, 5, 0), the
    // translation is (5, 4, 0).
    m_endTranslation = toVector(target) - toVector(m_pivot).rot(endRotation);
}

ZENTVQ3DWorldTransformTransition::Quaternion ZENTVQ3DWorldTransformTransition::getFrameRotation(double t) const
{
    // Without a second vector there is no turn about a to make (the full
    // frame rotation would divide by zero): only a turns onto c.
    if (m_b.lSqr() == 0.0) {
        return Quaternion::rot(m_a, m_c, t);
    }
    return Quaternion::rot(m_a, m_b, m_c, m_d, t);
}

double ZENTVQ3DWorldTransformTransition::getProgress()
{
    if (m_duration == 0) {
        return 1.0;
    }
    const std::int32_t elapsed = m_stopWatch->getElapsed();
    // A negative count has wrapped: far more time than any duration passed.
    if (elapsed < 0) {
        return 1.0;
    }
    // With a duration of 1000, 250 elapsed gives 0.25 and 1500 is held at 1.0.
    const double progress = static_cast<double>(elapsed) / static_cast<double>(m_duration);
    return progress < 1.0 ? progress : 1.0;
}

// Turns false exactly when apply yields the end pose, so a last apply is still needed then.
bool ZENTVQ3DWorldTransformTransition::getIsRunning()
{
    const double progress = getProgress();
    return progress >= 0.0 && progress < 1.0;
}

void ZENTVQ3DWorldTransformTransition::apply(WorldTransform& out)
{
    // Read once, so rotation and translation belong to the same moment.
    const double t = getProgress();
    out.rotation = getFrameRotation(t) * m_startRotation;
    out.translation = t * m_endTranslation + (1.0 - t) * m_startTranslation;
}
