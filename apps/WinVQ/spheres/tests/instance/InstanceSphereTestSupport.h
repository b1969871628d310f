#pragma once

// The instance sphere as the program makes it: the application started
// in-process on the headless display and logged on automatically (the app
// tests' start fixture), then an instance sphere given the main window,
// index 2 and the application sphere, initialised and deleted by the test.
//
// The tests register small spheres under the kinds' class names (TestSphere),
// which build what the instance relies on: a negotiator over the kind's
// block, and for the wizard, B-scan, gates and evaluation kinds the real
// state of the block, so that the instance's and the C-scan sphere's
// mirrors find their partners. The shared kind is the program's
// own shared settings sphere, registered in front of the program's row as
// JournaledSharedSphere, which only adds the journal. A kind left out of
// the test rows is made by the program's row of that class, or takes the
// builder's path for a missing class where the program has none.
//
// SpyInstance records the files the instance imports and runs the common
// builder sequence with a test's steps; everything else is the instance's
// own code.

#include "WinVQStartFixture.h"

#include "ZENTClassFactory.h"
#include "ZENTGenericAcquisitionBoard.h"
#include "ZENTGenericAcquisitionBoardEnumerator.h"
#include "ZENTSmartPointer2.h"
#include "ZENTSystemInfo.h"
#include "ZENTVQAppSphere.h"
#include "ZENTVQApplicationMessage.h"
#include "ZENTVQBScanState.h"
#include "ZENTVQCScanState.h"
#include "ZENTVQEvaluationState.h"
#include "ZENTVQGatesState.h"
#include "ZENTVQGenericDataStore.h"
#include "ZENTVQInstanceSphere.h"
#include "ZENTVQInstanceState.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQSharedSphere.h"
#include "ZENTVQSharedState.h"
#include "ZENTVQStateArbitratorBoundsCheck.h"
#include "ZENTVQStateArbitratorShared.h"
#include "ZENTVQStateNegotiator.h"
#include "ZENTVQStateParticipantBoundsCheck.h"
#include "ZENTVQStateParticipantShared.h"
#include "ZENTVQWizardState.h"

#include "WinMessageBox.h"
#include "WinThreadMessages.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace InstanceSphereTest {

using Kind = ZENTVQInstanceSphere::Kind;

inline std::string toStd(const ZENTString& text)
{
    std::string out;
    text.toStdString(out);
    return out;
}

// What the test spheres did, by kind.
struct SphereJournal {
    std::array<int, ZENTVQInstanceSphere::numberOfSphereKinds> inits {};
    std::array<int, ZENTVQInstanceSphere::numberOfSphereKinds> destroyed {};
    std::array<int, ZENTVQInstanceSphere::numberOfSphereKinds> dialogBuilds {};
    std::array<int, ZENTVQInstanceSphere::numberOfSphereKinds> suggestAlls {};
    std::array<bool, ZENTVQInstanceSphere::numberOfSphereKinds> failInit {};
    std::vector<std::uint32_t> order; // kinds in the order of their inits
    std::vector<bool> buildFlagAtInit;
    void reset() { *this = SphereJournal(); }
};
inline SphereJournal journal;

// The setting blocks of the kinds.
struct KindBlock {
    std::int32_t first;
    std::int32_t last;
};
constexpr KindBlock kindBlocks[ZENTVQInstanceSphere::numberOfSphereKinds]
    = { { 2431, 2478 }, { 2479, 2592 }, { 2965, 23946 }, { 2593, 2964 }, { 23947, 24090 }, { 1, 2430 },
          { 24091, 68013 }, { 68014, 69939 }, { 70165, 70326 }, { 70327, 70428 }, { 70429, 70584 } };

// SampleFrequency, which the gates read.
constexpr std::int32_t sharedSampleFrequency = 4;

// A sphere of the tests that holds a state of its block (or none) and a
// negotiator over the block, as the program's spheres do.
class StateHoldingSphere : public ZENTVQSphere {
protected:
    void holdState(ZENTVQState* state, const KindBlock& block)
    {
        if (state != nullptr) {
            setState(state);
            state->setInstanceSphereIndex(getInstanceSphereIndex());
            state->setMasterState(getMasterState());
            state->init();
        }
        auto* negotiator = addOwnedObject(createFromClassFactory<ZENTVQStateNegotiator>(globalClassFactory));
        negotiator->setSphereInstanceIndex(getInstanceSphereIndex());
        negotiator->checkReady();
        negotiator->setRange(block.first, block.last);
        if (state != nullptr) {
            negotiator->addSuggester(state);
            negotiator->setAnteRecipient(state);
        }
        setMediator(negotiator);
    }
};

template <std::uint32_t K> class TestSphere : public StateHoldingSphere {
public:
    ~TestSphere() override
    {
        teardown();
        ++journal.destroyed[K];
    }
    void init() override
    {
        ZENTVQSphere::init();
        journal.order.push_back(K);
        journal.buildFlagAtInit.push_back(getBuildFlag());
        ++journal.inits[K];
        if (journal.failInit[K]) {
            throw new ZENTExceptionVQSphereMissingMediator; // any failure of the family
        }
        ZENTVQState* state = nullptr;
        if (K == ZENTVQInstanceSphere::kindWizard) {
            state = createFromClassFactory<ZENTVQWizardState>(globalClassFactory);
        } else if (K == ZENTVQInstanceSphere::kindBScan) {
            state = createFromClassFactory<ZENTVQBScanState>(globalClassFactory);
        } else if (K == ZENTVQInstanceSphere::kindGates
            && ZENTVQSetting(getInstanceSphereIndex()).hasState(sharedSampleFrequency)) {
            // The gates state reads the shared sampling settings: a gates
            // sphere built after the shared one was closed has none.
            state = createFromClassFactory<ZENTVQGatesState>(globalClassFactory);
        } else if (K == ZENTVQInstanceSphere::kindEvaluation) {
            state = createFromClassFactory<ZENTVQEvaluationState>(globalClassFactory);
        }
        holdState(state, kindBlocks[K]);
    }
    void buildDialogs() override { ++journal.dialogBuilds[K]; }
    void suggestAllSettings() override
    {
        ++journal.suggestAlls[K];
        ZENTVQSphere::suggestAllSettings();
    }
};

// The program's shared settings sphere, noting in the journal what it does.
class JournaledSharedSphere : public ZENTVQSharedSphere {
public:
    static constexpr std::uint32_t kind = ZENTVQInstanceSphere::kindShared;
    ~JournaledSharedSphere() override
    {
        teardown();
        ++journal.destroyed[kind];
    }
    void init() override
    {
        journal.order.push_back(kind);
        journal.buildFlagAtInit.push_back(getBuildFlag());
        ++journal.inits[kind];
        if (journal.failInit[kind]) {
            throw new ZENTExceptionVQSphereMissingMediator; // any failure of the family
        }
        ZENTVQSharedSphere::init();
    }
    void buildDialogs() override
    {
        ++journal.dialogBuilds[kind];
        ZENTVQSharedSphere::buildDialogs();
    }
    void suggestAllSettings() override
    {
        ++journal.suggestAlls[kind];
        ZENTVQSharedSphere::suggestAllSettings();
    }
};

// The instance, recording the files it imports.
class SpyInstance : public ZENTVQInstanceSphere {
public:
    // No message loop runs here to show (and free) the deferred box: the
    // request is counted.
    void tellViewNeedsASet() override { ++viewNeedsASetTold; }
    int viewNeedsASetTold = 0;
    void importSettingsFile(ZENTVQStoreManager* manager, std::uint32_t mask, const ZENTString& name, bool duringSetUp,
        bool keepConfigIni) override
    {
        imported.push_back(toStd(name));
        if (importFailure && toStd(name) == toStd(getFileName())) {
            importFailure();
        }
        try {
            ZENTVQInstanceSphere::importSettingsFile(manager, mask, name, duringSetUp, keepConfigIni);
        } catch (ZENTException* e) {
            failures.push_back(toStd(ZENTString(e->getText())));
            throw;
        }
    }
    // The builders' common sequence (as a late addition) with steps of the
    // test's own, as the builders of the spheres that take data will run it.
    void build(std::uint32_t kind, const BuildSteps& steps) { buildSphere(kind, true, steps); }

    std::vector<std::string> imported;
    std::vector<std::string> failures;
    // Set: the import of the instance's own file fails with what it throws
    // before anything is read, unreported, as a failure outside the reader.
    std::function<void()> importFailure;
};

// An acquisition board that records what the instance asks of it; a stand-in
// for the vendor's card.
class RecordingBoard : public ZENTGenericAcquisitionBoard {
public:
    bool getIsLive() const override { return true; }
    const ZENTString& getName() const override { return m_name; }
    void getAScan(std::uint32_t, std::uint32_t, std::uint32_t, ZENTAScan*, ZENTGatingScheme*, std::int32_t*,
        std::int32_t*) override
    {
    }
    void getAScanCounts(std::uint32_t* b, std::uint32_t* a) override
    {
        if (b != nullptr) {
            *b = 0;
        }
        if (a != nullptr) {
            *a = 0;
        }
    }
    std::uint32_t addAScanClient() override { return 0; }
    void removeAScanClient(std::uint32_t) override { }
    void setAScanClientSuspended(std::uint32_t, bool) override { }
    void getBScanAlongLine(std::uint32_t, const ZENTPoint2&, const ZENTPoint2&, ZENTBScan*, ZENTSequence<std::int32_t>*,
        std::int32_t*) override
    {
    }
    void getBScan(std::uint32_t, std::uint32_t, ZENTBScan*, ZENTSequence<std::int32_t>*, std::int32_t*) override { }
    std::uint32_t getBScanCount() override { return 0; }
    std::uint32_t addBScanClient() override { return 0; }
    void removeBScanClient(std::uint32_t) override { }
    void setBScanClientSuspended(std::uint32_t, bool) override { }
    void getCScan(std::uint32_t, const ZENTCScanParameter&, ZENTCScan*, std::uint32_t,
        ZENTSequence<CoordinateSamplePair>*, std::uint32_t*) override
    {
    }
    void getCScanByIndex(std::uint32_t, std::uint32_t, ZENTCScan*, bool) override { }
    bool getIsScanning() override { return false; }
    std::uint32_t getNumberOfCScans() override { return 0; }
    std::uint32_t getCScanNumberOfUSamples(std::uint32_t) override { return 0; }
    std::uint32_t getCScanNumberOfBScans(std::uint32_t) override { return 0; }
    std::uint32_t addCScanClient() override { return 0; }
    void removeCScanClient(std::uint32_t) override { }
    void setCScanClientSuspended(std::uint32_t, bool) override { }
    std::uint32_t getNumberOfAScansPerBScan() override { return 0; }
    ZENTCriticalSectionLock getLock() override { return ZENTCriticalSectionLock(nullptr); }
    void setUp() override { }
    void shutDown() override { }
    void setCardIndex(std::uint32_t) override { }
    void getSpeeds(double*, double*) override { }
    using ZENTGenericAcquisitionBoard::setListener;
    void setListener(ZENTGenericAcquisitionBoardCallBack*) override { }
    void setInstanceIndex(std::int32_t instance) override { instanceIndex = instance; }
    void setDIBoardState(bool on) override { diStates.push_back(on); }
    void getZeroOffset(std::int32_t* offset) override { *offset = 0; }
    void stopMonitoring() override { }
    void startMonitoring() override { }
    void setWaterPumpState(bool on) override { waterPumpStates.push_back(on); }
    ZENTMemoryManager& getMemoryManager() override { throw new ZENTExceptionVQInstanceSphereMissingSpecifier; }
    void setSelfCheckCallback(SelfCheckCallback) override { }

    std::int32_t instanceIndex = 0;
    std::vector<bool> diStates;
    std::vector<bool> waterPumpStates;

private:
    ZENTString m_name { "RecordingBoard" };
};

class RecordingEnumerator : public ZENTGenericAcquisitionBoardEnumerator {
public:
    void enumerate() override { }
    void releaseBoards() override { }
    std::uint32_t getNumberOfBoards() override { return withBoard ? 1 : 0; }
    ZENTGenericAcquisitionBoard* getBoard(std::uint32_t index) override { return index == 0 ? &board : nullptr; }
    void setSelfCheckCallback(ZENTGenericAcquisitionBoard::SelfCheckCallback) override { }

    bool withBoard = true;
    RecordingBoard board;
};

// Moves the row added last to the front of the registry, so that it wins
// over an earlier row of the same name (a lookup takes the first).
inline void moveLastRowToFront(ZENTTestRegistry& registry)
{
    registry.resetIterator();
    for (std::uint32_t i = 0; i < registry.getFactoryCount(); ++i) {
        registry.getNextFactory();
    }
    registry.moveLastFactoryToFront();
}

// A C-scan sphere that is only the C-scan block's real state: the scan
// state proposed stays where it is put, as no scan state machine reacts to
// it.
class ScanStateSphere : public StateHoldingSphere {
public:
    ~ScanStateSphere() override { teardown(); }
    void init() override
    {
        ZENTVQSphere::init();
        holdState(createFromClassFactory<ZENTVQCScanState>(globalClassFactory), kindBlocks[Kind::kindCScan]);
    }
    void buildDialogs() override { }
};

// Registers the test spheres of every kind but those in missing (for the
// shared kind the journaled shared sphere), each moved in front of the
// program's row of that name (a lookup takes the first row of a name): a
// kind left out is made by the program's own sphere where it has one.
inline void addTestSphereRows(ZENTTestRegistry& registry, std::vector<std::uint32_t> missing = {})
{
    // The states the test spheres of these kinds make.
    registry.add<ZENTVQBScanState, ZENTVQBScanState>();
    registry.add<ZENTVQGatesState, ZENTVQGatesState>();
    registry.add<ZENTVQEvaluationState, ZENTVQEvaluationState>();
    auto add = [&]<std::uint32_t K>() {
        for (std::uint32_t m : missing) {
            if (m == K) {
                return;
            }
        }
        if constexpr (K == ZENTVQInstanceSphere::kindShared) {
            registry.addName<JournaledSharedSphere>(ZENTVQInstanceSphere::sphereKinds[K].className);
        } else {
            registry.addName<TestSphere<K>>(ZENTVQInstanceSphere::sphereKinds[K].className);
        }
        moveLastRowToFront(registry);
    };
    add.template operator()<0>();
    add.template operator()<1>();
    add.template operator()<2>();
    add.template operator()<3>();
    add.template operator()<4>();
    add.template operator()<5>();
    add.template operator()<6>();
    add.template operator()<7>();
    add.template operator()<8>();
    add.template operator()<9>();
    add.template operator()<10>();
}

class Fixture : public WinVQStartTest::StartFixture {
protected:
    // The test's system INI keys, in front of the product's; set before
    // SetUp (start) by a derived fixture or with restart.
    std::string m_keys;

    void SetUp() override
    {
        StartFixture::SetUp();
        journal.reset();
    }

    void TearDown() override
    {
        m_instance.reset();
        StartFixture::TearDown();
    }

    // Ends the started application and starts it again with the logged-on
    // Operator's rights of one dialog's entries given ("Key = \"Groups\""
    // lines added to the logon file's Deny section of the dialog).
    void restartWithDeniedEntries(const std::string& dialog, const std::string& lines)
    {
        m_application.reset();
        std::string logons
            = WinVQStartTest::scrambled(WinVQStartTest::readBytes(m_program + "/ini_files/WinVQLogons.eini"));
        const std::string section = "[Deny" + dialog + "]";
        const std::size_t at = logons.find(section);
        ASSERT_NE(std::string::npos, at) << section;
        logons.insert(at + section.size(), "\r\n" + lines);
        writeLogonFile(logons);
        startApplication();
        ASSERT_TRUE(pumpUntil([this] { return m_application->getAppSphere()->getAppDialog() != nullptr; }));
        outside::win::headless::takeMessageBoxRecords();
    }

    // Writes the keys, registers the test spheres (but the missing kinds),
    // starts the application and waits for the logon.
    void start(const std::string& keys = "", std::vector<std::uint32_t> missing = {})
    {
        writeSystemINI(std::string(WinVQStartTest::automaticLogonKeys) + keys);
        // The platform's registry has these rows in the program.
        m_registry->add<ZENTVQMasterState, ZENTVQMasterState>();
        m_registry->add<ZENTVQInstanceState, ZENTVQInstanceState>();
        m_registry->add<ZENTVQSharedState, ZENTVQSharedState>();
        m_registry->add<ZENTVQWizardState, ZENTVQWizardState>();
        m_registry->add<ZENTVQStateParticipantBoundsCheck, ZENTVQStateParticipantBoundsCheck>();
        m_registry->add<ZENTVQStateArbitratorBoundsCheck, ZENTVQStateArbitratorBoundsCheck>();
        m_registry->add<ZENTVQStateParticipantShared, ZENTVQStateParticipantShared>();
        m_registry->add<ZENTVQStateArbitratorShared, ZENTVQStateArbitratorShared>();
        addTestSphereRows(*m_registry, std::move(missing));
        // The common data folder is the test program's: no default file of
        // an earlier test stays.
        for (const char* file : { "tscandef.vq2", "cscandef.vq2", "colourmapdef.cmap.tif", "def.cmapvq2" }) {
            std::filesystem::remove_all(dataFolderFile(file));
        }
        startApplication();
        ASSERT_TRUE(pumpUntil([this] { return m_application->getAppSphere()->getAppDialog() != nullptr; }));
        outside::win::headless::takeMessageBoxRecords();
    }

    // The kinds of a C-scan set-up the program has spheres of, made by its
    // own rows (the shared kind always is).
    static std::vector<std::uint32_t> programSphereKinds()
    {
        return { Kind::kindAScan, Kind::kindBScan, Kind::kindCScan, Kind::kindGates, Kind::kindTCG,
            Kind::kindColourMap, Kind::kindEvaluation };
    }
    void startWithProgramSpheres(const std::string& keys = "") { start(keys, programSphereKinds()); }

    // A new instance wired as the application sphere wires one.
    SpyInstance& make(const std::string& fileName = "", ZENTGenericDataSource* source = nullptr,
        ZENTGenericAcquisitionBoardEnumerator* enumerator = nullptr)
    {
        m_instance = std::make_unique<SpyInstance>();
        m_instance->setMainWindow(m_application->getMainWindow());
        m_instance->setInstanceSphereIndex(2);
        m_instance->setAppSphere(m_application->getAppSphere());
        m_instance->setDataSource(source);
        m_instance->setBoardEnumerator(enumerator);
        m_instance->setFileName(ZENTString(fileName));
        return *m_instance;
    }
    SpyInstance& instance() { return *m_instance; }
    // init, with the text of an exception of the family in the failure.
    void initOrFail(SpyInstance& sphere)
    {
        try {
            sphere.init();
        } catch (ZENTException* e) {
            ADD_FAILURE() << "init threw " << toStd(ZENTString(e->getText()));
            delete e;
        }
    }
    // A live set-up on the recording board.
    SpyInstance& makeLive() { return make("", &m_source, &m_enumerator); }
    // A live set-up whose C-scan sphere is only the C-scan block's state
    // (ScanStateSphere), initialised.
    SpyInstance& makeLiveWithScanState()
    {
        m_registry->add<ZENTVQCScanState, ZENTVQCScanState>();
        m_registry->addName<ScanStateSphere>(ZENTVQInstanceSphere::sphereKinds[Kind::kindCScan].className);
        moveLastRowToFront(*m_registry);
        SpyInstance& sphere = makeLive();
        initOrFail(sphere);
        sphere.suppressDefaultSettingsSave();
        return sphere;
    }
    // Deletes the instance (its teardown runs).
    void close() { m_instance.reset(); }

    // A file of the program's common data folder, native.
    std::string dataFolderFile(const char* name)
    {
        ZENTSmartPointer2<ZENTSystemInfo> info(createFromClassFactory<ZENTSystemInfo>(globalClassFactory));
        const auto path = outside::path::toNative(toStd(info->getDataFolder()) + "\\" + name);
        return path.has_value() ? *path : std::string();
    }
    // A settings file as a new T-scan set-up leaves it when it closes.
    std::string savedTScanDefaults()
    {
        initOrFail(make());
        close();
        return dataFolderFile("tscandef.vq2");
    }

    // A path in the test's folder, native and in the program's form.
    std::string native(const std::string& name) const { return m_root + "/" + name; }
    std::string drive(const std::string& name) const { return outside::path::toDriveForm(native(name)); }

    // What the application does with a setting posted to an instance: the
    // first such message waiting on this thread's queue (up to the limit)
    // is negotiated by the instance. False when none came.
    static bool deliverPostedSettingTo(ZENTVQInstanceSphere& instance, std::int32_t limitMs)
    {
        const auto postedSetting = [](const outside::win::ThreadMessage& message) {
            if (message.message != ZENTApplicationMessage::threadMessageNumber || message.window != nullptr) {
                return false;
            }
            auto* posted
                = dynamic_cast<ZENTVQApplicationMessage*>(reinterpret_cast<ZENTApplicationMessage*>(message.lParam));
            return posted != nullptr && posted->getPayloadKind() == ZENTVQApplicationMessage::payloadSetting;
        };
        outside::win::ThreadMessage message;
        if (!outside::win::waitSelectedMessage(limitMs, postedSetting)
            || !outside::win::peekSelectedMessage(message, true, postedSetting)) {
            return false;
        }
        std::unique_ptr<ZENTVQApplicationMessage> posted(
            dynamic_cast<ZENTVQApplicationMessage*>(reinterpret_cast<ZENTApplicationMessage*>(message.lParam)));
        instance.handlePostedSetting(posted->getSetting());
        return true;
    }

    // Declared first: they outlive the instance, which TearDown deletes.
    RecordingEnumerator m_enumerator;
    ZENTVQGenericDataStore m_source;
    std::unique_ptr<SpyInstance> m_instance;
};

} // namespace InstanceSphereTest
