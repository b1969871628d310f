#pragma once

// The wizard dialog over the real wizard state of an instance, with the
// master, shared and C-scan states beside it (the dialog reads the scan
// state and the position device from the C-scan state), the real
// negotiator wired as the wizard sphere wires it (the dialog's suggester
// part connected before create), the program's settings handler over the
// test's selection state, a real wizard folder tree in the test's program
// folder. What the dialog posts is taken by a sender of the test's own,
// which keeps the messages as the user-interface thread would and frees
// them: the frame fixture's thread (a plain one) would drop them.

#include "SphereDialogTestSupport.h"

#include "ZENTApplicationMessage.h"
#include "ZENTVQApplicationMessage.h"
#include "ZENTEditBox.h"
#include "ZENTTitledEditBox.h"
#include "ZENTVQCScanState.h"
#include "ZENTVQFaroArm3DPositionDeviceSingleton.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQWizardDialog.h"
#include "ZENTVQWizardSettingsHandlerSingleton.h"
#include "ZENTVQWizardShapeSelectState.h"
#include "ZENTVQWizardState.h"
#include "ZENTVQWizardUtilities.h"

#include "OutsidePath.h"
#include "WinKeyState.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace WizardDialogTest {

using Dialog = ::ZENTVQWizardDialog;
using SphereDialogTest::instance;
using SphereDialogTest::utf8;

// A posted setting as the application received it.
struct Posted {
    std::int32_t instance;
    std::int32_t index;
    std::uint32_t value;
    bool operator==(const Posted&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Posted& p)
{
    return out << "{" << p.instance << ", " << p.index << ", " << p.value << "}";
}

// Takes every posted application message, as the user-interface thread
// does, and keeps it until the test takes it.
class KeepingSender : public ZENTApplicationMessageSender {
public:
    bool send(ZENTApplicationMessage* message) override
    {
        kept().emplace_back(message);
        return true;
    }
    static std::vector<std::unique_ptr<ZENTApplicationMessage>>& kept()
    {
        static std::vector<std::unique_ptr<ZENTApplicationMessage>> messages;
        return messages;
    }
};

// A wizard folder tree under a base folder: parts with one region "r1", the tool library.
class WizardFolder {
public:
    explicit WizardFolder(std::string base)
        // The folder name the wizard library looks for.
        : m_folder(std::move(base) + "/" + ZENTVQWizardUtilities::getWizardDirectoryName("").substr(1))
    {
    }
    std::string path(const std::string& rel) const { return m_folder + "/" + rel; }
    void file(const std::string& rel, const std::string& bytes = "") const
    {
        std::filesystem::create_directories(std::filesystem::path(path(rel)).parent_path());
        std::ofstream(path(rel), std::ios::binary) << bytes;
    }
    void part(std::uint32_t number, const std::string& name, std::uint32_t scans,
        const std::vector<std::string>& tools) const
    {
        const std::string partFolder = "parts/" + numbered(number, name);
        file(partFolder + "/" + name + ".bmp");
        for (std::uint32_t s = 1; s <= scans; ++s) {
            file(partFolder + "/01_r1/" + numbered(s, "s" + std::to_string(s)) + ".bmp");
        }
        for (std::uint32_t t = 0; t < tools.size(); ++t) {
            std::filesystem::create_directories(path(partFolder + "/01_r1/" + numbered(t + 1, tools[t])));
        }
    }
    void library(const std::vector<std::string>& tools) const
    {
        for (std::uint32_t t = 0; t < tools.size(); ++t) {
            file("tools/" + numbered(t + 1, tools[t]) + "/" + tools[t] + ".tini",
                "[PositionCapture]\r\nDevice=encoder\r\n");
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

class WizardDialogFixture : public SphereDialogTest::SphereDialogFixture<Dialog, ZENTVQWizardState,
                                ZENTVQWizardState::block.first, ZENTVQWizardState::block.last> {
protected:
    void SetUp() override
    {
        SphereDialogFixture::SetUp();
        m_cscan = std::make_unique<ZENTVQCScanState>();
        m_cscan->setInstanceSphereIndex(instance);
        m_cscan->setMasterState(m_master.get());
        m_cscan->init();
        // In front of the platform's sender, which the logon rows bring.
        m_ownRegistry.add<ZENTApplicationMessageSender, KeepingSender>();
        m_ownRegistry.resetIterator();
        for (std::uint32_t i = 0; i < m_ownRegistry.getFactoryCount(); ++i) {
            m_ownRegistry.getNextFactory();
        }
        m_ownRegistry.moveLastFactoryToFront();
        m_ownRegistry.resetIterator();
        KeepingSender::kept().clear();

        const std::string base = programFolder();
        m_tree = std::make_unique<WizardFolder>(base);
        m_tree->library({ "probeA", "probeB" });
        m_tree->part(1, "pipe", 2, { "probeA" });
        m_tree->part(2, "plate", 1, {});
        m_tree->file("parts/02_plate/IsPermanent");
        ASSERT_TRUE(m_select.init(outside::path::toDriveForm(base)));

        ZENTVQWizardSettingsHandlerSingleton::destroyInstance();
        ZENTVQWizardSettingsHandler::Context context;
        context.selectState = &m_select;
        context.wizardState = m_state.get();
        ZENTVQWizardSettingsHandlerSingleton::setContext(context);
        setKey("CScan", "INIFileEnable", "false");
        setKey("CScan", "INIFileSelectLoadEnable", "false");
        setKey("Wizard", "IsExtendedSettingsHandlingEnabled", "false");
        outside::win::headless::releaseAllKeys();
    }
    void TearDown() override
    {
        close();
        outside::win::headless::releaseAllKeys();
        if (m_armConnected) {
            ZENTVQFaroArm3DPositionDeviceSingleton().getInstance()->disconnect();
            ::unsetenv("WINVQ_PCI_SDK_DIR");
        }
        KeepingSender::kept().clear();
        ZENTVQWizardSettingsHandlerSingleton::destroyInstance();
        ZENTVQWizardSettingsHandlerSingleton::setContext({});
        m_cscan.reset();
        SphereDialogFixture::TearDown();
    }

    static std::string programFolder()
    {
        return WinVQTest::testRoot() + "/wizard-dialog-" + std::to_string(++SphereDialogTest::folderCount);
    }

    Dialog& openWizard(const std::vector<ZENTVQSetting>& before = {})
    {
        return openWith(before, [this](Dialog& dialog) {
            m_negotiator->addSuggester(static_cast<ZENTVQStateSuggester*>(&dialog));
            dialog.setShapeSelectState(&m_select);
        });
    }
    // The handler made over the test's selection and the wizard state.
    static ZENTVQWizardSettingsHandler* handler()
    {
        ZENTVQWizardSettingsHandlerSingleton holder;
        return holder.getInstance();
    }
    static void setKey(const char* section, const char* key, const char* value)
    {
        ZENTVQSystemINIFile::getInstance()->setString(ZENTString(section), ZENTString(key), ZENTString(value));
    }
    // The settings posted since the last call, in order.
    std::vector<Posted> posted()
    {
        std::vector<Posted> out;
        for (const auto& message : KeepingSender::kept()) {
            auto* setting = dynamic_cast<ZENTVQApplicationMessage*>(message.get());
            if (setting == nullptr) {
                ADD_FAILURE() << "not a setting";
                continue;
            }
            const ZENTVQSetting& s = setting->getSetting();
            out.push_back(Posted { s.getInstanceIndex(), s.getSettingIndex(), std::uint32_t(s.getAsLong()) });
        }
        const std::size_t all = out.size();
        out.erase(out.begin(), out.begin() + std::min(all, m_seen));
        m_seen = all;
        return out;
    }
    // Opens the simulated arm of the build's program folder.
    void connectArm()
    {
        const auto builtIni = outside::path::toNative(LogonTest::builtINIFile("WinVQSystem.eini"));
        ASSERT_TRUE(builtIni.has_value());
        const std::string built = std::filesystem::path(*builtIni).parent_path().parent_path().string();
        ASSERT_TRUE(std::filesystem::exists(built + "/libZENTFaroArm.so")) << built;
        ::setenv("WINVQ_PCI_SDK_DIR", built.c_str(), 1);
        m_armConnected = true;
        ASSERT_TRUE(ZENTVQFaroArm3DPositionDeviceSingleton().getInstance()->connect(nullptr));
    }
    std::string feedbackText() const
    {
        auto* box = dynamic_cast<ZENTTitledEditBox*>(m_dialog->findWidget(Dialog::feedbackSettingIndex));
        return box != nullptr ? utf8(box->getEditBox()->getText()) : std::string("(no box)");
    }

    std::unique_ptr<ZENTVQCScanState> m_cscan;
    std::unique_ptr<WizardFolder> m_tree;
    ZENTVQWizardShapeSelectState m_select;
    std::size_t m_seen = 0;
    bool m_armConnected = false;
};

} // namespace WizardDialogTest
