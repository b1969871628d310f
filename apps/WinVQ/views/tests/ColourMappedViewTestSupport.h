#pragma once

// What the colour-mapped view tests share: a colour-mapped view over a list
// of samples, a sphere that records the notices of its views and requests a
// rebuild when a block setting of a view is committed (as the colour-mapped
// sphere does), and a fixture with the headless screens, an instance of the
// state machine (shared, C-scan and colour-map states with the real
// catalogues), the colour-map library with three maps, and a test
// application on whose thread the rebuild messages arrive; the tests pump
// them and hand them to the views' entry point themselves.

#include "ColourControlTestSupport.h"
#include "RuleTestInstance.h"

#include "ZENTTestMutex.h"
#include "ZENTVQApplicationMessage.h"
#include "ZENTVQBoundedColourLUT.h"
#include "ZENTVQColourMappedScanControl.h"
#include "ZENTVQProgrammableColourLUTFactorySingleton.h"
#include "ZENTVQStateRecipient.h"
#include "ZENTVQTestApplication.h"

#include "WinThreadMessages.h"
#include "WinVQTestMessages.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace WinVQViewsTest {

inline constexpr std::int32_t cScanBlockBase = 3024;
inline constexpr std::int32_t cScanViewPointer = 3023;
// C-scan parameters: gate 0, amplitude or time of flight, plain; their
// blocks are 0 and 2 of the C-scan state.
inline const ZENTCScanParameter amplitudeParameter { 0, 0, 0, 0 };
inline const ZENTCScanParameter timeOfFlightParameter { 0, 1, 0, 0 };
inline constexpr std::int32_t amplitudeBlock = cScanBlockBase;
inline constexpr std::int32_t timeOfFlightBlock = cScanBlockBase + 12;

// The library's maps in the fixture: the red default, a grey ramp from
// black to white over 0 to 100 and a blue-to-yellow ramp with a fixed
// range of 10 to 60.
inline constexpr std::uint32_t defaultMap = 0;
inline constexpr std::uint32_t greyMap = 1;
inline constexpr std::uint32_t fixedMap = 2;

// Each 8-bit channel of the colour within 2 of the expected colour's.
inline bool isNear(std::uint32_t colour, std::uint32_t expected)
{
    for (std::uint32_t shift : { 0u, 8u, 16u }) {
        const int a = int((colour >> shift) & 0xFFu);
        const int b = int((expected >> shift) & 0xFFu);
        if (std::abs(a - b) > 2) {
            return false;
        }
    }
    return true;
}

// A colour-mapped view of the C-scan state whose data are its samples
// (values from 0x7FFFFFF0 up are not data).
class TestColourMappedView : public ZENTVQColourMappedScanControl {
public:
    explicit TestColourMappedView(bool hasMutexes = true)
    {
        if (hasMutexes) {
            m_first.reset(createFromClassFactory<ZENTMutex>(globalClassFactory));
            m_second.reset(createFromClassFactory<ZENTMutex>(globalClassFactory));
        }
        setColourMapSettingBase(cScanBlockBase);
        setViewPointerSettingIndex(cScanViewPointer);
    }

    bool getAreRulersShown() override { return false; }
    const ZENTVQSetting& getHorizontalAxisSetting() override { return m_cell; }
    const ZENTVQSetting& getVerticalAxisSetting() override { return m_cell; }
    ZENTString getViewName() override { return ZENTString("CScan0"); }
    ZENTMutex* getFirstMutex() override { return m_first.get(); }
    ZENTMutex* getSecondMutex() override { return m_second.get(); }

    std::int32_t getSphereViewPosition() override { return m_position; }
    std::int32_t getSampleBitDepth() override { return m_bits; }
    ZENTCScanParameter getColourMapParameter() override { return m_parameter; }
    void getDataRange(std::int32_t& minimum, std::int32_t& maximum, bool absolute) override
    {
        bool any = false;
        for (std::int32_t sample : m_samples) {
            if (sample >= ZENTVQBoundedColourLUT::noCoverageValue) {
                continue;
            }
            const std::int32_t value = absolute ? std::abs(sample) : sample;
            minimum = any ? std::min(minimum, value) : value;
            maximum = any ? std::max(maximum, value) : value;
            any = true;
        }
        if (!any) {
            minimum = maximum = 0;
        }
    }
    ZENTVQHistogram* updateHistogram() override
    {
        ++m_histogramUpdates;
        // The histogram view holds the view's mutexes while it asks.
        m_updatedUnderMutexes = isHeld(m_first.get()) && isHeld(m_second.get());
        std::int32_t minimum = 0;
        std::int32_t maximum = 0;
        getDataRange(minimum, maximum, false);
        if (m_samples.empty()) {
            return nullptr;
        }
        ZENTVQHistogram& histogram = getHistogram();
        histogram.setMinimum(minimum);
        histogram.setMaximum(maximum);
        histogram.prepare(static_cast<std::uint32_t>(m_samples.size()));
        for (std::int32_t sample : m_samples) {
            if (sample < ZENTVQBoundedColourLUT::noCoverageValue) {
                histogram.addValue(sample);
            }
        }
        return &histogram;
    }

    // Whether another thread finds the mutex taken.
    static bool isHeld(ZENTMutex* mutex) { return mutex == nullptr || !WinVQTest::getIsFreeElsewhere(mutex); }

    std::unique_ptr<ZENTMutex> m_first;
    std::unique_ptr<ZENTMutex> m_second;
    ZENTVQSetting m_cell { 0, 0, millimetres, 0.25 };
    std::vector<std::int32_t> m_samples;
    std::int32_t m_bits = 11;
    ZENTCScanParameter m_parameter = amplitudeParameter;
    std::int32_t m_position = 1;
    int m_histogramUpdates = 0;
    bool m_updatedUnderMutexes = false;
};

// Records the notices of its views, with the table each "changed" notice
// leaves the view with, and requests a rebuild of a view when a setting of
// its block is committed.
class RecordingSphere : public ZENTVQColourMappedScanControl::SphereNotices, public ZENTVQStateRecipient {
public:
    struct Notice {
        std::string what; // "changing", "changed", "focus", "blur"
        std::int32_t position;
        ZENTVQColourMappedScanControl* view;
        const ZENTVQBoundedColourLUT* table;
        bool underRenderLock;
    };

    void viewColourLUTChanged(std::int32_t position, ZENTVQColourMappedScanControl* view, bool changing) override
    {
        m_notices.push_back({ changing ? "changing" : "changed", position, view,
            changing ? nullptr : view->getColourLUT(), ZENTControlRR::getIsArbitratorLocked() });
    }
    void viewFocusChanged(std::int32_t position, ZENTVQColourMappedScanControl* view, bool focus) override
    {
        m_notices.push_back({ focus ? "focus" : "blur", position, view, nullptr, false });
    }
    void accept(const ZENTVQSetting& setting) override
    {
        for (ZENTVQColourMappedScanControl* view : m_views) {
            const std::int32_t block = view->getColourMapBlockIndex();
            if (setting.getSettingIndex() >= block && setting.getSettingIndex() < block + 6) {
                ++m_blockChanges;
                view->requestColourLUTRebuild();
            }
        }
    }

    std::vector<std::string> takeWhat()
    {
        std::vector<std::string> what;
        for (const Notice& notice : m_notices) {
            what.push_back(notice.what);
        }
        m_notices.clear();
        return what;
    }

    std::vector<ZENTVQColourMappedScanControl*> m_views;
    std::vector<Notice> m_notices;
    int m_blockChanges = 0;
};

class ColourMappedViewFixture : public ColourControlFixture {
protected:
    using Sphere = RuleTestInstance::Sphere;
    static constexpr std::int32_t instance = 83;

    ColourMappedViewFixture()
    {
        // The instance's states are made from its own registry; everything
        // after that from the fixture's again.
        m_rig.emplace(instance, std::initializer_list<Sphere> { Sphere::shared, Sphere::cScan, Sphere::colourMap });
        m_fixtureRegistry.emplace(&m_registry);
    }

    ~ColourMappedViewFixture() override
    {
        m_fixtureRegistry.reset();
        m_rig.reset();
    }

    void SetUp() override
    {
        ColourControlFixture::SetUp();
        drainQueue();
        m_application.emplace();
        m_library = getProgrammableColourLUTFactory();
        ZENTCMapData grey = rampMap("Grey", 0xFF000000u, 0xFFFFFFFFu, 0.0, 100.0);
        m_library->setColourMap(&grey);
        ZENTCMapData fixed = rampMap("Fixed", 0xFF0000FFu, 0xFFFFFF00u, 10.0, 60.0);
        fixed.isFixedRange = true;
        m_library->setColourMap(&fixed);
        m_rig->negotiator(Sphere::cScan).addRecipient(&m_sphere);
    }

    void TearDown() override
    {
        m_sphere.m_views.clear();
        m_views.clear();
        m_application.reset();
        drainQueue();
        delete ZENTVQProgrammableColourLUTFactorySingleton::releaseInstance();
        ColourControlFixture::TearDown();
    }

    // A ramp map of one block from colour a to colour b over the scale.
    static ZENTCMapData rampMap(const char* name, std::uint32_t a, std::uint32_t b, double minimum, double maximum)
    {
        ZENTCMapData map;
        map.setName(ZENTString(name));
        map.scaleMinimum = minimum;
        map.scaleMaximum = maximum;
        map.numberOfBlocks = 1;
        map.blocks.setSize(3);
        map.blocks[0] = BlockInfo { 0xFF000080u, 0xFF000080u, minimum, false, false };
        map.blocks[1] = BlockInfo { a, b, minimum, true, false };
        map.blocks[2] = BlockInfo { 0xFF800000u, 0xFF800000u, maximum, false, false };
        return map;
    }

    // A view of the instance's C-scan state, linked to the recording
    // sphere; constructed only (not created).
    TestColourMappedView* makeView(bool hasMutexes = true)
    {
        m_views.push_back(std::make_unique<TestColourMappedView>(hasMutexes));
        TestColourMappedView* view = m_views.back().get();
        view->setState(&m_rig->state(Sphere::cScan));
        view->setColourMappedSphere(&m_sphere);
        m_sphere.m_views.push_back(view);
        // The first view made the arbitrator, which starts locked once.
        unlockRenderThread();
        return view;
    }

    void destroyView(TestColourMappedView* view)
    {
        std::erase(m_sphere.m_views, view);
        std::erase_if(m_views, [view](const auto& owned) { return owned.get() == view; });
    }

    // Stores block settings without mediation (test set-up).
    void storeScheme(std::int32_t block, std::uint32_t map) { m_rig->store(ZENTVQSetting(instance, block, 1, map)); }
    void storeThresholds(std::int32_t block, std::int32_t unit, double low, double high, bool reversed = false)
    {
        m_rig->store(ZENTVQSetting(instance, block + 1, unit, low));
        m_rig->store(ZENTVQSetting(instance, block + 2, unit, high));
        m_rig->store(ZENTVQSetting(instance, block + 4, 1, reversed));
    }

    // The application messages that arrived since the last call.
    std::vector<ZENTVQApplicationMessage*> pumpMessages()
    {
        EXPECT_TRUE(m_application->processMessages());
        std::vector<ZENTVQApplicationMessage*> arrived;
        const std::vector<ZENTApplicationMessage*>& received = m_application->getReceivedMessages();
        for (std::size_t i = m_handled; i < received.size(); ++i) {
            auto* message = dynamic_cast<ZENTVQApplicationMessage*>(received[i]);
            EXPECT_NE(message, nullptr);
            if (message != nullptr) {
                arrived.push_back(message);
            }
        }
        m_handled = received.size();
        return arrived;
    }

    // Pumps the messages and hands each rebuild message to the views' entry
    // point, as the application's handler does; how many arrived, and
    // through rebuilt how many rebuilt a view.
    int handleRebuildMessages(int* rebuilt = nullptr)
    {
        int count = 0;
        for (ZENTVQApplicationMessage* message : pumpMessages()) {
            if (message->getPayloadKind() != ZENTVQApplicationMessage::payloadObject) {
                continue;
            }
            ++count;
            const bool done = ZENTVQColourMappedScanControl::rebuildColourLUTOfPostedView(message->getObject());
            if (rebuilt != nullptr && done) {
                ++*rebuilt;
            }
        }
        return count;
    }

    // The settings among messages.
    static std::vector<ZENTVQSetting> settingsOf(const std::vector<ZENTVQApplicationMessage*>& messages)
    {
        std::vector<ZENTVQSetting> settings;
        for (ZENTVQApplicationMessage* message : messages) {
            if (message->getPayloadKind() == ZENTVQApplicationMessage::payloadSetting) {
                settings.push_back(message->getSetting());
            }
        }
        return settings;
    }

    static void drainQueue() { WinVQTest::discardQueuedMessages(); }

    std::optional<RuleTestInstance> m_rig;
    std::optional<WinVQTest::ScopedRegistry> m_fixtureRegistry;
    std::optional<ZENTVQTestApplication> m_application;
    ZENTVQProgrammableColourLUTFactorySingleton* m_library = nullptr;
    RecordingSphere m_sphere;
    std::vector<std::unique_ptr<TestColourMappedView>> m_views;
    std::size_t m_handled = 0;
};

} // namespace WinVQViewsTest
