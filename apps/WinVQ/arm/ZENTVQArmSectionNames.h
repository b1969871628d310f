#pragma once

// The names of the arm's calibration sections in the part file, the tool
// file and the arm configuration file, built and parsed in this one place
// for every reader and writer of the arm code.
//
// Numbered sections append decimal numbers, counted from 1, to a base name
// with no separator. In a list (QuadFile, PartCalibrationPoints) entry n is
// [<base><n>]; for n = 1 only, the plain [<base>] stands in when [<base>1]
// is missing. The tool file's tip transforms are the other way round: the
// plain section, when present, comes first (see ZENTVQArmConfig::
// readArmTipTransform).
//
// [PartLocalToArmGlobal<a><c><p>] runs arm position a, collection c and part
// position p together. The layout is shared with the mapping library and
// with existing part files, so it stays; but once a number reaches 10 two
// different placements can spell one name (1, 11, 1 and 11, 1, 1 are both
// PartLocalToArmGlobal1111), and a writer would overwrite another
// placement's section. So a name is only made for numbers that no other
// numbers spell the same: every name with all numbers below 10, and a few
// above (10, 1, 1 is PartLocalToArmGlobal1011, which nothing else spells).
// For the others no name is made: readers find no such section, writers
// must write nothing.
//
// Stateless; any thread.

#include <cstdint>
#include <string>
#include <vector>

class ZENTVQArmSectionNames {
public:
    static constexpr const char* region = "Region";
    static constexpr const char* collection = "Collection";
    static constexpr const char* quadFile = "QuadFile";
    static constexpr const char* partCalibrationPoints = "PartCalibrationPoints";
    static constexpr const char* partToArm = "PartLocalToArmGlobal";
    static constexpr const char* armTip = "ArmLocalTipToActiveLocalCentre";
    static constexpr const char* armPsiDeltas = "ArmPsiDeltas";

    // Arm position, collection and part position of one placement section,
    // each counted from 1.
    struct PartToArmNumbers {
        std::uint32_t armPosition = 0;
        std::uint32_t collection = 0;
        std::uint32_t partPosition = 0;

        bool operator==(const PartToArmNumbers&) const = default;
    };

    // base + n (n as given, no check).
    static std::string getNumberedName(const char* base, std::uint32_t n);
    // Entry n (from 1) of a list of sections in file: [<base><n>], or for
    // n = 1 the plain [<base>] when [<base>1] is missing; empty when the
    // entry has no section.
    static std::string getListSectionName(const std::string& file, const char* base, std::uint32_t n);

    // [PartLocalToArmGlobal<a><c><p>] for numbers counted from 1; empty when
    // a number is 0 or other numbers spell the same name.
    static std::string getPartToArmSectionName(
        std::uint32_t armPosition, std::uint32_t collection, std::uint32_t partPosition);
    // Every reading of a placement section's name (the base compared without
    // regard to case, as section names are): none for another name, one for
    // an unambiguous name, several for an ambiguous one.
    static std::vector<PartToArmNumbers> parsePartToArmSectionName(const std::string& name);

    // Tip transform section n of the tool file: n = 0 is the plain
    // [ArmLocalTipToActiveLocalCentre], n >= 1 the numbered one.
    static std::string getArmTipSectionName(std::uint32_t n);

    // The arm configuration file: the product's all-users data folder and
    // "WinVQArmConfig.ini". Needs the class registry's system information.
    static std::string getArmConfigurationFilePath();
};
