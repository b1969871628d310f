#pragma once

// A started program's live C-scan set-up of the program's spheres whose
// scan is a test scan of known cells (and A-scans), for the defect scan's
// tests: the shape made active and SaveDefectScan committed as the
// evaluation dialog does, the save dialog answered with a name in the
// test's "defects" folder.

#include "InstanceSphereTestSupport.h"
#include "SettingsFilesTestSupport.h"

#include "ZENTBScan.h"
#include "ZENTCScan.h"
#include "ZENTCScanParameter.h"
#include "ZENTVQControlRR.h"
#include "ZENTVQRectangleDefectPrimitive.h"

#include "WinFileDialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace DefectScanTest {

using namespace InstanceSphereTest;
namespace headless = outside::win::headless;



constexpr std::int32_t instanceIndex = 2;
constexpr std::int32_t indexActiveDefectDrop = 69973;
constexpr std::int32_t unitMessage = 28;
constexpr std::uint32_t samplesPerAScan = 8;
constexpr std::int32_t emptyCell = ZENTCScan::emptyValue;

// The value of cell (u, v) of C-scan c of the test scans, and sample s of
// its A-scan.
inline std::int32_t cellValue(std::uint32_t c, std::uint32_t u, std::uint32_t v)
{
    return std::int32_t(c * 100000 + v * 1000 + u);
}
inline std::int16_t sampleValue(std::uint32_t u, std::uint32_t v, std::uint32_t s)
{
    return std::int16_t((u * 37 + v * 11 + s) % 2000);
}

// A scan of columns x rows cells in two C-scans (gate 0, amplitude and time
// of flight), with an A-scan in every cell when withBScans.
inline void fillScan(ZENTVQGenericDataStore& store, std::uint32_t columns, std::uint32_t rows, bool withBScans)
{
    store.setDataExtentU(columns);
    store.setDataExtentV(rows);
    for (std::uint32_t c = 0; c < 2; ++c) {
        store.allocateCScan(c, columns, rows);
        ZENTCScan* cScan = nullptr;
        store.getCScanForWritingByIndex(c, &cScan);
        cScan->setNumberOfUSamples(columns);
        cScan->setNumberOfVSamples(rows);
        cScan->setCScanParameter(ZENTCScanParameter(0, std::int32_t(c), 0, 0));
        cScan->setNumberOfFractionBits(c == 0 ? 11 : 19);
        for (std::uint32_t v = 0; v < rows; ++v) {
            for (std::uint32_t u = 0; u < columns; ++u) {
                cScan->setSample(u, v, cellValue(c, u, v));
            }
        }
    }
    if (!withBScans) {
        return;
    }
    store.setNumberOfSamplesPerAScan(samplesPerAScan);
    store.setNumberOfAScansPerBScan(rows);
    store.setNumberOfBScans(columns);
    store.prepareBScanTable(columns);
    for (std::uint32_t u = 0; u < columns; ++u) {
        ZENTBScan* bScan = nullptr;
        store.getBScanForWriting(u, &bScan);
        for (std::uint32_t v = 0; v < rows; ++v) {
            store.allocateAScanRow(u, v);
            for (std::uint32_t s = 0; s < samplesPerAScan; ++s) {
                bScan->getSamples16()[v][s] = sampleValue(u, v, s);
            }
        }
    }
}

inline std::int32_t sampleOf(ZENTVQGenericDataStore& store, std::uint32_t c, std::uint32_t u, std::uint32_t v)
{
    ZENTCScan* cScan = nullptr;
    store.getCScanForWritingByIndex(c, &cScan);
    return cScan->getSample(u, v);
}

// The scan length a file states (Length, which it carries in metres), in
// columns of its pitch.
inline std::int32_t lengthInColumns(const SettingsFilesTest::ReadBack& file)
{
    const double length = file.setting(2971).convert(7, false).getDouble();
    const double pitch = file.setting(2973).convert(7, false).getDouble();
    return pitch > 0.0 ? std::int32_t(std::lround(length / pitch)) : -1;
}

inline const std::int16_t* aScanOf(ZENTVQGenericDataStore& store, std::uint32_t u, std::uint32_t v)
{
    if (u >= store.getBScanCount()) {
        return nullptr;
    }
    ZENTBScan* bScan = nullptr;
    store.getBScanForWriting(u, &bScan);
    return v < bScan->getNumberOfAScans() ? bScan->getSamples16()[v] : nullptr;
}

class DefectScanFixture : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        headless::resetFileDialogs();
        std::filesystem::create_directories(native("defects"));
    }
    void TearDown() override
    {
        headless::resetFileDialogs();
        // The instance's own store is put back before the instance goes.
        if (m_instance != nullptr && m_ownStore != nullptr) {
            m_instance->setGenericDataStore(m_ownStore);
        }
        Fixture::TearDown();
    }

    // A live C-scan set-up of the program's spheres whose scan is the test
    // scan of columns x rows cells.
    SpyInstance& scanned(std::uint32_t columns, std::uint32_t rows, bool withBScans)
    {
        startWithProgramSpheres();
        SpyInstance& sphere = makeLive();
        initOrFail(sphere);
        sphere.suppressDefaultSettingsSave();
        headless::takeMessageBoxRecords();
        {
            ZENTVQControlRR::Lock renderLock;
            fillScan(m_scan, columns, rows, withBScans);
            m_ownStore = sphere.getGenericDataStore();
            sphere.setGenericDataStore(&m_scan);
        }
        return sphere;
    }
    // Makes the shape the active one and commits SaveDefectScan, as the
    // evaluation dialog does.
    void saveDefectScanOf(ZENTVQDefectPrimitive* shape)
    {
        ZENTVQSetting result;
        ASSERT_NE(nullptr, instance().getNegotiator());
        instance().getNegotiator()->negotiate(
            ZENTVQSetting(instanceIndex, indexActiveDefectDrop, 1, ZENTVQValue(shape)), result);
        instance().getNegotiator()->negotiate(
            ZENTVQSetting(instanceIndex, ZENTVQInstanceSphere::indexSaveDefectScan, unitMessage, true), result);
    }
    void answer(const std::string& name)
    {
        headless::scriptFileDialogAnswer({ outside::win::idOk, drive("defects"), { name }, 0 });
    }
    std::unique_ptr<ZENTVQRectangleDefectPrimitive> rectangle(int x0, int y0, int x1, int y1)
    {
        auto shape = std::make_unique<ZENTVQRectangleDefectPrimitive>();
        shape->allocatePoints();
        shape->setHandlePoint(0, ZENTPoint2M(x0, y0, ZENTVQDefectPrimitive::fractionBits));
        shape->setHandlePoint(2, ZENTPoint2M(x1, y1, ZENTVQDefectPrimitive::fractionBits));
        shape->setHandlePoint(4, ZENTPoint2M(x0, y0, ZENTVQDefectPrimitive::fractionBits));
        return shape;
    }
    bool defectFileExists(const std::string& name) const { return std::filesystem::exists(native("defects/" + name)); }
    std::vector<std::string> defectFolderFiles() const
    {
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(native("defects"))) {
            files.push_back(entry.path().filename().string());
        }
        return files;
    }

    ZENTVQGenericDataStore m_scan;
    ZENTVQGenericDataStore* m_ownStore = nullptr;
};

} // namespace DefectScanTest
