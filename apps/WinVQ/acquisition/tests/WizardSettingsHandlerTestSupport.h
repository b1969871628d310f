#pragma once

// The wizard settings handler in a started program: a live instance (on the
// instance tests' recording board) with the wizard available, its real
// shared settings sphere and wizard state, a C-scan state of its own for
// the C-scan's LdIni, a wizard folder tree in the test's program folder, and
// the handler made over the instance's selection state and connected to the
// wizard sphere's negotiator as the wizard sphere connects it. A recipient
// on that negotiator keeps every committed wizard setting.

#include "InstanceSphereTestSupport.h"
#include "SharedSphereTestSupport.h"

#include "ZENTVQCScanState.h"
#include "ZENTVQConfigIniFile.h"
#include "ZENTVQSetting.h"
#include "ZENTVQStateRecipient.h"
#include "ZENTVQSystemINIFile.h"
#include "ZENTVQSystemInfo.h"
#include "ZENTVQWizardSettingsFiles.h"
#include "ZENTVQWizardSettingsFilesImpl.h"
#include "ZENTVQWizardSettingsHandler.h"
#include "ZENTVQWizardShapeSelectState.h"
#include "ZENTVQWizardUtilities.h"

#include "OutsidePath.h"
#include "WinMessageBox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace WizardSettingsHandlerTest {

using namespace InstanceSphereTest;
using Handler = ::ZENTVQWizardSettingsHandler;
namespace win = outside::win;

inline constexpr std::int32_t instanceIndex = 2;
inline constexpr std::int32_t unitPlain = 1;
inline constexpr std::int32_t unitDecibels = 10;

// Every committed setting of the wizard block, with the text of text
// settings taken at once.
class CommitLog : public ZENTVQStateRecipient {
public:
    void accept(const ZENTVQSetting& setting) override
    {
        indices.push_back(setting.getSettingIndex());
        std::string text;
        if (setting.getKind() == ZENTVQValue::kindText) {
            text = setting.getText() != nullptr ? toStd(*setting.getText()) : "<none>";
        }
        texts.push_back(text);
    }
    bool has(std::int32_t index) const
    {
        for (std::int32_t i : indices) {
            if (i == index) {
                return true;
            }
        }
        return false;
    }
    // The texts committed for index, in order.
    std::vector<std::string> textsOf(std::int32_t index) const
    {
        std::vector<std::string> out;
        for (std::size_t i = 0; i < indices.size(); ++i) {
            if (indices[i] == index) {
                out.push_back(texts[i]);
            }
        }
        return out;
    }
    void clear()
    {
        indices.clear();
        texts.clear();
    }

    std::vector<std::int32_t> indices;
    std::vector<std::string> texts;
};

class HandlerFixture : public Fixture {
protected:
    void TearDown() override
    {
        m_handler.reset();
        if (m_instance != nullptr) {
            m_instance->suppressDefaultSettingsSave();
        }
        m_cscanState.reset();
        Fixture::TearDown();
        ZENTVQSystemInfo::setSettingsFileName(ZENTString());
        ZENTVQWizardUtilities::setIsVQ3D(true);
    }

    // The wizard folder below the program folder, native and drive form.
    std::string wizardFolder() const
    {
        return ZENTVQWizardUtilities::getWizardDirectoryName(outside::path::toDriveForm(m_program));
    }
    std::string wizardNative(const std::string& rel) const
    {
        std::string path = *outside::path::toNative(wizardFolder());
        return rel.empty() ? path : path + "/" + rel;
    }
    void writeWizardFile(const std::string& rel, const std::string& bytes = "") const
    {
        std::filesystem::create_directories(std::filesystem::path(wizardNative(rel)).parent_path());
        std::ofstream(wizardNative(rel), std::ios::binary) << bytes;
    }
    // Two parts: plate (region top with scan s1 and the tool probeA, a
    // local settings folder) and pipe; the tools probeA and probeB.
    void writeTree() const
    {
        writeWizardFile("parts/01_plate/plate.bmp");
        writeWizardFile("parts/01_plate/01_top/01_s1.bmp");
        std::filesystem::create_directories(wizardNative("parts/01_plate/01_top/01_probeA"));
        writeWizardFile("parts/02_pipe/01_outer/01_s4.bmp");
        std::filesystem::create_directories(wizardNative("parts/02_pipe/01_outer/01_probeB"));
        writeWizardFile("tools/01_probeA/probeA.tini", "[PositionCapture]\r\nDevice=ENCODER\r\n");
        writeWizardFile("tools/02_probeB/probeB.tini", "[PositionCapture]\r\nDevice=ENCODER\r\n");
    }

    // Starts the program with the wizard available, makes the live instance
    // and the handler over it.
    void begin(const std::string& keys = "", bool withTree = true)
    {
        m_registry->add<ZENTVQWizardSettingsFiles, ZENTVQWizardSettingsFilesImpl>();
        start(std::string("[Wizard]\r\nIsAvailable = \"true\"\r\nIsShapeCreateAvailable = \"false\"\r\n") + keys);
        // The folder name the instance will look for, which its edition
        // decides.
        ZENTString type;
        ZENTVQSystemINIFile::getInstance()->getString(ZENTString("System"), ZENTString("SystemType"), type);
        ZENTVQWizardUtilities::setIsVQ3D(type == ZENTString("VQ3D"));
        std::filesystem::create_directories(wizardNative(""));
        if (withTree) {
            writeTree();
        }
        SpyInstance& sphere = makeLive();
        initOrFail(sphere);
        ZENTVQSphere* wizard = sphere.getSphere(ZENTVQInstanceSphere::kindWizard, 0);
        ASSERT_NE(nullptr, wizard);
        ASSERT_NE(nullptr, sphere.getWizardSelectState());
        // The C-scan's copy of LdIni, which saving reads.
        m_cscanState = std::make_unique<ZENTVQCScanState>();
        m_cscanState->setInstanceSphereIndex(instanceIndex);
        m_cscanState->setMasterState(wizard->getMasterState());
        m_cscanState->init();
        Handler::Context context;
        context.sharedSphere
            = dynamic_cast<::ZENTVQSharedSphere*>(sphere.getSphere(ZENTVQInstanceSphere::kindShared, 0));
        context.selectState = sphere.getWizardSelectState();
        context.wizardState = wizard->getState();
        m_handler = std::make_unique<Handler>(context);
        wizard->getMediator()->addSuggester(m_handler.get());
        wizard->getMediator()->addGroupRecipient(&m_commits);
        m_handler->initShapeSelectState();
        m_handler->updateSelectionLimits();
        win::headless::takeMessageBoxRecords();
    }

    Handler& handler() { return *m_handler; }
    ZENTVQWizardShapeSelectState& selection() { return *instance().getWizardSelectState(); }
    ::ZENTVQSharedSphere& shared()
    {
        return *dynamic_cast<::ZENTVQSharedSphere*>(instance().getSphere(ZENTVQInstanceSphere::kindShared, 0));
    }

    // Negotiates a setting with the sphere whose block holds it; true when
    // it was committed.
    bool set(const ZENTVQSetting& setting) { return instance().negotiateSetting(setting) && equalsStored(setting); }
    static bool equalsStored(const ZENTVQSetting& setting)
    {
        const ZENTVQSetting stored = ZENTVQSetting(instanceIndex).getCurrentSetting(setting.getSettingIndex());
        if (setting.getKind() == ZENTVQValue::kindText) {
            return stored.getText() == setting.getText();
        }
        return true;
    }
    // A text setting whose text lives as long as the program.
    static ZENTVQSetting textSetting(std::int32_t index, const std::string& text)
    {
        ZENTVQSetting setting(instanceIndex, index, unitPlain, static_cast<const ZENTString*>(nullptr));
        setting.setFromString(ZENTVQValue::kindText, setting.getType(), ZENTString(text));
        return setting;
    }
    static std::string storedText(std::int32_t index)
    {
        const ZENTVQSetting stored = ZENTVQSetting(instanceIndex).getCurrentSetting(index);
        return stored.getText() != nullptr ? toStd(*stored.getText()) : "<none>";
    }
    static double stored(std::int32_t index) { return SharedSphereTest::storedIn(instanceIndex, index); }
    // The C-scan's LdIni, set directly in its state.
    void setCScanLdIni(bool on) { m_cscanState->getStoredSetting(Handler::cscanLdIniIndex).setBool(on); }

    std::string localFile() { return selection().getLocalSettingsFileName(); }
    std::string masterFile() { return selection().getMasterSettingsFileName(); }
    static bool exists(const std::string& drivePath)
    {
        const auto native = outside::path::toNative(drivePath);
        return native.has_value() && std::filesystem::exists(*native);
    }
    static std::string nativeOf(const std::string& drivePath) { return *outside::path::toNative(drivePath); }
    // The INI file beside a settings file, of its stem.
    static std::string derivedIniOf(const std::string& settingsFile)
    {
        return settingsFile.substr(0, settingsFile.size() - 4) + ".ini";
    }
    // The system log written so far.
    std::string readLog()
    {
        std::ifstream in(dataFolderFile("syslog.txt"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Declared first: the log outlives the negotiator it is connected to.
    CommitLog m_commits;
    std::unique_ptr<ZENTVQCScanState> m_cscanState;
    std::unique_ptr<Handler> m_handler;
};

} // namespace WizardSettingsHandlerTest
