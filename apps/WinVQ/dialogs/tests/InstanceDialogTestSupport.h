#pragma once

// What the tests of an instance's two dialogs share: the sphere dialogs'
// fixture over a real instance state of a live set-up (mode 1), the texts
// of "InstanceDialog" and of the edition's instance view dialog stored in
// the test's system INI file, a recipient that writes down every committed
// setting, and a left click on a control of the headless screen.

#include "SphereDialogTestSupport.h"

#include "ZENTVQInstanceState.h"
#include "ZENTVQStateRecipient.h"

#include "MfcTypes.h"
#include "PointerInput.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace InstanceDialogTest {

namespace headless = outside::display::headless;
using outside::display::MouseButton;
using SphereDialogTest::instance;
using SphereDialogTest::utf8;

// The instance state as the instance sphere makes it, with its mode set.
class LiveInstanceState : public ZENTVQInstanceState {
public:
    LiveInstanceState() { setMode(1); }
};

// The committed settings, in order.
class CommitRecorder : public ZENTVQStateRecipient {
public:
    void accept(const ZENTVQSetting& setting) override { m_commits.push_back(setting.getSettingIndex()); }
    std::size_t count(std::int32_t index) const
    {
        std::size_t n = 0;
        for (std::int32_t committed : m_commits) {
            n += committed == index ? 1 : 0;
        }
        return n;
    }
    std::vector<std::int32_t> m_commits;
};

// The tabs' entry keys and their select settings, in the order in which a
// C-scan instance builds its spheres, and that of a T-scan instance.
struct Tab {
    const char* key;
    std::int32_t selectSetting;
};
constexpr Tab cScanTabs[] = { { "Settings", 69960 }, { "AScan", 69955 }, { "TCG", 69959 }, { "Gates", 69958 },
    { "BScan", 69956 }, { "Evaluation", 69965 }, { "CScan", 69957 }, { "ColMap", 69962 } };
constexpr Tab tScanTabs[] = { { "Settings", 69960 }, { "ColMap", 69962 }, { "Evaluation", 69965 },
    { "TScan", 69961 } };

template <typename Dialog>
class InstanceDialogFixture : public SphereDialogTest::SphereDialogFixture<Dialog, LiveInstanceState,
                                  ZENTVQInstanceState::block.first, ZENTVQInstanceState::block.last> {
protected:
    using Base = SphereDialogTest::SphereDialogFixture<Dialog, LiveInstanceState, ZENTVQInstanceState::block.first,
        ZENTVQInstanceState::block.last>;

    void SetUp() override
    {
        Base::SetUp();
        for (const char* key : { "Settings", "AScan", "TCG", "Gates", "BScan", "CScan", "TScan", "ColMap",
                 "Evaluation", "Wizard", "ThreeD" }) {
            StartDialogTest::setText("InstanceDialog", key, key);
        }
        StartDialogTest::setText("InstanceDialog", "GoOffline", "Go Offline");
        StartDialogTest::setText("InstanceDialog", "GoOnline", "Go Online");
        setViewTexts({ "Single", "Double", "Quad" });
        this->m_negotiator->addRecipient(&m_commits);
    }
    void TearDown() override
    {
        this->close();
        this->m_negotiator->removeRecipient(&m_commits);
        Base::TearDown();
    }

    // The view dialog's texts: these layout captions, "TScan" and "ABT".
    static void setViewTexts(const std::vector<std::string>& layouts)
    {
        for (std::size_t i = 0; i < layouts.size(); ++i) {
            StartDialogTest::setText(
                "VQ2InstanceViewDialog", ("Layout" + std::to_string(i)).c_str(), layouts[i].c_str());
        }
        StartDialogTest::setText("VQ2InstanceViewDialog", "TScan", "Tomography");
        StartDialogTest::setText("VQ2InstanceViewDialog", "ABT", "Side by side");
    }
    // A language of its own whose texts of both dialogs lack the key, so
    // that the entry lists find no text for it.
    static void useTextsWithout(const char* leftOut)
    {
        ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
        for (const char* dialog : { "InstanceDialog", "VQ2InstanceViewDialog" }) {
            const ZENTString english((std::string("English") + dialog + "Text").c_str());
            const ZENTString own((std::string("Trimmed") + dialog + "Text").c_str());
            ZENTSequence<ZENTString> keys;
            ini->getKeyNames(english, keys);
            for (std::uint32_t i = 0; i < keys.getSize(); ++i) {
                if (utf8(keys.getAt(i)) != leftOut) {
                    ZENTString value;
                    ini->getString(english, keys.getAt(i), value);
                    ini->setString(own, keys.getAt(i), value);
                }
            }
        }
        ini->setString(ZENTString("Language"), ZENTString("Language"), ZENTString("Trimmed"));
    }
    // A left click at (x, y) of the gizmo's window.
    void click(ZENTGizmo& gizmo, int x = 10, int y = 10)
    {
        auto* window = dynamic_cast<outside::mfc::CWnd*>(gizmo.getMessageHandler());
        ASSERT_NE(window, nullptr);
        outside::mfc::POINT p { x, y };
        window->ClientToScreen(&p);
        headless::injectMove({ p.x, p.y });
        headless::injectButton(MouseButton::left, true);
        this->pumpUntilIdle();
        headless::injectButton(MouseButton::left, false);
        this->pumpUntilIdle();
    }
    // A point in design units as a control placed there reports it back.
    static ZENTPoint2 roundTrip(const ZENTPoint2& designUnits)
    {
        return ZENTGizmo::toDesignUnits(ZENTGizmo::toPixels(designUnits));
    }

    CommitRecorder m_commits;
};

} // namespace InstanceDialogTest
