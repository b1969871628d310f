/*
 * Builds the named integers that offset expressions refer to: the U and V sizes read from each
 * quad file's header, and the offsets handed in by the caller. Entries are appended without
 * looking for duplicates, and the parser takes the first match, so the earlier of two equal names
 * wins.
 */
#include "QuadFileVariableExtraction.h"

#include "IniFileSection.h"
#include "QuadFileSections.h"
#include "RectMesh.h"

using ZENT::Geometry::ThreeDimensional::QuadMesh::RectMesh;

bool QuadFileVariableExtraction::getExtentsVariables(const std::string& iniPath, Variables& variables)
{
    // False means only that the INI cannot be opened; one without quad-file sections returns true
    // and adds nothing.
    if (!probeunfold::canReadIni(iniPath))
        return false;
    const std::string folder = probeunfold::getFolder(iniPath);
    const std::vector<std::string> sections = probeunfold::getQuadFileSectionNames(iniPath);
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const IniFileSection section(iniPath, sections[i], false);
        const std::string fileName = probeunfold::getQuadFilePath(folder, section.getString("Name"));
        std::uint32_t sizeU = 0;
        std::uint32_t sizeV = 0;
        double mean = 0.0;
        double minimum = 0.0;
        double maximum = 0.0;
        RectMesh::getFileHeaderItems(fileName.c_str(), sizeU, sizeV, mean, minimum, maximum);
        const std::string n = std::to_string(i + 1);
        variables.push_back({ "q" + n + "eu", static_cast<int>(sizeU) });
        variables.push_back({ "q" + n + "ev", static_cast<int>(sizeV) });
    }
    return true;
}

void QuadFileVariableExtraction::addOffsetVariables(
    std::uint32_t index, std::uint32_t offsetU, std::uint32_t offsetV, Variables& variables)
{
    // Widened before adding 1, so the largest 32-bit index gives 4294967296 instead of wrapping to
    // 0.
    const std::string n = std::to_string(std::uint64_t { index } + 1);
    variables.push_back({ "q" + n + "ou", static_cast<int>(offsetU) });
    variables.push_back({ "q" + n + "ov", static_cast<int>(offsetV) });
}
