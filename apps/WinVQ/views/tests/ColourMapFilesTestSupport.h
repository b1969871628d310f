#pragma once

// The process's colour-map library over files: a program folder and a data
// folder inside the test's own folder (the system information moved
// there), a registry with the file services and the program's colour-map
// file serialiser, and colour-map files written through that serialiser.
// The library is made afresh for every test and deleted after it.

#include "ColourMapIFDTestSupport.h"
#include "ZENTCMapData.h"
#include "ZENTFileMFC.h"
#include "ZENTSystemInfoMFC.h"
#include "ZENTTempFolderTest.h"
#include "ZENTTestRegistry.h"
#include "ZENTVQColourMapFileSerialiserImpl.h"
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ColourMapFilesTest {

using Library = ZENTVQProgrammableColourLUTFactorySingleton;

class FolderSystemInfo : public ZENTSystemInfoMFC {
public:
    static inline std::string programFolder; // drive form
    static inline std::string dataFolder; // drive form
    ZENTString getProgramFolder() override { return ZENTString(programFolder); }
    ZENTString getDataFolder() override { return ZENTString(dataFolder); }
};

// Maps of n ramp blocks over 0 to 100, as the colour-map directories'
// tests make them.
using ColourMapIFDTest::makeMap;

inline void expectSameMap(const ZENTCMapData& a, const ZENTCMapData& b)
{
    EXPECT_EQ(std::u16string(a.getName().getWideString()), std::u16string(b.getName().getWideString()));
    EXPECT_EQ(a.numberOfBlocks, b.numberOfBlocks);
    EXPECT_EQ(a.scaleMinimum, b.scaleMinimum);
    EXPECT_EQ(a.scaleMaximum, b.scaleMaximum);
    EXPECT_EQ(a.isTimeOfFlight, b.isTimeOfFlight);
    ColourMapIFDTest::expectSameBlocks(a, b);
}

class Fixture : public ZENTTempFolderTest {
protected:
    void SetUp() override
    {
        ZENTTempFolderTest::SetUp();
        std::filesystem::create_directories(nativePath("program"));
        std::filesystem::create_directories(nativePath("data"));
        FolderSystemInfo::programFolder = drivePath("program");
        FolderSystemInfo::dataFolder = drivePath("data");
        m_registry.add<ZENTSystemInfo, FolderSystemInfo>();
        m_registry.add<ZENTFile, ZENTFileMFC>();
        m_registry.add<ZENTVQColourMapFileSerialiser, ZENTVQColourMapFileSerialiserImpl>();
        m_scope = std::make_unique<WinVQTest::ScopedRegistry>(&m_registry);
        resetLibrary();
    }
    void TearDown() override
    {
        resetLibrary();
        m_scope.reset();
        ZENTTempFolderTest::TearDown();
    }

    static void resetLibrary() { delete Library::releaseInstance(); }
    static Library& library() { return *getProgrammableColourLUTFactory(); }

    // Writes the maps into a file (name inside the test's folder) through
    // the program's serialiser, from a library of those maps alone; the
    // library is forgotten afterwards.
    void writeMapFile(const std::string& name, const std::vector<ZENTCMapData>& maps)
    {
        resetLibrary();
        for (const ZENTCMapData& map : maps) {
            library().setColourMap(&map);
        }
        ZENTVQColourMapFileSerialiserImpl().saveColourMaps(ZENTString(drivePath(name)));
        resetLibrary();
    }

    std::vector<std::u16string> names()
    {
        std::vector<std::u16string> all;
        for (std::uint32_t m = 0; m < library().getNumberOfColourMaps(); ++m) {
            all.emplace_back(library().getColourMapName(m).getWideString());
        }
        return all;
    }

private:
    ZENTTestRegistry m_registry { ZENTTestRegistry::Rows::None };
    std::unique_ptr<WinVQTest::ScopedRegistry> m_scope;
};

} // namespace ColourMapFilesTest
