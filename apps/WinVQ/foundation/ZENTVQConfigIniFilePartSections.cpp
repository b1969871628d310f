// The part and arm sections of the scan configuration: the part's quad files
// and their places in the common grid, the part-to-arm and arm-tip
// transforms, calibration points, tilt and search parameters.

#include "ZENTVQConfigIniFile.h"

#include "ZENTClassFactory.h"
#include "ZENTException.h"
#include "ZENTSmartPointer2.h"

#include "IniFileSection.h"
#include "QuadFileVariableExtraction.h"
#include "ThreeDimensionalUtility.h"

#include <cstdint>
#include <exception>
#include <string>
#include <utility>

using ZENT::Geometry::ThreeDimensional::AffineMap;
using ZENT::Geometry::ThreeDimensional::LinearMap;
using ZENT::Geometry::ThreeDimensional::Point;
using ZENT::Geometry::ThreeDimensional::Utility;
using ZENT::Geometry::ThreeDimensional::Vector;

namespace {

// The longest offset expression, in UTF-8 bytes; a longer one is refused.
constexpr std::size_t maxExpressionBytes = 63;

// Turns an index from 0 into a name numbered from 1: "QuadFile" with index 0 gives QuadFile1. The
// index is widened to 64 bits before the addition, so the largest 32-bit index gives 4294967296
// instead of wrapping round to 0.
ZENTString numbered(const char* name, std::uint32_t index)
{
    return ZENTString(name + std::to_string(std::uint64_t { index } + 1));
}

// A section counts as present when it holds at least one key, as the
// mapping library and the arm calibration see sections through the
// private-profile functions.
bool getHasEntries(ZENTINIFile& file, const ZENTString& section)
{
    if (!file.getIsSectionPresent(section)) {
        return false;
    }
    ZENTSequence<ZENTString> keys;
    file.getKeyNames(section, keys);
    return keys.getSize() != 0;
}

// Entry index (from 0) of a list of numbered sections: name<index + 1>, and
// for index 0 the plain name when name1 is missing. An empty name when
// there is no such section.
ZENTString getListSection(ZENTINIFile& file, const char* name, std::uint32_t index)
{
    // The numbered name is tried first and wins when both forms exist. A first section that is
    // there but holds no keys does not count, so the plain name can still take its place.
    const ZENTString section = numbered(name, index);
    if (getHasEntries(file, section)) {
        return section;
    }
    if (index == 0 && getHasEntries(file, ZENTString(name))) {
        return ZENTString(name);
    }
    return ZENTString();
}

// Counting, names, flip flags and offsets all find their quad file through this lookup, so an
// index means the same section in each of them. Change the naming rule here and not in a caller.
ZENTString getQuadFileSection(ZENTINIFile& file, std::uint32_t index)
{
    return getListSection(file, "QuadFile", index);
}

// Consecutive sections section(n), n from 0, holding marker; for n = 0 the
// plain name may stand instead.
template <typename SectionName>
std::uint32_t countSections(ZENTINIFile& file, SectionName sectionName, const char* plain, const char16_t* marker)
{
    const ZENTString key(marker);
    std::uint32_t n = 0;
    // The count ends at the first number without the marker key: sections 1, 2 and 4 give 2. The
    // plain name can satisfy only the first round, after which the search goes on with the second
    // numbered name.
    while (file.getIsKeyPresent(sectionName(n), key) || (n == 0 && file.getIsKeyPresent(ZENTString(plain), key))) {
        ++n;
    }
    return n;
}

// The value starts at 0.0, so a key for which getDouble stores nothing reads as zero and not as an
// error. Callers that must tell a missing key from a zero test for the key first.
double readDouble(ZENTINIFile& file, const ZENTString& section, const char16_t* key)
{
    double value = 0.0;
    file.getDouble(section, ZENTString(key), value);
    return value;
}

// Builds the three key names from the prefix: "Translation" reads TranslationX, TranslationY and
// TranslationZ. A component for which nothing is stored stays 0.
Vector readXYZ(ZENTINIFile& file, const ZENTString& section, const char* prefix)
{
    const std::string name(prefix);
    double xyz[3] = {};
    const char* axes[] = { "X", "Y", "Z" };
    for (int k = 0; k < 3; ++k) {
        file.getDouble(section, ZENTString(name + axes[k]), xyz[k]);
    }
    return Vector(xyz[0], xyz[1], xyz[2]);
}

// The rotation about X, then Y, then Z by the section's RotationAngleX, Y
// and Z (degrees).
LinearMap readRotation(ZENTINIFile& file, const ZENTString& section)
{
    const Vector degrees = readXYZ(file, section, "RotationAngle");
    static const LinearMap::RotationAxis axes[] = { LinearMap::XAxis, LinearMap::YAxis, LinearMap::ZAxis };
    LinearMap rotation;
    // The angles are passed in the same order as the axes array, one for each axis. Rotations
    // about different axes do not commute, so reordering either list changes the resulting map.
    rotation.setRotation(axes,
        Vector(Utility::degToRad(degrees.getdX()), Utility::degToRad(degrees.getdY()),
            Utility::degToRad(degrees.getdZ())));
    return rotation;
}

// The return value tells whether the key was found, and flip carries its value. With no part file
// flip is left as the caller set it; with a missing section or key it is set to false.
bool readQuadFileFlag(ZENTINIFile* part, std::uint32_t index, const char16_t* key, bool& flip)
{
    if (part == nullptr) {
        return false;
    }
    const ZENTString section = getQuadFileSection(*part, index);
    const ZENTString keyName(key);
    if (section.getLength() == 0 || !part->getIsKeyPresent(section, keyName)) {
        flip = false;
        return false;
    }
    part->getBool(section, keyName, flip);
    return true;
}

[[noreturn]] void raise(const std::string& text)
{
    // Exceptions travel as heap pointers here, so a handler catches ZENTException* and has to
    // delete it.
    throw new ZENTException(text.c_str());
}

// Runs a call into the mapping library and turns what it throws (its INI
// section errors, standard exceptions from its parser and the geometry
// library) into the main program's exceptions.
template <typename Call> void callMappingLibrary(const std::string& partPath, Call call)
{
    try {
        call();
    } catch (IniFileSection::IniFileException* e) {
        // The message and the kind are copied out first, because the exception object is deleted
        // before raise, which does not return.
        const std::string message = e->getMessage();
        const bool missingFile = e->getKind() == IniFileSection::IniFileException::FileNotFound;
        delete e;
        raise(missingFile ? "File " + message + " not found" : "File " + partPath + " is missing " + message);
    } catch (const std::exception& e) {
        raise(e.what());
    }
}

// A missing key means an offset of 0, while an expression that is present but unusable raises an
// error. The expression may use whatever variables the caller has gathered so far, such as q1eu.
int evaluateOffset(
    ZENTINIFile& file, const ZENTString& section, const char16_t* key, const SimpleArithmeticParser<int>::Variables& v)
{
    const ZENTString keyName(key);
    if (!file.getIsKeyPresent(section, keyName)) {
        return 0;
    }
    ZENTString text;
    file.getString(section, keyName, text);
    std::string expression;
    text.toStdString(expression);
    // Names the place for the error messages, for example "[QuadFile2] OffsetU".
    std::string where;
    (ZENTString(u"[") + section + ZENTString(u"] ") + keyName).toStdString(where);
    // The size is that of the UTF-8 text, so a character outside ASCII counts as more than one. 63
    // bytes still pass and 64 are refused, before the parser sees the text.
    if (expression.size() > maxExpressionBytes) {
        raise(where + " expression too long: " + expression);
    }
    int value = 0;
    // The parser can fail in two ways. What it throws is translated by callMappingLibrary; a plain
    // false comes back through this flag and is raised below with the expression in the message.
    bool evaluated = false;
    callMappingLibrary(where, [&] { evaluated = SimpleArithmeticParser<int>::parse(expression, v, value); });
    if (!evaluated) {
        raise(where + " expression cannot be evaluated: " + expression);
    }
    return value;
}

} // namespace

// Quad files have to be numbered without gaps: the first index with no section, or with one that
// holds no keys, ends the count, and later sections are not reached.
std::uint32_t ZENTVQConfigIniFile::getNumberOfQuadFiles() const
{
    ZENTINIFile* part = config->getPartFile();
    if (part == nullptr) {
        return 0;
    }
    std::uint32_t n = 0;
    while (getQuadFileSection(*part, n).getLength() != 0) {
        ++n;
    }
    return n;
}

// On a false return path is left untouched. That happens with no part file, no such section or no
// Name key.
bool ZENTVQConfigIniFile::getQuadFileName(std::uint32_t index, ZENTString& path) const
{
    ZENTINIFile* part = config->getPartFile();
    if (part == nullptr) {
        return false;
    }
    const ZENTString section = getQuadFileSection(*part, index);
    const ZENTString key(u"Name");
    if (section.getLength() == 0 || !part->getIsKeyPresent(section, key)) {
        return false;
    }
    ZENTString name;
    part->getString(section, key, name);
    const ZENTString partPath = config->getPartFileName();
    const std::int32_t slash = partPath.reverseFind(u'\\');
    // The part of the path before the last backslash is the folder, and the separator is put back
    // when the name is added: C:\scan\part.ini with the name a.dat gives C:\scan\a.dat.
    const ZENTString folder = slash < 0 ? partPath : partPath.left(std::uint32_t(slash));
    path = folder + ZENTString(u"\\") + name;
    return true;
}

bool ZENTVQConfigIniFile::getQuadFileFlipNormals(std::uint32_t index, bool& flip) const
{
    return readQuadFileFlag(config->getPartFile(), index, u"FlipNormals", flip);
}

bool ZENTVQConfigIniFile::getQuadFileFlipUAxis(std::uint32_t index, bool& flip) const
{
    return readQuadFileFlag(config->getPartFile(), index, u"FlipUAxis", flip);
}

bool ZENTVQConfigIniFile::getQuadFileFlipVAxis(std::uint32_t index, bool& flip) const
{
    return readQuadFileFlag(config->getPartFile(), index, u"FlipVAxis", flip);
}

// The extents of the quad files go in first, then the offsets one quad file at a time in index
// order. An offset expression can therefore use the extents and the offsets of the quad files
// before it, so the loop must not be reordered. Both offsets of a quad file are evaluated before
// either is added.
void ZENTVQConfigIniFile::buildQuadFileVariables()
{
    std::string partPath;
    config->getPartFileName().toStdString(partPath);
    // The mapping library reads the part file from disk; the sections are
    // read from the same disk contents here, so both see one list.
    ZENTSmartPointer2<ZENTINIFile> file(createFromClassFactory<ZENTINIFile>(globalClassFactory));
    file->setIsReadOnly(true);
    file->setFileName(ZENTString(partPath));
    file->load();

    SimpleArithmeticParser<int>::Variables variables;
    callMappingLibrary(partPath, [&] { QuadFileVariableExtraction::getExtentsVariables(partPath, variables); });
    for (std::uint32_t n = 0;; ++n) {
        const ZENTString section = getQuadFileSection(*file, n);
        if (section.getLength() == 0) {
            break;
        }
        const int offsetU = evaluateOffset(*file, section, u"OffsetU", variables);
        const int offsetV = evaluateOffset(*file, section, u"OffsetV", variables);
        QuadFileVariableExtraction::addOffsetVariables(
            n, static_cast<std::uint32_t>(offsetU), static_cast<std::uint32_t>(offsetV), variables);
    }
    // The member is replaced only once all sections have been evaluated. If an expression raises
    // an error, it keeps what it held and the next request for a rectangle can build again.
    quadFileVariables = std::move(variables);
}

bool ZENTVQConfigIniFile::getQuadFileRect(std::uint32_t index, ZENTRect2& rect)
{
    if (config->getPartFile() == nullptr) {
        return false;
    }
    // An empty set stands for "not built yet". The first request pays for reading the part file
    // from disk, and later ones reuse the result for as long as the set is not empty.
    if (quadFileVariables.empty()) {
        buildQuadFileVariables();
    }
    // Index 0 asks for q1ou and q1ov, the corner of the rectangle, and for q1eu and q1ev, its
    // size.
    const std::string q = "q" + std::to_string(std::uint64_t { index } + 1);
    int values[4] = {};
    const char* suffixes[] = { "ou", "ov", "eu", "ev" };
    bool evaluated = true;
    std::string partPath;
    config->getPartFileName().toStdString(partPath);
    for (int k = 0; k < 4; ++k) {
        callMappingLibrary(partPath, [&] {
            // The parse stands to the left of && so that it runs for all four values even after
            // one has failed. The other way round, the first failure would skip the rest.
            evaluated = SimpleArithmeticParser<int>::parse(q + suffixes[k], quadFileVariables, values[k]) && evaluated;
        });
    }
    // The rectangle is written even when a value could not be evaluated, so callers have to check
    // the return value before using it.
    rect.set(ZENTPoint2(values[0], values[1]), ZENTSize2(values[2], values[3]));
    return evaluated;
}

std::uint32_t ZENTVQConfigIniFile::getNumberOfPartTransforms(std::uint32_t armPosition) const
{
    ZENTINIFile* part = config->getPartFile();
    if (part == nullptr) {
        return 0;
    }
    // The section name ends in three numbers counted from 1: arm position, middle and part
    // position. Here the arm is fixed, the middle is 1 and the part position runs, so arm position
    // 0 tries PartLocalToArmGlobal111, then 112 and so on.
    const std::string prefix = "PartLocalToArmGlobal" + std::to_string(std::uint64_t { armPosition } + 1) + "1";
    return countSections(
        *part, [&](std::uint32_t n) { return numbered(prefix.c_str(), n); }, "PartLocalToArmGlobal", u"TranslationX");
}

std::uint32_t ZENTVQConfigIniFile::countPartLocalToArmGlobalFirst(std::uint32_t partPosition) const
{
    ZENTINIFile* part = config->getPartFile();
    if (part == nullptr) {
        return 0;
    }
    // The counterpart of getNumberOfPartTransforms: the part position is fixed and the arm
    // position runs. Part position 0 gives the suffix 11, so the names tried are
    // PartLocalToArmGlobal111, 211, 311 and so on.
    const std::string suffix = "1" + std::to_string(std::uint64_t { partPosition } + 1);
    return countSections(
        *part,
        [&](std::uint32_t n) {
            return ZENTString("PartLocalToArmGlobal" + std::to_string(std::uint64_t { n } + 1) + suffix);
        },
        "PartLocalToArmGlobal", u"TranslationX");
}

bool ZENTVQConfigIniFile::getPartLocalToArmGlobal(std::uint32_t armPosition, std::uint32_t middle,
    std::uint32_t partPosition, AffineMap& transform, Point& rotationOrigin) const
{
    ZENTINIFile* part = config->getPartFile();
    if (part == nullptr) {
        return false;
    }
    // Arm position 1, middle 0 and part position 2 give PartLocalToArmGlobal213.
    const ZENTString section("PartLocalToArmGlobal" + std::to_string(std::uint64_t { armPosition } + 1)
        + std::to_string(std::uint64_t { middle } + 1) + std::to_string(std::uint64_t { partPosition } + 1));
    if (!part->getIsSectionPresent(section)) {
        return false;
    }
    // Everything is read before the outputs are written, so an exception while reading leaves them
    // as they were. The rotation origin is handed back separately and is not worked into the
    // transform; applying it is up to the caller.
    const Vector origin = readXYZ(*part, section, "RotationOrigin");
    const LinearMap rotation = readRotation(*part, section);
    const Vector translation = readXYZ(*part, section, "Translation");
    transform.setLinearMap(rotation);
    transform.setTranslation(translation);
    rotationOrigin.set(origin.getdX(), origin.getdY(), origin.getdZ());
    return true;
}

std::uint32_t ZENTVQConfigIniFile::getNumberOfArmLocalTipTransforms() const
{
    ZENTINIFile* probe = config->getProbeFile();
    // The sections counted are in the probe file, yet without a part file the answer is still 0.
    if (config->getPartFile() == nullptr || probe == nullptr) {
        return 0;
    }
    return countSections(
        *probe, [](std::uint32_t n) { return numbered("ArmLocalTipToActiveLocalCentre", n); },
        "ArmLocalTipToActiveLocalCentre", u"RotationAngleX");
}

bool ZENTVQConfigIniFile::getArmLocalTipToActiveLocalCentre(
    std::uint32_t index, LinearMap& rotation, Vector& translation) const
{
    ZENTINIFile* probe = config->getProbeFile();
    if (probe == nullptr) {
        return false;
    }
    ZENTString section = numbered("ArmLocalTipToActiveLocalCentre", index);
    // The plain name is tried for the first entry only, and only when the numbered section is
    // missing.
    if (!probe->getIsSectionPresent(section) && index == 0) {
        section = ZENTString("ArmLocalTipToActiveLocalCentre");
    }
    if (!probe->getIsSectionPresent(section)) {
        return false;
    }
    const LinearMap tipRotation = readRotation(*probe, section);
    const Vector tipTranslation = readXYZ(*probe, section, "Translation");
    rotation = tipRotation;
    translation.set(tipTranslation);
    return true;
}

bool ZENTVQConfigIniFile::getHasPartCalibrationPoints() const
{
    ZENTINIFile* part = config->getPartFile();
    return part != nullptr && getListSection(*part, "PartCalibrationPoints", 0).getLength() != 0;
}

// p counts from 0 and picks the section, while q goes into the key names unchanged: p 0 and q 2
// read x2, y2 and z2 from PartCalibrationPoints1. The presence test looks at x0 whatever q is, so
// true means that the section holds points, not that point q is among them.
bool ZENTVQConfigIniFile::getPartCalibrationPoint(
    std::uint32_t p, std::uint32_t q, double& x, double& y, double& z) const
{
    ZENTINIFile* part = config->getPartFile();
    if (part == nullptr) {
        return false;
    }
    const ZENTString section = getListSection(*part, "PartCalibrationPoints", p);
    if (section.getLength() == 0 || !part->getIsKeyPresent(section, ZENTString(u"x0"))) {
        return false;
    }
    const std::string n = std::to_string(q);
    // The temporary ZENTString lives until the end of the full statement, so the pointer from
    // getWideString stays valid during the call. Do not keep that pointer in a variable of its
    // own.
    const double px = readDouble(*part, section, ZENTString("x" + n).getWideString());
    const double py = readDouble(*part, section, ZENTString("y" + n).getWideString());
    const double pz = readDouble(*part, section, ZENTString("z" + n).getWideString());
    x = px;
    y = py;
    z = pz;
    return true;
}

bool ZENTVQConfigIniFile::getPartTilt(std::uint32_t p, double& a, double& b, double& c, double& d) const
{
    ZENTINIFile* part = config->getPartFile();
    if (part == nullptr) {
        return false;
    }
    // p goes into the name as it is, without adding 1: p 0 reads Part0Tilt.
    const ZENTString section("Part" + std::to_string(p) + "Tilt");
    // All four coefficients must be there before any is read, so an incomplete section returns
    // false and leaves the outputs untouched.
    for (const char16_t* key : { u"a", u"b", u"c", u"d" }) {
        if (!part->getIsKeyPresent(section, ZENTString(key))) {
            return false;
        }
    }
    a = readDouble(*part, section, u"a");
    b = readDouble(*part, section, u"b");
    c = readDouble(*part, section, u"c");
    d = readDouble(*part, section, u"d");
    return true;
}

// Each output gets its default first (0, 4 and false) and then the value from the file if its key
// is present. The result is true only when all three keys were found; after false the outputs are
// still set, with defaults for the missing ones.
bool ZENTVQConfigIniFile::getPartSearchParameters(
    std::uint32_t p, std::uint32_t& maxDoNMoreTimes, std::uint32_t& searchDivideByNTimes, bool& isEnableFlipAngle) const
{
    ZENTINIFile* part = config->getPartFile();
    const ZENTString section("Part" + std::to_string(p) + "MaxDoNMoreTimes");
    // The null test is part of the lambda, so the reads below go through part only when there is a
    // part file; without one, all three defaults stand.
    auto present
        = [&](const char16_t* key) { return part != nullptr && part->getIsKeyPresent(section, ZENTString(key)); };
    bool all = true;
    maxDoNMoreTimes = 0;
    if (present(u"maxDoNMoreTimes")) {
        part->getUnsignedLong(section, ZENTString(u"maxDoNMoreTimes"), maxDoNMoreTimes);
    } else {
        all = false;
    }
    searchDivideByNTimes = 4;
    if (present(u"searchDivideByNTimes")) {
        part->getUnsignedLong(section, ZENTString(u"searchDivideByNTimes"), searchDivideByNTimes);
    } else {
        all = false;
    }
    isEnableFlipAngle = false;
    if (present(u"isEnableFlipAngle")) {
        part->getBool(section, ZENTString(u"isEnableFlipAngle"), isEnableFlipAngle);
    } else {
        all = false;
    }
    return all;
}
