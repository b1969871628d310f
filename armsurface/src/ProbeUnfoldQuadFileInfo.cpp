// ProbeUnfoldGetQuadFileInfo: the size of a part's flattened surface and its
// quad areas, from the part quad INI and the headers of its .quads files.

#include "IniFileSection.h"
#include "ProbeUnfold.h"
#include "QuadFileSections.h"
#include "QuadFileVariableExtraction.h"
#include "RectMeshGroups.h"
#include "ZENTError.h"

#include <exception>
#include <stdexcept>

using ZENT::Geometry::ThreeDimensional::QuadMesh::RectMeshGroups;
using OffsetVector = ZENT::Geometry::TwoDimensional::Vector<int>;

namespace {

// Collects the files and offsets of all quad-file sections, then asks for their bounding box and
// areas. No meshes are loaded into an engine, and nothing is placed.
void getQuadFileInfo(const std::string& iniName, int* uSize, int* vSize, double* meanQuadArea, double* minQuadArea,
    double* maxQuadArea, double* totalArea)
{
    QuadFileVariableExtraction::Variables variables;
    // Here a missing INI is an error, whereas loadPartMeshes goes on without meshes. The exception
    // is thrown as a pointer, and the catching function deletes it.
    if (!QuadFileVariableExtraction::getExtentsVariables(iniName, variables))
        throw new IniFileSection::IniFileException(iniName, IniFileSection::IniFileException::FileNotFound);
    const std::string folder = probeunfold::getFolder(iniName);
    // A single outer entry: all files go into one collection, whatever CollectionIndex their
    // sections carry.
    std::vector<std::vector<std::string>> fileNames(1);
    std::vector<std::vector<OffsetVector>> offsets(1);
    const std::vector<std::string> sections = probeunfold::getQuadFileSectionNames(iniName);
    for (std::size_t n = 0; n < sections.size(); ++n) {
        const IniFileSection section(iniName, sections[n], false);
        fileNames[0].push_back(probeunfold::getQuadFilePath(folder, section.getString("Name")));
        const int offsetU = probeunfold::readOffset(iniName, sections[n], section, "OffsetU", variables);
        const int offsetV = probeunfold::readOffset(iniName, sections[n], section, "OffsetV", variables);
        // Follows the reading of both offsets, so a section sees the variables of the sections
        // before it but not its own.
        QuadFileVariableExtraction::addOffsetVariables(static_cast<std::uint32_t>(n),
            static_cast<std::uint32_t>(offsetU), static_cast<std::uint32_t>(offsetV), variables);
        offsets[0].emplace_back(offsetU, offsetV);
    }

    const auto box = RectMeshGroups::getUVBoundingBox(fileNames, offsets);
    // The sizes are the coordinates of this corner, so they count from the origin of the flattened
    // surface.
    const auto farCorner = box.getp1();
    double minimum = 0.0;
    double mean = 0.0;
    double maximum = 0.0;
    double total = 0.0;
    // Without area information all four values become -1, while the sizes are still delivered and
    // the call succeeds.
    if (!RectMeshGroups::getQuadAreaInfos(fileNames, minimum, mean, maximum, total))
        minimum = mean = maximum = total = -1.0;
    // The results are written only after the last step that can throw, so a failed call leaves the
    // caller's variables unchanged. Null pointers are skipped.
    if (uSize != nullptr)
        *uSize = farCorner.getU();
    if (vSize != nullptr)
        *vSize = farCorner.getV();
    if (meanQuadArea != nullptr)
        *meanQuadArea = mean;
    if (minQuadArea != nullptr)
        *minQuadArea = minimum;
    if (maxQuadArea != nullptr)
        *maxQuadArea = maximum;
    if (totalArea != nullptr)
        *totalArea = total;
}

} // namespace

// Uses no engine, so it works before ProbeUnfoldInit and leaves a loaded configuration alone. A
// null path is treated as an empty one.
extern "C" PROBE_UNFOLD_API int ProbeUnfoldGetQuadFileInfo(const char* path, int* uSize, int* vSize,
    double* meanQuadArea, double* minQuadArea, double* maxQuadArea, double* totalArea)
{
    try {
        getQuadFileInfo(path == nullptr ? std::string() : std::string(path), uSize, vSize, meanQuadArea, minQuadArea,
            maxQuadArea, totalArea);
        return 1;
    } catch (IniFileSection::IniFileException* e) {
        // Ends the exception's life here; its kind is not passed on.
        delete e;
    } catch (const std::exception& e) {
        ZENT_LogLine(4, "ProbeUnfold: %s", e.what());
    } catch (...) {
    }
    // Reached from every handler, so all failures, a missing INI included, report this one code.
    ZENT_HandleError(ProbeUnfold_QuadFileNotFound);
    return 0;
}
