/*
 * Turns short descriptions of scans into real files and feeds them to the T-scan sphere through
 * its file dialog. A test fills a ScanFile, writes it, and passes the returned name to addSets,
 * which scripts the dialog's answer before the sphere asks for it. Results are read back from the
 * store, the stored settings, the recorded commits and the message boxes. Writing uses a master
 * state and settings of its own, so the file's pitch and gates reach the sphere only by way of the
 * file.
 */
#pragma once

// The T-scan sphere with its dialog over a T-scan of 200 x 100 cells of
// 1 mm, adding sets from real scan files: C-scan files written by the
// program's own serialiser into the test's temporary folder, each with the
// settings a scan of its own would carry (pitch, arm flag, active gates),
// chosen through the scripted headless file dialog.

#include "TScanSphereTestSupport.h"

#include "ZENTBScan.h"
#include "ZENTCScan.h"
#include "ZENTFileMFC.h"
#include "ZENTFileSelectorMFC.h"
#include "ZENTFileTiffTagStream.h"
#include "ZENTIFDSerialiser.h"
#include "ZENTTestTimers.h"
#include "ZENTVQBScanState.h"
#include "ZENTVQCScanState.h"
#include "ZENTVQFileSelector.h"
#include "ZENTVQGatesState.h"
#include "ZENTVQIFDSerialiserFactory.h"
#include "ZENTVQStoreManager.h"
#include "ZENTVQTScanBScanState.h"
#include "ZENTVQTScanSharedState.h"
#include "ZENTWaitCursor.h"
#include "ZENTWaitCursorInternalMFC.h"

#include "OutsidePath.h"
#include "WinFileDialog.h"
#include "WinMessageBox.h"
#include "WinVQTestEnvironment.h"

#include <filesystem>
#include <string>
#include <vector>

namespace TScanSetsTest {

using namespace TScanSphereTest;
namespace headless = outside::win::headless;

// T-scan settings.
inline constexpr std::int32_t spanU = 24093;
inline constexpr std::int32_t spanV = 24094;
inline constexpr std::int32_t pitchU = 24095;
inline constexpr std::int32_t pitchV = 24096;
inline constexpr std::int32_t incrementU = 24097;
inline constexpr std::int32_t incrementV = 24098;
inline constexpr std::int32_t focusGateIndex = 24099;
inline constexpr std::int32_t focusGateMetric = 24100;
inline constexpr std::int32_t focusGateRelativeIndex = 24101;
inline constexpr std::int32_t focusCScanSet = 24106;
inline constexpr std::int32_t numberOfCScanSets = 24116;
inline constexpr std::int32_t stateUpdateParameters = 24329;
inline constexpr std::int32_t regate = 24330;
inline constexpr std::int32_t useGates = 24331;
inline constexpr std::int32_t softwareGateNow = 24332;
inline constexpr std::int32_t millimetres = 8;
inline constexpr std::int32_t metres = 7;
inline constexpr std::int32_t radians = 22;

inline std::string toStd(const ZENTString& text)
{
    std::string out;
    text.toStdString(out);
    return out;
}

// Each set owns a run of 8 consecutive settings: offset 3 of set 2 is firstSetSetting + 19.
inline std::int32_t setSetting(std::uint32_t set, std::int32_t offset)
{
    return ::ZENTVQTScanSphere::firstSetSetting + 8 * std::int32_t(set) + offset;
}

// What one scan file holds: by default 10 lines of 5 positions, 2 mm apart
// both ways (20 x 10 cells of the T-scan).
struct ScanFile {
    std::string name;
    // With the default pitch, 10 lines of 2 mm make 20 mm, which is 20 cells of 1 mm.
    std::uint32_t u = 10; // B-scans (scan lines)
    std::uint32_t v = 5; // positions along a line
    double pitchUMillimetres = 2.0;
    std::uint32_t elementRatio = 1;
    double elementPitchMillimetres = 2.0;
    // The C-scans as (gate, metric).
    std::vector<std::pair<std::int32_t, std::int32_t>> cScans { { 1, 0 }, { 1, 1 }, { 2, 0 } };
    // Gates switched on in the file's gates settings.
    std::vector<std::int32_t> activeGates { 1, 2 };
    // When set, the file gets sample data as well and is saved with the A-, B- and C-scan content
    // flag instead of the C-scan one.
    bool withBScans = false;
};

class SetsFixture : public Fixture {
protected:
    SetsFixture()
    {
        m_registry.add<ZENTWaitCursor, ZENTWaitCursor>();
        m_registry.add<ZENTWaitCursorInternal, ZENTWaitCursorInternalMFC>();
        m_registry.add<ZENTVQFileSelector, ZENTFileSelectorMFC<ZENTVQFileSelector>>();
        m_registry.add<ZENTFile, ZENTFileMFC>();
        m_registry.add<ZENTSleeper, ZENTTestSleeper>();
        m_registry.add<ZENTVQTScanSharedState, ZENTVQTScanSharedState>();
        m_registry.add<ZENTVQTScanAScanState, ZENTVQTScanAScanState>();
        m_registry.add<ZENTVQTScanBScanState, ZENTVQTScanBScanState>();
        m_registry.add<ZENTVQTScanGatesState, ZENTVQTScanGatesState>();
    }

    void SetUp() override
    {
        // The base comes first: the shared state and the sphere below both need the master state.
        Fixture::SetUp();
        setINI("EnglishWindowNamesText", "FileToLoad", "File to load");
        setINI("EnglishMessageBoxText", "InvalidFileName", "Bad name.");
        setINI("EnglishMessageBoxText", "MissingOrCorruptData", "Missing or corrupt.");
        setINI("EnglishMessageBoxText", "TScanOutOfMemoryOnFileLoad", "No memory.");
        // The call returns the previous recording state, which TearDown puts back.
        m_wasRecordingFileDialogs = headless::setFileDialogRecording(true);
        headless::takeFileDialogRecords();
        m_folder = WinVQTest::testRoot() + "/tests/TScanSets";
        // Clears what an interrupted run may have left; a folder that does not exist is no error
        // for remove_all.
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        // The instance's shared settings, as its shared sphere keeps them.
        m_shared = std::make_unique<ZENTVQSharedState>();
        m_shared->setInstanceSphereIndex(sphereInstance);
        m_shared->setMasterState(m_master.get());
        m_shared->init();
        makeSphere();
        m_sphere->buildDialogs();
        // At a pitch of 1 mm the spans of 0.2 m and 0.1 m below give the 200 x 100 cells. The
        // results are not checked, so a refused proposal would show only in a later test failure.
        propose(pitchU, millimetres, 1.0);
        propose(pitchV, millimetres, 1.0);
        propose(spanU, metres, 0.2);
        propose(spanV, metres, 0.1);
        propose(incrementU, millimetres, 30.0);
        propose(incrementV, millimetres, 0.0);
        // Boxes and commits caused by the preparation are dropped, so a test sees only its own.
        headless::takeMessageBoxRecords();
        m_recorder.commits.clear();
    }

    // The process's file-dialog recording before this test, given back.
    bool m_wasRecordingFileDialogs = true;

    void TearDown() override
    {
        headless::takeFileDialogRecords();
        headless::setFileDialogRecording(m_wasRecordingFileDialogs);
        if (m_sphere) {
            // The states the sphere made are its own to free.
            m_sphere->teardown();
        }
        // The sphere goes before the shared state, and both go before the base's TearDown, because
        // the shared state was given a plain pointer to the master state.
        m_sphere.reset();
        m_shared.reset();
        Fixture::TearDown();
        std::filesystem::remove_all(m_folder);
    }

    // Goes through the sphere's proposeSetting rather than straight to a negotiator. The type of
    // value is passed on as deduced, so a length has to be written as 1.0, not 1.
    template <typename T> bool propose(std::int32_t index, std::int32_t unit, T value)
    {
        return m_sphere->proposeSetting(ZENTVQSetting(sphereInstance, index, unit, value));
    }
    // Reads the value in the unit asked for, whatever unit it was stored in: a pitch of 1 mm asked
    // for in metres gives 0.001.
    static double storedIn(std::int32_t index, std::int32_t unit)
    {
        return stored(index).convert(unit, false).getDouble();
    }

    // Writes the file and returns its name (a failure as a test failure).
    std::string write(const ScanFile& file)
    {
        // The program throws its exceptions as pointers, whose text googletest cannot report. They
        // are turned into a std::runtime_error that names the file.
        try {
            return writeFile(file);
        } catch (ZENTException* e) {
            // The text is copied before the delete, since it may belong to the exception.
            const std::string text = toStd(ZENTString(e->getText()));
            delete e;
            throw std::runtime_error("writing " + file.name + " threw " + text);
        }
    }
    std::string writeFile(const ScanFile& file)
    {
        // Declared first and so destroyed last, after the states, store and factory that are given
        // its pointer.
        auto master = std::make_unique<ZENTVQMasterState>();
        const std::int32_t instance = 140;
        master->setInstanceSphereIndex(instance);
        master->setVersion(5, 1, 34);
        master->init();
        // The three version numbers of setVersion again, as settings; keep both places in step.
        master->setSetting(ZENTVQSetting(instance, 70132, 1, 5u));
        master->setSetting(ZENTVQSetting(instance, 70133, 1, 1u));
        master->setSetting(ZENTVQSetting(instance, 70134, 1, 34u));
        // Lengths in time are converted with the shared velocity and rate.
        ZENTVQSharedState shared;
        shared.setInstanceSphereIndex(instance);
        shared.setMasterState(master.get());
        shared.init();
        // The scan's pitch is the C-scan settings'.
        ZENTVQCScanState cScan;
        cScan.setInstanceSphereIndex(instance);
        cScan.setMasterState(master.get());
        cScan.init();
        cScan.setSetting(ZENTVQSetting(instance, 2973, millimetres, file.pitchUMillimetres));
        // Times in the gates are converted with each gate's velocity.
        ZENTVQGatesState gates;
        gates.setInstanceSphereIndex(instance);
        gates.setMasterState(master.get());
        gates.init();
        // The pitch is written to the master state as well as to the C-scan state above, so a
        // change has to be made in both.
        master->setSetting(ZENTVQSetting(instance, 2973, millimetres, file.pitchUMillimetres));
        master->setSetting(ZENTVQSetting(instance, 31, 32, file.elementRatio));
        master->setSetting(ZENTVQSetting(instance, 10, millimetres, file.elementPitchMillimetres));
        // All eight gates are written, so one missing from activeGates is explicitly off. The
        // settings lie 13 apart: gate 2 uses 2639. This list is independent of cScans, so a file
        // can hold a C-scan of a gate that is switched off.
        for (std::int32_t gate = 0; gate < 8; ++gate) {
            bool on = false;
            for (std::int32_t active : file.activeGates) {
                on = on || active == gate;
            }
            master->setSetting(ZENTVQSetting(instance, 2613 + 13 * gate, 28, on));
        }
        ZENTVQGenericDataStore store;
        store.setInstanceSpecifier(instance);
        // Counts the C-scans in list order, not by gate: by default gate 1 fills places 0 and 1,
        // and gate 2 fills place 2.
        std::uint32_t index = 0;
        for (const auto& [gate, metric] : file.cScans) {
            // Inside this loop the name hides the settings state cScan declared above.
            ZENTCScan cScan(file.u, file.v, ZENTCScanParameter(gate, metric, 0, 0));
            cScan.setNumberOfUSamples(file.u);
            cScan.setNumberOfVSamples(file.v);
            cScan.setNumberOfFractionBits(metric == 0 ? 11 : 19);
            for (std::uint32_t y = 0; y < file.v; ++y) {
                for (std::uint32_t x = 0; x < file.u; ++x) {
                    // Each sample tells where it came from: x = 3, y = 2 in the second C-scan
                    // gives 100 + 30 + 2 + 1000 = 1132. Values stay distinct while the file has at
                    // most 100 lines of at most 10 positions.
                    cScan.setSample(x, y, std::int32_t(100 + 10 * x + y + 1000 * index));
                }
            }
            store.putCScan(index++, cScan);
        }
        store.setDataExtentU(file.u);
        store.setDataExtentV(file.v);
        if (file.withBScans) {
            // The sizes are set before the B-scans are created, and each row is allocated before
            // its samples are written.
            store.setNumberOfSamplesPerAScan(4);
            store.setNumberOfAScansPerBScan(file.v);
            store.resizeBScans(file.u);
            for (std::uint32_t b = 0; b < file.u; ++b) {
                ZENTBScan* bScan = nullptr;
                store.getBScanForWriting(b, &bScan);
                for (std::uint32_t a = 0; a < file.v; ++a) {
                    store.allocateAScanRow(b, a);
                    for (std::uint32_t s = 0; s < 4; ++s) {
                        // B-scan 3, A-scan 2, sample 1 holds 321. The value has to fit 16 bits,
                        // which it does for up to 300 B-scans of up to 10 A-scans.
                        bScan->getSamples16()[a][s] = std::int16_t(b * 100 + a * 10 + s);
                    }
                }
            }
        }
        ZENTVQStoreManager manager;
        manager.setMasterState(master.get());
        manager.setGenericDataStore(&store);
        ZENTVQIFDSerialiserFactory::NegotiatorSequence negotiators;
        // The factory is given a valid but empty sequence, as no negotiators take part in the
        // writing.
        negotiators.setSize(0);
        ZENTVQIFDSerialiserFactory factory;
        factory.setNegotiatorSequence(&negotiators);
        factory.setMasterState(master.get());
        factory.setStoreManager(&manager);
        factory.setFileContentFlags(ZENTVQIFDSerialiserFactory::FileContentSettings
            | (file.withBScans ? ZENTVQIFDSerialiserFactory::FileContentABCScan
                               : ZENTVQIFDSerialiserFactory::FileContentCScan));
        factory.resetIteration();
        ZENTFileTiffTagStream stream;
        stream.setFileName(ZENTString(path(file.name)));
        // The factory holds pointers to the locals above, so the save has to finish before this
        // function returns.
        ZENTIFDSerialiser::save(stream, factory, 0);
        return file.name;
    }

    // The folder is kept in the form std::filesystem uses; the program's file classes get the
    // drive form with a backslash.
    std::string path(const std::string& name) const { return outside::path::toDriveForm(m_folder) + "\\" + name; }

    // The operator chooses these files (in this folder) in the next dialog.
    void choose(const std::vector<std::string>& names)
    {
        // Nothing checks that the files exist, so a test can also choose a name that was never
        // written.
        outside::win::FileDialogAnswer answer;
        answer.result = outside::win::idOk;
        answer.folder = outside::path::toDriveForm(m_folder);
        answer.names = names;
        headless::scriptFileDialogAnswer(answer);
    }

    // Adds sets from these files as the dialog's Add button does.
    void addSets(const std::vector<std::string>& names)
    {
        // The answer has to be scripted before addCScanSet, which opens the dialog.
        choose(names);
        try {
            m_sphere->addCScanSet();
        } catch (ZENTException* e) {
            const std::string text = toStd(ZENTString(e->getText()));
            delete e;
            throw std::runtime_error("adding threw " + text);
        }
    }

    // Takes the records, so a second call returns only the boxes shown since the first.
    std::vector<std::string> boxTexts()
    {
        std::vector<std::string> texts;
        for (const auto& record : headless::takeMessageBoxRecords()) {
            texts.push_back(record.text);
        }
        return texts;
    }

    std::uint32_t sets() const { return m_store->getNumberOfGenericDataStores(); }

    // The values committed for index, in order.
    std::vector<ZENTVQSetting> committed(std::int32_t index) const
    {
        // Starts from an empty recorder, since SetUp clears the commits as its last step.
        std::vector<ZENTVQSetting> out;
        for (const ZENTVQSetting& setting : m_recorder.commits) {
            if (setting.getSettingIndex() == index) {
                out.push_back(setting);
            }
        }
        return out;
    }

    std::string m_folder;
    std::unique_ptr<ZENTVQSharedState> m_shared;
};

} // namespace TScanSetsTest
