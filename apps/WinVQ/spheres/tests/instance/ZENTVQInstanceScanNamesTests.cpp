// Naming a recorded scan (the next free name in the default scan folder,
// the stores' names and the scan windows' titles) and cutting it to the
// cells that hold data.
#include "ScanEndTestSupport.h"

#include "ZENTVQDefectPrimitive.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQUniversalDataStore.h"

#include <gtest/gtest.h>

#include <fstream>
#include <utility>

namespace WINVQ_TEST_FILE {

namespace {

using namespace ScanEndTest;
using Sphere = ZENTVQInstanceSphere;

// What the scan windows were titled, by sphere kind, in order.
inline std::vector<std::pair<std::uint32_t, std::string>> titles;

// Stands in for a real scan window and only records the title it is given. The kind is a template
// parameter, so one shared list shows which sphere was titled and in which order.
template <std::uint32_t K> class TitledSphere : public TestSphere<K> {
public:
    void setChildWindowTitles(const ZENTString& title) override { titles.emplace_back(K, toStd(title)); }
};

// Both the title list and the defect origin offset outlive a test because they are static, so
// TearDown resets them; otherwise the offset of (-2, -1) left by the cutting test would reach
// whichever test runs next.
class ZENTVQInstanceScanNames : public ScanFixture {
protected:
    void TearDown() override
    {
        titles.clear();
        ZENTVQDefectPrimitive::setOriginOffset(ZENTPoint2(0, 0));
        ScanFixture::TearDown();
    }
    // The temporary stream is closed at the end of the statement, so the file is on disk before
    // the next name is looked for. Only its name counts; the content is a single "x".
    void touch(const std::string& name) { std::ofstream(native("scans/" + name)) << "x"; }
    // The name is read back from the store, so the sphere must already have one; the tests that
    // call this begin with startLive().
    std::string nextName(SpyInstance& sphere)
    {
        sphere.setNextScanName();
        return toStd(sphere.getGenericDataStore()->getName());
    }
};

TEST_F(ZENTVQInstanceScanNames, TheDefaultSettingsNameScansFromScan001OnToTheNextFreeName)
{
    SpyInstance& sphere = startLive();
    EXPECT_EQ(ZENTString("cscandef"), sphere.getSettingsFileName());
    EXPECT_EQ("scan001", nextName(sphere));
    touch("scan001.cscan.tif");
    EXPECT_EQ("scan002", nextName(sphere));
    // Either file takes a name.
    touch("scan002.abcscan.tif");
    EXPECT_EQ("scan003", nextName(sphere));
    // So does a picture of the name: the scan's picture would replace it.
    touch("scan003.bmp");
    EXPECT_EQ("scan004", nextName(sphere));
    // A .csv file does not take the name. The repeated scan004 also shows that asking for a name
    // does not use it up: the number moves on only once a file takes it.
    touch("scan004.csv");
    EXPECT_EQ("scan004", nextName(sphere));
}

TEST_F(ZENTVQInstanceScanNames, OtherSettingsNameScansAfterTheirFile)
{
    SpyInstance& sphere = startLive();
    sphere.setSettingsFileName(ZENTString("blade7"));
    EXPECT_EQ("blade7001", nextName(sphere));
    // Each number is taken by a different kind of scan file, so both kinds must be looked at for
    // every number to arrive at 003.
    touch("blade7001.abcscan.tif");
    touch("blade7002.cscan.tif");
    EXPECT_EQ("blade7003", nextName(sphere));
}

TEST_F(ZENTVQInstanceScanNames, SettingsNamesWithoutLettersCountTheirNumber)
{
    SpyInstance& sphere = startLive();
    sphere.setSettingsFileName(ZENTString("-"));
    touch("-001.cscan.tif");
    EXPECT_EQ("-002", nextName(sphere));
    sphere.setSettingsFileName(ZENTString(""));
    // The higher number is created first: the next name must not depend on the order in which the
    // files were made.
    touch("002.cscan.tif");
    touch("001.cscan.tif");
    EXPECT_EQ("003", nextName(sphere));
}

TEST_F(ZENTVQInstanceScanNames, SetScanNameNamesTheStoreAndTitlesTheScanWindowsInKindOrder)
{
    start();
    {
        // The class registry is changed under its lock, and the block releases it before any
        // sphere is made. Each new row goes to the front so that it is found ahead of the real
        // class registered under the same name.
        ZENTCriticalSectionLock lock(globalClassFactoryLock.get());
        m_registry->addName<TitledSphere<Sphere::kindCScan>>(Sphere::sphereKinds[Sphere::kindCScan].className);
        moveLastRowToFront(*m_registry);
        m_registry->addName<TitledSphere<Sphere::kindBScan>>(Sphere::sphereKinds[Sphere::kindBScan].className);
        moveLastRowToFront(*m_registry);
        m_registry->addName<TitledSphere<Sphere::kindAScan>>(Sphere::sphereKinds[Sphere::kindAScan].className);
        moveLastRowToFront(*m_registry);
        m_registry->addName<TitledSphere<Sphere::kindGates>>(Sphere::sphereKinds[Sphere::kindGates].className);
        moveLastRowToFront(*m_registry);
    }
    SpyInstance& sphere = make("", &m_sized.board, &m_sized);
    initOrFail(sphere);
    sphere.suppressDefaultSettingsSave();
    // Drops whatever was recorded while the instance was being set up, so the list compared below
    // holds only what setScanName() caused.
    titles.clear();
    sphere.setScanName(ZENTString("blade7004"));
    EXPECT_EQ(ZENTString("blade7004"), sphere.getGenericDataStore()->getName());
    // The gates sphere shows no scan: not titled.
    const std::vector<std::pair<std::uint32_t, std::string>> expected { { Sphere::kindAScan, "blade7004" },
        { Sphere::kindBScan, "blade7004" }, { Sphere::kindCScan, "blade7004" } };
    EXPECT_EQ(expected, titles);
}

TEST_F(ZENTVQInstanceScanNames, TheStoreIsCutToTheRowsThatHoldDataAndTheShapesFollow)
{
    SpyInstance& sphere = startLive();
    ZENTVQGenericDataStore* store = sphere.getGenericDataStore();
    store->setNumberOfSamplesPerAScan(4);
    store->setNumberOfAScansPerBScan(5);
    store->setNumberOfBScans(6);
    store->setDataExtentU(6);
    store->setDataExtentV(5);
    store->allocate();
    store->resizeBScans(6);
    // Nothing recorded yet: nothing to cut.
    EXPECT_FALSE(sphere.updateDefectOrigin());
    EXPECT_EQ(ZENTPoint2(0, 0), ZENTVQDefectPrimitive::getOriginOffset());
    // The two rows span 2 to 3 in the first direction and 1 to 2 in the second, so 6 B-scans of 5
    // A-scans shrink to 2 by 2. The first kept cell was (2, 1), hence the offset (-2, -1), which
    // moves shapes along with the data.
    store->allocateAScanRow(2, 1);
    store->allocateAScanRow(3, 2);
    EXPECT_TRUE(sphere.updateDefectOrigin());
    EXPECT_EQ(ZENTPoint2(-2, -1), ZENTVQDefectPrimitive::getOriginOffset());
    EXPECT_EQ(2u, store->getBScanCount());
    EXPECT_EQ(2u, store->getNumberOfAScansPerBScan());
    // Cut already: the same rows give no further cut.
    EXPECT_FALSE(sphere.updateDefectOrigin());
}

TEST_F(ZENTVQInstanceScanNames, WithoutAStoreNothingIsCut)
{
    start();
    SpyInstance& sphere = make();
    sphere.setScanName(ZENTString("nothing")); // no store, no sphere: nothing to name
    EXPECT_FALSE(sphere.updateDefectOrigin());
}

} // namespace

} // namespace WINVQ_TEST_FILE
