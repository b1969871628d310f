// A loaded scan file in a started program: the file's data store arrives
// after the spheres were built, and the instance hands it to its C-scan
// sphere as well as to its gates sphere, so the sphere names the scan by
// the file.
#include "InstanceSphereTestSupport.h"

#include "ZENTVQCScanSphere.h"

#include <gtest/gtest.h>

namespace WINVQ_TEST_FILE {

namespace {

using namespace InstanceSphereTest;

class ZENTVQCScanSphereLoadedScan : public Fixture { };

TEST_F(ZENTVQCScanSphereLoadedScan, TheFilesStoreReachesTheCScanSphereAndNamesTheScan)
{
    start("", { Kind::kindCScan, Kind::kindEvaluation, Kind::kindGates, Kind::kindAScan });
    // A waveform file is a loaded C-scan (mode 2) even when the codec finds
    // nothing in it; its store is named after the file.
    SpyInstance& loaded = make(drive("blade7.wfm"));
    initOrFail(loaded);
    loaded.suppressDefaultSettingsSave();
    ASSERT_EQ(2, loaded.getInstanceMode());
    auto* cScan = dynamic_cast<::ZENTVQCScanSphere*>(loaded.getSphere(Kind::kindCScan, 0));
    ASSERT_NE(nullptr, cScan);
    ASSERT_NE(nullptr, loaded.getGenericDataStore());
    EXPECT_EQ(loaded.getGenericDataStore(), cScan->getDataStore());
    // The instance's later stores reach it too, and so does none (the
    // file's store, which the instance owns, is put back).
    ZENTVQGenericDataStore* const file = loaded.getGenericDataStore();
    ZENTVQGenericDataStore other;
    loaded.setGenericDataStore(&other);
    EXPECT_EQ(&other, cScan->getDataStore());
    other.setName(ZENTString("scan007"));
    ZENTString name;
    cScan->getScanName(name, 0);
    EXPECT_EQ(ZENTString("scan007"), name);
    loaded.setGenericDataStore(nullptr);
    EXPECT_EQ(nullptr, cScan->getDataStore());
    loaded.setGenericDataStore(file);
}

} // namespace

} // namespace WINVQ_TEST_FILE
