// The readers of the arm's calibration sections in part and tool files.

#include "ZENTVQArmConfig.h"

#include "ZENTVQArmSectionNames.h"

#include "IniFileSection.h"
#include "ThreeDimensionalUtility.h"
#include "ZENTLogEntryHook.h"
#include "ZENTSysLogSingleton.h"

#include <algorithm>

using ZENT::Geometry::ThreeDimensional::LinearMap;
using ZENT::Geometry::ThreeDimensional::Utility;
using ZENT::Geometry::ThreeDimensional::Vector;
using Names = ZENTVQArmSectionNames;

namespace {

constexpr std::uint32_t maxCollections = 99;

const char* const axisSuffixes[3] = { "X", "Y", "Z" };

void logRefusedPartFile(const std::string& partFile, const std::string& section, const std::string& reason)
{
    const ZENTString text("Part file " + partFile + ", section [" + section + "]: " + reason + "\n");
    ZENTLogEntryHook::write(ZENTSysLogSingleton::levelError, text.getWideString());
}

// The value of key, or false (the exception deleted) when it cannot be read.
bool readDouble(const IniFileSection& section, const std::string& key, double& value)
{
    // IniFileException is thrown as a pointer, so whoever catches it owns it and must delete it;
    // the handlers in this code all do so.
    try {
        value = section.getDouble(key.c_str());
        return true;
    } catch (IniFileSection::IniFileException* exception) {
        delete exception;
        return false;
    }
}

// The three keys group + X, Y, Z, angles turned to radians; each failure is
// reported through report (when set) and makes the result false.
template <typename Store, typename Report>
bool readAxisGroup(const IniFileSection& section, const char* group, bool isAngle, Store store, Report report)
{
    // A failed key does not end the loop, so one pass reports every bad key of the group. The
    // store is skipped for it, and the target keeps its earlier component.
    bool ok = true;
    for (std::uint32_t i = 0; i < 3; ++i) {
        const std::string key = std::string(group) + axisSuffixes[i];
        double value = 0.0;
        if (!readDouble(section, key, value)) {
            report(key);
            ok = false;
            continue;
        }
        // With group RotationAngle and i = 0 the key is RotationAngleX; a value of 180 reaches
        // store as pi.
        store(i, isAngle ? Utility::degToRad(value) : value);
    }
    return ok;
}

} // namespace

// Fills list so that entry i holds the mesh names of collection i + 1. The result is true only
// when there is at least one mesh and no gap: indices 1 and 3 give three entries with an empty
// second one, hence false. A refused index or a missing Name also empties the list.
bool ZENTVQArmConfig::readCollections(const std::string& partFile, std::vector<std::string>& list)
{
    // All 99 slots exist from the start, so meshes may name their collections in any order; the
    // unused tail is cut off at the end.
    list.assign(maxCollections, std::string());
    std::uint32_t highest = 0;
    for (std::uint32_t n = 1;; ++n) {
        const std::string name = Names::getListSectionName(partFile, Names::quadFile, n);
        if (name.empty()) {
            break;
        }
        const IniFileSection section(partFile, name, true);
        // A mesh without the key belongs to collection 1.
        std::int32_t index = 1;
        if (IniFileSection::getDoesKeyExist(partFile, name, "CollectionIndex")) {
            index = section.getInt("CollectionIndex");
        }
        // The check must come before the subtraction and the indexing below: an index of 0 or 100
        // would address a slot outside the list.
        if (index < 1 || index > static_cast<std::int32_t>(maxCollections)) {
            logRefusedPartFile(partFile, name, "CollectionIndex " + std::to_string(index) + " is outside 1 to 99.");
            list.clear();
            return false;
        }
        std::string meshName;
        try {
            meshName = section.getString("Name");
        } catch (IniFileSection::IniFileException* exception) {
            delete exception;
            logRefusedPartFile(partFile, name, "the mesh has no Name.");
            list.clear();
            return false;
        }
        // Only the last extension is dropped: a.b.quads becomes a.b, and a name without a dot
        // stays whole.
        const std::size_t dot = meshName.rfind('.');
        const std::string stem = dot == std::string::npos ? meshName : meshName.substr(0, dot);
        highest = std::max(highest, static_cast<std::uint32_t>(index));
        // Appending lets several meshes share a collection, each on its own indented line.
        list[static_cast<std::size_t>(index) - 1] += "\n\t\t" + stem;
    }
    list.resize(highest);
    return highest > 0
        && std::none_of(list.begin(), list.end(), [](const std::string& entry) { return entry.empty(); });
}

bool ZENTVQArmConfig::readNumberOfPartPositions(const std::string& partFile, std::uint32_t& count)
{
    // One position is the answer when the key is absent or its value is refused, so callers can
    // loop over count without a special case.
    count = 1;
    if (IniFileSection::getDoesKeyExist(partFile, Names::region, "NumberOfPartPositions")) {
        const std::int32_t value = IniFileSection(partFile, Names::region, true).getInt("NumberOfPartPositions");
        // A count below 1 would turn into billions of positions.
        if (value >= 1) {
            count = static_cast<std::uint32_t>(value);
        }
    }
    return true;
}

// The count is the highest p2 among the calibration points, not the number of points: p2 values of
// 1, 3 and 2 give 3. Points without p2 are passed over, and the first missing section ends the
// search.
bool ZENTVQArmConfig::readNumberOfArmPositions(const std::string& partFile, std::uint32_t& count)
{
    count = 1;
    for (std::uint32_t n = 1;; ++n) {
        const std::string name = Names::getListSectionName(partFile, Names::partCalibrationPoints, n);
        if (name.empty()) {
            break;
        }
        if (IniFileSection::getDoesKeyExist(partFile, name, "p2")) {
            const std::int32_t p2 = IniFileSection(partFile, name, true).getInt("p2");
            // Below 1 is no arm position; compared unsigned it would be billions.
            if (p2 >= 1) {
                count = std::max(count, static_cast<std::uint32_t>(p2));
            }
        }
    }
    return true;
}

bool ZENTVQArmConfig::readIsCollectionStatic(const std::string& partFile, std::uint32_t collection, bool& isStatic)
{
    // Collections count from 0 in the code but from 1 in the file, so collection 0 reads the
    // section numbered 1.
    const std::string name = Names::getNumberedName(Names::collection, collection + 1);
    isStatic = true;
    if (IniFileSection::getDoesKeyExist(partFile, name, "Moveable")) {
        try {
            isStatic = !IniFileSection(partFile, name, true).getBool("Moveable");
        } catch (IniFileSection::IniFileException* exception) {
            // An empty value reads as no value: static.
            delete exception;
        }
    }
    return true;
}

// Counts the sections that follow one another from arm position 1. With 1, 2 and 4 present the
// result is 2, because the first gap ends the count.
bool ZENTVQArmConfig::countCalibratedArmPositions(
    const std::string& partFile, std::uint32_t collection, std::uint32_t& count)
{
    count = 0;
    for (;;) {
        const std::string name = Names::getPartToArmSectionName(count + 1, collection + 1, 1);
        if (name.empty() || !IniFileSection::getDoesSectionExist(partFile, name)) {
            break;
        }
        ++count;
    }
    return true;
}

// Reads three groups of three keys and returns true only when all nine were read. On false, the
// components that could be read are already in transform, so it may hold a mix of new and earlier
// values.
bool ZENTVQArmConfig::readPartToArmTransform(
    const std::string& partFile, const std::string& section, PartToArmTransform& transform, ArmMessageSink sink)
{
    const IniFileSection keys(partFile, section, false);
    const auto report = [&](const std::string& key) {
        if (sink != nullptr) {
            sink(ZENTString("Section " + section + " has invalid syntax. Missing " + key + " key.\n"));
        }
    };
    bool ok = readAxisGroup(
        keys, "RotationAngle", true, [&](std::uint32_t i, double v) { transform.rotationAngles.set(i, v); }, report);
    // The call stands before && ok on purpose: the other way round, a failure in the previous
    // group would skip this one and its missing keys would go unreported.
    ok = readAxisGroup(
             keys, "Translation", false, [&](std::uint32_t i, double v) { transform.translation.set(i, v); }, report)
        && ok;
    ok = readAxisGroup(
             keys, "RotationOrigin", false, [&](std::uint32_t i, double v) { transform.rotationOrigin.seti(i, v); },
             report)
        && ok;
    return ok;
}

// Same reading order as the part-to-arm transform, but without a rotation origin, and bad keys
// show only in the result.
bool ZENTVQArmConfig::readArmTipTransformSection(
    const std::string& toolFile, const std::string& section, ArmTipTransform& tipTransform)
{
    const IniFileSection keys(toolFile, section, false);
    const auto silent = [](const std::string&) {};
    bool ok = readAxisGroup(
        keys, "RotationAngle", true, [&](std::uint32_t i, double v) { tipTransform.rotationAngles.set(i, v); }, silent);
    ok = readAxisGroup(
             keys, "Translation", false, [&](std::uint32_t i, double v) { tipTransform.translation.set(i, v); }, silent)
        && ok;
    return ok;
}

// Walks through the tip sections in order, copies out number k (counted from 0) and leaves the
// total in count. A section that cannot be read ends the walk with false, even when k was found
// before it; count then holds the number of sections read before the bad one.
bool ZENTVQArmConfig::readArmTipTransform(
    const std::string& toolFile, std::uint32_t k, std::uint32_t& count, LinearMap& rotation, Vector& translation)
{
    static const LinearMap::RotationAxis axes[3] = { LinearMap::XAxis, LinearMap::YAxis, LinearMap::ZAxis };
    std::uint32_t n = 0;
    bool found = false;
    // Guards the n - 1 below: while n is 0 the unsigned subtraction would wrap to 4294967295 and
    // could match a huge k.
    bool lastExisted = false;
    ArmTipTransform tip;
    // The plain section, when present, is the first; [<base>1] is then never
    // read.
    const std::string plain = Names::getArmTipSectionName(0);
    if (IniFileSection::getDoesSectionExist(toolFile, plain)) {
        if (!readArmTipTransformSection(toolFile, plain, tip)) {
            count = n;
            return false;
        }
        n = 1;
        lastExisted = true;
    }
    for (;;) {
        // Tests the section read last, whose values are still in tip; the next read overwrites
        // them. The loop goes on after a match because count must cover the sections that follow.
        if (lastExisted && n - 1 == k) {
            rotation.setRotation(axes, tip.rotationAngles);
            translation.set(tip.translation);
            found = true;
        }
        const std::string next = Names::getArmTipSectionName(n + 1);
        if (!IniFileSection::getDoesSectionExist(toolFile, next)) {
            break;
        }
        if (!readArmTipTransformSection(toolFile, next, tip)) {
            count = n;
            return false;
        }
        ++n;
        lastExisted = true;
    }
    count = n;
    return found;
}
