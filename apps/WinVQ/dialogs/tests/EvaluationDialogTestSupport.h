#pragma once

// What the evaluation dialog's tests share: the sphere dialogs' fixture
// over the real Evaluation state (an instance with its master and shared
// states, the real negotiator, the real entry lists over the test logon
// file, a headless screen), the program's class rows behind the fixture's
// own (the views, the shapes' resources), and an evaluation sphere that
// hands the dialog the fixture's negotiator as its mediator. The screen is
// 1024 x 768 unless a test opens the frame on another before the dialog.

#include "SphereDialogTestSupport.h"

#include "ZENTVQEvaluationDialog.h"
#include "ZENTVQEvaluationSphere.h"
#include "ZENTVQEvaluationState.h"
#include "ZENTVQProgramClassRows.h"
#include "ZENTVQStateRecipient.h"
#include "ZENTVQSystemINIFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace EvaluationDialogTest {

using Dialog = ::ZENTVQEvaluationDialog;
using SphereDialogTest::instance;
using SphereDialogTest::utf8;

// Calls back on every commit of one setting.
class CommitWatcher : public ZENTObject, public ZENTVQStateRecipient {
public:
    CommitWatcher(std::int32_t index, std::function<void(const ZENTVQSetting&)> onCommit)
        : m_index(index)
        , m_onCommit(std::move(onCommit))
    {
    }
    void accept(const ZENTVQSetting& setting) override
    {
        if (setting.getSettingIndex() == m_index) {
            m_onCommit(setting);
        }
    }

private:
    std::int32_t m_index;
    std::function<void(const ZENTVQSetting&)> m_onCommit;
};

class EvaluationDialogFixture : public SphereDialogTest::SphereDialogFixture<Dialog, ZENTVQEvaluationState,
                                    ZENTVQEvaluationState::block.first, ZENTVQEvaluationState::block.last> {
protected:
    EvaluationDialogFixture() { addProgramClassRows(m_ownRegistry); }

    void SetUp() override
    {
        SphereDialogFixture::SetUp();
        // What every scan view reads as it is made (page 1's zoom view);
        // the fixture's system INI file comes back after the test.
        ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
        ini->setString(ZENTString("Debug"), ZENTString("ScreenDebug"), ZENTString("none"));
        ini->setString(ZENTString("Debug"), ZENTString("ADCTestPattern"), ZENTString("false"));
        ini->setString(ZENTString("Graphics"), ZENTString("EnableSec2DRendering"), ZENTString("false"));
        ini->setString(ZENTString("Graphics"), ZENTString("EnableSec3DRendering"), ZENTString("false"));
        m_sphere.setMediator(m_negotiator.get());
    }
    void TearDown() override
    {
        close();
        m_sphere.setMediator(nullptr);
        SphereDialogFixture::TearDown();
    }

    Dialog& open(const std::vector<ZENTVQSetting>& before = {})
    {
        return openWith(before, [this](Dialog& dialog) { dialog.setEvaluationSphere(&m_sphere); });
    }
    // Shows a page as its side tab does.
    bool showPage(std::uint32_t page) { return commitPlain(Dialog::viewIndexIndex, page); }

    // The dialog's texts in a language of their own without the keys given,
    // so that the entry list finds no text for them.
    static void useTextsWithout(const std::set<std::string>& left)
    {
        ZENTVQSystemINIFile* ini = ZENTVQSystemINIFile::getInstance();
        const ZENTString english("EnglishEvaluationDialogText");
        const ZENTString own("TrimmedEvaluationDialogText");
        ZENTSequence<ZENTString> keys;
        ini->getKeyNames(english, keys);
        for (std::uint32_t i = 0; i < keys.getSize(); ++i) {
            if (left.count(utf8(keys.getAt(i))) == 0) {
                ZENTString value;
                ini->getString(english, keys.getAt(i), value);
                ini->setString(own, keys.getAt(i), value);
            }
        }
        ini->setString(ZENTString("Language"), ZENTString("Language"), ZENTString("Trimmed"));
    }

    ZENTVQEvaluationSphere m_sphere;
};

} // namespace EvaluationDialogTest
