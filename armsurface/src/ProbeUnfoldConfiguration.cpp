// Reading a scan configuration: the probe from the tool INI, the part's quad
// meshes and their placement from the part quad INI.

#include "IniFileSection.h"
#include "ProbeUnfoldEngine.h"
#include "QuadFileSections.h"
#include "QuadFileVariableExtraction.h"
#include "ThreeDimensionalAffineMap.h"
#include "ThreeDimensionalUtility.h"

#include <stdexcept>

using ZENT::Geometry::ThreeDimensional::AffineMap;
using ZENT::Geometry::ThreeDimensional::LinearMap;
using ZENT::Geometry::ThreeDimensional::Point;
using ZENT::Geometry::ThreeDimensional::Utility;
using ZENT::Geometry::ThreeDimensional::Vector;
using ZENT::Geometry::ThreeDimensional::QuadMesh::RectMeshGroups;
using OffsetVector = ZENT::Geometry::TwoDimensional::Vector<int>;

namespace probeunfold {

namespace {

// Collection indices run from 1 to this.
constexpr std::int32_t maxCollections = 99;
// More element positions than any probe has; keeps a bad tool INI from
// sizing the per-reading lists without bound.
constexpr std::int32_t maxElements = 4096;

// The rotation of the three angles (degrees) about X, then Y, then Z.
LinearMap rotationOf(const Vector& degrees)
{
    // The order of the axes pairs with the order of the angles below: the first angle turns about
    // X, the last about Z. The angles (0, 0, 90) become a turn of pi/2 about Z.
    const LinearMap::RotationAxis axes[3] = { LinearMap::XAxis, LinearMap::YAxis, LinearMap::ZAxis };
    LinearMap rotation;
    rotation.setRotation(axes,
        Vector(Utility::degToRad(degrees.getdX()), Utility::degToRad(degrees.getdY()),
            Utility::degToRad(degrees.getdZ())));
    return rotation;
}

// The three keys prefix + "X", "Y", "Z" of a section, read in the order the
// files have always been read: Z, Y, X, or X, Y, Z.
Vector readXYZ(const IniFileSection& section, const std::string& prefix, bool isZFirst)
{
    Vector v;
    for (int i = 0; i < 3; ++i) {
        // With isZFirst the passes visit axis 2, 1, 0, without it 0, 1, 2. The order decides only
        // which key is asked for first; each value still lands in the component of its own axis.
        const int axis = isZFirst ? 2 - i : i;
        // Axis 0, 1 or 2 added to 'X' gives the last letter of the key, so prefix "Translation"
        // with axis 2 asks for "TranslationZ".
        v.set(axis, section.getDouble((prefix + char('X' + axis)).c_str()));
    }
    return v;
}

// An absent key counts as false. The existence test comes first, so getBool is asked only for a
// key that is there.
bool readFlag(
    const IniFileSection& section, const std::string& iniName, const std::string& sectionName, const char* key)
{
    return IniFileSection::getDoesKeyExist(iniName, sectionName, key) && section.getBool(key);
}

// The files of one collection, in section order.
struct Collection {
    // All six lists run in parallel: entry i of each describes the same file, so a section has to
    // add to every one of them.
    std::vector<std::string> fileNames;
    std::vector<OffsetVector> offsets;
    std::vector<bool> flipNormals;
    std::vector<bool> flipU;
    std::vector<bool> flipV;
    std::vector<std::uint32_t> activePositions;
};

// The placement section of collection k for arm position a and part position
// p, or an empty text when the placement is the identity.
std::string findPlacementSection(
    const std::string& iniName, std::int32_t a, std::int32_t k, std::int32_t p, std::size_t numberOfCollections)
{
    // The one-based numbers of arm, collection and part are joined without separators: a = 0, k =
    // 1, p = 0 looks for "PartLocalToArmGlobal121". They are widened to 64 bits first so that
    // adding 1 cannot overflow.
    const std::string base = "PartLocalToArmGlobal";
    const std::string armNumber = std::to_string(std::int64_t { a } + 1);
    std::string name
        = base + armNumber + std::to_string(std::int64_t { k } + 1) + std::to_string(std::int64_t { p } + 1);
    if (IniFileSection::getDoesSectionExist(iniName, name))
        return name;
    // The shorter names carry no collection number, so they are accepted only when there is a
    // single collection. The name with the arm number then serves every part position; the bare
    // name serves only the first arm and first part position.
    if (numberOfCollections == 1) {
        name = base + armNumber;
        if (IniFileSection::getDoesSectionExist(iniName, name))
            return name;
        if (a == 0 && p == 0 && IniFileSection::getDoesSectionExist(iniName, base))
            return base;
    }
    return {};
}

} // namespace

// Fills the position count and the pitch. The maximum distance keeps its default until
// readProbeThresholds is called on the same layout.
ProbeLayout readProbeLayout(const std::string& toolIniName)
{
    ProbeLayout layout;
    const IniFileSection probe(toolIniName, "Probe", false);
    const std::int32_t aperture = probe.getInt("ApertureSize");
    const std::int32_t elements = probe.getInt("NumberOfElements");
    // Past this check 1 <= aperture <= elements <= maxElements holds, so the position count lies
    // between 1 and 4096.
    if (aperture < 1 || elements > maxElements || aperture > elements)
        throw std::runtime_error("Invalid [Probe] NumberOfElements or ApertureSize.");
    // An aperture of 16 sliding over 64 elements can start at 0 to 48, which makes 49 positions.
    layout.numberOfPositions = elements - aperture + 1;
    layout.elementPitch = probe.getDouble("ElementPitch");
    return layout;
}

// Completes a layout from readProbeLayout; only its maximum distance is changed.
void readProbeThresholds(const std::string& toolIniName, ProbeLayout& layout)
{
    const IniFileSection thresholds(toolIniName, "ProbeThresholds", false);
    layout.maximumDistance = thresholds.getDouble("MaximumDistance");
    // Required, although nothing here uses it.
    thresholds.getDouble("MinimumAngle");
}

ProbeMounting readProbeMounting(const std::string& toolIniName, std::int32_t probePosition)
{
    const std::string base = "ArmLocalTipToActiveLocalCentre";
    // Position 0 prefers the section without a number and falls back to the one ending in 1. Other
    // positions are always numbered from one, so position 1 reads the section ending in 2.
    const std::string sectionName = probePosition == 0 && IniFileSection::getDoesSectionExist(toolIniName, base)
        ? base
        : base + std::to_string(std::int64_t { probePosition } + 1);
    const IniFileSection section(toolIniName, sectionName, false);
    const Vector angles = readXYZ(section, "RotationAngle", true);
    ProbeMounting mounting;
    mounting.tipTranslation = readXYZ(section, "Translation", true);
    mounting.tipRotation = rotationOf(angles);
    return mounting;
}

// Groups the quad-file sections by collection, loads their files, then places each collection with
// the map found for the arm and part position. Everything is built in locals, so an exception on
// the way leaves the caller with nothing to undo.
PartMeshes loadPartMeshes(const std::string& iniName, std::int32_t armPosition, std::int32_t partPosition)
{
    const std::string folder = getFolder(iniName);
    QuadFileVariableExtraction::Variables variables;
    // A missing part INI loads no meshes: the extents find no quad file either.
    QuadFileVariableExtraction::getExtentsVariables(iniName, variables);

    std::vector<Collection> collections;
    const std::vector<std::string> sections = getQuadFileSectionNames(iniName);
    for (std::size_t n = 0; n < sections.size(); ++n) {
        const std::string& sectionName = sections[n];
        const IniFileSection section(iniName, sectionName, false);
        // A section without the key belongs to the first collection.
        std::int32_t index = 1;
        if (IniFileSection::getDoesKeyExist(iniName, sectionName, "CollectionIndex")) {
            index = section.getInt("CollectionIndex");
            if (index < 1)
                throw std::runtime_error("Invalid collectionIndex, must be > 0.");
            if (index > maxCollections)
                throw std::runtime_error("Invalid collectionIndex, must be < 100.");
        }
        const std::string fileName = getQuadFilePath(folder, section.getString("Name"));
        // The offsets are read with the variables collected so far. Each section's own offsets are
        // added afterwards under its number n, so the sections have to be handled in file order.
        const int offsetU = readOffset(iniName, sectionName, section, "OffsetU", variables);
        const int offsetV = readOffset(iniName, sectionName, section, "OffsetV", variables);
        QuadFileVariableExtraction::addOffsetVariables(static_cast<std::uint32_t>(n),
            static_cast<std::uint32_t>(offsetU), static_cast<std::uint32_t>(offsetV), variables);

        // The list grows to the highest index seen, so sections may name collections in any order.
        // An index of 3 in the first section creates two empty collections before it, to be filled
        // by later sections.
        if (collections.size() < std::size_t(index))
            collections.resize(std::size_t(index));
        // Taken only after the resize, which may move the collections and would leave an earlier
        // reference dangling.
        Collection& c = collections[std::size_t(index) - 1];
        c.fileNames.push_back(fileName);
        c.offsets.emplace_back(offsetU, offsetV);
        c.flipNormals.push_back(readFlag(section, iniName, sectionName, "FlipNormals"));
        c.flipU.push_back(readFlag(section, iniName, sectionName, "FlipUAxis"));
        c.flipV.push_back(readFlag(section, iniName, sectionName, "FlipVAxis"));
        // Without the key all 32 bits are set.
        c.activePositions.push_back(IniFileSection::getDoesKeyExist(iniName, sectionName, "ActivePositions")
                ? static_cast<std::uint32_t>(section.getInt("ActivePositions"))
                : 0xFFFFFFFFu);
    }
    // A collection without files would shift every later one onto the wrong
    // placement section.
    for (const Collection& c : collections) {
        // Indices 1 and 3 alone, for example, leave the second collection empty and end here.
        if (c.fileNames.empty())
            throw std::runtime_error("Invalid collectionIndex, collections must be numbered from 1 without gaps.");
    }

    // The mesh groups take one nested list per property, indexed by collection and then by file,
    // so the collections are turned around here. The strings and lists are moved, which leaves the
    // collections themselves empty; after this only their number is used.
    std::vector<std::vector<std::string>> fileNames;
    std::vector<std::vector<OffsetVector>> offsets;
    std::vector<std::vector<bool>> flipNormals;
    std::vector<std::vector<bool>> flipU;
    std::vector<std::vector<bool>> flipV;
    std::vector<std::vector<std::uint32_t>> activePositions;
    for (Collection& c : collections) {
        fileNames.push_back(std::move(c.fileNames));
        offsets.push_back(std::move(c.offsets));
        flipNormals.push_back(std::move(c.flipNormals));
        flipU.push_back(std::move(c.flipU));
        flipV.push_back(std::move(c.flipV));
        activePositions.push_back(std::move(c.activePositions));
    }

    PartMeshes meshes;
    meshes.groups = std::make_unique<RectMeshGroups>();
    // The files are loaded first; the flags, laid out by the same collection and file order, are
    // then applied to the loaded meshes.
    meshes.groups->load(fileNames, offsets);
    meshes.groups->setDoFlipNormals(flipNormals);
    meshes.groups->setDoFlipAxes(flipU, flipV);
    meshes.groups->setActivePositionFlags(activePositions);

    std::vector<Point> origins;
    std::vector<AffineMap> maps;
    for (std::size_t k = 0; k < collections.size(); ++k) {
        // k counts from 0 here, and findPlacementSection adds the 1 used in the section names.
        const std::string sectionName
            = findPlacementSection(iniName, armPosition, std::int32_t(k), partPosition, collections.size());
        // Identity rotation with untouched translation and origin is the placement of a collection
        // that has no section.
        LinearMap rotation;
        rotation.setAsIdentity();
        Vector translation;
        Point origin;
        if (!sectionName.empty()) {
            const IniFileSection section(iniName, sectionName, false);
            translation = readXYZ(section, "Translation", true);
            // These angles are read X first, unlike the translation and the origin, and unlike the
            // angles in readProbeMounting.
            rotation = rotationOf(readXYZ(section, "RotationAngle", false));
            const Vector o = readXYZ(section, "RotationOrigin", true);
            origin = Point(o.getdX(), o.getdY(), o.getdZ());
        }
        // Added for every collection, with or without a section, so that entry k of both lists
        // stays with collection k.
        origins.push_back(origin);
        maps.emplace_back(rotation, translation);
    }
    meshes.groups->transform(origins, maps);
    // The arm position matters only for the choice of the placement section, while the part
    // position is also passed on to the groups, counted from 0.
    meshes.groups->setPosition(static_cast<std::uint32_t>(partPosition));
    // Kept beside the groups because takeOverMeshes sizes the search state from it.
    meshes.extents = meshes.groups->getExtents();
    return meshes;
}

} // namespace probeunfold
