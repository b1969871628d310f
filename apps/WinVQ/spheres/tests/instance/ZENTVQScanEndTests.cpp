// The instance's reactions to the start and the end of a scan in a started
// program: the scan's data store sized from the board, the scan named,
// taken offline and saved automatically, and every failure of the save
// shown.
#include "ScanEndTestSupport.h"

#include "ZENTFileMFC.h"
#include "ZENTGenericDataSourceListener.h"
#include "ZENTVQCScanControl.h"
#include "ZENTVQDefectPrimitive.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQStateProposer.h"
#include "ZENTVQSystemINIFile.h"

#include <gtest/gtest.h>

namespace WINVQ_TEST_FILE {

namespace {

using namespace ScanEndTest;
using Sphere = ZENTVQInstanceSphere;

// The tests call onScanStateChanged themselves with the state's number, 1 to prepare and 7 to end,
// and then wait for the state the program moves on to. Preparing comes first, because it makes the
// store that the end of the scan names, crops and saves.
class ZENTVQScanEnd : public ScanFixture {
protected:
    // Preparing: the instance's reaction, then the posted state 2.
    void prepare(SpyInstance& sphere)
    {
        sphere.onScanStateChanged(1);
        EXPECT_TRUE(reachesScanState(2));
    }
    void finish(SpyInstance& sphere)
    {
        sphere.onScanStateChanged(7);
        EXPECT_TRUE(reachesScanState(0));
    }
    // Looks the text up in the program's own MessageBox section, so a check compares with the
    // wording in use and not with a copy kept in the test.
    static std::string messageText(const char* key)
    {
        return toStd(ZENTVQSystemINIFile::getInstance()->getTextString(ZENTString("MessageBox"), ZENTString(key)));
    }
};

TEST_F(ZENTVQScanEnd, PreparingSizesANewStoreFromTheBoardAndPointsTheListenerAtIt)
{
    SpyInstance& sphere = startLive();
    // The old store is freed, so the new one may get its address: a mark
    // tells them apart.
    const ZENTString mark(u"the store before the scan");
    // ASSERT and not EXPECT, because the next line uses the pointer.
    ASSERT_NE(nullptr, sphere.getGenericDataStore());
    sphere.getGenericDataStore()->setName(mark);
    prepare(sphere);
    ZENTVQGenericDataStore* store = sphere.getGenericDataStore();
    ASSERT_NE(nullptr, store);
    EXPECT_FALSE(store->getName() == mark);
    EXPECT_EQ(1800u, store->getNumberOfSamplesPerAScan()); // Range in points
    // This count and getNumberOfAScansPerBScan below are both 4 here but are separate values. With
    // no B-scans on the board this one drops to 0 while the other keeps the board's count.
    EXPECT_EQ(4u, store->getAScansPerBScan());
    EXPECT_EQ(6u, store->getConfiguredNumberOfBScans());
    EXPECT_EQ(6u, store->getExpectedCScanNumberOfBScans()); // extent U
    EXPECT_EQ(4u, store->getNumberOfAScansPerBScan()); // extent V
    // A-scan rows are kept, so the store holds the scan's empty B-scans.
    EXPECT_EQ(6u, store->getBScanCount());
    ASSERT_NE(nullptr, sphere.getDataSourceListener());
    // Both sides must be the same object: a listener held by the instance but not set on the board
    // would not be the one the board knows.
    EXPECT_EQ(sphere.getDataSourceListener(), static_cast<ZENTGenericDataSource&>(m_sized.board).getListener());
}

TEST_F(ZENTVQScanEnd, AFrozenDisplayIsUnfrozenForTheScan)
{
    SpyInstance& sphere = startLive();
    constexpr std::int32_t indexFreezeMirror = 69984;
    // Written straight into the state, so the flag is true when the preparation starts and the
    // check below sees it cleared.
    sphere.getState()->setSetting(ZENTVQSetting(2, indexFreezeMirror, 1, true));
    prepare(sphere);
    EXPECT_FALSE(sphere.getState()->getSetting(indexFreezeMirror).getBool());
}

TEST_F(ZENTVQScanEnd, TheStoreOfAScanWithoutBScansStillSpansTheBoardsRows)
{
    SpyInstance& sphere = startLive();
    // The board is changed after the start and before the preparation, which reads its sizes: 0
    // B-scans and 9 A-scans each give a store with no samples that still spans 9 rows.
    m_sized.board.bScans = 0;
    m_sized.board.aScansPerBScan = 9;
    prepare(sphere);
    ZENTVQGenericDataStore* store = sphere.getGenericDataStore();
    EXPECT_EQ(0u, store->getNumberOfSamplesPerAScan());
    EXPECT_EQ(0u, store->getAScansPerBScan());
    EXPECT_EQ(9u, store->getNumberOfAScansPerBScan());
}

TEST_F(ZENTVQScanEnd, EachActiveGateAddsTwoCScansAndWithoutOneTheStoreBuildsNone)
{
    // The program's gates sphere: gates 0 to 2 are active by default.
    SpyInstance& sphere = startLive({ Sphere::kindGates });
    ZENTVQSphere* gates = sphere.getSphere(Sphere::kindGates, 0);
    ASSERT_NE(nullptr, gates);
    prepare(sphere);
    // Three active gates with two C-scans each make 6.
    EXPECT_EQ(6u, sphere.getGenericDataStore()->getNumberOfCScans());
    // Goes through all eight gates, not just the three active by default. Gate g has its flag
    // settingsPerGate * g after the first gate's, so one gate left on would still give 2 C-scans
    // below.
    for (std::int32_t g = 0; g < 8; ++g) {
        gates->getState()->setSetting(
            ZENTVQSetting(2, Sphere::indexFirstGateIsActive + Sphere::settingsPerGate * g, 1, false));
    }
    // The gates are counted afresh at each preparation: the store made before keeps its 6 C-scans,
    // and only a new one can show 0.
    prepare(sphere);
    EXPECT_EQ(0u, sphere.getGenericDataStore()->getNumberOfCScans());
}

TEST_F(ZENTVQScanEnd, WithoutABoardThePreparationGoesBackToIdleAndKeepsTheStore)
{
    start();
    SpyInstance& sphere = make();
    initOrFail(sphere);
    sphere.suppressDefaultSettingsSave();
    ZENTVQGenericDataStore* before = sphere.getGenericDataStore();
    // prepare() would not do here, as it expects state 2, while a preparation without a board ends
    // in state 0.
    sphere.onScanStateChanged(1);
    EXPECT_TRUE(pumpUntil([&] { return cScanState() == 0; }));
    EXPECT_EQ(before, sphere.getGenericDataStore());
    EXPECT_EQ(nullptr, sphere.getDataSourceListener());
}

TEST_F(ZENTVQScanEnd, OtherStatesChangeNothing)
{
    SpyInstance& sphere = startLive();
    ZENTVQGenericDataStore* before = sphere.getGenericDataStore();
    // Leaves out 1 and 7, the two states the instance reacts to in the other tests.
    for (std::int32_t state : { 0, 2, 3, 4, 5, 6, 8 }) {
        sphere.onScanStateChanged(state);
    }
    EXPECT_EQ(before, sphere.getGenericDataStore());
    EXPECT_FALSE(sphere.getHasUnsavedData());
    EXPECT_TRUE(headless::takeMessageBoxRecords().empty());
}

TEST_F(ZENTVQScanEnd, WithoutAutoSaveTheScanIsNamedAndKeptUnsavedWithoutASound)
{
    SpyInstance& sphere = startLive();
    prepare(sphere);
    finish(sphere);
    // The scan gets its name even though no file is written; the folder is empty, so the first
    // number is free.
    EXPECT_EQ(ZENTString("scan001"), sphere.getGenericDataStore()->getName());
    EXPECT_TRUE(sphere.getHasUnsavedData());
    // The tones go with the automatic save: the same finish with AutoSave on gives 300, 450 and
    // 600.
    EXPECT_TRUE(tones.empty());
    EXPECT_TRUE(std::filesystem::is_empty(native("scans")));
}

TEST_F(ZENTVQScanEnd, CropOnStopCutsTheScanToItsRecordedRowsAndWithoutItNothingIsCut)
{
    SpyInstance& sphere = startLive();
    for (const bool crop : { false, true }) {
        SCOPED_TRACE(crop ? "CropOnStop" : "no crop");
        storeShared(indexCropOnStop, crop);
        prepare(sphere);
        ZENTVQGenericDataStore* store = sphere.getGenericDataStore();
        // Two rows are recorded, at (2, 1) and (3, 2). Cropping keeps B-scans 2 to 3, so 2 of the
        // 6 remain, and the origin offset becomes the negated lowest position, (-2, -1). Without
        // cropping all 6 stay and the offset is (0, 0).
        store->allocateAScanRow(2, 1);
        store->allocateAScanRow(3, 2);
        finish(sphere);
        EXPECT_EQ(crop ? 2u : 6u, store->getBScanCount());
        EXPECT_EQ(crop ? ZENTPoint2(-2, -1) : ZENTPoint2(0, 0), ZENTVQDefectPrimitive::getOriginOffset());
    }
    // The offset belongs to the class and not to an instance, so the (-2, -1) of the cropped pass
    // would otherwise carry over into later tests of the same process.
    ZENTVQDefectPrimitive::setOriginOffset(ZENTPoint2(0, 0));
}

TEST_F(ZENTVQScanEnd, AutoSaveWritesTheScanFilesAndBeepsThreeTones)
{
    SpyInstance& sphere = startLive();
    storeShared(indexAutoSave, true);
    prepare(sphere);
    finish(sphere);
    EXPECT_TRUE(scanFileExists("scan001.abcscan.tif"));
    EXPECT_TRUE(scanFileExists("scan001.cscan.tif"));
    EXPECT_GT(std::filesystem::file_size(native("scans/scan001.cscan.tif")), 0u);
    // The C-scan sphere of the test has no view: no picture.
    EXPECT_FALSE(scanFileExists("scan001.bmp"));
    EXPECT_FALSE(sphere.getHasUnsavedData());
    EXPECT_EQ((std::vector<std::uint32_t> { 300, 450, 600 }), tones);
    EXPECT_TRUE(headless::takeMessageBoxRecords().empty());
}

TEST_F(ZENTVQScanEnd, WithoutBScansOnlyTheCScanFileIsWrittenAndWithoutBeepAlwaysNoTone)
{
    SpyInstance& sphere = startLive();
    storeShared(indexAutoSave, true);
    storeShared(indexBeepAlways, false);
    // Has to be set before prepare, which sizes the store: with it the store holds 0 B-scans
    // instead of 6, and so there is no ABC-scan file to write.
    storeShared(indexDitchAScanData, true);
    prepare(sphere);
    EXPECT_EQ(0u, sphere.getGenericDataStore()->getBScanCount());
    finish(sphere);
    EXPECT_FALSE(scanFileExists("scan001.abcscan.tif"));
    EXPECT_TRUE(scanFileExists("scan001.cscan.tif"));
    EXPECT_TRUE(tones.empty());
    // The next scan takes the next free name.
    prepare(sphere);
    finish(sphere);
    // The C-scan file of the first scan alone is enough to take the name scan001, although no
    // scan001.abcscan.tif exists.
    EXPECT_TRUE(scanFileExists("scan002.cscan.tif"));
}

TEST_F(ZENTVQScanEnd, AFolderThatCannotTakeAFileIsReplacedOnceAndTheFilesLandInTheNewOne)
{
    SpyInstance& sphere = startLive();
    storeShared(indexAutoSave, true);
    // A folder under a regular file: no file can be made there, not even
    // by root.
    {
        // The temporary stream ends with the statement, which closes the file, so "plain" is on
        // disk before the scan folder is set beneath it.
        std::ofstream(native("plain")) << "x";
    }
    setScanFolder(drive("plain") + "\\scans");
    prepare(sphere);
    finish(sphere);
    const auto boxes = headless::takeMessageBoxRecords();
    // Two files are saved but one box appears: the folder is replaced once, and both files then go
    // to the new one.
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(0u, boxes[0].flags & outside::win::mbIconInformation);
    EXPECT_NE(std::string::npos, boxes[0].text.find(messageText("MissingDefaultDirectoryLine1")));
    EXPECT_NE(std::string::npos, boxes[0].text.find("plain\\scans"));
    ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
    const std::string documents = toStd(info->getDocumentsFolder());
    EXPECT_EQ(documents, scanFolderSetting());
    EXPECT_NE(std::string::npos, boxes[0].text.find(documents + "."));
    const auto folder = outside::path::toNative(documents);
    // Stops the test here if the documents folder has no native path, since the lines below
    // dereference it.
    ASSERT_TRUE(folder.has_value());
    EXPECT_TRUE(std::filesystem::exists(*folder + "/scan001.cscan.tif"));
    EXPECT_TRUE(std::filesystem::exists(*folder + "/scan001.abcscan.tif"));
    // The files went to the documents folder, so the test removes them itself; left there, they
    // could satisfy the two checks above in a later run.
    std::filesystem::remove(*folder + "/scan001.cscan.tif");
    std::filesystem::remove(*folder + "/scan001.abcscan.tif");
    EXPECT_FALSE(sphere.getHasUnsavedData());
}

TEST_F(ZENTVQScanEnd, TheFolderCheckLeavesNoFileBehind)
{
    SpyInstance& sphere = startLive();
    sphere.getGenericDataStore()->setName(ZENTString("probe"));
    // Called directly, without a scan. The folder can take a file, so the setting stays as it was
    // and no box is shown.
    sphere.checkDefaultScanDirectory();
    EXPECT_TRUE(std::filesystem::is_empty(native("scans")));
    EXPECT_TRUE(headless::takeMessageBoxRecords().empty());
    EXPECT_EQ(drive("scans"), scanFolderSetting());
}

// The platform's file, on a disk that fills up while the ABC-scan file is
// written: its write fails as the platform reports a full disk.
class FullDiskFile : public ZENTFileMFC {
public:
    // Only the ABC-scan file fails; any other path is written as usual. A missing C-scan file
    // therefore shows that the save stopped, not that its own write failed.
    void write(const void* data, std::uint32_t byteCount) override
    {
        if (getFilePath().contains(ZENTString(".abcscan.tif"))) {
            // Thrown as a pointer, so only a handler for a pointer type catches it; one that
            // catches by reference would not match.
            throw new ZENTExceptionFileError(
                getFilePath(), ZENTFileMode(true, false), ZENTString("Write failure"), int(ZENTFile::errorFull));
        }
        ZENTFileMFC::write(data, byteCount);
    }
};

TEST_F(ZENTVQScanEnd, AFullDiskIsNamedInTheDiskFullBoxAndNoFurtherFileIsWritten)
{
    SpyInstance& sphere = startLive();
    storeShared(indexAutoSave, true);
    prepare(sphere);
    {
        // The class factory is shared, so its lock is held while rows change, and the block
        // releases it before the scan ends. The new row is added last and has to move to the front
        // to be chosen over the program's own ZENTFile.
        ZENTCriticalSectionLock lock(globalClassFactoryLock.get());
        m_registry->add<ZENTFile, FullDiskFile>();
        moveLastRowToFront(*m_registry);
    }
    finish(sphere);
    const auto boxes = headless::takeMessageBoxRecords();
    ASSERT_EQ(1u, boxes.size());
    // Position 0 means the box opens with the disk-full text, followed by an empty line and the
    // quoted path, whose end the next check finds.
    EXPECT_EQ(0u, boxes[0].text.find(messageText("DiskFull") + "\n\n'")) << boxes[0].text;
    EXPECT_NE(std::string::npos, boxes[0].text.find("scan001.abcscan.tif'")) << boxes[0].text;
    EXPECT_NE(0u, boxes[0].flags & outside::win::mbIconExclamation);
    EXPECT_FALSE(scanFileExists("scan001.cscan.tif"));
    EXPECT_FALSE(scanFileExists("scan001.bmp"));
    // Nothing was saved: the scan stays unsaved; the signal still sounds.
    EXPECT_TRUE(sphere.getHasUnsavedData());
    EXPECT_EQ((std::vector<std::uint32_t> { 300, 450, 600 }), tones);
}

TEST_F(ZENTVQScanEnd, AnyOtherFileErrorShowsItsOwnText)
{
    SpyInstance& sphere = startLive();
    // Without B-scans the C-scan file is the first one written, so the error comes from the folder
    // in its way.
    storeShared(indexDitchAScanData, true);
    prepare(sphere);
    sphere.getGenericDataStore()->setName(ZENTString("taken"));
    // A folder where the C-scan file should go.
    std::filesystem::create_directories(native("scans/taken.cscan.tif"));
    // Called directly instead of through finish, which would give the scan a name of its own, and
    // "taken" has to match the folder made above.
    sphere.autoSaveScan();
    const auto boxes = headless::takeMessageBoxRecords();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::string::npos, boxes[0].text.find("taken.cscan.tif"));
    EXPECT_NE(std::string::npos, boxes[0].text.find("ZENTExceptionFileError"));
    EXPECT_TRUE(std::filesystem::is_directory(native("scans/taken.cscan.tif")));
}

TEST_F(ZENTVQScanEnd, AScanAbortedForLackOfMemoryIsReportedBeforeItIsNamed)
{
    SpyInstance& sphere = startLive();
    prepare(sphere);
    ZENTVQCScanControl::setIsLowMemoryStopPosted(true);
    // While the box is up a file takes the first name: the naming, which
    // comes after the box, passes it over.
    std::vector<std::string> shown;
    const std::string taken = native("scans/scan001.cscan.tif");
    // The handler holds references to shown and taken, so the previous one is put back before they
    // go out of scope.
    auto previous = outside::win::setMessageBoxHandler([&](const std::string& text, const std::string&, std::uint32_t) {
        shown.push_back(text);
        std::ofstream(taken) << "x";
        return outside::win::idOk;
    });
    // The box comes up inside this call, so the handler can be restored straight after it, before
    // the wait for state 0. Had the scan been named first, it would be scan001.
    sphere.onScanStateChanged(7);
    outside::win::setMessageBoxHandler(previous);
    // The flag is static and would otherwise still be set when a later test ends its scan.
    ZENTVQCScanControl::setIsLowMemoryStopPosted(false);
    EXPECT_TRUE(reachesScanState(0));
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ("The scan was aborted due to a lack of memory.", shown[0]);
    EXPECT_EQ(ZENTString("scan002"), sphere.getGenericDataStore()->getName());
}

TEST_F(ZENTVQScanEnd, AScanWithoutAShownCScanViewAsksForTheScanLayout)
{
    SpyInstance& sphere = startLive();
    auto view = [] { return ZENTVQSetting(2).getCurrentSetting(Sphere::indexView).getUnsignedLong(); };
    // Starts from view 1, so that the 3 at the end is a change made by the request and not a value
    // already there.
    ASSERT_TRUE(static_cast<ZENTVQStateProposer&>(sphere).propose(
        ZENTVQSetting(2, Sphere::indexView, Sphere::unitPlain, std::uint32_t(1))));
    ASSERT_EQ(1u, view());
    // The test's C-scan sphere shows none of its views.
    sphere.requestScanView();
    EXPECT_EQ(3u, view());
}

} // namespace

} // namespace WINVQ_TEST_FILE
