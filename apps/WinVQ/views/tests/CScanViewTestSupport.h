#pragma once

// What the C-scan view tests share: a C-scan source that serves a given
// image (and can be told to fail), a sphere that records what its views
// ask of it (its colour-mapped notices go to the colour-mapped fixture's
// recording sphere), and a fixture whose instance has the shared, C-scan
// and colour-map states with the real catalogues, the test stop-watch and
// the 3-D renderer's row, with helpers that make created C-scan views on
// the headless screen and read the settings they post.

#include "ImageScanViewTestSupport.h"

#include "ZENTBeeper.h"
#include "ZENTCScan.h"
#include "ZENTCScanDataSource.h"
#include "ZENTCriticalSectionMFC.h"
#include "ZENTMouseEvent.h"
#include "ZENTMutexMFC.h"
#include "ZENTPoint2M.h"
#include "ZENTRendererD3D.h"
#include "ZENTRenderingTestSupport.h"
#include "ZENTTestTimers.h"
#include "ZENTVQCScanControl.h"
#include "ZENTVQCScanSphereNotices.h"
#include "ZENTVQSystemINIFile.h"

#include "WinVQFixtureSystemINI.h"

#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace WinVQViewsTest {

// Serves m_image for every parameter, with the changed cells it is given;
// throws what m_failure makes, when set.
class ScriptedCScanSource : public ZENTCScanDataSource {
public:
    ScriptedCScanSource()
        : m_image(1, 1, ZENTCScanParameter())
    {
        m_section.reset(createFromClassFactory<ZENTCriticalSection>(globalClassFactory));
    }

    bool getIsLive() const override { return m_live; }
    const ZENTString& getName() const override { return m_name; }
    void getCScan(std::uint32_t client, const ZENTCScanParameter& parameter, ZENTCScan* cScan, std::uint32_t flag,
        ZENTSequence<CoordinateSamplePair>* changes, std::uint32_t* changeCount) override
    {
        m_requests.push_back({ client, parameter, flag });
        if (m_failure) {
            throw m_failure();
        }
        *cScan = m_image;
        if (changes != nullptr && changeCount != nullptr) {
            if (changes->getSize() < m_changes.size()) {
                changes->setSize(static_cast<std::uint32_t>(m_changes.size()));
            }
            for (std::size_t i = 0; i < m_changes.size(); ++i) {
                (*changes)[static_cast<std::uint32_t>(i)] = m_changes[i];
            }
            *changeCount = static_cast<std::uint32_t>(m_changes.size());
        }
    }
    void getCScanByIndex(std::uint32_t, std::uint32_t, ZENTCScan* cScan, bool) override { *cScan = m_image; }
    bool getIsScanning() override { return m_live; }
    std::uint32_t getNumberOfCScans() override { return m_numberOfCScans; }
    std::uint32_t getCScanNumberOfUSamples(std::uint32_t) override { return m_image.getNumberOfUSamples(); }
    std::uint32_t getCScanNumberOfBScans(std::uint32_t) override { return m_image.getNumberOfUSamples(); }
    std::uint32_t addClient() override
    {
        m_clients.insert(m_next);
        return m_next++;
    }
    void removeClient(std::uint32_t handle) override
    {
        if (m_clients.erase(handle) == 0) {
            throw new ZENTException("bad handle");
        }
    }
    void setClientSuspended(std::uint32_t handle, bool suspended) override { m_suspended[handle] = suspended; }
    std::uint32_t getNumberOfAScansPerBScan() override { return m_image.getNumberOfVSamples(); }
    ZENTCriticalSectionLock getLock() override { return ZENTCriticalSectionLock(m_section.get()); }

    // The image becomes columns x rows samples of value(u, v), with bits
    // fraction bits.
    template <typename Value> void fill(std::uint32_t columns, std::uint32_t rows, std::uint32_t bits, Value value)
    {
        m_image.allocate(columns, rows, false);
        m_image.setNumberOfUSamples(columns);
        m_image.setNumberOfVSamples(rows);
        m_image.setNumberOfFractionBits(bits);
        for (std::uint32_t v = 0; v < rows; ++v) {
            for (std::uint32_t u = 0; u < columns; ++u) {
                m_image.setSample(u, v, value(u, v));
            }
        }
    }

    struct Request {
        std::uint32_t client;
        ZENTCScanParameter parameter;
        std::uint32_t flag;
    };

    ZENTString m_name { "ScriptedCScans" };
    ZENTCScan m_image;
    std::vector<CoordinateSamplePair> m_changes;
    std::function<ZENTException*()> m_failure;
    bool m_live = true;
    std::uint32_t m_numberOfCScans = 1;
    std::set<std::uint32_t> m_clients;
    std::map<std::uint32_t, bool> m_suspended;
    std::vector<Request> m_requests;
    std::uint32_t m_next = 21;
    std::unique_ptr<ZENTCriticalSection> m_section;
};

// Records the mouse events and answers the shape queries of its views.
class RecordingCScanSphere : public ZENTVQCScanSphereNotices {
public:
    struct MouseCall {
        std::string kind; // "button", "move", "wheel"
        std::int32_t viewIndex;
        std::int32_t u; // whole samples (the fractions are 0 here)
        std::int32_t v;
        bool onImage;
        bool mapped;
        std::int32_t action;
        std::uint32_t buttons;
    };

    explicit RecordingCScanSphere(ZENTVQColourMappedScanControl::SphereNotices* notices)
        : m_notices(notices)
    {
        m_mutex.reset(createFromClassFactory<ZENTMutex>(globalClassFactory));
        m_shapes.setSize(0);
    }

    ZENTVQColourMappedScanControl::SphereNotices* getColourMappedSphereNotices() override { return m_notices; }
    bool handleMouseButton(std::int32_t viewIndex, const ZENTPoint2M& sample, bool onImage, bool mapped,
        const ZENTMouseEvent& event, const ImageMappings&) override
    {
        return record("button", viewIndex, sample, onImage, mapped, event);
    }
    bool handleMouseMove(std::int32_t viewIndex, const ZENTPoint2M& sample, bool onImage, bool mapped,
        const ZENTMouseEvent& event, const ImageMappings&) override
    {
        return record("move", viewIndex, sample, onImage, mapped, event);
    }
    bool handleMouseWheel(std::int32_t viewIndex, const ZENTPoint2M& sample, bool onImage, bool mapped,
        const ZENTMouseEvent& event, const ImageMappings&) override
    {
        return record("wheel", viewIndex, sample, onImage, mapped, event);
    }
    ZENTSequence<ZENTVQDefectPrimitive*>* getDefectPrimitives() override { return &m_shapes; }
    std::uint32_t getNumberOfDefectPrimitives() override { return m_shapes.getSize(); }
    ZENTMutex* getDefectPrimitivesMutex() override { return m_mutex.get(); }
    DefectEditing getDefectEditing(std::uint32_t which) override { return m_editing[which & 1u]; }

    bool record(const char* kind, std::int32_t viewIndex, const ZENTPoint2M& sample, bool onImage, bool mapped,
        const ZENTMouseEvent& event)
    {
        m_calls.push_back(
            { kind, viewIndex, sample.getX(), sample.getY(), onImage, mapped, event.getAction(), event.getButtons() });
        return m_consumes;
    }

    ZENTVQColourMappedScanControl::SphereNotices* m_notices;
    std::unique_ptr<ZENTMutex> m_mutex;
    ZENTSequence<ZENTVQDefectPrimitive*> m_shapes;
    std::array<DefectEditing, 2> m_editing {};
    std::vector<MouseCall> m_calls;
    bool m_consumes = false;
};

// Counts the beeps asked of it (the sound device's stand-in returns at once,
// so a test sees whether a beep was asked, not heard).
class RecordingBeeper : public ZENTBeeper {
public:
    void beep(std::uint32_t frequencyHz, std::uint32_t durationMs) override
    {
        beeps().push_back({ frequencyHz, durationMs });
    }
    static std::vector<std::pair<std::uint32_t, std::uint32_t>>& beeps()
    {
        static std::vector<std::pair<std::uint32_t, std::uint32_t>> list;
        return list;
    }
};

class CScanViewFixture : public ColourMappedViewFixture {
protected:
    static constexpr std::int32_t cScanBlock = ZENTVQCScanControl::colourMapSetting;
    static constexpr std::int32_t unitYesNo = 28;
    static constexpr std::int32_t unitMetres = 7;

    CScanViewFixture()
    {
        WinVQTest::addTestTimerRows(m_registry);
        m_registry.add<ZENTRenderer3D, ZENTRendererD3D>();
        m_registry.add<ZENTBeeper, RecordingBeeper>();
    }

    void SetUp() override
    {
        ColourMappedViewFixture::SetUp();
        WinVQTest::resetTestTimers();
        RecordingBeeper::beeps().clear();
        ZENTVQCScanControl::setDrawDelay(0);
        ZENTVQCScanControl::setActiveMappedViewIndex(-1);
        m_positionDeviceState = ZENTVQCScanControl::getPositionDeviceState();
        storeScheme(cScanBlock, greyMap);
        storeThresholds(cScanBlock, 20, 0.0, 100.0);
        storeLong(ZENTVQCScanControl::applicationStateSetting, 1);
        storeLong(ZENTVQCScanControl::cScanStateSetting, 0);
        storeDouble(ZENTVQCScanControl::pitchUSetting, 8, 1.0);
        storeDouble(ZENTVQCScanControl::pitchVSetting, 8, 1.0);
    }

    void TearDown() override
    {
        // Settings and rebuild requests still queued are taken (and freed
        // with the application) rather than left in the thread's queue.
        if (m_application) {
            m_application->processMessages();
        }
        for (ZENTVQCScanControl* view : m_cScanViews) {
            view->destroy();
            m_root->removeChild(view); // deletes it
        }
        m_cScanViews.clear();
        m_looseViews.clear();
        ZENTVQCScanControl::setDrawDelay(0);
        ZENTVQCScanControl::setActiveMappedViewIndex(-1);
        ZENTVQCScanControl::setPositionDeviceState(m_positionDeviceState);
        m_surfaces.clear();
        ColourMappedViewFixture::TearDown();
    }

    void storeLong(std::int32_t index, std::int32_t value) { m_rig->store(ZENTVQSetting(instance, index, 1, value)); }
    void storeUnsigned(std::int32_t index, std::uint32_t value)
    {
        m_rig->store(ZENTVQSetting(instance, index, 1, value));
    }
    void storeBool(std::int32_t index, bool value) { m_rig->store(ZENTVQSetting(instance, index, unitYesNo, value)); }
    void storeDouble(std::int32_t index, std::int32_t unit, double value)
    {
        m_rig->store(ZENTVQSetting(instance, index, unit, value));
    }

    // A flat frame at two pixels per 0.5 mm sample (the screen's pixels
    // are 0.25 mm), from pan 0, at zoom 1 and aspect 1.
    void storeTrueSizeFrame()
    {
        storeDouble(ZENTVQCScanControl::pitchUSetting, 8, 0.5);
        storeDouble(ZENTVQCScanControl::pitchVSetting, 8, 0.5);
        storeDouble(ZENTVQCScanControl::panUSetting, 8, 0.0);
        storeDouble(ZENTVQCScanControl::panVSetting, 8, 0.0);
        m_rig->store(ZENTVQSetting(instance, ZENTVQCScanControl::zoomSetting, 17, std::uint64_t { 0x10000 }));
        storeDouble(ZENTVQCScanControl::aspectRatioSetting, 18, 1.0);
    }

    // A view constructed and linked (sphere, index, state), not created.
    ZENTVQCScanControl* makeCScanView(std::int32_t index = 0)
    {
        m_looseViews.push_back(std::make_unique<ZENTVQCScanControl>());
        ZENTVQCScanControl* view = m_looseViews.back().get();
        view->setState(&m_rig->state(Sphere::cScan));
        view->setSphere(&m_cScanSphere);
        view->setCScanViewIndex(index);
        unlockRenderThread();
        return view;
    }

    // A created view of width x height pixels on the root at (0, 0), linked
    // to the fixture's sphere and (when asked) source, unfrozen.
    template <typename View = ZENTVQCScanControl>
    View* addCScanView(
        std::int32_t width = 400, std::int32_t height = 300, bool withSource = true, std::int32_t index = 0)
    {
        auto* view = new View;
        view->setState(&m_rig->state(Sphere::cScan));
        view->setSphere(&m_cScanSphere);
        view->setCScanViewIndex(index);
        const ZENTSize2 size(width, height);
        view->setParent(m_root.get());
        view->setPosition(ZENTPoint2(0, 0));
        view->setLocation(ZENTPoint2(0, 0));
        view->setSize(size);
        view->setWindowSize(size);
        view->create();
        view->setIsVisible(true);
        m_root->addChild(view);
        m_cScanViews.push_back(view);
        m_sphere.m_views.push_back(view);
        if (withSource) {
            view->setDataSource(&m_source);
        }
        view->setIsFrozen(false);
        unlockRenderThread();
        return view;
    }

    // Records the adapter-0 layout of the view as a drawing would: the
    // view's image drawn into a surface of our own from the data origin
    // and size onto the screen rectangle.
    void recordLayout(ZENTVQCScanControl& view, ZENTPoint2 corner, ZENTSize2 size, ZENTPoint2 origin, ZENTSize2 cells)
    {
        m_surfaces.push_back(
            makeSurface(ZENTRenderSurface::domainOffscreen, view.getSize(), ZENTRenderSurface::placementSystem));
        ZENTRenderSurface* surface = m_surfaces.back().get();
        surface->lock();
        view.drawImage(ZENTVQImageViewport(ZENTVQScanViewport(corner, size, origin, cells), &view.getCScanImage(),
                           surface, m_table.get()),
            false, false);
        surface->unlock();
    }

    // Saves the surface as a bitmap file in the test's folder and reads it
    // back.
    outside::bmp::Image saveAndReadSurface(ZENTRenderSurface& surface, const std::string& name)
    {
        surface.saveBitmap(ZENTString(drivePath(name).c_str()));
        std::optional<outside::bmp::Image> image = outside::bmp::readFile(nativePath(name));
        EXPECT_TRUE(image.has_value()) << name;
        return image ? *image : outside::bmp::Image {};
    }

    // The settings posted since the last call, as (index, value as double).
    std::vector<std::pair<std::int32_t, double>> posted()
    {
        std::vector<std::pair<std::int32_t, double>> out;
        for (const ZENTVQSetting& setting : settingsOf(pumpMessages())) {
            out.emplace_back(setting.getSettingIndex(), valueOf(setting));
        }
        return out;
    }

    // The indices of the settings posted since the last call.
    std::vector<std::int32_t> postedIndices()
    {
        std::vector<std::int32_t> out;
        for (const auto& [index, value] : posted()) {
            out.push_back(index);
        }
        return out;
    }

    static double valueOf(const ZENTVQSetting& setting)
    {
        switch (setting.getType()) {
        case ZENTValue::typeDouble:
            return setting.getDouble();
        case ZENTValue::typeFloat:
            return setting.getFloat();
        case ZENTValue::typeBool:
            return setting.getBool() ? 1.0 : 0.0;
        case ZENTValue::typeUnsigned:
            return setting.getUnsignedLong();
        default:
            return setting.getAsLong();
        }
    }

    // The system INI file as text, less one key (or a whole section when
    // key is empty).
    static std::string systemINIWithout(const char* section, const char* key)
    {
        ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
        ZENTSequence<ZENTString> sections;
        sections.setSize(0);
        ini->getSectionNames(sections);
        std::ostringstream text;
        for (std::uint32_t s = 0; s < sections.getSize(); ++s) {
            const std::string name = utf8(sections[s]);
            if (std::string(key).empty() && name == section) {
                continue;
            }
            text << "[" << name << "]\n";
            ZENTSequence<ZENTString> keys;
            keys.setSize(0);
            ini->getKeyNames(sections[s], keys);
            for (std::uint32_t k = 0; k < keys.getSize(); ++k) {
                if (name == section && utf8(keys[k]) == key) {
                    continue;
                }
                ZENTString value;
                ini->getRawString(sections[s], keys[k], value);
                text << utf8(keys[k]) << " = " << utf8(value) << "\n";
            }
        }
        return text.str();
    }

    // Replaces the system INI file by one holding text until restoreSystemINI.
    void useSystemINI(const std::string& text)
    {
        const std::string path = nativePath("system.ini");
        std::ofstream(path, std::ios::binary) << text;
        WinVQTest::removeSystemINI();
        ZENTVQSystemINIFile* file = ZENTVQSystemINIFile::getInstance();
        file->setFileName(ZENTString(drivePath("system.ini")));
        file->setIsReadOnly(true);
        ASSERT_TRUE(file->load());
    }

    static void restoreSystemINI()
    {
        WinVQTest::removeSystemINI();
        WinVQTest::installFixtureSystemINI();
    }

    static std::string utf8(const ZENTString& text)
    {
        std::string out;
        text.toStdString(out);
        return out;
    }

    ScriptedCScanSource m_source;
    RecordingCScanSphere m_cScanSphere { &m_sphere };
    std::unique_ptr<ZENTVQBoundedColourLUT> m_table = makeDistinctTable();
    std::vector<std::unique_ptr<ZENTRenderSurface>> m_surfaces;
    std::int32_t m_positionDeviceState = 0;
    std::vector<ZENTVQCScanControl*> m_cScanViews; // owned by the root
    std::vector<std::unique_ptr<ZENTVQCScanControl>> m_looseViews;
};

} // namespace WinVQViewsTest
