/*
 * Fits a rectangle around a set of cells by trying fixed angles over a quarter turn and keeping
 * the one with the smallest area. The search runs in physical units, so unequal pitches do not
 * distort the angles; the chosen corners then go back to cell units, split into whole and
 * fractional parts. The result is the best of the tried angles, not an exact minimum.
 */
#include "ZENTVQMinimumAreaRectangle.h"

#include "ZENTIntegerArithmetic.h"

#include "TwoDimensional.h"

#include <cmath>

namespace {

using Point = ZENT::Geometry::TwoDimensional::Point<double>;
using Vector = ZENT::Geometry::TwoDimensional::Vector<double>;
using Box = ZENT::Geometry::TwoDimensional::BoundingBoxAA<double>;

// One step is one degree, 0 to 89; at 90 the first rectangle would return with width and height
// swapped.
constexpr int numberOfSteps = 90;

Vector fromOrigin(const Point& p)
{
    return p - Point(0.0, 0.0);
}

Point centreOf(const Point (&corners)[4])
{
    Vector sum;
    for (const Point& p : corners) {
        sum += fromOrigin(p);
    }
    return Point(0.0, 0.0) + sum / 4.0;
}

} // namespace

void findMinimumAreaRectangle(const std::vector<ZENTPoint2>& cells, std::int32_t corners[4][4],
    std::int32_t fractionScale, double xPitch, double yPitch, const void*, std::int32_t* angle, std::int32_t angleScale,
    bool oriented, bool centred)
{
    // Without cells, corners and angle stay as the caller passed them.
    if (cells.empty()) {
        return;
    }
    // Every cell's four corners in physical units.
    std::vector<Point> points;
    points.reserve(4 * cells.size());
    for (const ZENTPoint2& c : cells) {
        const double x = c.getX();
        const double y = c.getY();
        points.emplace_back(x * xPitch, y * yPitch);
        points.emplace_back((x + 1) * xPitch, y * yPitch);
        points.emplace_back(x * xPitch, (y + 1) * yPitch);
        points.emplace_back((x + 1) * xPitch, (y + 1) * yPitch);
    }

    double best = 1e39;
    double bestTheta = 0.0;
    double bestWidth = 0.0;
    double bestHeight = 0.0;
    for (int k = 0; k < numberOfSteps; ++k) {
        const double theta = k * (M_PI / 2) / numberOfSteps;
        const Vector u(std::cos(theta), std::sin(theta));
        const Vector v(-std::sin(theta), std::cos(theta));
        Box box = Point(fromOrigin(points.front()).dot(u), fromOrigin(points.front()).dot(v)).getBoundingBox();
        for (const Point& p : points) {
            box.expand(Point(fromOrigin(p).dot(u), fromOrigin(p).dot(v)).getBoundingBox());
        }
        const double width = box.getd().getdU();
        const double height = box.getd().getdV();
        // Strictly smaller, so on equal areas the earlier, smaller angle stays.
        if (width * height < best) {
            best = width * height;
            bestTheta = theta;
            bestWidth = width;
            bestHeight = height;
        }
    }

    // The fitted rectangle's corner with the smallest u and v.
    Vector u(std::cos(bestTheta), std::sin(bestTheta));
    Vector v(-std::sin(bestTheta), std::cos(bestTheta));
    Point lowest = points.front();
    // u and v are perpendicular, so each shift changes only its own coordinate; lowest ends at the
    // smallest u and v of all points, though it need not be one of them.
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Vector d = points[i] - lowest;
        if (d.dot(u) < 0) {
            lowest = lowest + u * d.dot(u);
        }
        if (d.dot(v) < 0) {
            lowest = lowest + v * d.dot(v);
        }
    }
    Point fitted[4]
        = { lowest, lowest + u * bestWidth, lowest + u * bestWidth + v * bestHeight, lowest + v * bestHeight };
    // The unoriented result keeps the fitted width and height but lies along the axes from the
    // same corner; fitted keeps the rotated form for the centring.
    if (!oriented) {
        u = Vector(1.0, 0.0);
        v = Vector(0.0, 1.0);
    }
    Point result[4]
        = { lowest, lowest + u * bestWidth, lowest + u * bestWidth + v * bestHeight, lowest + v * bestHeight };

    // Back to cells.
    for (int k = 0; k < 4; ++k) {
        fitted[k].set(fitted[k].getU() / xPitch, fitted[k].getV() / yPitch);
        result[k].set(result[k].getU() / xPitch, result[k].getV() / yPitch);
    }
    if (centred) {
        const Vector shift = centreOf(fitted) - centreOf(result);
        for (Point& p : result) {
            p += shift;
        }
    }
    const auto split = [fractionScale](double value, std::int32_t& integer, std::int32_t& fraction) {
        // floor keeps the fraction from going negative: with a fractionScale of 1000, -0.25
        // becomes -1 and 750.
        const double whole = std::floor(value);
        integer = ZENTIntegerArithmetic::truncate(whole);
        fraction = ZENTIntegerArithmetic::truncate((value - whole) * fractionScale);
    };
    for (int k = 0; k < 4; ++k) {
        split(result[k].getU(), corners[k][0], corners[k][1]);
        split(result[k].getV(), corners[k][2], corners[k][3]);
    }
    // A full turn counts angleScale units. The fitted angle is reported even when the corners lie
    // along the axes.
    if (angle != nullptr) {
        *angle = ZENTIntegerArithmetic::truncate(angleScale * bestTheta / (2 * M_PI));
    }
}
