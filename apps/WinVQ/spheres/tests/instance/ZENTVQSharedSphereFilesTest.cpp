// The shared settings sphere's loading of files into a new T-scan instance:
// a settings file loaded by name, a scan file naming the instance, a file
// that cannot be read, and the files chosen in the file dialog by the
// ImportNew and Merge triggers; what Export offers without a scan.
#include "SharedSphereTestSupport.h"

#include "ZENTFileTiffTagStream.h"
#include "ZENTIFDSerialiser.h"
#include "ZENTVQFileSelector.h"
#include "ZENTVQIFDSerialiserFactory.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQStoreManager.h"
#include "ZENTVQUniversalDataStore.h"

#include "WinFileDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace WINVQ_TEST_FILE {

namespace {

using namespace InstanceSphereTest;
using namespace SharedSphereTest;
namespace win = outside::win;

// A gain that a settings file keeps exactly (it keeps others to the
// nearest of its steps).
constexpr double fileGain = 80.0 * 87 / 255;
// The program's version settings: major, branch and minor.
constexpr std::int32_t versionMajor = ZENTVQStoreManager::versionMajorSetting;

// Each test calls start() first, since both the file writer and the instance need the running
// program. A test then writes probe.vq2 where it needs one, makes the instance, and either calls
// loadFile on the shared sphere or commits one of its triggers. Results are read from the spy's
// imported and failures lists, the stored settings and the headless dialog and message box
// records.
class FilesFixture : public Fixture {
protected:
    // A settings file in the test's folder whose shared gain is gain and
    // every other setting its default, written by the settings serialiser
    // from a master state of its own. It carries the running program's
    // version, as the program's own files do, unless a major version is
    // given.
    std::string settingsFileWithGain(double gain, std::int32_t major = -1)
    {
        // Declared before the manager and the factory, which are given its raw pointer, so it is
        // destroyed after them.
        std::unique_ptr<ZENTVQMasterState> master(createFromClassFactory<ZENTVQMasterState>(globalClassFactory));
        // Index 90 keeps this state apart from instance 2, which stored() reads, so writing a file
        // does not itself put the gain into the set-up under test.
        master->setInstanceSphereIndex(90);
        master->init();
        // Lengths are converted with the instance's readings as it is saved.
        master->registerInInstance();
        // Set after init(), so that it replaces the default.
        master->getStoredSetting(indexGain) = ZENTVQSetting(90, indexGain, unitDecibels, gain);
        // The three indices are consecutive. They are copied before the override below, so a given
        // major version replaces only the first and leaves branch and minor as the program has
        // them.
        for (std::int32_t index : { versionMajor, versionMajor + 1, versionMajor + 2 }) {
            master->getStoredSetting(index) = ZENTVQSetting(1).getCurrentSetting(index);
        }
        if (major >= 0) {
            master->getStoredSetting(versionMajor) = ZENTVQSetting(90, versionMajor, 1, std::uint32_t(major));
        }
        ZENTVQStoreManager manager;
        manager.setMasterState(master.get());
        // Left empty: no sphere's negotiator takes part, and the master state supplies the
        // settings.
        ZENTVQIFDSerialiserFactory::NegotiatorSequence negotiators(0u);
        ZENTVQIFDSerialiserFactory factory;
        factory.setNegotiatorSequence(&negotiators);
        factory.setMasterState(master.get());
        factory.setStoreManager(&manager);
        factory.setFileContentFlags(ZENTVQIFDSerialiserFactory::FileContentSettings);
        factory.resetIteration();
        ZENTFileTiffTagStream stream;
        // The name is fixed, so a later call replaces the earlier file. The tests that blank its
        // version or choose it in the dialog rely on this name.
        const std::string path = drive("probe.vq2");
        stream.setFileName(ZENTString(path));
        ZENTIFDSerialiser::save(stream, factory, 0);
        // Must happen before the return, which destroys the master state while the program runs
        // on.
        master->unregisterFromInstance();
        return path;
    }
    // A new T-scan set-up with the default settings.
    SpyInstance& makeInstance()
    {
        SpyInstance& instance = make();
        initOrFail(instance);
        return instance;
    }
    ::ZENTVQSharedSphere& shared() { return *dynamic_cast<::ZENTVQSharedSphere*>(m_instance->getSphere(5, 0)); }
    // The file dialog opens and closes inside negotiate(), so a test scripts the answer before
    // this call and takes the records straight after it. The result is that of the negotiation: it
    // is true even when the dialog is cancelled.
    bool commitTrigger(std::int32_t index)
    {
        ZENTVQSetting result;
        return shared().getNegotiator()->negotiate(ZENTVQSetting(2, index, unitMessage, true), result);
    }
    static double stored(std::int32_t index) { return storedIn(2, index); }
    // Leaves only the first kept characters of the version text a settings
    // file carries, as a file without one would read.
    void blankVersionText(const std::string& name, std::size_t kept)
    {
        // The file is read whole in an inner scope, which closes it before it is opened again for
        // writing.
        std::string bytes;
        {
            std::ifstream in(native(name), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        const std::size_t at = bytes.find("[S] Vortaq 2 ");
        // A failure here leaves only this helper; the calling test goes on with the file
        // unchanged.
        ASSERT_NE(std::string::npos, at);
        // The text is overwritten with nulls, not cut out, because a TIFF finds its data by file
        // offsets and these must stay valid. With kept 0 the text becomes empty, with kept 1 it is
        // "[". The loop ends at the text's own terminator, so the data behind it is untouched.
        for (std::size_t i = at + kept; i < bytes.size() && bytes[i] != '\0'; ++i) {
            bytes[i] = '\0';
        }
        // The temporary stream closes at the end of this statement, so the bytes are on file
        // before the test loads it.
        std::ofstream(native(name), std::ios::binary | std::ios::trunc) << bytes;
    }
};

using ZENTVQSharedSphereFiles = FilesFixture;

TEST_F(ZENTVQSharedSphereFiles, SettingsFileLoadedByNameBringsItsSettingsIntoTheInstance)
{
    start();
    const std::string file = settingsFileWithGain(fileGain);
    SpyInstance& instance = makeInstance();
    // Without this difference the checks after the load would pass even if nothing had been
    // loaded.
    ASSERT_NE(fileGain, stored(indexGain));
    shared().loadFile(ZENTString(file), ZENTVQFileSelector::typeSettings, false, false);
    EXPECT_EQ(file, instance.imported.back());
    // The gain is 80 * 87 / 255, about 27.294 dB. It lies on one of the file's steps, so the
    // tolerance need only cover floating-point error.
    EXPECT_NEAR(fileGain, stored(indexGain), 1e-9);
    EXPECT_NEAR(fileGain, stored(instanceGain), 1e-9);
    // A settings file does not name the instance.
    EXPECT_EQ(ZENTString(), instance.getFileName());
    EXPECT_TRUE(win::headless::takeMessageBoxRecords().empty());
}

TEST_F(ZENTVQSharedSphereFiles, OnlyAFileOfAnOlderMajorVersionIsReportedForItsColourMaps)
{
    start();
    SpyInstance& instance = makeInstance();
    struct Case {
        std::int32_t major;
        bool reported;
    };
    // Major 1 is reported and 2 is not; -1 keeps the version copied from the running program.
    for (const Case& c : { Case { 1, true }, Case { 2, false }, Case { -1, false } }) {
        SCOPED_TRACE(c.major);
        const std::string file = settingsFileWithGain(fileGain, c.major);
        // Drops boxes from the set-up or the previous round, so that the count below belongs to
        // this load alone.
        win::headless::takeMessageBoxRecords();
        shared().loadFile(ZENTString(file), ZENTVQFileSelector::typeSettings, false, false);
        EXPECT_EQ(file, instance.imported.back());
        // The settings are loaded all the same.
        EXPECT_NEAR(fileGain, stored(indexGain), 1e-9);
        const auto boxes = win::headless::takeMessageBoxRecords();
        // An assertion, because boxes[0] is read next and must exist.
        ASSERT_EQ(c.reported ? 1u : 0u, boxes.size());
        if (c.reported) {
            EXPECT_NE(std::string::npos, boxes[0].text.find("older version"));
        }
    }
}

TEST_F(ZENTVQSharedSphereFiles, ASettingsDirectoryWithoutAVersionCountsAsAnOlderOne)
{
    start();
    SpyInstance& instance = makeInstance();
    for (std::size_t kept : { 0u, 1u }) {
        SCOPED_TRACE(kept);
        const std::string file = settingsFileWithGain(fileGain);
        // Has to follow the writing, which restores the full version text in each round, and
        // precede the load.
        blankVersionText("probe.vq2", kept);
        win::headless::takeMessageBoxRecords();
        shared().loadFile(ZENTString(file), ZENTVQFileSelector::typeSettings, false, false);
        EXPECT_EQ(file, instance.imported.back());
        const auto boxes = win::headless::takeMessageBoxRecords();
        ASSERT_EQ(1u, boxes.size());
        EXPECT_NE(std::string::npos, boxes[0].text.find("older version"));
    }
}

TEST_F(ZENTVQSharedSphereFiles, ExportWithoutAScanOffersOnlyColourMaps)
{
    start();
    SpyInstance& instance = makeInstance();
    ASSERT_EQ(nullptr, instance.getGenericDataStore());
    win::headless::takeFileDialogRecords();
    // Cancelling ends the dialog without an export; only what it offered matters here.
    win::headless::scriptFileDialogAnswer({ win::idCancel, "", {}, 0 });
    ASSERT_TRUE(commitTrigger(::ZENTVQSharedSphere::indexExport));
    const auto dialogs = win::headless::takeFileDialogRecords();
    ASSERT_EQ(1u, dialogs.size());
    EXPECT_FALSE(dialogs[0].request.open);
    EXPECT_NE(std::string::npos, dialogs[0].request.filterText.find("*.cmap.tif"));
    for (const char* mask : { "*.vq2", "*.gat", "*.tcg", "*.pro" }) {
        EXPECT_EQ(std::string::npos, dialogs[0].request.filterText.find(mask)) << mask;
    }
    EXPECT_TRUE(m_application->getMainWindow()->getIsShown());
}

TEST_F(ZENTVQSharedSphereFiles, MergeIntoATScanWithSetsOffersOnlyColourMaps)
{
    start();
    SpyInstance& instance = makeInstance();
    ZENTVQUniversalDataStore* universal = instance.getUniversalDataStore();
    ASSERT_NE(nullptr, universal);
    universal->resizeGenericDataStores(1);
    universal->getGenericDataStore(0);
    // The set must be there before the trigger: a new instance not given one is offered probe, TCG
    // and gate files as well, as the last test shows.
    ASSERT_NE(0u, universal->getNumberOfGenericDataStores());
    win::headless::takeFileDialogRecords();
    win::headless::scriptFileDialogAnswer({ win::idCancel, "", {}, 0 });
    ASSERT_TRUE(commitTrigger(::ZENTVQSharedSphere::indexMerge));
    const auto dialogs = win::headless::takeFileDialogRecords();
    ASSERT_EQ(1u, dialogs.size());
    EXPECT_NE(std::string::npos, dialogs[0].request.filterText.find("*.cmap.tif"));
    for (const char* mask : { "*.vq2", "*.gat", "*.tcg", "*.pro" }) {
        EXPECT_EQ(std::string::npos, dialogs[0].request.filterText.find(mask)) << mask;
    }
}

TEST_F(ZENTVQSharedSphereFiles, ScanFileNamesTheInstanceAndAFileThatCannotBeReadChangesNothingElse)
{
    start();
    SpyInstance& instance = makeInstance();
    const double gain = stored(indexGain);
    // Compared as a difference, so failures recorded during the set-up do not count.
    const std::size_t failuresBefore = instance.failures.size();
    // This file is never written, so the import is attempted and fails.
    const std::string missing = drive("missing.tscan.tif");
    shared().loadFile(ZENTString(missing), ZENTVQFileSelector::typeTScan, false, false);
    EXPECT_EQ(missing, instance.imported.back());
    EXPECT_EQ(failuresBefore + 1, instance.failures.size());
    // The name is taken although the read failed.
    EXPECT_EQ(ZENTString(missing), instance.getFileName());
    EXPECT_EQ(gain, stored(indexGain));
}

TEST_F(ZENTVQSharedSphereFiles, ImportNewLoadsTheSettingsFileTheOperatorChooses)
{
    start();
    const std::string file = settingsFileWithGain(fileGain);
    SpyInstance& instance = makeInstance();
    win::headless::takeFileDialogRecords();
    // Folder and name together must give the path that settingsFileWithGain returned, which is
    // compared with the import below.
    win::headless::scriptFileDialogAnswer({ win::idOk, drive(""), { "probe.vq2" }, 0 });
    ASSERT_TRUE(commitTrigger(::ZENTVQSharedSphere::indexImportNew));
    const auto dialogs = win::headless::takeFileDialogRecords();
    ASSERT_EQ(1u, dialogs.size());
    EXPECT_TRUE(dialogs[0].request.open);
    EXPECT_NE(std::string::npos, dialogs[0].request.filterText.find("*.vq2"));
    EXPECT_EQ(std::string::npos, dialogs[0].request.filterText.find("*.gat"));
    // Calling back() on an empty list would be undefined, so the test stops here if nothing was
    // imported.
    ASSERT_FALSE(instance.imported.empty());
    EXPECT_EQ(file, instance.imported.back());
    EXPECT_NEAR(fileGain, stored(indexGain), 1e-9);
    // The main window is back once the dialog is gone.
    EXPECT_TRUE(m_application->getMainWindow()->getIsShown());
}

TEST_F(ZENTVQSharedSphereFiles, MergeOffersProbeTCGColourMapAndGateFilesAndACancelLoadsNothing)
{
    start();
    SpyInstance& instance = makeInstance();
    // The set-up may have imported files of its own, so a cancel is recognised by an unchanged
    // count, not by an empty list.
    const std::size_t importsBefore = instance.imported.size();
    win::headless::takeFileDialogRecords();
    win::headless::scriptFileDialogAnswer({ win::idCancel, "", {}, 0 });
    ASSERT_TRUE(commitTrigger(::ZENTVQSharedSphere::indexMerge));
    const auto dialogs = win::headless::takeFileDialogRecords();
    ASSERT_EQ(1u, dialogs.size());
    for (const char* mask : { "*.pro", "*.tcg", "*.cmap.tif", "*.gat" }) {
        EXPECT_NE(std::string::npos, dialogs[0].request.filterText.find(mask)) << mask;
    }
    EXPECT_EQ(std::string::npos, dialogs[0].request.filterText.find("*.vq2"));
    EXPECT_EQ(importsBefore, instance.imported.size());
    EXPECT_TRUE(m_application->getMainWindow()->getIsShown());
}

} // namespace

} // namespace WINVQ_TEST_FILE
