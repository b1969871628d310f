#pragma once

// What the B-scan view tests share: a B-scan source that serves given rows
// with trigger and reference positions, and a
// fixture on the colour-mapped view fixture whose instance has the shared,
// B-scan, C-scan and colour-map states (and, asked for, the T-scan state)
// with the real catalogues, the real export file chooser over the file
// selector and the headless file dialog, and a user INI file in the test's
// folder. The view's colour map is the fixture's grey ramp over 0 to 100 %.

#include "ColourMappedViewTestSupport.h"

#include "ZENTBScanDataSource.h"
#include "ZENTCriticalSectionMFC.h"
#include "ZENTFileSelectorMFC.h"
#include "ZENTRenderingTestSupport.h"
#include "ZENTVQBScanControl.h"
#include "ZENTVQExportFileChooserImpl.h"
#include "ZENTVQFileSelector.h"
#include "ZENTVQUserINIFile.h"

#include "WinFileDialog.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace WinVQViewsTest {

// Serves rows[a] for A-scan a, the same B-scan for every index, with one
// trigger position per A-scan (the reference for those not given).
class FakeBScanSource : public ZENTBScanDataSource {
public:
    bool getIsLive() const override { return true; }
    const ZENTString& getName() const override { return m_name; }
    void getBScanAlongLine(std::uint32_t client, const ZENTPoint2& from, const ZENTPoint2&, ZENTBScan* bScan,
        ZENTSequence<std::int32_t>* profile, std::int32_t* average) override
    {
        getBScan(client, static_cast<std::uint32_t>(from.getX()), bScan, profile, average);
    }
    void getBScan(std::uint32_t client, std::uint32_t index, ZENTBScan* bScan, ZENTSequence<std::int32_t>* profile,
        std::int32_t* average) override
    {
        m_requests.push_back({ client, index, profile != nullptr, average != nullptr });
        const auto nA = static_cast<std::uint32_t>(m_rows.size());
        bScan->allocate(nA, m_samples);
        bScan->setNumberOfAScans(nA);
        bScan->setNumberOfSamples(m_samples);
        for (std::uint32_t a = 0; a < nA; ++a) {
            bScan->setAScan(a, m_rows[a].data(), true);
        }
        if (profile != nullptr) {
            if (profile->getSize() < nA) {
                profile->setSize(nA);
            }
            for (std::uint32_t a = 0; a < nA; ++a) {
                (*profile)[a] = a < m_triggers.size() ? m_triggers[a] : m_reference;
            }
        }
        if (average != nullptr) {
            *average = m_reference;
        }
    }
    std::uint32_t getNumberOfBScans() override { return 1; }
    std::uint32_t addClient() override
    {
        m_clients.insert(m_next);
        return m_next++;
    }
    void removeClient(std::uint32_t handle) override
    {
        if (m_clients.erase(handle) == 0) {
            ++m_badRemovals;
            throw new ZENTException("bad handle");
        }
    }
    void setClientSuspended(std::uint32_t handle, bool suspended) override { m_suspended[handle] = suspended; }

    // nA rows of nS samples, each sample value(a, i).
    template <typename Value> void fill(std::uint32_t nA, std::uint32_t nS, Value value)
    {
        m_samples = nS;
        m_rows.assign(nA, std::vector<std::int16_t>(nS));
        for (std::uint32_t a = 0; a < nA; ++a) {
            for (std::uint32_t i = 0; i < nS; ++i) {
                m_rows[a][i] = static_cast<std::int16_t>(value(a, i));
            }
        }
    }

    struct Request {
        std::uint32_t client;
        std::uint32_t index;
        bool withProfile;
        bool withAverage;
    };

    ZENTString m_name { "FakeBScans" };
    std::uint32_t m_samples = 0;
    std::vector<std::vector<std::int16_t>> m_rows;
    std::vector<std::int32_t> m_triggers;
    std::int32_t m_reference = 0;
    std::set<std::uint32_t> m_clients;
    std::map<std::uint32_t, bool> m_suspended;
    std::vector<Request> m_requests;
    int m_badRemovals = 0;
    std::uint32_t m_next = 11;
};

inline std::string utf8(const ZENTString& text)
{
    std::string out;
    text.toStdString(out);
    return out;
}

class BScanViewFixture : public ColourMappedViewFixture {
protected:
    using ImageGeometry = ZENTVQBScanControl::ImageGeometry;
    using SampleMapping = ZENTVQBScanControl::SampleMapping;
    static constexpr std::int32_t bScanBlock = ZENTVQBScanControl::colourMapSetting;

    explicit BScanViewFixture(bool withTScan = false)
    {
        // The instance again, now with the B-scan state.
        m_fixtureRegistry.reset();
        m_rig.reset();
        if (withTScan) {
            m_rig.emplace(instance,
                std::initializer_list<Sphere> {
                    Sphere::shared, Sphere::bScan, Sphere::cScan, Sphere::colourMap, Sphere::tScan });
        } else {
            m_rig.emplace(instance,
                std::initializer_list<Sphere> { Sphere::shared, Sphere::bScan, Sphere::cScan, Sphere::colourMap });
        }
        m_fixtureRegistry.emplace(&m_registry);
        m_registry.add<ZENTCriticalSection, ZENTCriticalSectionMFC>();
        m_registry.add<ZENTVQExportFileChooser, ZENTVQExportFileChooserImpl>();
        m_registry.add<ZENTVQFileSelector, ZENTFileSelectorMFC<ZENTVQFileSelector>>();
    }

    void SetUp() override
    {
        ColourMappedViewFixture::SetUp();
        setINI("EnglishWindowNamesText", "FileToSave", "Save title");
        releaseUserINIFile();
        getUserINIFile()->setFileName(ZENTString(drivePath("WinVQUser.ini")));
        m_wasRecordingFileDialogs = outside::win::headless::setFileDialogRecording(true);
        outside::win::headless::takeFileDialogRecords();
        storeScheme(bScanBlock, greyMap);
        storeThresholds(bScanBlock, 20, 0.0, 100.0);
        storeLong(ZENTVQBScanControl::viewModeSetting, 0);
        std::filesystem::create_directories(nativePath("exports"));
    }

    // The process's file-dialog recording before this test, given back.
    bool m_wasRecordingFileDialogs = true;

    void TearDown() override
    {
        for (ZENTVQBScanControl* view : m_bScanViews) {
            view->destroy();
            m_root->removeChild(view); // deletes it
        }
        m_bScanViews.clear();
        outside::win::headless::takeFileDialogRecords();
        outside::win::headless::setFileDialogRecording(m_wasRecordingFileDialogs);
        releaseUserINIFile();
        ColourMappedViewFixture::TearDown();
    }

    void storeLong(std::int32_t index, std::int32_t value) { m_rig->store(ZENTVQSetting(instance, index, 1, value)); }
    void storeBool(std::int32_t index, bool value) { m_rig->store(ZENTVQSetting(instance, index, 1, value)); }

    // A created B-scan view of the instance's B-scan state whose largest
    // image is width x height pixels (W x H), on the root at (0, 0), with
    // its colour table built.
    ZENTVQBScanControl* addBScanView(std::int32_t width, std::int32_t height, bool withSource = true)
    {
        auto* view = new ZENTVQBScanControl;
        view->setState(&m_rig->state(Sphere::bScan));
        view->setColourMappedSphere(&m_sphere);
        const ZENTSize2 size(
            width + view->getLeftMargin() + view->getRightMargin(), height + 2 * view->getVerticalMargin());
        view->setParent(m_root.get());
        view->setPosition(ZENTPoint2(0, 0));
        view->setLocation(ZENTPoint2(0, 0));
        view->setSize(size);
        view->setWindowSize(size);
        view->create();
        view->setIsVisible(true);
        m_root->addChild(view);
        m_bScanViews.push_back(view);
        if (withSource) {
            view->setBScanDataSource(&m_source);
        }
        view->setIsFrozen(false);
        view->rebuildColourLUT();
        unlockRenderThread();
        return view;
    }

    static void drawBScan(ZENTVQBScanControl& view)
    {
        ZENTRenderSurface* surface = view.getRenderSurface();
        view.drawContent(ZENTRect2(ZENTPoint2(0, 0), surface->getSize()), surface);
    }

    static WinVQRenderTest::Picture pictureOf(ZENTVQBScanControl& view)
    {
        return WinVQRenderTest::readPixels(*view.getRenderSurface());
    }

    static std::uint32_t colour(ZENTVQBScanControl& view, std::int32_t value)
    {
        return view.getColourLUT()->getColourForValue(value);
    }

    // The B-scan index settings a view posted since the last call.
    std::vector<std::uint32_t> postedAScanIndices()
    {
        std::vector<std::uint32_t> indices;
        for (const ZENTVQSetting& setting : settingsOf(pumpMessages())) {
            if (setting.getSettingIndex() == ZENTVQBScanControl::aScanIndexSetting) {
                indices.push_back(setting.getUnsignedLong());
            }
        }
        return indices;
    }

    static std::string readText(const std::string& nativeFile)
    {
        std::ifstream in(nativeFile, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    FakeBScanSource m_source;
    std::vector<ZENTVQBScanControl*> m_bScanViews; // owned by the root
};

} // namespace WinVQViewsTest
