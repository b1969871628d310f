#pragma once

// The scan-setup wizard sphere in a started program: a live C-scan instance
// on the recording board, with [Wizard] IsAvailable and a real wizard
// folder tree in the test's program folder, and the program's own A-scan,
// B-scan, C-scan, gates, TCG, colour-map, evaluation and wizard spheres. The
// wizard dialog is the program's least one, registered in front as a
// recorder of what the sphere tells it.

#include "InstanceSphereTestSupport.h"

#include "ZENTVQStateNegotiator.h"
#include "ZENTVQStateRecipient.h"
#include "ZENTVQWizardDialog.h"
#include "ZENTVQWizardSettingsHandlerSingleton.h"
#include "ZENTVQWizardShapeSelectState.h"
#include "ZENTVQWizardSphere.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace WizardSphereTest {

using namespace InstanceSphereTest;
using Wizard = ZENTVQWizardSphere;

// The wizard dialog, noting the sphere's calls.
class RecordingWizardDialog : public ZENTVQWizardDialog {
public:
    // The sphere's calls only: the dialog's own reactions to committed
    // settings update the states too.
    void updateControlStates() override
    {
        if (m_accepting == 0) {
            ++controlStateUpdates;
        }
    }
    void accept(const ZENTVQSetting& setting) override
    {
        ++m_accepting;
        ZENTVQWizardDialog::accept(setting);
        --m_accepting;
    }
    void setCanAddTool(bool canAdd) override
    {
        canAddTool.push_back(canAdd);
        ZENTVQWizardDialog::setCanAddTool(canAdd);
    }
    void setIsPartDeletable(bool deletable) override { partDeletable.push_back(deletable); }
    void refreshFeedback() override { ++feedbackRefreshes; }

    int controlStateUpdates = 0;
    int feedbackRefreshes = 0;
    std::vector<bool> canAddTool;
    std::vector<bool> partDeletable;

private:
    int m_accepting = 0;
};

// Every committed setting of a negotiator, by index.
class CommitSpy : public ZENTVQStateRecipient {
public:
    void accept(const ZENTVQSetting& setting) override { indices.push_back(setting.getSettingIndex()); }
    bool saw(std::int32_t index) const { return std::find(indices.begin(), indices.end(), index) != indices.end(); }
    std::vector<std::int32_t> indices;
};

// A wizard folder tree under the program folder, native paths. Its pictures
// are empty files, which the views cannot read (they then show none).
class WizardTree {
public:
    explicit WizardTree(std::string programFolder)
        : m_folder(std::move(programFolder) + "/vq2_settings")
    {
    }
    std::string path(const std::string& rel) const { return m_folder + "/" + rel; }
    void folder(const std::string& rel) const { std::filesystem::create_directories(path(rel)); }
    void file(const std::string& rel, const std::string& bytes = "") const
    {
        std::filesystem::create_directories(std::filesystem::path(path(rel)).parent_path());
        std::ofstream(path(rel), std::ios::binary) << bytes;
    }
    bool exists(const std::string& rel) const { return std::filesystem::exists(path(rel)); }
    // A part with one region "r1" and the scans and tool folders given.
    void part(std::uint32_t number, const std::string& name, std::uint32_t scans, const std::vector<std::string>& tools,
        const std::string& picture = "") const
    {
        const std::string partFolder = "parts/" + numbered(number, name);
        file(partFolder + "/" + name + ".bmp", picture);
        for (std::uint32_t s = 1; s <= scans; ++s) {
            file(partFolder + "/01_r1/" + numbered(s, "s" + std::to_string(s)) + ".bmp");
        }
        for (std::uint32_t t = 0; t < tools.size(); ++t) {
            folder(partFolder + "/01_r1/" + numbered(t + 1, tools[t]));
        }
    }
    // The tool library: each tool an encoder tool.
    void library(const std::vector<std::string>& tools) const
    {
        for (std::uint32_t t = 0; t < tools.size(); ++t) {
            const std::string rel = "tools/" + numbered(t + 1, tools[t]);
            file(rel + "/" + tools[t] + ".tini", "[PositionCapture]\r\nDevice=encoder\r\n");
        }
        file("misc/missing.bmp");
    }
    static std::string numbered(std::uint32_t n, const std::string& name)
    {
        return (n < 10 ? "0" : "") + std::to_string(n) + "_" + name;
    }

private:
    std::string m_folder;
};

class WizardFixture : public Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        m_tree = WizardTree(m_program);
        ZENTVQWizardSettingsHandlerSingleton::destroyInstance();
    }
    void TearDown() override
    {
        m_instance.reset();
        ZENTVQWizardSettingsHandlerSingleton::destroyInstance();
        ZENTVQWizardSettingsHandlerSingleton::setContext({});
        Fixture::TearDown();
    }

    // Starts the program with the wizard available and the program's own
    // spheres (the wizard's too), then a live C-scan set-up whose wizard
    // dialog is built; the tree must be there before.
    void openWizard(const std::string& keys = "")
    {
        std::vector<std::uint32_t> own = programSphereKinds();
        own.push_back(Kind::kindWizard);
        start("[Wizard]\r\nIsAvailable = \"true\"\r\n" + keys, own);
        m_registry->addName<RecordingWizardDialog>("ZENTVQWizardDialog");
        moveLastRowToFront(*m_registry);
        SpyInstance& sphere = make("", &m_enumerator.board, &m_enumerator);
        initOrFail(sphere);
        sphere.suppressDefaultSettingsSave();
        for (const auto& box : outside::win::headless::takeMessageBoxRecords()) {
            ADD_FAILURE() << "box: " << box.text;
        }
        ASSERT_TRUE(sphere.getIsWizardAvailable());
        ASSERT_NE(nullptr, wizard());
        sphere.selectSphere(Kind::kindWizard, 0);
        ASSERT_NE(nullptr, dialog());
        outside::win::headless::takeMessageBoxRecords();
    }

    Wizard* wizard() const { return dynamic_cast<Wizard*>(m_instance->getSphere(Kind::kindWizard, 0)); }
    RecordingWizardDialog* dialog() const { return dynamic_cast<RecordingWizardDialog*>(wizard()->getControlDialog()); }
    ZENTVQWizardShapeSelectState& selection() const { return *m_instance->getWizardSelectState(); }

    // A setting committed as the operator's input would be.
    static bool commitIn(ZENTVQSphere& sphere, const ZENTVQSetting& setting)
    {
        ZENTVQSetting result;
        return sphere.getNegotiator()->negotiate(setting, result);
    }
    bool commit(std::int32_t index, std::uint32_t value) const
    {
        return commitIn(*wizard(), ZENTVQSetting(2, index, 1, value));
    }
    bool press(std::int32_t index) const { return commitIn(*wizard(), ZENTVQSetting(2, index, 28, true)); }
    static std::uint32_t stored(std::int32_t index)
    {
        return std::uint32_t(ZENTVQSetting(2).getCurrentSetting(index).getAsLong());
    }
    static std::string storedText(std::int32_t index)
    {
        const ZENTString* text = ZENTVQSetting(2).getCurrentSetting(index).getText();
        return text != nullptr ? toStd(*text) : std::string("(none)");
    }
    void setOnline(bool online) const
    {
        static_cast<ZENTVQStateProposer&>(*m_instance)
            .propose(ZENTVQSetting(2, ZENTVQInstanceSphere::indexOnlineStateMirror, 1, online));
    }

    WizardTree m_tree { "" };
};

} // namespace WizardSphereTest
