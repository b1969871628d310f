// Recording the part calibration's points with the arm's buttons, at one arm
// position or at several linked by reference points.

#include "ZENTVQArmConfig.h"

#include "ZENTVQArmReportText.h"

#include "ThreeDimensionalLinearMap.h"
#include "ZENTVQ3DPositionDevice.h"

using ZENT::Geometry::ThreeDimensional::LinearMap;
using ZENT::Geometry::ThreeDimensional::Point;
using ZENT::Geometry::ThreeDimensional::Vector;
namespace Text = ZENTVQArmReportText;

namespace {

// Limits the indices that may be used on the caller's offset array, which must hold this many
// entries. The caller sizes it with a constant of its own, so both have to be kept equal.
constexpr std::uint32_t maxArmPositions = 16;

// One composition of the recording's transcript, built piece by piece.
class Line {
public:
    explicit Line(std::uint32_t section)
        : m_section(section)
    {
    }
    // Returns the line itself, as text and number do, so that a transcript line can be written as
    // one chained expression.
    Line& label(const char* key)
    {
        m_text += Text::getLabel(m_section, key);
        return *this;
    }
    Line& text(const std::string& text)
    {
        m_text += ZENTString(text);
        return *this;
    }
    Line& number(std::uint32_t value) { return text(std::to_string(value)); }
    void send(ArmMessageSink sink) const
    {
        if (sink != nullptr) {
            sink(m_text);
        }
    }

private:
    // Index of the text section from which label takes its wording.
    std::uint32_t m_section;
    ZENTString m_text;
};

// One press of the green button: the probe's active point and the tip's z
// axis, in the coordinates of the arm position the reading was taken at.
struct Touch {
    Point point;
    Vector direction;
};

// Bundles what every touch needs: the device, the abort query, the sink for the transcript and the
// probe offset. It keeps the device as a plain pointer and does not delete it.
class Recorder {
public:
    Recorder(ZENTVQ3DPositionDevice* device, ArmAbortQuery abortQuery, ArmMessageSink sink, std::uint32_t section,
        const Vector& probeOffset)
        : m_device(device)
        , m_abortQuery(abortQuery)
        , m_sink(sink)
        , m_section(section)
        , m_probeOffset(probeOffset)
    {
    }

    Line line() const { return Line(m_section); }
    void send(const Line& line) const { line.send(m_sink); }

    // Waits for the green button; false when the wait gave up. The point's
    // coordinates end the transcript line the caller began.
    bool touch(Touch& touch) const
    {
        // A missing device counts as a wait that gave up, so the recording ends with false.
        if (m_device == nullptr) {
            return false;
        }
        Point tip;
        LinearMap orientation;
        if (!m_device->waitForPosition(tip, orientation, m_abortQuery)) {
            return false;
        }
        // The offset is given in the tip's axes and has to be turned before it is added. With the
        // offset (0, 0, 1.5) and a tip at (10, 20, 30), an unturned tip gives (10, 20, 31.5), and
        // one pointing the opposite way along z gives (10, 20, 28.5).
        touch.point = tip + orientation(m_probeOffset);
        touch.direction = orientation(Vector(0.0, 0.0, 1.0));
        send(line()
                 .text(Text::formatNumber(touch.point.getX()))
                 .text(", ")
                 .text(Text::formatNumber(touch.point.getY()))
                 .text(", ")
                 .text(Text::formatNumber(touch.point.getZ()))
                 .text(".\n"));
        return true;
    }

private:
    ZENTVQ3DPositionDevice* m_device;
    ArmAbortQuery m_abortQuery;
    ArmMessageSink m_sink;
    std::uint32_t m_section;
    Vector m_probeOffset;
};

// Announces the point about to be recorded, with all indices counted from 0. Succeeded is true
// here only because nothing has failed yet; finished stays false.
void reportProgress(ArmStatusCallback status, std::uint32_t point, std::uint32_t collection, std::uint32_t armPosition,
    std::uint32_t partPosition)
{
    if (status == nullptr) {
        return;
    }
    ArmCalibrationStatus report;
    report.pointIndex = point;
    report.collectionIndex = collection;
    report.armPositionIndex = armPosition;
    report.partPositionIndex = partPosition;
    report.finished = false;
    report.succeeded = true;
    report.reset = false;
    status(report);
}

} // namespace

// Fills armPoints and directions touch by touch, all in the coordinates of the first arm position.
// Whenever the arm moves, one fixed reference point is touched before and after the move, and the
// difference links the two positions. A false return may leave the arrays partly filled.
bool ZENTVQArmConfig::recordCalibrationPoints(ZENTVQ3DPositionDevice* device, ArmAbortQuery abortQuery,
    ArmMessageSink sink, std::uint32_t textSection, ArmStatusCallback status, std::uint32_t collectionIndex,
    std::uint32_t partPositionIndex, const Vector& probeOffset, std::uint32_t n,
    const std::uint32_t* armPositionIndices, Point* armPoints, Vector* directions, Point* armPositionOffsets)
{
    const Recorder recorder(device, abortQuery, sink, textSection, probeOffset);
    armPositionOffsets[0] = Point(0.0, 0.0, 0.0);

    // Without indices the arm stays put: all n points are taken at position 0 and need no offset.
    if (armPositionIndices == nullptr) {
        recorder.send(recorder.line().label("ArmGreenButtonSelectRedButtonAbort").text("\n"));
        recorder.send(recorder.line().label("PressCancelButtonAbort").text("\n"));
        for (std::uint32_t i = 0; i < n; ++i) {
            reportProgress(status, i, collectionIndex, 0, partPositionIndex);
            recorder.send(recorder.line().label("PrepareRecordPoint").number(i + 1).text(".\n"));
            recorder.send(recorder.line().label("ArmCalibrationPoint").number(i + 1).text(": "));
            Touch touch;
            if (!recorder.touch(touch)) {
                return false;
            }
            armPoints[i] = touch.point;
            directions[i] = touch.direction;
        }
        return true;
    }

    // Positions are visited in increasing order, one move at a time. Indices
    // that go back or beyond the table would have the operator move the arm
    // backwards or write past the offsets: they are refused before anything.
    for (std::uint32_t k = 0; k < 3; ++k) {
        if (armPositionIndices[k] >= maxArmPositions || (k > 0 && armPositionIndices[k] < armPositionIndices[k - 1])) {
            return false;
        }
    }
    // The arm position currently in use, counted from 0. At each recorded point runningOffset
    // equals armPositionOffsets[a].
    std::uint32_t a = 0;
    Vector runningOffset(0.0, 0.0, 0.0);
    recorder.send(recorder.line().label("MoveArmToPosition").text("1.\n"));
    recorder.send(recorder.line().label("ArmGreenButtonSelectRedButtonAbort").text("\n"));
    recorder.send(recorder.line().label("PressCancelButtonAbort").text("\n"));
    for (std::uint32_t k = 0; k < 3; ++k) {
        const std::uint32_t target = armPositionIndices[k];
        reportProgress(status, k, collectionIndex, a, partPositionIndex);
        // Moves one position at a time even when an index is skipped, so each offset in between is
        // measured too: going from 0 to 2 takes four reference touches. Points at the same
        // position skip the loop.
        while (a != target) {
            recorder.send(recorder.line().label("ArmPosition").number(a + 1).label("CurrentRefPoint"));
            Touch before;
            if (!recorder.touch(before)) {
                return false;
            }
            // Must stand between the two touches: the first reading belongs to the old position,
            // the second to the new one.
            ++a;
            recorder.send(recorder.line().label("MoveArmToPosition").number(a + 1).text(".\n"));
            recorder.send(recorder.line().label("ArmPosition").number(a + 1).label("PreviousRefPoint"));
            Touch after;
            if (!recorder.touch(after)) {
                return false;
            }
            // The same reference point seen from both positions. Read as (500, 0, 0) before and
            // (100, 0, 0) after, it gives (400, 0, 0), which is what must be added to new readings
            // to express them in the old coordinates.
            const Vector shift = before.point - after.point;
            // Offsets add up from position to position, so each entry leads straight back to the
            // first one.
            armPositionOffsets[a] = armPositionOffsets[a - 1] + shift;
            runningOffset += shift;
        }
        recorder.send(recorder.line().label("PrepareRecordPoint").number(k + 1).text(".\n"));
        recorder.send(recorder.line()
                          .label("ArmPosition")
                          .number(a + 1)
                          .text(": ")
                          .label("CalibrationPoint")
                          .number(k + 1)
                          .text(": "));
        Touch touch;
        if (!recorder.touch(touch)) {
            return false;
        }
        // Brings the reading back to the first position's coordinates, so that the fit sees all
        // three points in one system. The direction needs no such step, since a shift does not
        // turn it.
        armPoints[k] = touch.point + runningOffset;
        directions[k] = touch.direction;
    }
    return true;
}
