// Jobs 1 and 2: the live arm test and the live part test.

#include "ZENTVQArmConfig.h"

#include "ProbeUnfold.h"
#include "ThreeDimensionalLinearMap.h"
#include "ThreeDimensionalPoint.h"
#include "ThreeDimensionalUtility.h"
#include "ThreeDimensionalVector.h"
#include "ZENTVQ3DPositionDevice.h"
#include "ZENTVQSystemINIFile.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <vector>

using ZENT::Geometry::ThreeDimensional::LinearMap;
using ZENT::Geometry::ThreeDimensional::Point;
using ZENT::Geometry::ThreeDimensional::Utility;
using ZENT::Geometry::ThreeDimensional::Vector;

namespace {

constexpr std::uint32_t armTestPeriodMilliseconds = 100;
// Element positions the part test's arrays hold; the probe has at most 128
// elements.
constexpr std::int32_t partTestCapacity = 256;
constexpr std::int32_t partTestAcceptMode = 2;
constexpr std::int32_t firstButton = 0;

ZENTString label(const char16_t* key)
{
    return getMessageBoxText(ZENTString(key));
}

// A request without a message callback runs silently rather than calling a
// null function.
void show(ArmMessageCallback message, const ZENTString& text, bool clearFirst)
{
    if (message != nullptr) {
        message(text, clearFirst);
    }
}

// The arguments are handed on with the types they have, so each must fit its place in the format.
template <typename... Args> ZENTString formatted(const char16_t* format, const Args&... args)
{
    ZENTString text;
    text.format(format, args...);
    return text;
}

// Sets the library's accept mode for the part test and puts the earlier one
// back: at the test's end, or on any other way out.
class AcceptModeScope {
public:
    // The earlier mode is read in the initializer, before the body replaces it; the other order
    // would save the test's own mode.
    AcceptModeScope()
        : m_previous(ProbeUnfoldGetAScanAcceptMode())
    {
        ProbeUnfoldSetAScanAcceptMode(partTestAcceptMode);
    }
    ~AcceptModeScope() { restore(); }
    // A copy would carry its own restored flag and set the earlier mode a second time.
    AcceptModeScope(const AcceptModeScope&) = delete;
    AcceptModeScope& operator=(const AcceptModeScope&) = delete;

    // Works once: testPart calls it before its finished callback, and the destructor then finds
    // the flag set and leaves the mode alone.
    void restore()
    {
        if (!m_restored) {
            m_restored = true;
            ProbeUnfoldSetAScanAcceptMode(m_previous);
        }
    }

private:
    int m_previous;
    bool m_restored = false;
};

// The part's figures; all zero when the library cannot read them.
struct PartFigures {
    int uSize = 0;
    int vSize = 0;
    double meanQuadArea = 0.0;
    double minQuadArea = 0.0;
    double maxQuadArea = 0.0;
    double totalArea = 0.0;
};

PartFigures readPartFigures(const std::string& partFile)
{
    PartFigures read;
    if (ProbeUnfoldGetQuadFileInfo(partFile.c_str(), &read.uSize, &read.vSize, &read.meanQuadArea, &read.minQuadArea,
            &read.maxQuadArea, &read.totalArea)
        == 0) {
        // A fresh record rather than the one passed in, since a failed call may have filled some
        // of its fields.
        return PartFigures();
    }
    return read;
}

} // namespace

// Each pass pauses, reads, shows, then looks for the button, a stop and a cancel. The button and
// the cancel leave the loop for the common end, which clears the display and calls finished; a
// stop returns directly and skips both.
bool ZENTVQArmConfig::testArm(ZENTVQ3DPositionDevice* device)
{
    const ArmJobRequest& request = m_armTestRequest;
    const ZENTString quit = label(u"ThreeDTestQuitMessage");
    show(request.message, ZENTString(), true);

    for (;;) {
        if (!pause(armTestPeriodMilliseconds)) {
            return true;
        }
        // A pass without a reading shows zeros.
        Point tip;
        LinearMap orientation;
        ZENTVQ3DPositionDevicePacketID id(0);
        if (device != nullptr) {
            device->getNextPosition(tip, orientation, id);
        }
        // Turns the tip frame's z axis into arm coordinates. An orientation that changes nothing
        // gives (0, 0, 1).
        const Vector direction = orientation(Vector(0.0, 0.0, 1.0));
        // The quit label goes in as an argument, so a percent sign in it is not read as a format.
        // Clearing first makes each pass replace the line of the one before.
        show(request.message,
            formatted(u"Pos.: (%4.2f, %4.2f, %4.2f). Dir.: (%4.2f, %4.2f, %4.2f).\n%s\n", double(tip.getX()),
                double(tip.getY()), double(tip.getZ()), direction.getdX(), direction.getdY(), direction.getdZ(), quit),
            true);
        if (device != nullptr && device->getButtonState() == firstButton) {
            break;
        }
        if (getIsStopped()) {
            return true;
        }
        // Asks the operator's query itself instead of getIsJobAborted, which would also answer for
        // a stop; the two need different ends.
        if (request.abortQuery != nullptr && request.abortQuery()) {
            break;
        }
    }

    show(request.message, ZENTString(), true);
    if (request.finished != nullptr) {
        request.finished();
    }
    return true;
}

// Reads the part's figures once, then shows them with each coordinate the library gives. The loop
// has no pause of its own, so the stop is looked at directly in each pass. The ways out match
// testArm's.
bool ZENTVQArmConfig::testPart(
    ZENTVQ3DPositionDevice* device, std::uint32_t numberOfElements, const std::string& partFile)
{
    const PartTestRequest& request = m_partTestRequest;
    std::vector<std::int32_t> uIndices(partTestCapacity);
    std::vector<std::int32_t> vIndices(partTestCapacity);
    std::vector<double> distances(partTestCapacity);
    std::vector<double> angles(partTestCapacity);
    std::vector<ProbeUnfoldIntersectionRecord> records(partTestCapacity);
    // Holds the test's accept mode from here on; its destructor puts the earlier one back also
    // when a stop returns early or a label lookup throws.
    AcceptModeScope acceptMode;
    const PartFigures part = readPartFigures(partFile);

    // The labels are text, never formats: each is joined to numbers
    // formatted on their own.
    const ZENTString quit = label(u"ThreeDTestQuitMessage");
    // Pitches are the side of a square with the quad's area: 0.25 square mm shows as 0.50mm. The
    // total goes from square mm to square metres, so 2500000 shows as 2.50. Figures that could not
    // be read show as zeros.
    const ZENTString figures = label(u"ExpectedPitch") + formatted(u"%4.2fmm, ", std::sqrt(part.meanQuadArea))
        + label(u"MinPitch") + formatted(u"%4.2fmm, ", std::sqrt(part.minQuadArea)) + label(u"MaxPitch")
        + formatted(u"%4.2fmm.\n", std::sqrt(part.maxQuadArea)) + label(u"TotalArea")
        + formatted(u"%4.2fm^2. ", part.totalArea / 1000000.0) + label(u"Coordinate2DExtents")
        + formatted(u"(%d,%d).\n\n", part.uSize, part.vSize);
    const ZENTString partNotFound = label(u"PartNotFound");
    const ZENTString currentCoordinate = label(u"CurrentTwoDCoordinate");
    const ZENTString currentDistance = label(u"CurrentDistance");
    const ZENTString currentAngle = label(u"CurrentAngle");
    const ZENTString degree = label(u"Degree");
    const ZENTString ending = ZENTString(u".\n\n") + quit + ZENTString(u"\n");

    if (device != nullptr) {
        // Unlike testArm, whose caller has prepared the device, this job connects it and sets the
        // machine mode itself.
        device->connect(nullptr);
        device->setMachineMode(1);
    }
    show(request.message, ZENTString(), true);

    // The centre element; an element count beyond the arrays never finds
    // the part.
    const std::uint32_t centre = numberOfElements / 2;
    for (;;) {
        // What the library does not write (the positions past the last one
        // of a sliding aperture) reads as "no intersection", never as the
        // values of an earlier pass.
        std::fill(uIndices.begin(), uIndices.end(), -1);
        std::fill(vIndices.begin(), vIndices.end(), -1);
        std::fill(distances.begin(), distances.end(), -1.0);
        std::fill(angles.begin(), angles.end(), -1.0);
        for (ProbeUnfoldIntersectionRecord& record : records) {
            std::fill(std::begin(record.words), std::end(record.words), -1);
        }
        std::uint32_t packetId = 0;
        int isInRange = 0;
        double travelled = 0.0;
        // The capacity passed here is the size of all five arrays and must stay so, as it is what
        // tells the library how much room they have.
        const bool ok = ProbeUnfoldGetNextCoordinate(uIndices.data(), vIndices.data(), distances.data(), angles.data(),
                            records.data(), partTestCapacity, &packetId, &isInRange, &travelled)
            != 0;
        // After a failed call the last message stays on display, and the pass still goes on to the
        // button, stop and cancel checks.
        if (ok) {
            // The bound is tested first, so an index past the arrays is not read: 600 elements
            // give centre 300, beyond the 256 entries, and the part counts as not found. Either
            // index at -1 means no intersection.
            const bool overPart = centre < partTestCapacity && uIndices[centre] != -1 && vIndices[centre] != -1;
            if (overPart) {
                // The library's angle is in radians and is shown as its difference from a half
                // turn: pi gives 0.00 degrees, 3.0 gives about 8.11.
                const double angle = Utility::radToDeg(std::numbers::pi - angles[centre]);
                show(request.message,
                    figures + currentCoordinate + formatted(u"(%d, %d).\n", uIndices[centre], vIndices[centre])
                        + currentDistance + formatted(u"%4.2fmm. ", distances[centre]) + currentAngle
                        + formatted(u"%4.2f ", angle) + degree + ending,
                    true);
            } else {
                show(request.message, figures + partNotFound + ending, true);
            }
        }
        if (device != nullptr && device->getButtonState() == firstButton) {
            break;
        }
        if (getIsStopped()) {
            // No display change and no finished callback after a stop; the accept mode goes back
            // through the scope's destructor.
            return true;
        }
        if (request.abortQuery != nullptr && request.abortQuery()) {
            break;
        }
    }

    show(request.message, ZENTString(), true);
    // Done before finished is called, so that the callback already finds the earlier accept mode
    // in place.
    acceptMode.restore();
    if (request.finished != nullptr) {
        request.finished();
    }
    return true;
}
