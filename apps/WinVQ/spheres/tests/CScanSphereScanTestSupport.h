#pragma once

// The C-scan sphere's scan tests: the real sphere, initialised over its own
// master, shared and C-scan states of one instance, with its four real
// C-scan views on the headless screen. Settings the sphere and its views
// post go through the real poster into the test application's queue;
// pump() negotiates those of the C-scan block in arrival order, as the
// program does in later turns of its message loop, and keeps the others.
//
// The instance sphere's scan-state reaction is a fake that posts what the
// instance would post (2 on state 1, 0 on state 7); each shown view takes
// part as the views do while they draw (followScanState).
//
// Stand-ins: the monitors, memory and disk of the system information, a
// recording beeper and the recording test sleeper.

#include "CScanViewTestSupport.h"
#include "ZENTBindingTestSupport.h"
#include "ZENTFrameTestSupport.h"

#include "ZENTFileSelectorMFC.h"
#include "ZENTINIFile.h"
#include "ZENTLogEntryCapture.h"
#include "ZENTSysLogSingleton.h"
#include "ZENTSysLogTest.h"
#include "ZENTSystemInfoMFC.h"
#include "ZENTVQApplicationMessage.h"
#include "ZENTVQCScanSphere.h"
#include "ZENTVQCScanSphereInstanceNotices.h"
#include "ZENTVQCScanState.h"
#include "ZENTVQCustomerDialogEntriesImpl.h"
#include "ZENTVQFileSelector.h"
#include "ZENTVQMainWindow.h"
#include "ZENTVQMasterState.h"
#include "ZENTVQSettingNumbers.h"
#include "ZENTVQSettingPoster.h"
#include "ZENTVQSharedState.h"
#include "ZENTVQStateArbitratorBoundsCheck.h"
#include "ZENTVQStateArbitratorCScan.h"
#include "ZENTVQStateNegotiator.h"
#include "ZENTVQStateParticipantBoundsCheck.h"
#include "ZENTVQStateParticipantCScan.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTWaitCursor.h"
#include "ZENTWaitCursorInternalMFC.h"

#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace CScanSphereScanTest {

inline constexpr std::int32_t sphereInstance = 84;
inline constexpr std::uint64_t megabyte = 1048576;

// The monitors, memory and free disk space the test sets; the folders asked
// for free space.
class StandInSystemInfo : public ZENTSystemInfoMFC {
public:
    int getNumberOfDisplays() override { return displays; }
    void getMemoryStatus(std::uint64_t& total, std::uint64_t& available) override
    {
        total = totalMemory;
        available = totalMemory;
    }
    std::uint64_t getDiskFreeSpace(const ZENTString& path) override
    {
        std::string text;
        path.toStdString(text);
        diskQueries.push_back(text);
        return freeDisk;
    }
    static inline int displays = 1;
    static inline std::uint64_t totalMemory = 64000 * megabyte;
    static inline std::uint64_t freeDisk = 64000 * megabyte;
    static inline std::vector<std::string> diskQueries;
};

// Counts the beepers made, besides recording their beeps.
class CountingBeeper : public WinVQViewsTest::RecordingBeeper {
public:
    CountingBeeper() { ++made; }
    static inline int made = 0;
};

// The instance's side of the scan: it records what the sphere tells it and
// posts, as the instance does, 2 (or 0 when its data source is not ready)
// on state 1 and 0 on state 7.
class FakeInstance : public ZENTVQCScanSphereInstanceNotices {
public:
    void requestScanView() override { ++scanViewRequests; }
    void updateViewButtons(std::int32_t enable) override { viewButtons.push_back(enable); }
    void scanStateChanged(std::int32_t state) override
    {
        states.push_back(state);
        ZENTVQSettingPoster poster;
        if (state == 1) {
            poster.post(ZENTVQSetting(
                sphereInstance, ZENTVQCScanSphere::indexCScanState, 1, std::int32_t(dataSourceReady ? 2 : 0)));
        } else if (state == 7) {
            poster.post(ZENTVQSetting(sphereInstance, ZENTVQCScanSphere::indexCScanState, 1, std::int32_t(0)));
        }
    }

    bool getMayStartScan() override { return mayStartScan; }

    std::vector<std::int32_t> states;
    std::vector<std::int32_t> viewButtons;
    int scanViewRequests = 0;
    bool dataSourceReady = true;
    bool mayStartScan = true;
};

// Records every committed setting of the block.
class CommitRecorder : public ZENTVQStateRecipient {
public:
    void accept(const ZENTVQSetting& setting) override { commits.push_back(setting); }
    // The committed values of one setting, in order (as doubles; texts as 1
    // when present).
    std::vector<double> valuesOf(std::int32_t index) const
    {
        std::vector<double> out;
        for (const ZENTVQSetting& s : commits) {
            if (s.getSettingIndex() == index) {
                out.push_back(s.getKind() == ZENTVQValue::kindText ? (s.getText() != nullptr ? 1.0 : 0.0)
                                                                   : zentSettingAsDouble(s));
            }
        }
        return out;
    }
    std::vector<ZENTVQSetting> commits;
};

// The system log written from level 6 while it lives; the file's text
// written since it was made.
class NoticesLogged {
public:
    NoticesLogged()
    {
        use("notice");
        m_start = Log::readLog().size();
    }
    ~NoticesLogged() { use("err"); }
    std::string text() const
    {
        std::string log = Log::readLog();
        log = log.substr(std::min(m_start, log.size()));
        std::erase(log, '\r');
        return log;
    }

private:
    struct Log : ZENTSysLogTest {
        using ZENTSysLogTest::readLog;
    };
    static void use(const char* level)
    {
        ZENTVQSystemINIFile::getInstance()->setString(ZENTString("SysLog"), ZENTString("LogToFile"), ZENTString(level));
        delete ZENTSysLogSingleton::releaseInstance();
    }
    std::size_t m_start = 0;
};

class Fixture : public WinVQViewsTest::CScanViewFixture {
protected:
    Fixture()
    {
        WinVQBindingTest::addBindingRows(m_registry);
        m_registry.add<ZENTGizmoMessageHandler, ZENTGizmoMessageHandler>();
        m_registry.add<ZENTParentWindowMessageHandler, ZENTParentWindowMessageHandlerMFC>();
        m_registry.add<ZENTVQMainWindowMessageHandlerMFC, ZENTVQMainWindowMessageHandlerMFC>();
        m_registry.add<ZENTINIFile, ZENTINIFile>();
        m_registry.add<ZENTVQCScanState, ZENTVQCScanState>();
        m_registry.add<ZENTVQStateNegotiator, ZENTVQStateNegotiator>();
        m_registry.add<ZENTVQStateParticipantBoundsCheck, ZENTVQStateParticipantBoundsCheck>();
        m_registry.add<ZENTVQStateArbitratorBoundsCheck, ZENTVQStateArbitratorBoundsCheck>();
        m_registry.add<ZENTVQStateParticipantCScan, ZENTVQStateParticipantCScan>();
        m_registry.add<ZENTVQStateArbitratorCScan, ZENTVQStateArbitratorCScan>();
        m_registry.add<ZENTVQCScanControl, ZENTVQCScanControl>();
        m_registry.add<ZENTVQCustomerDialogEntries, ZENTVQCustomerDialogEntriesImpl>();
        m_registry.add<ZENTWaitCursor, ZENTWaitCursor>();
        m_registry.add<ZENTWaitCursorInternal, ZENTWaitCursorInternalMFC>();
        m_registry.add<ZENTVQFileSelector, ZENTFileSelectorMFC<ZENTVQFileSelector>>();
        // The stand-ins ahead of the platform's and the view tests' rows.
        m_registry.add<ZENTSystemInfo, StandInSystemInfo>();
        moveLastRowToFront();
        m_registry.add<ZENTBeeper, CountingBeeper>();
        moveLastRowToFront();
    }

    void moveLastRowToFront()
    {
        std::uint32_t rows = 0;
        m_registry.resetIterator();
        while (m_registry.getNextFactory() != nullptr) {
            ++rows;
        }
        m_registry.resetIterator();
        for (std::uint32_t i = 0; i < rows; ++i) {
            m_registry.getNextFactory();
        }
        m_registry.moveLastFactoryToFront();
    }

    void SetUp() override
    {
        CScanViewFixture::SetUp();
        CountingBeeper::made = 0;
        StandInSystemInfo::displays = 1;
        StandInSystemInfo::totalMemory = 64000 * megabyte;
        StandInSystemInfo::freeDisk = 64000 * megabyte;
        StandInSystemInfo::diskQueries.clear();
        m_queryOnScanStop = ::ZENTVQCScanSphere::getQueryOnScanStop();
        setINI("EnglishMessageBoxText", "InsufficientMemoryToCompleteScanLine0", "Low memory.");
        setINI("EnglishMessageBoxText", "InsufficientMemoryToCompleteScanLine1", "Needs %lu MB + %lu MB of %lu MB.");
        setINI("EnglishMessageBoxText", "InsufficientDiskSpaceToCompleteScan", "Low disk space.");
        setINI("EnglishMessageBoxText", "QueryStopScan", "Stop the scan?");
        setINI("CScan", "DoMemoryCheck", "true");
        outside::win::headless::setMessageBoxRecording(true);
        outside::win::headless::takeMessageBoxRecords();
    }

    void TearDown() override
    {
        // Whatever is still queued is taken before the sphere goes.
        if (m_application) {
            m_application->processMessages();
        }
        m_sphere.reset();
        m_shared.reset();
        m_master.reset();
        m_mainWindow.reset();
        ::ZENTVQCScanSphere::setQueryOnScanStop(m_queryOnScanStop);
        outside::win::headless::resetMessageBoxes();
        CScanViewFixture::TearDown();
    }

    // The sphere over the test's source, showing `shown` views, the fake
    // instance wired.
    ::ZENTVQCScanSphere& makeSphere(std::uint32_t shown = 4, bool withSource = true)
    {
        m_mainWindow = std::make_unique<ZENTVQMainWindow>();
        WinVQFrameTest::openParentWindow(*m_mainWindow, ZENTPoint2(0, 0), ZENTSize2(1024, 768));
        m_master = std::make_unique<ZENTVQMasterState>();
        m_master->setInstanceSphereIndex(sphereInstance);
        m_master->init();
        m_shared = std::make_unique<ZENTVQSharedState>();
        m_shared->setInstanceSphereIndex(sphereInstance);
        m_shared->setMasterState(m_master.get());
        m_shared->init();
        m_sphere = std::make_unique<::ZENTVQCScanSphere>();
        m_sphere->setMainWindow(m_mainWindow.get());
        m_sphere->setMasterState(m_master.get());
        m_sphere->setInstanceSphereIndex(sphereInstance);
        if (withSource) {
            m_sphere->setCScanDataSource(&m_source);
        }
        m_sphere->setInstanceNotices(&m_instance);
        try {
            m_sphere->init();
        } catch (ZENTException* e) {
            std::string text;
            ZENTString(e->getText()).toStdString(text);
            delete e;
            throw std::runtime_error("init threw " + text);
        }
        m_sphere->setNumberOfShownViews(shown);
        m_sphere->getNegotiator()->addRecipient(&m_recorder);
        unlockRenderThread();
        return *m_sphere;
    }

    // Commits a setting of the block as a dialog would.
    template <typename T> bool commit(std::int32_t index, std::int32_t unit, T value)
    {
        ZENTVQSetting result;
        return m_sphere->getNegotiator()->negotiate(ZENTVQSetting(sphereInstance, index, unit, value), result);
    }
    // Stores a setting of the instance without mediation.
    template <typename T> void put(std::int32_t index, std::int32_t unit, T value)
    {
        ZENTVQSetting setting(sphereInstance, index, unit, value);
        if (index >= ::ZENTVQCScanSphere::firstIndex && index <= ::ZENTVQCScanSphere::lastIndex) {
            m_sphere->getState()->setSetting(setting);
        } else {
            m_shared->setSetting(setting);
        }
    }
    static ZENTVQSetting stored(std::int32_t index) { return ZENTVQSetting(sphereInstance).getCurrentSetting(index); }
    static double storedIn(std::int32_t index, std::int32_t unit)
    {
        return zentSettingAsDouble(stored(index).convert(unit, false));
    }

    // One turn of the message loop: the posted settings of the block are
    // negotiated in arrival order, the others kept in m_otherPosts. Returns
    // how many arrived.
    std::size_t pump()
    {
        std::size_t count = 0;
        for (ZENTVQApplicationMessage* message : pumpMessages()) {
            if (message->getPayloadKind() != ZENTVQApplicationMessage::payloadSetting) {
                continue;
            }
            ++count;
            const ZENTVQSetting& setting = message->getSetting();
            const std::int32_t index = setting.getSettingIndex();
            if (setting.getInstanceIndex() == sphereInstance && index >= ::ZENTVQCScanSphere::firstIndex
                && index <= ::ZENTVQCScanSphere::lastIndex) {
                ZENTVQSetting result;
                m_sphere->getNegotiator()->negotiate(setting, result);
            } else {
                m_otherPosts.push_back(setting);
            }
        }
        return count;
    }

    // The shown views follow the committed state once, as they do when
    // they draw.
    void viewsFollow()
    {
        const std::int32_t state = std::int32_t(stored(::ZENTVQCScanSphere::indexCScanState).getAsLong());
        for (std::uint32_t i = 0; i < m_sphere->getNumberOfShownViews(); ++i) {
            m_sphere->getCScanControl(i)->followScanState(state);
        }
    }

    // Turns of the loop, the views following after each, until nothing more
    // arrives (at most limit turns).
    void run(int limit = 20)
    {
        for (int i = 0; i < limit; ++i) {
            viewsFollow();
            if (pump() == 0) {
                return;
            }
        }
    }

    std::int32_t state() const { return m_sphere->getScanState(); }

    // The texts of the message boxes shown since the last call.
    static std::vector<std::string> boxTexts()
    {
        std::vector<std::string> out;
        for (const auto& record : outside::win::headless::takeMessageBoxRecords()) {
            out.push_back(record.text);
        }
        return out;
    }

    std::unique_ptr<ZENTVQMainWindow> m_mainWindow;
    std::unique_ptr<ZENTVQMasterState> m_master;
    std::unique_ptr<ZENTVQSharedState> m_shared;
    FakeInstance m_instance;
    CommitRecorder m_recorder;
    std::unique_ptr<::ZENTVQCScanSphere> m_sphere;
    std::vector<ZENTVQSetting> m_otherPosts;
    bool m_queryOnScanStop = false;
};

} // namespace CScanSphereScanTest
