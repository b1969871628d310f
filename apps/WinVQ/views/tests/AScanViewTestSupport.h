#pragma once

// What the A-scan view tests share: an A-scan source that serves given
// samples, counts and trigger and reference positions; a renderer that
// records its lines; and a fixture with the headless screens, an instance of the
// state machine (shared, A-scan, B-scan, C-scan and TCG states with the
// real catalogues) and the real dialog entry lists over a copy of the test
// logon file in which the gate mouse is denied to Operators and the TCG
// and gain mice to Trainees (Operator is an Operator only, Trainee a
// Trainee), nobody logged on until a test logs on.

#include "HistogramViewTestSupport.h"
#include "LogonTestSupport.h"
#include "RuleTestInstance.h"

#include "ZENTAScanDataSource.h"
#include "ZENTAbstractClassFactory.h"
#include "ZENTCriticalSectionMFC.h"
#include "ZENTGate.h"
#include "ZENTINIFile.h"
#include "ZENTRendererDD.h"
#include "ZENTRenderingTestSupport.h"
#include "ZENTSleeperMFC.h"
#include "ZENTSystemInfoMFC.h"
#include "ZENTVQAScanControl.h"
#include "ZENTVQCustomerDialogEntriesImpl.h"
#include "ZENTVQGates.h"
#include "ZENTVQLogonSingleton.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace WinVQViewsTest {

// Serves the same samples for every A-scan unless per-A-scan samples are
// given; gate 0 gets a detected position when one is set.
class FakeAScanSource : public ZENTAScanDataSource {
public:
    bool getIsLive() const override { return true; }
    const ZENTString& getName() const override { return m_name; }
    void getAScan(std::uint32_t client, std::uint32_t bScanIndex, std::uint32_t aScanIndex, ZENTAScan* aScan,
        ZENTGatingScheme* gates, std::int32_t* triggerShift, std::int32_t* averageShift) override
    {
        m_requests.push_back({ client, bScanIndex, aScanIndex, gates != nullptr, triggerShift != nullptr });
        const std::vector<std::int16_t>& samples = aScanIndex < m_perAScan.size() ? m_perAScan[aScanIndex] : m_samples;
        aScan->setNumberOfSamples(static_cast<std::uint32_t>(samples.size()));
        std::copy(samples.begin(), samples.end(), aScan->getSamples16());
        if (triggerShift != nullptr) {
            *triggerShift = m_trigger;
        }
        if (averageShift != nullptr) {
            *averageShift = m_reference;
        }
        ZENTGate* gate = nullptr;
        if (gates != nullptr && m_gatePosition && gates->getGate(0, gate) && gate != nullptr) {
            gate->setIsValid(true);
            gate->setDetectedPosition(*m_gatePosition);
            gate->setFoundFlags(true, true);
        }
    }
    void getAScanCounts(std::uint32_t* numberOfBScans, std::uint32_t* numberOfAScans) override
    {
        if (numberOfBScans != nullptr) {
            *numberOfBScans = 1;
        }
        if (numberOfAScans != nullptr) {
            *numberOfAScans = m_numberOfAScans;
        }
    }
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

    struct Request {
        std::uint32_t client;
        std::uint32_t bScan;
        std::uint32_t aScan;
        bool withGates;
        bool withShifts;
    };

    ZENTString m_name { "Fake" };
    std::vector<std::int16_t> m_samples;
    std::vector<std::vector<std::int16_t>> m_perAScan;
    std::uint32_t m_numberOfAScans = 1;
    std::int32_t m_trigger = 0;
    std::int32_t m_reference = 0;
    std::optional<std::int32_t> m_gatePosition;
    std::set<std::uint32_t> m_clients;
    std::map<std::uint32_t, bool> m_suspended;
    std::vector<Request> m_requests;
    std::uint32_t m_next = 7;
};

// The trace's own green: the centre of its line, not its shaded edges, the
// envelope's olive, the graticule or an overlay.
inline bool isTraceCentre(std::uint32_t pixel)
{
    const std::uint32_t red = (pixel >> 16) & 0xFFu;
    const std::uint32_t green = (pixel >> 8) & 0xFFu;
    const std::uint32_t blue = pixel & 0xFFu;
    return green >= 0xC0u && red <= 0x40u && blue <= 0x40u;
}

// How far the trace reaches in the columns left to right of a picture: its
// highest row (upward) or its lowest; -1 when none of them shows it.
inline std::int32_t traceReach(
    const WinVQRenderTest::Picture& picture, std::int32_t left, std::int32_t right, bool upward)
{
    std::int32_t reach = -1;
    for (std::int32_t x = std::max(left, 0); x <= right && x < picture.width; ++x) {
        for (std::int32_t y = 0; y < picture.height; ++y) {
            if (isTraceCentre(picture.at(x, y)) && (reach < 0 || (upward ? y < reach : y > reach))) {
                reach = y;
            }
        }
    }
    return reach;
}

inline std::string plain(const ZENTString& text)
{
    std::string out;
    text.toStdString(out);
    return out;
}

// The lines drawn, with the table each was drawn through.
struct DrawnLine {
    ZENTPoint2 from;
    ZENTPoint2 to;
    std::uint32_t colour;
    const ZENTColourLUT* table;
    std::int32_t halfWidth;
};

inline std::vector<DrawnLine>& drawnLines()
{
    static std::vector<DrawnLine> lines;
    return lines;
}

class LineRecordingRenderer : public ZENTRendererDD {
public:
    void drawLine(const ZENTPoint2& from, const ZENTPoint2& to, std::uint32_t colour, ZENTColourLUT* colourLUT,
        ZENTColourLUT* weightLUT, std::int32_t halfWidth, const ZENTRect2* clip) override
    {
        drawnLines().push_back({ from, to, colour, colourLUT, halfWidth });
        ZENTRendererDD::drawLine(from, to, colour, colourLUT, weightLUT, halfWidth, clip);
    }
};

class AScanViewFixture : public HistogramViewFixture {
protected:
    using Sphere = RuleTestInstance::Sphere;
    static constexpr std::int32_t instance = 61;

    AScanViewFixture()
    {
        m_rig.emplace(instance,
            std::initializer_list<Sphere> { Sphere::shared, Sphere::aScan, Sphere::bScan, Sphere::cScan, Sphere::tcg });
        m_fixtureRegistry.emplace(&m_registry);
        m_registry.add<ZENTVQGates, ZENTVQGates>();
        m_registry.add<ZENTCriticalSection, ZENTCriticalSectionMFC>();
        m_registry.add<ZENTSleeper, ZENTSleeperMFC>();
        m_registry.add<ZENTRenderer, LineRecordingRenderer>();
        m_registry.add<ZENTVQAScanRenderObjectMouseArbitrator, ZENTVQAScanRenderObjectMouseArbitrator>();
        m_registry
            .add<ZENTVQAScanLeftBorderRenderObjectMouseArbitrator, ZENTVQAScanLeftBorderRenderObjectMouseArbitrator>();
        m_registry.add<ZENTVQCustomerDialogEntries, ZENTVQCustomerDialogEntriesImpl>();
        m_registry.add<ZENTINIFile, ZENTINIFile>();
        // The base fixtures registered the plain renderer and system
        // information first; these go in front of them.
        m_registry.add<ZENTSystemInfo, WinVQProgramFolderTest::ProgramFolderSystemInfo>();
        moveLastRowToFront("ZENTRenderer");
        moveLastRowToFront("ZENTSystemInfo");
        ZENTSystemInfoMFC().getProgramFolder().toStdString(m_programFolder);
        WinVQProgramFolderTest::ProgramFolderSystemInfo::programFolder = m_programFolder;
    }

    // The row of the name added last becomes the one the factory finds.
    void moveLastRowToFront(const char* name)
    {
        int last = -1;
        int index = 0;
        m_registry.resetIterator();
        for (ZENTAbstractClassFactory* row = m_registry.getNextFactory(); row != nullptr;
             row = m_registry.getNextFactory(), ++index) {
            if (std::string(row->getName()) == name) {
                last = index;
            }
        }
        m_registry.resetIterator();
        for (int i = 0; i <= last; ++i) {
            m_registry.getNextFactory();
        }
        m_registry.moveLastFactoryToFront();
    }

    ~AScanViewFixture() override
    {
        m_fixtureRegistry.reset();
        m_rig.reset();
    }

    void SetUp() override
    {
        HistogramViewFixture::SetUp();
        setINI("EnglishAScanControlText", "InterfaceGate", "Interface gate");
        setINI("EnglishAScanControlText", "Gate", "Gate");
        setINI("EnglishAScanControlText", "NotTriggered", "Not triggered");
        drawnLines().clear();
        ASSERT_NO_FATAL_FAILURE(useLogonFile());
        store(ZENTVQAScanControl::rangeSetting, ZENTVQSetting(instance, ZENTVQAScanControl::rangeSetting, 6, 500u));
    }

    void TearDown() override
    {
        for (ZENTVQAScanControl* view : m_aScanViews) {
            view->setAScanDataSource(nullptr);
            view->destroy();
            m_root->removeChild(view); // deletes it
        }
        m_aScanViews.clear();
        releaseLogonSingleton();
        ZENTVQLogonSingleton::resetAutomaticLogonFailures();
        HistogramViewFixture::TearDown();
    }

    // The test logon file with the views' deny lines, read by the logon
    // singleton from a program folder of the test's own; the program folder
    // is the build's again afterwards, where the fonts are.
    void useLogonFile()
    {
        ASSERT_NO_FATAL_FAILURE(LogonTest::useTestLogonFile(nativePath("program"), drivePath("program")));
        {
            ZENTINIFile logons;
            logons.setFileName(ZENTString(drivePath("program\\ini_files\\WinVQLogons.eini").c_str()));
            ASSERT_TRUE(logons.load());
            logons.setString(ZENTString("UserGroups"), ZENTString("Operator"), ZENTString("Operators"));
            logons.setString(ZENTString("DenyGateDialog"), ZENTString("Mouse"), ZENTString("Operators"));
            logons.setString(ZENTString("DenyTCGDialog"), ZENTString("TCGMouse"), ZENTString("Trainees"));
            logons.setString(ZENTString("DenyTCGDialog"), ZENTString("GainMouse"), ZENTString("Trainees"));
            logons.save();
        }
        setINI("Logon", "AutoLogon", "");
        // The entry lists of the two dialogs read their texts.
        setINI("EnglishGateDialogText", "Mouse", "Gate mouse");
        setINI("EnglishTCGDialogText", "TCGMouse", "TCG mouse");
        setINI("EnglishTCGDialogText", "GainMouse", "Gain mouse");
        releaseLogonSingleton();
        getLogonSingleton();
        WinVQProgramFolderTest::ProgramFolderSystemInfo::programFolder = m_programFolder;
    }

    static bool logOn(const char* user, const char* password)
    {
        ZENTVQLogonSingleton* logon = getLogonSingleton();
        logon->setUserName(ZENTString(user));
        logon->setPassword(ZENTString(password));
        return logon->checkLogon();
    }

    void store(std::int32_t, const ZENTVQSetting& setting) { m_rig->store(setting); }
    void storeLong(std::int32_t index, std::int32_t value) { m_rig->store(ZENTVQSetting(instance, index, 1, value)); }
    void storeUnsigned(std::int32_t index, std::uint32_t value)
    {
        m_rig->store(ZENTVQSetting(instance, index, 1, value));
    }
    void storeBool(std::int32_t index, bool value) { m_rig->store(ZENTVQSetting(instance, index, 1, value)); }

    // A created A-scan view of the instance's A-scan state whose waveform
    // rectangle is width x height pixels, on the root at (0, 0).
    ZENTVQAScanControl* addAScanView(std::int32_t width, std::int32_t height, bool withSource = true)
    {
        auto* view = new ZENTVQAScanControl;
        view->setState(&m_rig->state(Sphere::aScan));
        const ZENTSize2 size(
            width + view->getLeftMargin() + view->getRightMargin(), height + 2 * view->getVerticalMargin());
        view->setParent(m_root.get());
        view->setPosition(ZENTPoint2(0, 0));
        view->setLocation(ZENTPoint2(0, 0));
        view->setSize(size);
        view->setWindowSize(size);
        if (withSource) {
            view->setAScanDataSource(&m_source);
        }
        view->create();
        view->setIsVisible(true);
        m_root->addChild(view);
        m_aScanViews.push_back(view);
        // As the sphere does once the view is set up.
        view->setIsFrozen(false);
        unlockRenderThread();
        return view;
    }

    void drawAScan(ZENTVQAScanControl& view)
    {
        drawnLines().clear();
        ZENTRenderSurface* surface = view.getRenderSurface();
        view.drawContent(ZENTRect2(ZENTPoint2(0, 0), surface->getSize()), surface);
    }

    // The lines drawn through a table.
    static std::vector<DrawnLine> linesOf(const ZENTColourLUT* table)
    {
        std::vector<DrawnLine> lines;
        for (const DrawnLine& line : drawnLines()) {
            if (line.table == table) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    std::vector<DrawnLine> plainLinesOf(std::uint32_t colour)
    {
        std::vector<DrawnLine> lines;
        for (const DrawnLine& line : drawnLines()) {
            if (line.table == nullptr && line.colour == colour) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    std::optional<RuleTestInstance> m_rig;
    std::optional<WinVQTest::ScopedRegistry> m_fixtureRegistry;
    FakeAScanSource m_source;
    std::vector<ZENTVQAScanControl*> m_aScanViews; // owned by the root
    std::string m_programFolder; // the build's, drive form
};

} // namespace WinVQViewsTest
