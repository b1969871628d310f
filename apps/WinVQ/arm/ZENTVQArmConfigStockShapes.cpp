// Stock-shape meshes for the part calibration: a plane, a cylinder, a dome
// or a sphere fitted to the recorded arm points, built in its part-local
// frame and saved as the part's .quads file.

#include "ZENTVQArmConfig.h"

#include "ZENTVQArmReportText.h"
#include "ZENTVQArmSectionNames.h"

#include "IniFileSection.h"
#include "RectMesh.h"
#include "ThreeDimensionalUtility.h"
#include "TwoDimensional.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <optional>
#include <vector>

using ZENT::Geometry::ThreeDimensional::Point;
using ZENT::Geometry::ThreeDimensional::Utility;
using ZENT::Geometry::ThreeDimensional::Vector;
using ZENT::Geometry::ThreeDimensional::QuadMesh::RectMesh;
using Names = ZENTVQArmSectionNames;
namespace Text = ZENTVQArmReportText;

namespace {

// The builders' memory estimate is in MiB; the allowance comes in 4 MiB.
std::uint32_t toMegabytes(std::uint32_t memoryAllowance)
{
    // The product is formed in 64 bits and capped, since it may not fit in 32: an allowance of 256
    // gives 1024, while 1073741824 would wrap to 0 and instead gives 4294967295.
    const std::uint64_t megabytes = std::uint64_t(memoryAllowance) * 4u;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(megabytes, std::numeric_limits<std::uint32_t>::max()));
}

// One call of the report callback, built piece by piece.
class Report {
public:
    // The instruction section is looked up once here and serves each label of the report.
    explicit Report(ArmMessageSink sink)
        : m_sink(sink)
        , m_section(Text::getInstructionSection())
    {
    }
    Report& label(const char* key)
    {
        m_text += Text::getLabel(m_section, key);
        return *this;
    }
    Report& text(const char* text)
    {
        m_text += ZENTString(text);
        return *this;
    }
    Report& number(double value)
    {
        m_text += ZENTString(Text::formatNumber(value));
        return *this;
    }
    void send()
    {
        // Without a sink the text is dropped, so the generators need not test for one.
        if (m_sink != nullptr) {
            m_sink(m_text);
        }
        // Emptying the text makes the object ready for the next message. Pieces added without a
        // send stay in m_text and go out with the next one.
        m_text = ZENTString();
    }
    // A label alone on its line, as one call.
    void line(const char* key) { label(key).text("\n").send(); }

private:
    ArmMessageSink m_sink;
    std::uint32_t m_section;
    ZENTString m_text;
};

// The file name of a path: after its last folder separator.
std::string fileNameOf(const std::string& path)
{
    // Both kinds of separator count, whichever comes last: parts\left/skin.quads gives skin.quads.
    const std::size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The QuadFile section naming the quad file, empty when none does. The plain
// section compares its Name without regard to case, numbered ones exactly;
// the first missing entry ends the search.
std::string findQuadFileSection(const std::string& iniFile, const std::string& quadFile)
{
    const std::string name = fileNameOf(quadFile);
    for (std::uint32_t n = 1;; ++n) {
        const std::string sectionName = Names::getListSectionName(iniFile, Names::quadFile, n);
        if (sectionName.empty()) {
            return {};
        }
        const IniFileSection section(iniFile, sectionName, false);
        const bool found = sectionName == Names::quadFile ? section.getIsValueEqual("Name", name)
                                                          : section.getString("Name") == name;
        if (found) {
            return sectionName;
        }
    }
}

enum class Domain { AnyFinite, Positive };

bool getIsInDomain(double value, Domain domain)
{
    // The finite test also refuses NaN and infinities, which a text value may turn into; Positive
    // refuses 0 as well.
    return std::isfinite(value) && (domain == Domain::AnyFinite || value > 0.0);
}

// The key's value when it reads as a number in the domain; nothing (the
// failure swallowed) otherwise.
std::optional<double> readOverride(const IniFileSection& section, const char* key, Domain domain)
{
    // A missing key, unreadable text and a value outside the domain all end the same way, so
    // callers need only value_or with their default.
    try {
        const double value = section.getDouble(key);
        if (getIsInDomain(value, domain)) {
            return value;
        }
    } catch (IniFileSection::IniFileException* exception) {
        delete exception;
    }
    return std::nullopt;
}

// The fit's residual lines.
void reportResiduals(Report& report, const std::vector<double>& residuals)
{
    report.line("PointError");
    for (std::size_t i = 0; i < residuals.size(); ++i) {
        // Points are numbered from 1 for the operator, and each residual goes out as its own
        // message.
        report.label("ArmCalibrationPoint")
            .text(std::to_string(i + 1).c_str())
            .text(": ")
            .number(residuals[i])
            .text("mm.\n")
            .send();
    }
}

// Any failure of the save makes the result false, silently.
bool save(RectMesh& mesh, const std::string& quadFile)
{
    // The second handler catches what is not derived from std::exception, so that nothing thrown
    // by the save leaves the generator.
    try {
        mesh.save(quadFile.c_str());
        return true;
    } catch (const std::exception&) {
        return false;
    } catch (...) {
        return false;
    }
}

// The coordinates of p - origin along three axes.
Point toLocal(const Point& p, const Point& origin, const Vector& x, const Vector& y, const Vector& z)
{
    // The results are lengths along the axes only when x, y and z are unit vectors at right angles
    // to each other.
    const Vector w = p - origin;
    return Point(w.dot(x), w.dot(y), w.dot(z));
}

Vector unit(const Vector& v)
{
    // The vector must not have zero length, as it is divided by its own length.
    return v / std::sqrt(v.lSqr());
}

// The largest cap half-angle whose stereographic grid the budget accepts:
// the builder makes trunc(4 r tan(angle / 2) / pitch) quads per side and
// accepts (quads + 1)^2 / 41943 up to maxMB.
double getLargestCapAngle(double radius, double pitch, std::uint32_t maxMB)
{
    // The most grid points per side that fit: their square must stay below (maxMB + 1) * 41943,
    // the limit for a quotient whose fraction is dropped. For maxMB = 1024 that gives 6556 points,
    // hence 6555 quads.
    const double points = std::floor(std::sqrt((double(maxMB) + 1.0) * 41943.0 - 1.0));
    const double quads = std::max(points - 1.0, 0.0);
    // The builder's formula solved for the angle. With 6555 quads, pitch 0.8 and radius 100, the
    // tangent is 5244 / 400 = 13.11 and the angle about 171.3 degrees.
    return 2.0 * std::atan(quads * pitch / (4.0 * radius));
}

} // namespace

// Lays a plane through the first three arm points, which must not lie on one line, or the normal
// has no direction. The local points are written before the first possible failure, so they are
// set even when the result is false.
bool ZENTVQArmConfig::generatePlanarQuadFile(const std::string& iniFile, const std::string& quadFile,
    const double& pitch, const Point* armPoints, Point* localPoints, std::uint32_t memoryAllowance,
    ArmMessageSink report)
{
    const Point& p0 = armPoints[0];
    const Point& p1 = armPoints[1];
    const Point& p2 = armPoints[2];
    const Vector u = unit(p1 - p0);
    const Vector normal = unit((p1 - p0).cross(p2 - p0));
    // Unit length follows without scaling, because normal and u are perpendicular unit vectors.
    // Seen from the line p0 to p1, v points to the side where p2 lies.
    const Vector v = normal.cross(u);
    localPoints[0] = Point(0.0, 0.0, 0.0);
    localPoints[1] = Point((p1 - p0).dot(u), 0.0, 0.0);
    // Local y runs against v, so p2 gets a negative y. With p0 (0, 0, 0), p1 (100, 0, 0) and p2
    // (30, 40, 0), v is (0, 1, 0) and the local point is (30, -40, 0).
    localPoints[2] = Point((p2 - p0).dot(u), -(p2 - p0).dot(v), 0.0);

    const std::string sectionName = findQuadFileSection(iniFile, quadFile);
    if (sectionName.empty()) {
        return false;
    }
    const IniFileSection section(iniFile, sectionName, false);
    // Without the key, the side is twice the distance from p0 to p1: 200 for points 100 apart. A
    // key that is present is taken as it stands; 0 or a negative size is not replaced by the
    // default but fails the domain test below.
    const double sizeU = IniFileSection::getDoesKeyExist(iniFile, sectionName, "USizemm")
        ? section.getDouble("USizemm")
        : 2.0 * std::sqrt((p1 - p0).lSqr());
    // Twice the distance of p2 from the line p0 to p1. Measuring from p1 instead of p0 makes no
    // difference, since that line is perpendicular to v.
    const double sizeV = IniFileSection::getDoesKeyExist(iniFile, sectionName, "VSizemm")
        ? section.getDouble("VSizemm")
        : 2.0 * std::fabs((p2 - p1).dot(v));

    Report out(report);
    RectMesh mesh;
    // The sizes are tested first, so the builder is not called with a zero, negative or non-finite
    // side.
    const bool built = getIsInDomain(sizeU, Domain::Positive) && getIsInDomain(sizeV, Domain::Positive)
        && mesh.setAsPlane(
            ZENT::Geometry::TwoDimensional::Vector<double>(sizeU, sizeV), pitch, true, toMegabytes(memoryAllowance));
    if (!built) {
        out.line("PlanarQuadFileGenerationFail");
        return false;
    }
    const RectMesh::Extents extents = mesh.getExtents();
    // Size and area are taken from the mesh as built, not from the requested sides. Lengths are in
    // mm, hence 1000 for metres and 1000 twice for square metres: 200 by 80 mm is reported as 0.2,
    // 0.08 and 0.016.
    const double lengthU = extents.getdU() * pitch;
    const double lengthV = extents.getdV() * pitch;
    out.label("Size").text("(").number(lengthU / 1000).text(", ").number(lengthV / 1000).text(")m.\n").send();
    out.label("Area").number(lengthU * lengthV / 1000 / 1000).text("m^2.\n").send();
    out.label("Pitch").number(pitch).text("mm.\n").send();
    return save(mesh, quadFile);
}

// Fits a cylinder, lets the file's section override length, angle and pitch, then builds and saves
// the mesh. At least three arm points are needed, since three local points are computed. They are
// written only after the mesh was built, so an earlier failure leaves them untouched.
bool ZENTVQArmConfig::generateCylinderQuadFile(const std::string& iniFile, const std::string& quadFile,
    const double& pitch, std::uint32_t n, const Point* armPoints, const Vector* directions, Point* localPoints,
    bool isArc, std::uint32_t memoryAllowance, ArmMessageSink report)
{
    Report out(report);
    // One slot per arm point: the fit gets only a bare pointer and n, so the vector must be this
    // long before the call.
    std::vector<double> residuals(n, 0.0);
    Point a;
    Vector d;
    double r = 0.0;
    if (!Utility::getCylinderFit(armPoints, directions, n, a, d, r, residuals.data())) {
        out.line("CylinderConstrutionFail");
        return false;
    }
    reportResiduals(out, residuals);

    const Point& p0 = armPoints[0];
    // The foot of p0 on the axis, with d taken as a unit vector. The direction from there to p0
    // becomes local x, which puts p0 at local y = 0.
    const Point f = a + d * (p0 - a).dot(d);
    const Vector w = unit(p0 - f);

    const std::string sectionName = findQuadFileSection(iniFile, quadFile);
    if (sectionName.empty()) {
        return false;
    }
    const IniFileSection section(iniFile, sectionName, false);
    // Default length: twice the distance between p0 and p1 measured along the axis, so 50 mm apart
    // gives 100 mm. Any offset around the axis does not count.
    const double length
        = readOverride(section, "LengthMM", Domain::Positive).value_or(2.0 * std::fabs((armPoints[1] - p0).dot(d)));
    double theta = Utility::twopi();
    // A readable ThetaDeg wins even when isArc is false. Zero and negative angles pass this test
    // too and are left to the builder to accept or refuse.
    if (const std::optional<double> degrees = readOverride(section, "ThetaDeg", Domain::AnyFinite)) {
        theta = Utility::degToRad(*degrees);
    } else if (isArc) {
        // Twice the angle that p1 and p2 span about the axis.
        const auto radial = [&](const Point& p) { return (a + d * ((p - a).dot(d) / d.dot(d))) - p; };
        const Vector r1 = radial(armPoints[1]);
        const Vector r2 = radial(armPoints[2]);
        // The length of the cross product and the dot product give the angle without scaling the
        // vectors, from 0 to pi, so theta stays within a full turn. Radii 30 degrees apart give an
        // arc of 60 degrees.
        theta = 2.0 * std::atan2(std::sqrt(r1.cross(r2).lSqr()), r1.dot(r2));
    }
    // From here on, extents and report must use meshPitch; the pitch passed in would give wrong
    // lengths whenever the file overrides it.
    const double meshPitch = readOverride(section, "Pitchmm", Domain::Positive).value_or(pitch);

    RectMesh mesh;
    if (!mesh.setAsCylinderArc(r, theta, length, meshPitch, toMegabytes(memoryAllowance))) {
        out.line("CylinderQuadFileGenerationFail");
        return false;
    }
    const RectMesh::Extents extents = mesh.getExtents();
    const double lengthU = extents.getdU() * meshPitch;
    const double lengthV = extents.getdV() * meshPitch;
    // These pieces are not sent yet: angle, radius, length and area leave together with the send
    // after the area.
    if (isArc) {
        out.label("ArcAngle").number(Utility::radToDeg(theta)).label("Degrees").text(".\n");
    }
    out.label("Radius").number(r / 1000).text("m.\n");
    out.label("Length").number(lengthU / 1000).text("m.\n");
    out.label("Area").number(lengthU * lengthV / 1000 / 1000).text("m^2.\n").send();

    // Completes a right-handed frame with w as x and the axis d as z; the origin is the axis point
    // a from the fit.
    const Vector y = d.cross(w);
    for (std::uint32_t k = 0; k < 3; ++k) {
        localPoints[k] = toLocal(armPoints[k], a, w, y, d);
    }
    out.label("Pitch").number(meshPitch).text("mm.\n\n").send();
    return save(mesh, quadFile);
}

// Fits an elliptic paraboloid, using only the first of the directions, and builds the mesh from
// the fitted or overridden height and curvatures. The local points come from the fit alone, so
// overrides do not move them, and they are set before the build, even if that fails.
bool ZENTVQArmConfig::generateDomeQuadFile(const std::string& iniFile, const std::string& quadFile, const double& pitch,
    std::uint32_t n, const Point* armPoints, const Vector* directions, Point* localPoints,
    std::uint32_t memoryAllowance, ArmMessageSink report)
{
    Report out(report);
    std::vector<double> residuals(n, 0.0);
    Point apex;
    Vector e1;
    Vector e2;
    Vector e3;
    double fittedK1 = 0.0;
    double fittedK2 = 0.0;
    if (!Utility::getEllipticParaboloidFit(
            armPoints, n, directions[0], apex, e1, e2, e3, fittedK1, fittedK2, residuals.data())) {
        out.line("DomeConstructionFail");
        return false;
    }
    reportResiduals(out, residuals);

    const std::string sectionName = findQuadFileSection(iniFile, quadFile);
    if (sectionName.empty()) {
        return false;
    }
    const IniFileSection section(iniFile, sectionName, false);
    // Default height: how far apart the first two arm points lie along the fitted axis e3. The
    // sign is dropped, so their order does not matter.
    const double height = readOverride(section, "HeightMM", Domain::Positive)
                              .value_or(std::fabs((armPoints[1] - armPoints[0]).dot(e3)));
    // Zero and negative values are valid overrides here, unlike for height and pitch, which must
    // be positive.
    const double k1 = readOverride(section, "k1", Domain::AnyFinite).value_or(fittedK1);
    const double k2 = readOverride(section, "k2", Domain::AnyFinite).value_or(fittedK2);
    out.label("Height")
        .number(height)
        .text("mm.\n")
        .text(" ")
        .text("k1: ")
        .number(k1)
        .text(", ")
        .text("k2: ")
        .number(k2)
        .text(".\n")
        .text("\n")
        .send();
    const double meshPitch = readOverride(section, "Pitchmm", Domain::Positive).value_or(pitch);

    for (std::uint32_t k = 0; k < 3; ++k) {
        localPoints[k] = toLocal(armPoints[k], apex, e1, e2, e3);
    }
    // Built where the local points lie: apex at the origin, the fitted axes
    // along local x, y and z, so that the placement found from the local
    // points carries the mesh onto the part.
    RectMesh mesh;
    if (!mesh.setAsParaboloid(Point(0.0, 0.0, 0.0), Vector(1.0, 0.0, 0.0), Vector(0.0, 1.0, 0.0), k1, k2, height,
            meshPitch, toMegabytes(memoryAllowance))) {
        out.line("DomeQuadFileGenerationFail");
        return false;
    }
    return save(mesh, quadFile);
}

// Fits a sphere and builds a cap around the direction of p0. The section must exist, but no value
// is read from it, so radius, angle and pitch cannot be overridden in the file. The local points
// are written only after the mesh was built.
bool ZENTVQArmConfig::generateSphereQuadFile(const std::string& iniFile, const std::string& quadFile,
    const double& pitch, std::uint32_t n, const Point* armPoints, Point* localPoints, bool isArc,
    std::uint32_t memoryAllowance, ArmMessageSink report)
{
    Report out(report);
    std::vector<double> residuals(n, 0.0);
    Point c;
    double r = 0.0;
    if (!Utility::getSphereFit(armPoints, n, c, r, residuals.data())) {
        out.line("SphereConstructionFail");
        return false;
    }
    reportResiduals(out, residuals);

    if (findQuadFileSection(iniFile, quadFile).empty()) {
        return false;
    }
    const Point& p0 = armPoints[0];
    const Point& p1 = armPoints[1];
    // The frame has p0 on its z axis and p1 in the x-z plane with positive x. This needs p1 off
    // the line through the centre and p0; otherwise the cross product is zero and e2 has no
    // direction.
    const Vector e3 = unit(p0 - c);
    const Vector e2 = unit(e3.cross(p1 - c));
    const Vector e1 = e2.cross(e3);
    const std::uint32_t maxMB = toMegabytes(memoryAllowance);
    // A whole sphere has no finite stereographic grid: the largest cap the
    // allowance holds stands in for it.
    const double alpha = isArc ? std::atan2(std::sqrt((p1 - c).cross(p0 - c).lSqr()), (p1 - c).dot(p0 - c))
                               : getLargestCapAngle(r, pitch, maxMB);

    RectMesh mesh;
    // alpha is measured from the cap's pole to its rim: for an arc with p1 at 60 degrees from p0
    // as seen from the centre, it is 60 degrees, and the whole cap spans 120.
    if (!mesh.setAsSphereArcStereographic(r, alpha, pitch, maxMB)) {
        out.line("SphereQuadFileGenerationFail");
        return false;
    }
    for (std::uint32_t k = 0; k < 3; ++k) {
        localPoints[k] = toLocal(armPoints[k], c, e1, e2, e3);
    }
    const double metres = r / 1000;
    out.label("Radius").number(metres).text("m.\n");
    out.label("Angle").number(Utility::radToDeg(alpha)).label("Degrees").text(".\n");
    // The exact area of a cap, not the sum of the mesh quads. A radius of 100 mm and an angle of
    // 60 degrees give 2 pi * 0.01 * 0.5, about 0.0314 square metres.
    out.label("Area").number(Utility::twopi() * metres * metres * (1.0 - std::cos(alpha))).text("m^2.\n").send();
    out.label("IdealPitch").number(pitch).text("mm.\n").send();
    // Quads of a stereographic grid differ in size, so the pitch is given as the side of a square
    // of equal area: 0.64 square mm gives 0.8 mm.
    out.label("MaxPitch").number(std::sqrt(mesh.getMaxQuadArea())).text("mm.\n").send();
    out.label("MinPitch").number(std::sqrt(mesh.getMinQuadArea())).text("mm.\n").send();
    out.text("\n").send();
    return save(mesh, quadFile);
}
