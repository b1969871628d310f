#pragma once

// The 3D dialog in a started program: the 3D sphere's test set-up (a live
// C-scan instance with [Wizard] IsAvailable and IsShapeCreateAvailable, a
// real wizard folder tree in the test's program folder, the program's own
// spheres) with the program's real 3D dialog, built when the test selects
// the 3D sphere. Settings a test stores before are what the dialog is
// built with.
//
// The start fixture finds the build's program folder through the program's
// path; this test program is not built beside it by a path of its own, so
// the path is worked out from where the fixture system INI file lies (the
// program folder's ini_files).

#include "LogonTestSupport.h"
#include "WinVQFixtureSystemINI.h"

#include "OutsidePath.h"

#include <filesystem>
#include <string>

namespace ThreeDDialogTest {

inline std::string builtProgramPath()
{
    const auto ini = outside::path::toNative(LogonTest::builtINIFile("WinVQSystem.eini"));
    return ini ? (std::filesystem::path(*ini).parent_path().parent_path() / "WinVQ").string() : std::string();
}

} // namespace ThreeDDialogTest

#ifndef WINVQ_PROGRAM_PATH
#define WINVQ_PROGRAM_PATH (::ThreeDDialogTest::builtProgramPath())
#endif

#include "../../spheres/tests/instance/ThreeDSphereTestSupport.h"

#include "ZENTControl.h"
#include "ZENTEditBox.h"
#include "ZENTVQ3DDialog.h"
#include "ZENTVQButtonSuggester.h"
#include "ZENTVQEditBoxSuggester.h"
#include "ZENTVQLogonSingleton.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQTextDialArrowsSuggester.h"

#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace ThreeDDialogTest {

using namespace ThreeDSphereTest;
using Dialog = ::ZENTVQ3DDialog;

// The 3D dialog, noting which device, object and tool the shape-create
// state holds each time the list maxima are suggested.
class ListRecording3DDialog : public ZENTVQ3DDialog {
public:
    struct Choice {
        std::string device;
        std::string object;
        std::string tool;
        bool operator==(const Choice&) const = default;
    };
    void updateListMaxima() override
    {
        if (ZENTVQWizardShapeCreateState* state = getShapeCreateState()) {
            choices.push_back({ state->getDevice(), state->getObject(), state->getTool() });
        }
        ZENTVQ3DDialog::updateListMaxima();
    }
    std::vector<Choice> choices;
};

// Every control of the dialog, by its setting.
inline constexpr std::int32_t allControls[]
    = { Dialog::stateButtonSettingIndex, Dialog::pauseButtonSettingIndex, Dialog::posDeviceSettingIndex,
          Dialog::shapeTypeSettingIndex, Dialog::shapeToolSettingIndex, Dialog::shapeNameSettingIndex,
          Dialog::shapePitchSettingIndex, Dialog::shapeCreateSettingIndex, Dialog::isTransientPartSettingIndex,
          Dialog::calibrateSettingIndex, Dialog::testPartSettingIndex, Dialog::cancelAllSettingIndex,
          Dialog::testArmSettingIndex, Dialog::armDialogSettingIndex, Dialog::psiAngleSettingIndex };

class ThreeDDialogFixture : public ThreeDFixture {
protected:
    static constexpr std::int32_t instanceIndex = 2;

    void TearDown() override
    {
        ZENTVQ3DDialog::s_ignoreLastPart = false;
        ThreeDFixture::TearDown();
    }

    // Starts the program as the 3D sphere's tests do, runs beforeSelect
    // (with the 3D sphere made, before its dialog is), then selects the 3D
    // sphere, which builds the program's 3D dialog (or the list recorder).
    void openDialog(
        const std::string& keys = "", const std::function<void()>& beforeSelect = {}, bool recordLists = false)
    {
        std::vector<std::uint32_t> own = programSphereKinds();
        own.push_back(Kind::kindWizard);
        own.push_back(Kind::kind3D);
        start(std::string(shapeCreationKeys) + keys, own);
        m_registry->addName<RecordingWizardDialog>("ZENTVQWizardDialog");
        moveLastRowToFront(*m_registry);
        if (recordLists) {
            m_registry->addName<ListRecording3DDialog>("ZENTVQ3DDialog");
            moveLastRowToFront(*m_registry);
        }
        SpyInstance& sphere = make("", &m_enumerator.board, &m_enumerator);
        initOrFail(sphere);
        sphere.suppressDefaultSettingsSave();
        for (const auto& box : outside::win::headless::takeMessageBoxRecords()) {
            ADD_FAILURE() << "box: " << box.text;
        }
        ASSERT_TRUE(sphere.getIsShapeCreationAvailable());
        ASSERT_NE(nullptr, threeD());
        try {
            if (beforeSelect) {
                beforeSelect();
            }
            sphere.selectSphere(Kind::kind3D, 0);
        } catch (ZENTException* e) {
            ADD_FAILURE() << toStd(ZENTString(e->getText()));
            delete e;
        }
        ASSERT_NE(nullptr, dialog3D());
    }

    Dialog* dialog3D() const { return dynamic_cast<Dialog*>(threeD()->getControlDialog()); }

    // Stores a setting of the instance without mediation.
    static void storeUnsigned(std::int32_t index, std::uint32_t value)
    {
        ZENTVQSetting(instanceIndex).findState(index)->setSetting(ZENTVQSetting(instanceIndex, index, 1, value));
    }
    static void storeSigned(std::int32_t index, std::int32_t value)
    {
        ZENTVQSetting(instanceIndex).findState(index)->setSetting(ZENTVQSetting(instanceIndex, index, 1, value));
    }
    bool commitUnsigned(std::int32_t index, std::uint32_t value) const
    {
        return commit3D(ZENTVQSetting(instanceIndex, index, 1, value));
    }

    ZENTControl* control(std::int32_t index) const { return dynamic_cast<ZENTControl*>(dialog3D()->findWidget(index)); }
    // Whether the control of the setting is usable; a failure when there is
    // none.
    bool enabled(std::int32_t index) const
    {
        ZENTControl* found = control(index);
        EXPECT_NE(found, nullptr) << index;
        return found != nullptr && !found->getIsDisabled();
    }
    // The usable controls, among all of them, in their order.
    std::vector<std::int32_t> enabledControls() const
    {
        std::vector<std::int32_t> indices;
        for (const std::int32_t index : allControls) {
            if (enabled(index)) {
                indices.push_back(index);
            }
        }
        return indices;
    }
    ZENTVQButtonSuggester* button(std::int32_t index) const
    {
        return dynamic_cast<ZENTVQButtonSuggester*>(dialog3D()->findSuggester(index));
    }
    // The text a text dial shows.
    std::string shownByDial(std::int32_t index) const
    {
        auto* dial = dynamic_cast<ZENTVQTextDialArrowsSuggester*>(dialog3D()->findSuggester(index));
        EXPECT_NE(dial, nullptr) << index;
        return dial == nullptr || dial->getEditBox() == nullptr ? "" : toStd(dial->getEditBox()->getText());
    }
    // Commits a text in the ShapeName box as the operator does.
    void typeShapeName(const std::string& name) const
    {
        auto* box = dynamic_cast<ZENTVQEditBoxSuggester*>(dialog3D()->findSuggester(Dialog::shapeNameSettingIndex));
        ASSERT_NE(box, nullptr);
        box->getEditBox()->setText(ZENTString(name.c_str()), true);
    }
    // The texts of the message boxes shown since the last call.
    static std::vector<std::string> boxTexts()
    {
        std::vector<std::string> texts;
        for (const auto& box : outside::win::headless::takeMessageBoxRecords()) {
            texts.push_back(box.text);
        }
        return texts;
    }
    static std::string duplicateNameText() { return toStd(getMessageBoxText(ZENTString("DuplicatePartName"))); }
    // Tools of the library that name a position device.
    void toolsFor(const std::string& device, const std::vector<std::string>& tools) const
    {
        for (std::uint32_t t = 0; t < tools.size(); ++t) {
            m_tree.file("tools/" + WizardTree::numbered(t + 1, tools[t]) + "/" + tools[t] + ".tini",
                "[PositionCapture]\r\nDevice=" + device + "\r\n");
        }
        m_tree.file("misc/missing.bmp");
    }
};

} // namespace ThreeDDialogTest
