// Job 0: placing each collection of a part in the arm's coordinates, and
// completing the placements that were not measured.

#include "ZENTVQArmConfig.h"

#include "ZENTVQArmSectionNames.h"

#include "IniFileSection.h"
#include "ThreeDimensionalLinearMap.h"
#include "ThreeDimensionalPoint.h"
#include "ThreeDimensionalShapeFits.h"
#include "ThreeDimensionalUtility.h"
#include "ThreeDimensionalVector.h"
#include "ZENTVQ3DPositionDevice.h"
#include "ZENTVQSystemINIFile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <locale>
#include <sstream>

using ZENT::Geometry::ThreeDimensional::LinearMap;
using ZENT::Geometry::ThreeDimensional::Point;
using ZENT::Geometry::ThreeDimensional::ShapeFits;
using ZENT::Geometry::ThreeDimensional::Utility;
using ZENT::Geometry::ThreeDimensional::Vector;

namespace {

// The rigid fit works on three point pairs, and so do the optional line and arm position keys. A
// shape may have more points recorded, but those extra ones go only to its quad file generator.
constexpr std::uint32_t pointCount = 3;
// Sizes the offsets array that recordCalibrationPoints fills. That method checks its indices
// against its own constant of 16, so the two values have to change together.
constexpr std::uint32_t maximumArmPositions = 16;
// Without an ultrasonic probe the recorded point sits this far along the
// arm tip's z axis (half the tip ball's 3 mm).
constexpr double tipBallOffset = 1.5;

// The values index typeNames and armPointCounts, so the order of all three must stay the same.
// Unknown has a name but no point count and must be resolved to another type before the count is
// looked up.
enum CalibrationType : std::uint32_t {
    Generic = 0,
    Plane = 1,
    CylindricalArc = 2,
    FullCylinder = 3,
    Dome = 4,
    SphereArc = 5,
    FullSphere = 6,
    Unknown = 7,
};

constexpr std::array<const char*, 8> typeNames
    = { "generic", "plane", "cylindrical_arc", "full_cylinder", "dome", "sphere_arc", "full_sphere", "unknown" };
// Touches asked of the operator for each type, in enum order. The largest entry, 7, is also the
// size of the armPoints and directions arrays in calibratePartPosition.
constexpr std::array<std::uint32_t, 7> armPointCounts = { 3, 3, 5, 5, 7, 4, 4 };

// The run's status callback and its worker, for the forwarding that drops
// reports once the job is asked to stop.
thread_local const ZENTVQArmConfig* t_runConfig = nullptr;
// The forwarding in calibrateCollections is a plain function pointer and can capture nothing, so
// it finds its target here. Being thread_local keeps runs on different threads apart.
thread_local ArmStatusCallback t_runStatus = nullptr;

bool equalsNoCase(const std::string& a, const char* b)
{
    const std::string other(b);
    // The sizes are compared first because std::equal reads as many characters from the second
    // string as the first one has.
    return a.size() == other.size() && std::equal(a.begin(), a.end(), other.begin(), [](char x, char y) {
        // std::tolower is undefined for negative values other than EOF, which a signed char above
        // 127 would give; hence the cast.
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::string formatNumber(double value)
{
    std::ostringstream out;
    // The classic locale keeps the decimal point a point whatever the global locale is. The
    // stream's default precision leaves six significant digits, so 0.123456789 becomes 0.123457.
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

ZENTString text(const char* key)
{
    return ZENTVQArmConfig::getInstructionText(key);
}

void say(ArmMessageSink sink, const ZENTString& line)
{
    if (sink != nullptr) {
        sink(line);
    }
}

void sayLine(ArmMessageSink sink, const char* key)
{
    say(sink, text(key) + ZENTString(u"\n"));
}

double distance(const Point& a, const Point& b)
{
    return std::sqrt((a - b).lSqr());
}

// The file name after the last path separator.
std::string fileNameOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Keeps the trailing separator so that a file name can be appended directly: "parts/a.ini" gives
// "parts/". A bare file name gives an empty string, which leaves the appended name relative to the
// current directory.
std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Writes the nine keys of one placement; false when the section could not
// be opened or any key not written.
bool writePartToArm(const std::string& partFile, const std::string& section, const Point& origin, const Vector& angles,
    const Vector& translation)
{
    // Callers pass the result of getPartToArmSectionName without testing it, so an empty name is
    // turned into a failure here.
    if (section.empty()) {
        return false;
    }
    try {
        IniFileSection out(partFile, section, true);
        out.setDouble("RotationOriginX", origin.get(0));
        out.setDouble("RotationOriginY", origin.get(1));
        out.setDouble("RotationOriginZ", origin.get(2));
        // Angles are radians in memory and degrees in the file: a quarter turn is stored as 90.
        // Origin and translation are written unconverted.
        out.setDouble("RotationAngleX", Utility::radToDeg(angles.get(0)));
        out.setDouble("RotationAngleY", Utility::radToDeg(angles.get(1)));
        out.setDouble("RotationAngleZ", Utility::radToDeg(angles.get(2)));
        out.setDouble("TranslationX", translation.get(0));
        out.setDouble("TranslationY", translation.get(1));
        out.setDouble("TranslationZ", translation.get(2));
    } catch (IniFileSection::IniFileException* exception) {
        delete exception;
        return false;
    } catch (...) {
        return false;
    }
    return true;
}

bool writePartToArm(const std::string& partFile, const std::string& section, const PartToArmTransform& transform)
{
    return writePartToArm(partFile, section, transform.rotationOrigin, transform.rotationAngles, transform.translation);
}

// Reads the calibration type of the part file's [QuadFile] section.
std::uint32_t readCalibrationType(const std::string& partFile)
{
    // A missing key and an unrecognised value differ: without the key the part is Generic, while a
    // value matching no name ends as Unknown and is decided later from the calibration points.
    if (!IniFileSection::getDoesKeyExist(partFile, ZENTVQArmSectionNames::quadFile, "Type")) {
        return Generic;
    }
    const IniFileSection section(partFile, ZENTVQArmSectionNames::quadFile, false);
    const std::string type = section.getString("Type");
    for (std::uint32_t i = 0; i < typeNames.size(); ++i) {
        if (equalsNoCase(type, typeNames[i])) {
            // The position in typeNames is the enum value, so "Dome" matches "dome" at index 4 and
            // returns Dome.
            return i;
        }
    }
    return Unknown;
}

} // namespace

// Reads the nominal points or the shape type, has the operator touch the points, fits the rigid
// map from nominal to measured points and writes one placement section per arm position. The
// collection and partPosition arguments count from 0, while section names and operator texts count
// from 1. Each failure that ends the method early returns before any placement is written.
bool ZENTVQArmConfig::calibratePartPosition(const std::string& partFile, const std::string& toolFile,
    bool isUltrasonicProbe, ZENTVQ3DPositionDevice* device, const double* pitch, std::uint32_t collection,
    std::uint32_t partPosition, std::uint32_t memoryAllowance, ArmMessageSink sink, ArmStatusCallback status,
    ArmAbortQuery abortQuery)
{
    say(sink, text("MovePartToPosition") + ZENTString(std::to_string(partPosition + 1) + ".\n"));

    std::uint32_t type = readCalibrationType(partFile);
    std::array<Point, pointCount> calibrationPoints;
    // An entry of -1 means the point was not recorded along a line. Otherwise it is the zero-based
    // index of the point that starts the line.
    std::array<std::int32_t, pointCount> lineIndices { -1, -1, -1 };
    std::string pointsSection;

    if (type == Generic || type == Unknown) {
        // The first collection may use either the unnumbered section or number 1, and the
        // unnumbered one wins when it exists. Later collections have only the numbered form: index
        // 1 reads number 2.
        if (collection > 0) {
            pointsSection
                = ZENTVQArmSectionNames::getNumberedName(ZENTVQArmSectionNames::partCalibrationPoints, collection + 1);
        } else if (IniFileSection::getDoesSectionExist(partFile, ZENTVQArmSectionNames::partCalibrationPoints)) {
            pointsSection = ZENTVQArmSectionNames::partCalibrationPoints;
        } else {
            pointsSection = ZENTVQArmSectionNames::getNumberedName(ZENTVQArmSectionNames::partCalibrationPoints, 1);
        }
        if (!IniFileSection::getDoesSectionExist(partFile, pointsSection)) {
            sayLine(sink, "MissingPartCalibrationPointsiSection");
            return false;
        }
        const IniFileSection section(partFile, pointsSection, false);
        try {
            for (std::uint32_t i = 0; i < pointCount; ++i) {
                const std::string n = std::to_string(i);
                const double z = section.getDouble(("z" + n).c_str());
                const double y = section.getDouble(("y" + n).c_str());
                const double x = section.getDouble(("x" + n).c_str());
                calibrationPoints[i] = Point(x, y, z);
            }
        } catch (IniFileSection::IniFileException* exception) {
            delete exception;
            sayLine(sink, "MissingPartCalibrationPointsiCoordinate");
            return false;
        }
        bool linesValid = true;
        for (std::uint32_t i = 0; i < pointCount; ++i) {
            const std::string key = "l" + std::to_string(i);
            // The line keys are optional, so an absent one leaves the entry at -1 and is not an
            // error.
            if (!IniFileSection::getDoesKeyExist(partFile, pointsSection, key)) {
                continue;
            }
            std::int32_t line = -1;
            try {
                // The file counts points from 1: l2=1 becomes 0, so the point with index 2 lies on
                // a line starting at the point with index 0.
                line = section.getInt(key.c_str()) - 1;
            } catch (IniFileSection::IniFileException* exception) {
                delete exception;
                line = -1;
                linesValid = false;
            }
            lineIndices[i] = line;
            // A line may start only at an earlier point, because the correction below runs in
            // rising order and needs a start that is already final. It follows that no value is
            // valid for l0, and that l1 can only be 1.
            if (line < 0 || line >= static_cast<std::int32_t>(i)) {
                linesValid = false;
            }
        }
        if (!linesValid) {
            sayLine(sink, "LinePointIndicesInvalid");
            return false;
        }
    }

    if (type == Unknown) {
        const Point zero(0.0, 0.0, 0.0);
        const bool allZero = std::all_of(
            calibrationPoints.begin(), calibrationPoints.end(), [&zero](const Point& p) { return p == zero; });
        // With an unrecognised type name the points decide: three points all at the origin count
        // as no nominal geometry and select Plane, anything else is treated as Generic.
        type = allZero ? Plane : Generic;
    }
    // The type can no longer be Unknown here, so the index stays inside the seven entries.
    const std::uint32_t n = armPointCounts[type];

    std::string quadName;
    if (type != Generic) {
        std::vector<std::string> list;
        if (!readCollections(partFile, list) || collection >= list.size()) {
            say(sink, text("CollectionRetrieveFail") + ZENTString(partFile + ".\n"));
            return false;
        }
        const std::string& entry = list[collection];
        const std::size_t last = entry.find_last_of('\n');
        // Dropping the last line must leave at most one line, otherwise the collection holds more
        // than one quad. "A\nB" leaves "A" and passes; "A\nB\nC" leaves "A\nB", which still has a
        // line break and is refused.
        const std::string head = last == std::string::npos ? std::string() : entry.substr(0, last);
        if (head.find('\n') != std::string::npos) {
            sayLine(sink, "OnlyOneNongenericQuadsPerCollection");
            return false;
        }
        // The quad name is what follows the last tab, or the whole entry when there is no tab. It
        // becomes the base name of the .quads file written next to the part file.
        const std::size_t tab = entry.find_last_of('\t');
        quadName = tab == std::string::npos ? entry : entry.substr(tab + 1);
    }

    // Arm positions of the three points; values below 1 are refused like
    // any other out-of-order value.
    bool hasArmPositions = false;
    // Stays at 1 unless usable positions are read, so that the writing loop at the end still
    // produces the placement for the first arm position.
    std::uint32_t armPositionCount = 1;
    std::array<std::uint32_t, pointCount> armPositions { 0, 0, 0 };
    if (type == Generic) {
        std::array<std::int32_t, pointCount> values { 0, 0, 0 };
        bool allPresent = true;
        try {
            const IniFileSection section(partFile, pointsSection, false);
            for (std::uint32_t k = 0; k < pointCount; ++k) {
                values[k] = section.getInt(("p" + std::to_string(k)).c_str());
            }
        } catch (IniFileSection::IniFileException* exception) {
            delete exception;
            // One missing or unreadable key makes the whole set count as absent, and the points
            // are then recorded at a single arm position.
            allPresent = false;
        } catch (...) {
            allPresent = false;
        }
        // Three ones mean the arm is never moved, which is the same as having no keys. Other sets
        // must not decrease: 1, 1, 2 gives two arm positions and the indices 0, 0, 1, while 1, 2,
        // 1 is refused.
        if (allPresent && !(values[0] == 1 && values[1] == 1 && values[2] == 1)) {
            if (values[0] < 1 || values[0] > values[1] || values[1] > values[2]
                || values[2] > static_cast<std::int32_t>(maximumArmPositions)) {
                sayLine(sink, "INIFileContainsInvalidArmPoint");
                return false;
            }
            hasArmPositions = true;
            armPositionCount = static_cast<std::uint32_t>(values[2]);
            for (std::uint32_t k = 0; k < pointCount; ++k) {
                armPositions[k] = static_cast<std::uint32_t>(values[k] - 1);
            }
        }
    }

    // Offset from the arm tip to the recorded point, in the tip's own axes. The recorder turns it
    // by the tip's orientation at each touch.
    Vector probeOffset(0.0, 0.0, tipBallOffset);
    if (isUltrasonicProbe) {
        std::uint32_t count = 0;
        LinearMap rotation;
        Vector translation(0.0, 0.0, 0.0);
        bool read = false;
        try {
            // Only the translation of the tool file's first transform is used. The count and
            // rotation are read because the call returns them, and they play no part in the
            // offset.
            read = readArmTipTransform(toolFile, 0, count, rotation, translation);
        } catch (IniFileSection::IniFileException* exception) {
            delete exception;
            read = false;
        }
        if (!read) {
            sayLine(sink, "ProbeTransformationReadFail");
            return false;
        }
        probeOffset = translation;
    }

    std::array<Point, 7> armPoints;
    std::array<Vector, 7> directions;
    std::array<Point, maximumArmPositions> offsets;
    const std::uint32_t textSection
        = ZENTVQSystemINIFile::getInstance()->getTextSectionIndex(ZENTString(u"3DPointCalibrationInstructions"));
    // A null index array selects recording at a single arm position with n points. With indices
    // three points are recorded, which equals n because only the Generic type reads positions.
    if (!recordCalibrationPoints(device, abortQuery, sink, textSection, status, collection, partPosition, probeOffset,
            n, hasArmPositions ? armPositions.data() : nullptr, armPoints.data(), directions.data(), offsets.data())) {
        return false;
    }
    sayLine(sink, "ArmPointsSuccessCollect");

    // Each point recorded along a line keeps its direction from the line's
    // start and gets the nominal distance; a point on the start itself has
    // no direction and stays as recorded.
    for (std::uint32_t i = 0; i < pointCount; ++i) {
        const std::int32_t j = lineIndices[i];
        if (j < 0) {
            continue;
        }
        const Vector along = armPoints[i] - armPoints[j];
        const double measured = std::sqrt(along.lSqr());
        if (measured > 0.0) {
            // With a nominal distance of 100 and a start at the origin, a point measured at (102,
            // 0, 0) is scaled by 100 / 102 and lands on (100, 0, 0).
            armPoints[i] = armPoints[j] + along * (distance(calibrationPoints[i], calibrationPoints[j]) / measured);
        }
    }

    // Tested after the line correction, since that step can itself join points: a nominal distance
    // of 0 puts a point onto its start.
    if (armPoints[0] == armPoints[1] && armPoints[1] == armPoints[2]) {
        sayLine(sink, "RecordedPointsAreIdentical");
        return false;
    }

    if (type != Generic) {
        sayLine(sink, "GenerateStockShapeObject");
        const std::string quadFile = folderOf(partFile) + quadName + ".quads";
        bool built = false;
        // Generic was excluded above and Unknown resolved, so the default branch receives just the
        // two sphere types. The generators are handed the same calibration point array that the
        // fit below uses, which is why this step comes first.
        switch (type) {
        case Plane:
            built = generatePlanarQuadFile(
                partFile, quadFile, *pitch, armPoints.data(), calibrationPoints.data(), memoryAllowance, sink);
            break;
        case CylindricalArc:
        case FullCylinder:
            built = generateCylinderQuadFile(partFile, quadFile, *pitch, n, armPoints.data(), directions.data(),
                calibrationPoints.data(), type == CylindricalArc, memoryAllowance, sink);
            break;
        case Dome:
            built = generateDomeQuadFile(partFile, quadFile, *pitch, n, armPoints.data(), directions.data(),
                calibrationPoints.data(), memoryAllowance, sink);
            break;
        default:
            built = generateSphereQuadFile(partFile, quadFile, *pitch, n, armPoints.data(), calibrationPoints.data(),
                type == SphereArc, memoryAllowance, sink);
            break;
        }
        if (!built) {
            sayLine(sink, "GenerateStockShapeObjectFail");
            return false;
        }
    }

    sayLine(sink, "CalibrateObjectPositionAndOrientation");
    RigidBodyFit fit;
    bool converged = ShapeFits::getRigidBodyMap(calibrationPoints.data(), armPoints.data(), &fit.rotationAngles,
        &fit.translation, &fit.rotationOrigin, nullptr, true);
    if (!converged) {
        sayLine(sink, "ReCalibrateObjectPositionAndOrientation");
        // Cleared before the second attempt so that nothing from the failed fit carries over. The
        // retry passes the same points and differs only in the last argument.
        fit = RigidBodyFit();
        converged = ShapeFits::getRigidBodyMap(calibrationPoints.data(), armPoints.data(), &fit.rotationAngles,
            &fit.translation, &fit.rotationOrigin, nullptr, false);
    }
    if (!converged) {
        sayLine(sink, "CalibrateMaxNumberIterationsReached");
        return false;
    }
    sayLine(sink, "CalibrateConvergence");

    if (type == Generic) {
        const LinearMap::RotationAxis axes[3] = { LinearMap::XAxis, LinearMap::YAxis, LinearMap::ZAxis };
        // The axis order X, Y, Z has to agree with the meaning of the fitted angles, otherwise the
        // distances reported below would belong to a different rotation.
        const LinearMap rotation(axes, fit.rotationAngles);
        double sum = 0.0;
        for (std::uint32_t i = 0; i < pointCount; ++i) {
            // Applies the placement as it is stored: rotate about the rotation origin, then
            // translate. The gap to the measured point is what the fit could not remove.
            const Point mapped
                = fit.rotationOrigin + (rotation * (calibrationPoints[i] - fit.rotationOrigin)) + fit.translation;
            const double squared = (mapped - armPoints[i]).lSqr();
            say(sink,
                text("ArmCalibrationPoint") + ZENTString(std::to_string(i)) + text("ArmPointDistance")
                    + ZENTString(formatNumber(std::sqrt(squared)) + "mm.\n"));
            sum += squared;
        }
        // This is the mean of the squared distances, not of the distances. Gaps of 0.3, 0.4 and
        // 0.5 mm give (0.09 + 0.16 + 0.25) / 3, about 0.167. The verdict is only reported and does
        // not stop the placement from being written.
        const double mean = sum / 3.0;
        say(sink, text("CalibrationUncertaintyMeasurement") + ZENTString(formatNumber(mean) + ".\n"));
        sayLine(sink,
            getIsUncertaintyAcceptable(mean) ? "CalibrationUncertaintyMeasurementAcceptable"
                                             : "CalibrationUncertaintyMeasurementUnacceptable");
    }

    bool written = true;
    for (std::uint32_t a = 0; a < armPositionCount; ++a) {
        Vector translation = fit.translation;
        if (a > 0 && hasArmPositions) {
            // The fit is in the coordinates of the first arm position, and offsets[a] is what
            // takes a reading at position a back to them, so it is subtracted here. With an offset
            // of (400, 0, 0), a translation of (450, 0, 0) becomes (50, 0, 0). Subtracting the
            // zero point only turns the offset into a vector.
            translation = translation - (offsets[a] - Point(0.0, 0.0, 0.0));
        }
        const std::string section
            = ZENTVQArmSectionNames::getPartToArmSectionName(a + 1, collection + 1, partPosition + 1);
        if (!writePartToArm(partFile, section, fit.rotationOrigin, fit.rotationAngles, translation)) {
            sayLine(sink, "INIFileWriteFail");
            // The loop goes on after a failed write, so the remaining arm positions are still
            // attempted.
            written = false;
        }
    }
    // A placement that did not reach the file is a failed calibration.
    return written;
}

bool ZENTVQArmConfig::getIsUncertaintyAcceptable(double meanSquaredDistance)
{
    // The limit applies to a squared distance, so it stands for a root mean square below 1 mm; a
    // mean of exactly 1.0 is not acceptable.
    return meanSquaredDistance < 1.0;
}

// Gives each collection that has at least one calibrated arm position as many as the best
// calibrated one. The missing placements are derived from the moves seen on that reference
// collection, at part position 1.
bool ZENTVQArmConfig::extendArmPositions(const std::string& partFile, ArmMessageSink sink)
{
    std::vector<std::string> list;
    if (!readCollections(partFile, list)) {
        say(sink, text("CollectionRetrieveFail") + ZENTString(partFile + ".\n"));
        return false;
    }
    std::vector<std::uint32_t> counts(list.size(), 0);
    std::uint32_t reference = 0;
    std::uint32_t largest = 0;
    for (std::uint32_t c = 0; c < list.size(); ++c) {
        countCalibratedArmPositions(partFile, c, counts[c]);
        // The strict comparison keeps the first of several collections with equal counts as the
        // reference.
        if (counts[c] > largest) {
            largest = counts[c];
            reference = c;
        }
    }
    // Takes numbers counted from 1, as the section names do, and reports the section it could not
    // read.
    const auto read = [&](std::uint32_t a, std::uint32_t c, PartToArmTransform& transform) {
        const std::string section = ZENTVQArmSectionNames::getPartToArmSectionName(a, c, 1);
        if (section.empty() || !readPartToArmTransform(partFile, section, transform, sink)) {
            say(sink, ZENTString("Retrieve fail from section " + section + " of " + partFile + ".\n"));
            return false;
        }
        return true;
    };
    for (std::uint32_t c = 0; c < list.size(); ++c) {
        // Without a placement of its own there is nothing to shift, so such a collection is left
        // as it is.
        if (counts[c] == 0) {
            continue;
        }
        // Each pass derives position a + 1 from position a, which may have been written by the
        // pass before. A collection with 1 position against 3 gets number 2 from its own number 1,
        // then number 3 from that new number 2.
        for (std::uint32_t a = counts[c]; a < largest; ++a) {
            PartToArmTransform after;
            PartToArmTransform before;
            PartToArmTransform own;
            if (!read(a + 1, reference + 1, after) || !read(a, reference + 1, before) || !read(a, c + 1, own)) {
                return false;
            }
            // A move of the arm between two positions is a pure translation,
            // measured on the reference collection.
            own.translation = own.translation + (after.translation - before.translation);
            const std::string section = ZENTVQArmSectionNames::getPartToArmSectionName(a + 1, c + 1, 1);
            if (!writePartToArm(partFile, section, own)) {
                sayLine(sink, "INIFileWriteFail");
                return false;
            }
            say(sink,
                ZENTString("Successfully written section [" + section + "] to file " + fileNameOf(partFile) + ".\n"));
        }
    }
    return true;
}

// Copies the placement measured at one part position to all part positions of the collection,
// separately for each arm position. Run it after extendArmPositions, because a missing source
// section for any arm position ends it with false.
bool ZENTVQArmConfig::extendStaticPartPositions(
    const std::string& partFile, std::uint32_t collection, std::uint32_t sourcePartPosition, ArmMessageSink sink)
{
    std::vector<std::string> list;
    if (!readCollections(partFile, list)) {
        say(sink, text("CollectionRetrieveFail") + ZENTString(partFile + ".\n"));
        return false;
    }
    // Both counts start at 1 and the readers' results are not tested, so a count the reader leaves
    // untouched means a single position.
    std::uint32_t partPositions = 1;
    std::uint32_t armPositions = 1;
    readNumberOfPartPositions(partFile, partPositions);
    readNumberOfArmPositions(partFile, armPositions);
    for (std::uint32_t a = 0; a < armPositions; ++a) {
        const std::string source
            = ZENTVQArmSectionNames::getPartToArmSectionName(a + 1, collection + 1, sourcePartPosition + 1);
        PartToArmTransform transform;
        if (source.empty() || !readPartToArmTransform(partFile, source, transform, sink)) {
            say(sink, ZENTString("Missing section " + source + ".\n"));
            return false;
        }
        // The source position is among the targets and is simply rewritten with the values just
        // read from it.
        for (std::uint32_t p = 0; p < partPositions; ++p) {
            const std::string section = ZENTVQArmSectionNames::getPartToArmSectionName(a + 1, collection + 1, p + 1);
            if (!writePartToArm(partFile, section, transform)) {
                sayLine(sink, "INIFileWriteFail");
                return false;
            }
        }
    }
    return true;
}

// Runs the whole job: measures each collection at its part positions, completes the unmeasured
// placements, then waits for a last button press. A failed part position lets the others go on but
// makes the result false, while a stop request ends the run with false at the next check.
bool ZENTVQArmConfig::calibrateCollections(ZENTVQ3DPositionDevice* device, const double& pitch,
    const std::string& partFile, const std::string& toolFile, bool isUltrasonicProbe, std::uint32_t memoryAllowance,
    ArmMessageCallback message, ArmStatusCallback status)
{
    // A stopped job reports nothing more, not even its end.
    struct RunScope {
        const ZENTVQArmConfig* config;
        ArmStatusCallback status;
        // Restores the values of an enclosing run on every way out, exceptions included. The scope
        // is filled with the old values before the two assignments below replace them.
        ~RunScope()
        {
            t_runConfig = config;
            t_runStatus = status;
        }
    } scope { t_runConfig, t_runStatus };
    t_runConfig = this;
    t_runStatus = status;
    // The plus sign turns the lambda into a plain function pointer, which the conditional needs
    // beside nullptr. The stop state is asked again at each report, so reports cease as soon as
    // the job is stopped.
    const ArmStatusCallback runStatus = status == nullptr ? nullptr : +[](const ArmCalibrationStatus& report) {
        if (t_runConfig != nullptr && t_runConfig->getIsStopped()) {
            return;
        }
        if (t_runStatus != nullptr) {
            t_runStatus(report);
        }
    };
    // Declared after scope and therefore destroyed before it, so the forwarding's thread variables
    // are still set while the guard is being destroyed.
    ArmCalibrationGuard guard(runStatus);
    setForwardedArmMessageCallback(message);
    const ArmMessageSink sink = message != nullptr ? &forwardArmMessage : &discardArmMessage;
    if (message != nullptr) {
        message(ZENTString(), true);
    }

    std::vector<std::string> list;
    if (!readCollections(partFile, list)) {
        say(sink, text("CollectionRetrieveFail") + ZENTString(partFile + ".\n"));
        return false;
    }
    std::uint32_t partPositions = 1;
    readNumberOfPartPositions(partFile, partPositions);

    // Every part position must succeed for the run to succeed.
    bool allOk = true;
    for (std::uint32_t c = 0; c < list.size(); ++c) {
        if (getIsStopped()) {
            return false;
        }
        say(sink, text("CalibratingCollection") + ZENTString(list[c] + "\n"));
        // Static is the starting assumption, and it holds if the reader leaves the value
        // untouched.
        bool isStatic = true;
        readIsCollectionStatic(partFile, c, isStatic);
        // A static collection is measured once, at part position 0, and extendStaticPartPositions
        // copies the result to the others.
        const std::uint32_t positions = isStatic ? 1 : partPositions;
        for (std::uint32_t p = 0; p < positions; ++p) {
            bool ok = calibratePartPosition(partFile, toolFile, isUltrasonicProbe, device, &pitch, c, p,
                memoryAllowance, sink, runStatus, &ZENTVQArmConfig::getIsJobAborted);
            // Checked before the failure text, so that a stopped measurement is not reported as a
            // failed calibration.
            if (getIsStopped()) {
                return false;
            }
            if (!ok) {
                sayLine(sink, "CalibrationCollectionFail");
            }
            if (ok) {
                // Comes before the static copy, which needs a source section for each arm
                // position, including those completed here.
                ok = extendArmPositions(partFile, sink);
                if (!ok) {
                    sayLine(sink, "ExtensionArmPositionCalibrationFail");
                }
            }
            if (ok && isStatic) {
                ok = extendStaticPartPositions(partFile, c, 0, sink);
                if (!ok) {
                    sayLine(sink, "ExtensionStaticPartPositionFail");
                }
            }
            allOk = allOk && ok;
        }
    }

    if (message != nullptr) {
        message(text("ArmGreenButtonExitCalibrationMode") + ZENTString(u"\n"), false);
    }
    if (runStatus != nullptr) {
        ArmCalibrationStatus reset;
        reset.succeeded = true;
        reset.reset = true;
        runStatus(reset);
    }
    // The operator's cancel also ends the wait, so that a cancelled run ends.
    if (device != nullptr) {
        device->waitForButtonPress(0, &ZENTVQArmConfig::getIsJobAborted);
    }
    if (getIsStopped()) {
        return false;
    }
    // Reached only when the run was not stopped; the earlier returns leave the guard without a
    // success.
    guard.setSucceeded(allOk);
    return allOk;
}
